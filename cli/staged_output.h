#pragma once

#include <filesystem>

namespace brenmoor::cli {

// A ZIP is written under a hidden name beside its final one and takes the final name only once
// it is complete: a run that is killed leaves at most the hidden file, never a broken ZIP where
// the user looks, and an existing file is never replaced.
class StagedOutput {
  public:
    explicit StagedOutput(std::filesystem::path final_path);
    ~StagedOutput();  // removes the hidden file unless it was published
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // ".<final name>.brenmoor-<random>" in the final file's folder, the final name shortened
    // where the whole would be longer than a file name may be; nothing exists there yet.
    const std::filesystem::path& hidden_path() const { return hidden_; }

    // Gives the finished file the permissions a new file gets (0666 less the umask) and its
    // final name. Throws std::filesystem::filesystem_error; "file exists" when something took
    // the name meanwhile, which is left as it is.
    void publish();

  private:
    std::filesystem::path final_;
    std::filesystem::path hidden_;
    bool published_ = false;
};

// Renames without ever replacing what is at `to`; throws std::filesystem::filesystem_error.
void rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives a file the permissions a newly created file gets; throws the same.
void give_ordinary_permissions(const std::filesystem::path& path);

}  // namespace brenmoor::cli
