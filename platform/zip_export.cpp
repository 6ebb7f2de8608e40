#include "zip_export.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "platform_error.h"

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkSize = 1 << 20;

[[noreturn]] void fail_errno(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Closes a descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

void report(const ExportProblem& problem, const char* what, const fs::path& path,
            std::error_code error) {
    if (problem) problem(fs::filesystem_error(what, path, error));
}

// Removes the temporary export folder whatever happens; a failure to do so is reported, not
// thrown, since it must not hide the error that is leaving or undo a save that succeeded.
class ExportFolder {
  public:
    ExportFolder(const fs::path& parent, const ExportProblem& problem) : problem_(problem) {
        std::string pattern = (parent / ".brenmoor-export-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) fail_errno("create export folder", parent);
        path_ = pattern;
    }
    ~ExportFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
        if (error) report(problem_, "remove export folder", path_, error);
    }
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    const ExportProblem& problem_;
};

void protectSource(const fs::path& destination, const fs::path& sourcePath,
                   const fs::path& resultPath) {
    const fs::path source = fs::canonical(sourcePath);
    std::error_code ec;
    const fs::file_status status = fs::status(destination, ec);
    if (ec && status.type() != fs::file_type::not_found) {
        throw fs::filesystem_error("status", destination, ec);
    }
    if (status.type() == fs::file_type::directory) {
        throw fs::filesystem_error("Выберите имя файла", destination,
                                   std::make_error_code(std::errc::is_a_directory));
    }
    const bool exists = status.type() != fs::file_type::not_found;
    const fs::path target =
        exists ? fs::canonical(destination) : fs::absolute(destination).lexically_normal();
    if (target == source) throw domain::PlatformError("source_overwrite");
    if (exists && fs::equivalent(source, target)) throw domain::PlatformError("source_overwrite");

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

void copyAndFlush(const fs::path& from, const fs::path& to) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) fail_errno("open", from);
    Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0) fail_errno("create", to);
    std::vector<char> buffer(kChunkSize);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail_errno("read", from);
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t written =
                ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) fail_errno("write", to);
            done += written;
        }
    }
    if (::fsync(out.get()) != 0) fail_errno("flush", to);
    if (::close(out.release()) != 0) fail_errno("close", to);
}

// Makes the rename itself durable. The file is already in place, so a failure is reported only.
void flushFolder(const fs::path& folder, const ExportProblem& problem) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        report(problem, "flush folder", folder, std::error_code(errno, std::generic_category()));
    }
}

}  // namespace

void exportZipFile(const fs::path& destination, const fs::path& sourcePath,
                   const fs::path& resultPath, const ExportProblem& laterProblem) {
    protectSource(destination, sourcePath, resultPath);
    const fs::path parent = fs::absolute(destination).parent_path();
    const ExportFolder folder(parent, laterProblem);
    const fs::path temporary = folder.path() / "result.zip";
    copyAndFlush(resultPath, temporary);
    protectSource(destination, sourcePath, resultPath);
    fs::rename(temporary, destination);
    flushFolder(parent, laterProblem);
}

}  // namespace brenmoor::platform
