// The command line's messages: how values go into them, and the Russian catalogue as the build
// made it, whose shared sentences must be the table's own.

#include <gtest/gtest.h>
#include <libintl.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/translation.h"
#include "core/include/brenmoor_core.h"
#include "tests/support/requirements.h"
#include "texts/byte_size_text.h"
#include "texts/status_texts.h"

namespace brenmoor::cli {
namespace {

TEST(Message, FillsEachPlaceInOrder) {
    const struct {
        const char* pattern;
        std::initializer_list<std::string_view> values;
        const char* text;
    } rows[] = {
        {"%s of %s", {"1 MiB", "2 MiB"}, "1 MiB of 2 MiB"},
        {"%s%%", {"30"}, "30%"},
        {"%s %%", {"30"}, "30 %"},
        // A value is never read as a pattern.
        {"unknown option %s", {"--x=%s%%"}, "unknown option --x=%s%%"},
        // More places than values: the rest stay as they are; more values: the rest go unused.
        {"%s and %s", {"one"}, "one and %s"},
        {"%s", {"one", "two"}, "one"},
        {"100% sure", {}, "100% sure"},
        {"ends with %", {}, "ends with %"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(message(row.pattern, row.values), row.text) << row.pattern;
}

constexpr const char* kDomain = "brenmoor-convert";

// The built catalogue read through gettext, under the Russian locale.
class RussianCatalogue : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* locale = std::setlocale(LC_ALL, nullptr);
        saved_locale_ = locale != nullptr ? locale : "C";
        if (const char* language = std::getenv("LANGUAGE")) saved_language_ = language;
        ::unsetenv("LANGUAGE");
        const bool russian = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
        BRENMOOR_REQUIRE(russian, "the locale ru_RU.UTF-8");
        ASSERT_NE(bindtextdomain(kDomain, BRENMOOR_CATALOGUE_ROOT), nullptr);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, saved_locale_.c_str());
        if (saved_language_) ::setenv("LANGUAGE", saved_language_->c_str(), 1);
    }
    static std::string russian(std::string_view english) {
        return dgettext(kDomain, std::string(english).c_str());
    }

  private:
    std::string saved_locale_;
    std::optional<std::string> saved_language_;
};

TEST_F(RussianCatalogue, SaysEveryTextSharedWithTheWindowAsTheTableDoes) {
    int statuses = 0;
    for (std::int32_t code = BRENMOOR_OK + 1; const auto said = texts::status_texts(code); ++code) {
        EXPECT_EQ(russian(said->sentence->english), said->sentence->russian) << code;
        ++statuses;
    }
    EXPECT_GE(statuses, BRENMOOR_MULTI_VOLUME);
    EXPECT_EQ(russian(texts::kOutputExists.english), texts::kOutputExists.russian);
    for (const texts::Sentence& unit : texts::kByteUnits)
        EXPECT_EQ(russian(unit.english), unit.russian);
}

TEST_F(RussianCatalogue, HasEachStatusInAFewRussianWords) {
    for (std::int32_t code = BRENMOOR_OK + 1; const auto said = texts::status_texts(code); ++code) {
        const std::string words = russian(said->words.english);
        EXPECT_EQ(words, said->words.russian) << code;
        EXPECT_NE(words.find('\xD0'), std::string::npos) << words;
    }
}

}  // namespace
}  // namespace brenmoor::cli
