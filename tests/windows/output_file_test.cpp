// The ZIP's output file on Windows: exclusive creation, binary writes, flush, removal.
#include <gtest/gtest.h>
#include <io.h>

#include <filesystem>
#include <string>

#include "core/src/failure.h"
#include "core/src/output_file.h"
#include "core/src/platform/platform.h"
#include "core/src/run_status.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace brenmoor::core {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// One _write call has to take the whole buffer, so a short write fails here as an error does. The
// fatal assertion leaves only this helper, and the calling test goes on after it.
void write_all(int fd, const std::string& bytes) {
    ASSERT_EQ(_write(fd, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
}

TEST(WindowsOutputFile, WritesBytesAsTheyAreAndKeepsTheFileOnlyWhenCommitted) {
    // Line ends and a Ctrl+Z stay as written: a text-mode descriptor would change both.
    const std::string bytes = std::string("PK\x03\x04\n\r\n\x1a", 8) + std::string(5000, '\n');
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed);
        TempDir dir;
        const fs::path path = dir / "result.zip";
        {
            OutputFile file(path);
            write_all(file.descriptor(), bytes);
            // Closing comes before the read below, which opens the file again by its path. The
            // file is complete at this point in both rounds, committed or not.
            file.flush_and_close();
            if (committed) file.commit();
            EXPECT_EQ(read_file(path), bytes);
        }
        // Looked at only after the scope ends, because the destructor is what removes an
        // uncommitted file.
        EXPECT_EQ(fs::exists(path), committed);
        if (committed) {
            EXPECT_EQ(read_file(path), bytes);
        }
    }
}

// Neither flush_and_close nor commit is called, so the destructor alone has to end the descriptor
// and delete the partial file.
TEST(WindowsOutputFile, ALeftOpenFileIsClosedAndRemoved) {
    TempDir dir;
    const fs::path path = dir / "result.zip";
    {
        OutputFile file(path);
        write_all(file.descriptor(), "partial");
    }
    EXPECT_FALSE(fs::exists(path));
}

// A file copy's data is read back from the ZIP while it is written: the writes must go on at the
// end, where they were.
TEST(WindowsOutputFile, ReadsBackWhatWasWrittenAndWritesOnAtTheEnd) {
    TempDir dir;
    const fs::path path = dir / "result.zip";
    OutputFile file(path);
    write_all(file.descriptor(), "0123456789");
    char back[4] = {};
    // Four bytes from offset 3 of the ten written: "3456".
    ASSERT_TRUE(platform::read_fully_at(file.descriptor(), 3, back, sizeof back));
    EXPECT_EQ(std::string(back, sizeof back), "3456");
    // From offset 8 only "89" is left, two bytes of the four asked for, and a partial read must
    // count as failure.
    EXPECT_FALSE(platform::read_fully_at(file.descriptor(), 8, back, sizeof back))
        << "read past the end";
    write_all(file.descriptor(), "abc");
    file.flush_and_close();
    file.commit();
    EXPECT_EQ(read_file(path), "0123456789abc");
}

TEST(WindowsOutputFile, NeverOpensWhatIsAlreadyThere) {
    TempDir dir;
    write_file(dir / "taken.zip", "someone's file");
    fs::create_directory(dir / "folder.zip");
    for (const char* name : {"taken.zip", "folder.zip"}) {
        SCOPED_TRACE(name);
        try {
            // The constructor must throw for a file and for a directory alike; reaching the next
            // line is the failure.
            OutputFile file(dir / name);
            ADD_FAILURE() << "opened an existing " << name;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code, static_cast<std::int32_t>(RunStatus::IoFailure));
            // rfind with position 0 matches only at the start, so this tests the prefix and leaves
            // the rest of the message open.
            EXPECT_EQ(std::string(failure.what()).rfind("Cannot create a new output file: ", 0), 0u)
                << failure.what();
        }
    }
    // A refused creation must not truncate or clean up what it found. The folder is empty, so even
    // a plain remove would succeed on it and show up here.
    EXPECT_EQ(read_file(dir / "taken.zip"), "someone's file");
    EXPECT_TRUE(fs::is_directory(dir / "folder.zip"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.zip"));
}

}  // namespace
}  // namespace brenmoor::core
