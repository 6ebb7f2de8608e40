#pragma once

// The second RAR decoder, libunarr, for the RAR 1.5-4.x archives libarchive cannot decode.
// It is asked for file data only; every name, type and time comes from the core's own walk.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

typedef struct ar_stream_s ar_stream;
typedef struct ar_archive_s ar_archive;

namespace brenmoor::core {

struct UnarrStreamClose {
    void operator()(ar_stream* stream) const noexcept;
};
struct UnarrArchiveClose {
    void operator()(ar_archive* archive) const noexcept;
};

class SecondDecoder {
  public:
    // Opens the input; throws Failure IoFailure when it cannot be opened, CorruptArchive
    // when the decoder does not take it as RAR.
    explicit SecondDecoder(const std::filesystem::path& input);

    // The decoder's entry for the file header at `header_offset`: entries before it (folders
    // with data, which the walk has dealt with) are passed over. False when the decoder has no
    // entry there.
    bool seek(std::uint64_t header_offset);

    std::uint64_t size() const;
    std::string name() const;  // UTF-8, "/" separators, as the decoder reads the header

    // Exactly `count` more bytes of the current entry. Throws Failure CorruptArchive.
    void read(char* buffer, std::size_t count);

  private:
    std::unique_ptr<ar_stream, UnarrStreamClose> stream_;
    std::unique_ptr<ar_archive, UnarrArchiveClose> archive_;
    bool positioned_ = false;
};

}  // namespace brenmoor::core
