// Real archives written by other archivers, each with the statuses it may end with.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/isolated_conversion.h"
#include "tests/support/process.h"
#include "tests/support/rar_writer.h"
#include "tests/support/requirements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = BRENMOOR_CORPUS_DIR;

struct CorpusFile {
    std::string name;
    std::set<int> statuses;
    bool unar_reference = false;  // bsdtar cannot read it; unar, an independent decoder, can
    std::string unar_input;       // what unar extracts from: the file, or a set's first volume
};

// The rows of an index, by file name: name, statuses, what it is.
std::map<std::string, CorpusFile> index_rows(const fs::path& path) {
    std::map<std::string, CorpusFile> files;
    std::ifstream index(path);
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        CorpusFile file;
        std::string statuses;
        std::string description;
        std::getline(fields, file.name, '\t');
        std::getline(fields, statuses, '\t');
        std::getline(fields, description, '\t');
        const std::string reference = "reference: unar";
        const std::size_t at = description.find(reference);
        file.unar_reference = at != std::string::npos;
        file.unar_input = file.name;
        if (file.unar_reference && description[at + reference.size()] == ' ') {
            const std::size_t start = at + reference.size() + 1;
            file.unar_input = description.substr(start, description.find(')', start) - start);
        }
        std::istringstream codes(statuses);
        std::string code;
        while (std::getline(codes, code, ','))
            file.statuses.insert(std::stoi(code));
        files[file.name] = file;
    }
    return files;
}

// The corpus's own index, with this project's rows in its place where it has one.
std::vector<CorpusFile> corpus_index() {
    std::map<std::string, CorpusFile> files = index_rows(kCorpus / "INDEX.tsv");
    for (auto& [name, file] : index_rows(BRENMOOR_CORPUS_EXPECTATIONS)) {
        if (files.count(name)) files[name] = file;
    }
    std::vector<CorpusFile> list;
    for (auto& [name, file] : files)
        list.push_back(file);
    return list;
}

// What a tree on disk holds, in the ZIP's terms: files with their bytes, directories with "/".
std::map<std::string, std::string> disk_tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        // Lexically: resolving would name a link after its target.
        const std::string name = item.path().lexically_relative(root).generic_string();
        if (item.is_directory()) {
            tree[name + "/"] = "";
        } else {
            tree[name] = read_file(item.path());
        }
    }
    return tree;
}

// The ZIP's entries plus the parent directories an extractor creates for them.
std::map<std::string, std::string> with_implicit_directories(
    std::map<std::string, std::string> tree) {
    std::vector<std::string> parents;
    for (const auto& [name, data] : tree) {
        for (std::size_t slash = name.find('/');
             slash != std::string::npos && slash + 1 < name.size();
             slash = name.find('/', slash + 1)) {
            parents.push_back(name.substr(0, slash + 1));
        }
    }
    for (const std::string& parent : parents)
        tree.emplace(parent, "");
    return tree;
}

void PrintTo(const CorpusFile& file, std::ostream* out) {
    *out << file.name;
}

class CorpusTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusTest, ConvertsOrRefusesAsExpected) {
    const CorpusFile& file = GetParam();
    TempDir dir;
    const fs::path output = dir / "out.zip";
    const IsolatedOutcome outcome =
        convert_isolated(kCorpus / file.name, output, std::chrono::seconds(60));
    ASSERT_FALSE(outcome.timed_out) << "conversion hung";
    ASSERT_TRUE(outcome.result) << "conversion crashed with signal " << outcome.signal;
    const ConversionResult& result = *outcome.result;
    EXPECT_TRUE(file.statuses.count(result.status)) << result;

    if (result.status != 0) {
        EXPECT_FALSE(fs::exists(output)) << "a refused conversion left its output behind";
        return;
    }
    const fs::path extracted = dir / "extracted";
    fs::create_directory(extracted);
    ProcessResult reference;
    if (file.unar_reference) {
        BRENMOOR_REQUIRE(have_program("unar"), "unar");
        // unar writes file copies as links to their targets; reading a link reads the target.
        reference = run_process({"unar", "-q", "-no-directory", "-o", extracted.string(),
                                 (kCorpus / file.unar_input).string()});
    } else {
        BRENMOOR_REQUIRE(have_program("bsdtar"), "bsdtar (libarchive-tools)");
        // Through a pipe, so bsdtar cannot seek to a ZIP stored inside the RAR and read that.
        reference = run_process({"sh", "-c", "cat \"$0\" | bsdtar -xf - -C \"$1\"",
                                 (kCorpus / file.name).string(), extracted.string()});
    }
    ASSERT_EQ(reference.exit_code, 0) << reference.output;
    EXPECT_EQ(with_implicit_directories(zip_tree(output)), disk_tree(extracted));
}

TEST(Corpus, IsPresent) {
    BRENMOOR_REQUIRE(fs::exists(kCorpus / "INDEX.tsv"), "the corpus at " << kCorpus);
    EXPECT_FALSE(corpus_index().empty());
}

INSTANTIATE_TEST_SUITE_P(Real, CorpusTest, ::testing::ValuesIn(corpus_index()), [](const auto& p) {
    std::string name = p.param.name;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);

}  // namespace
}  // namespace brenmoor::testing
