#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/src/failure.h"
#include "core/src/job.h"
#include "core/src/platform/platform.h"
#include "core/src/rar_header_index.h"
#include "core/src/set_refusal.h"
#include "core/names/volume_names.h"
#include "core/src/archive_bytes.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;
using volumes::Scheme;
using volumes::VolumeName;

[[noreturn]] void refuse_unnamed_set(const std::string& text) {
    throw Failure(RunStatus::MultiVolume, text);
}

// An error while asking counts as no file, so an unreachable volume is reported as missing.
bool is_file(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// How the set's volumes are named. RAR 1.5-4.x says whether its set uses the old scheme
// (NAME.rar, NAME.r00); otherwise a name with a number in it is read as numbered, the old
// scheme being left for names without one. NAME.NNN.rar starts at 000 where that is on disk.
std::optional<VolumeName> set_naming(const fs::path& folder, const std::string& chosen,
                                     const MainHeader& main) {
    const std::vector<VolumeName> readings = VolumeName::parse(chosen);
    const bool old_numbering = !main.new_numbering;
    auto found = std::find_if(readings.begin(), readings.end(), [&](const VolumeName& name) {
        return (name.scheme() == Scheme::OldStyle) == old_numbering;
    });
    if (found == readings.end()) found = readings.begin();
    if (found == readings.end()) return std::nullopt;
    if (found->scheme() == Scheme::Numbered) {
        const auto from_zero = found->starting_at_zero().name_at(0);
        if (from_zero && is_file(folder / platform::native_path(*from_zero))) {
            return found->starting_at_zero();
        }
    }
    return *found;
}

bool same_format(ArchiveBytes& file, const FormatReader& reader) {
    const std::size_t size = reader.signature.size();
    const auto head = file.read(0, size, size);
    return head && *head == reader.signature;
}

// One volume at its place in the set: its main header must say it is that volume, then its
// headers go on from the volume before.
FileEnd walk_volume(const Job& job, RarHeaderIndex& index, const fs::path& path,
                    std::uint64_t position, SplitEntry& split, const ArchiveOpener& open) {
    const std::unique_ptr<ArchiveBytes> file = open(path, index.format);
    if (!file) refuse(RunStatus::IoFailure, "Cannot open input archive");
    const FormatReader& reader = format_reader(index.format);
    if (!same_format(*file, reader)) return FileEnd::WrongVolume;
    const MainHeader main = reader.check_main_header(*file);
    if (main.headers_encrypted) {
        // Only the walk through decrypting views can read on.
        index.headers_encrypted = true;
        return FileEnd::Stopped;
    }
    if (!main.volume || !main.may_stand_at(position)) return FileEnd::WrongVolume;
    index.volumes.push_back(path);
    const FileWalk walk = reader.walk_file(job, *file, main, index, split);
    if (walk.end_number && *walk.end_number != position) return FileEnd::WrongVolume;
    return walk.end;
}

// A volume cut short or damaged refuses the whole set, whichever volume was chosen: its
// other volumes cannot be read without it.
bool damaged(const WalkVerdict& verdict) {
    return verdict.kind == WalkVerdict::Kind::UnreadableHeader ||
           verdict.kind == WalkVerdict::Kind::MissingEndOfArchive;
}

// After a volume that does not say whether it is the last: the next one is there, or the file
// chosen lies further on (and the next one is missing).
bool more_follow(const fs::path& folder, const VolumeName& naming, std::uint64_t position) {
    if (naming.position() > position) return true;
    const std::optional<std::string> next = naming.name_at(position + 1);
    return next && is_file(folder / platform::native_path(*next));
}

}  // namespace

void walk_volume_set(const Job& job, RarHeaderIndex& index, const MainHeader& chosen,
                     const ArchiveOpener& open) {
    const fs::path folder = job.input_path.parent_path();
    const std::string chosen_name = platform::utf8_name(job.input_path.filename());
    const std::optional<VolumeName> naming = set_naming(folder, chosen_name, chosen);
    if (!naming) {
        refuse_unnamed_set("Cannot tell the other volumes of " + chosen_name + " by its name");
    }
    SplitEntry split;
    for (std::uint64_t position = 0;; ++position) {
        const std::optional<std::string> name = naming->name_at(position);
        if (!name) {
            refuse_unnamed_set("Volume " + std::to_string(position + 1) + " cannot be named");
        }
        const fs::path path = folder / platform::native_path(*name);
        if (!is_file(path)) refuse_set({RefusalKind::MissingVolume, *name, {}});
        const FileEnd end = walk_volume(job, index, path, position, split, open);
        if (end == FileEnd::WrongVolume) refuse_set({RefusalKind::ForeignVolume, *name, {}});
        if (end == FileEnd::Stopped && index.verdict && damaged(*index.verdict)) {
            refuse_set({RefusalKind::DamagedVolume, *name, {}});
        }
        if (end == FileEnd::MoreVolumes) continue;
        if (end == FileEnd::Unmarked && more_follow(folder, *naming, position)) continue;
        if (end == FileEnd::Last || end == FileEnd::Unmarked) {
            index.complete = true;
            if (naming->position() > position) {
                refuse_set({RefusalKind::BeyondTheEnd, *name, chosen_name});
            }
        }
        break;
    }
    // libunarr cannot read volumes, and libarchive cannot decode these.
    if (index.needs_second_decoder && index.volumes.size() > 1) {
        refuse_set({RefusalKind::WholeOnly, {}, {}});
    }
}

}  // namespace brenmoor::core
