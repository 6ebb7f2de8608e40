/*
 * Gives a test a new folder of its own and deletes it with its contents at the end.
 */
#include "tests/support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brenmoor::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // create_directory never reuses an existing folder; plain C++ so Windows builds share it.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("brenmoor-test-" + std::to_string(random()));
        // False means the folder already exists, so another number is tried.
        if (fs::create_directory(candidate)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no new temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Restores the owner's rights first, so a folder the test locked can be emptied. Errors are
    // dropped because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

}  // namespace brenmoor::testing
