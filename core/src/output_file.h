#pragma once

#include <filesystem>

namespace brenmoor::core {

// The ZIP being written: created exclusively, and deleted again unless the run commits it.
class OutputFile {
  public:
    // Creates the file; throws Failure IoFailure (and deletes nothing) when it cannot.
    explicit OutputFile(std::filesystem::path path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int descriptor() const noexcept { return fd_; }

    // Flushes to the device and closes; both are attempted. Throws Failure IoFailure.
    void flush_and_close();

    void commit() noexcept { committed_ = true; }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace brenmoor::core
