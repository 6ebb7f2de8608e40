#include "platform/zip_export.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/names/volume_names.h"
#include "domain/dialog_texts.h"
#include "platform/durable_files.h"
#include "platform/platform_error.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

constexpr char kExportPrefix[] = ".brenmoor-export-";

void report(const ExportProblem& problem, const char* what, const fs::path& path,
            std::error_code error) {
    if (problem) problem(fs::filesystem_error(what, path, error));
}

// Removes the temporary export folder whatever happens; a failure to do so is reported, not
// thrown, since it must not hide the error that is leaving or undo a save that succeeded.
class ExportFolder {
  public:
    ExportFolder(const fs::path& parent, const ExportProblem& problem)
        : path_(makePrivateFolder(parent, kExportPrefix)), problem_(problem) {
        try {
            lock_.emplace(FolderLock::create(path_));
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
            throw;
        }
    }
    ~ExportFolder() {
        try {
            removeLockedFolder(path_, std::move(*lock_));
        } catch (const fs::filesystem_error& error) {
            report(problem_, "remove export folder", path_, error.code());
        }
    }
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    const ExportProblem& problem_;
    std::optional<FolderLock> lock_;
};

fs::path fromUtf8(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string utf8(const fs::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The source and, when it is a volume of a set, every volume beside it by name.
std::vector<fs::path> sourceFiles(const fs::path& sourcePath) {
    const fs::path folder = sourcePath.parent_path();
    std::vector<fs::path> files;
    for (const std::string& name :
         volumes::volumes_beside(utf8(sourcePath.filename()), [&folder](const std::string& n) {
             std::error_code ignored;
             return fs::is_regular_file(folder / fromUtf8(n), ignored);
         })) {
        files.push_back(folder / fromUtf8(name));
    }
    return files;
}

// Whether a destination, `target` as resolved, is `sourcePath` under any name.
bool isSourceFile(bool exists, const fs::path& target, const fs::path& sourcePath) {
    // A source that is gone (deleted, moved, its drive unplugged) cannot be overwritten; it must
    // not stop the only converted copy from being saved.
    const fs::path source = fs::weakly_canonical(sourcePath);
    if (target == source) return true;
    return exists && fs::exists(source) && fs::equivalent(source, target);
}

// What is at the destination, following links; a folder is refused, as no file name.
fs::file_status destinationStatus(const fs::path& destination) {
    std::error_code ec;
    const fs::file_status status = fs::status(destination, ec);
    if (ec && status.type() != fs::file_type::not_found) {
        throw fs::filesystem_error("status", destination, ec);
    }
    if (status.type() == fs::file_type::directory) {
        throw fs::filesystem_error(domain::texts::kChooseFileName, destination,
                                   std::make_error_code(std::errc::is_a_directory));
    }
    return status;
}

struct Destination {
    fs::path target;  // as resolved
    bool isSource = false;
};

// The destination as resolved, and whether it is any of the source's files (every volume of a
// set is the source as much as the one chosen).
Destination resolve(const fs::path& destination, const fs::path& sourcePath) {
    const bool exists = destinationStatus(destination).type() != fs::file_type::not_found;
    Destination resolved{
        exists ? fs::canonical(destination) : fs::absolute(destination).lexically_normal()};
    for (const fs::path& source : sourceFiles(sourcePath)) {
        resolved.isSource = resolved.isSource || isSourceFile(exists, resolved.target, source);
    }
    return resolved;
}

void protectSource(const fs::path& destination, const fs::path& sourcePath,
                   const fs::path& resultPath) {
    const auto [target, isSource] = resolve(destination, sourcePath);
    if (isSource) throw PlatformError(PlatformError::Code::sourceOverwrite);

    // The work folder is removed with everything in it by the next conversion.
    const fs::path workFolder = fs::weakly_canonical(resultPath).parent_path();
    const fs::path targetFolder = fs::weakly_canonical(target.parent_path());
    const auto [folderEnd, unused] = std::mismatch(workFolder.begin(), workFolder.end(),
                                                   targetFolder.begin(), targetFolder.end());
    if (folderEnd == workFolder.end()) {
        throw fs::filesystem_error("Destination is inside the work folder", destination,
                                   std::make_error_code(std::errc::permission_denied));
    }
}

// Makes the rename itself durable. The file is already in place, so a failure is reported only.
void flushFolderAfterRename(const fs::path& folder, const ExportProblem& problem) {
    try {
        flushFolder(folder);
    } catch (const fs::filesystem_error& error) {
        if (problem) problem(error);
    }
}

}  // namespace

bool overwritesSource(const fs::path& destination, const fs::path& sourcePath) {
    try {
        return resolve(destination, sourcePath).isSource;
    } catch (const fs::filesystem_error&) {
        return false;  // the export itself says what is wrong
    }
}

void exportZipFile(const fs::path& destination, const fs::path& sourcePath,
                   const fs::path& resultPath, const ExportProblem& laterProblem,
                   const CopyWatch& watch) {
    protectSource(destination, sourcePath, resultPath);
    const fs::path parent = fs::absolute(destination).parent_path();
    // What a killed or crashed save left here goes first.
    removeAbandonedFolders(parent, kExportPrefix);
    const ExportFolder folder(parent, laterProblem);
    const fs::path temporary = folder.path() / "result.zip";
    copyAndFlush(resultPath, temporary, watch);
    protectSource(destination, sourcePath, resultPath);
    if (watch.stopRequested()) throw CopyStopped();  // the last moment it may
    fs::rename(temporary, destination);
    flushFolderAfterRename(parent, laterProblem);
}

}  // namespace brenmoor::platform
