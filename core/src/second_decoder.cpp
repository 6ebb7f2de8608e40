/*
 * Wraps libunarr so that its failures surface as exceptions. The archive handle reads through the
 * stream, so the stream is opened first and, being declared first, is closed last. Movement is
 * forward only: seek settles on an entry, and size, name and read then act on that entry.
 */
#include "core/src/second_decoder.h"

#include <unarr.h>

#include "core/src/failure.h"
#include "core/src/platform/platform.h"

namespace brenmoor::core {
namespace {

[[noreturn]] void cannot_decode() {
    refuse(RunStatus::CorruptArchive, "Cannot decode RAR data");
}

}  // namespace

void UnarrStreamClose::operator()(ar_stream* stream) const noexcept {
    ar_close(stream);
}

void UnarrArchiveClose::operator()(ar_archive* archive) const noexcept {
    ar_close_archive(archive);
}

SecondDecoder::SecondDecoder(const std::filesystem::path& input)
    : stream_(platform::open_unarr_file(input)) {
    if (!stream_) refuse(RunStatus::IoFailure, "Cannot open input archive");
    archive_.reset(ar_open_rar_archive(stream_.get()));
    if (!archive_) cannot_decode();
}

bool SecondDecoder::seek(std::uint64_t header_offset) {
    for (;;) {
        // An entry at or past the target stays current. With entries at 100 and 700, seeking 500
        // stops at 700 and returns false, and a later seek to 700 succeeds without parsing again.
        if (positioned_ && ar_entry_get_offset(archive_.get()) >= 0 &&
            static_cast<std::uint64_t>(ar_entry_get_offset(archive_.get())) >= header_offset) {
            return static_cast<std::uint64_t>(ar_entry_get_offset(archive_.get())) == header_offset;
        }
        if (!ar_parse_entry(archive_.get())) return false;
        positioned_ = true;
    }
}

std::uint64_t SecondDecoder::size() const {
    return ar_entry_get_size(archive_.get());
}

std::string SecondDecoder::name() const {
    const char* name = ar_entry_get_name(archive_.get());
    return name != nullptr ? std::string(name) : std::string();
}

void SecondDecoder::read(char* buffer, std::size_t count) {
    if (!ar_entry_uncompress(archive_.get(), buffer, count)) cannot_decode();
}

}  // namespace brenmoor::core
