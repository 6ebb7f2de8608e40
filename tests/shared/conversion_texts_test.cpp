#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "core/include/brenmoor_core.h"
#include "tests/support/requirements.h"
#include "texts/byte_size_text.h"
#include "texts/output_name.h"
#include "texts/status_texts.h"

namespace brenmoor {
namespace {

struct NameCase {
    const char* archive;
    const char* zip;
    friend void PrintTo(const NameCase& name, std::ostream* out) { *out << name.archive; }
};

class OutputNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputNameTest, OneFinalRarEndingInAnyCaseOrTheVolumePartGoes) {
    EXPECT_EQ(texts::output_name(GetParam().archive), GetParam().zip);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputNameTest,
    ::testing::Values(NameCase{"Backup.RAR", "Backup.zip"}, NameCase{"Backup.Rar", "Backup.zip"},
                      NameCase{"x.rar.rar", "x.rar.zip"}, NameCase{"data.bin", "data.bin.zip"},
                      NameCase{".rar", ".zip"}, NameCase{"rar", "rar.zip"},
                      NameCase{"Отчёт.rar", "Отчёт.zip"},
                      // A backslash is a character of a POSIX name, not a separator.
                      NameCase{"a\\b.rar", "a\\b.zip"},
                      // A volume of a set is named for the whole set.
                      NameCase{"Film.part1.rar", "Film.zip"}, NameCase{"Film.part07.rar", "Film.zip"},
                      NameCase{"FILM.PART1.RAR", "FILM.zip"}, NameCase{"backup.r00", "backup.zip"},
                      NameCase{"backup.s12", "backup.zip"}, NameCase{"data.001.rar", "data.zip"},
                      NameCase{"data.000.rar", "data.zip"},
                      // Not volume names: the plain rule.
                      NameCase{"report.part.rar", "report.part.zip"},
                      NameCase{"v1.2.rar", "v1.2.zip"}));

TEST(OutputName, NoArchiveGivesArchiveZip) {
    EXPECT_EQ(texts::output_name(std::nullopt), "archive.zip");
}

const std::string kDamaged =
    "Не удалось прочитать архив. Возможно, он повреждён, состоит из нескольких частей или "
    "использует неподдерживаемое сжатие.";

TEST(StatusSentence, EveryFailureHasItsSentence) {
    EXPECT_FALSE(texts::status_sentence(BRENMOOR_OK).has_value());
    EXPECT_EQ(texts::status_sentence(BRENMOOR_ENCRYPTED).value().russian,
              "Архив защищён паролем. Укажите пароль, чтобы сконвертировать его.");
    EXPECT_EQ(texts::status_sentence(BRENMOOR_WRONG_PASSWORD).value().russian,
              "Пароль не подходит к этому архиву. Проверьте его и попробуйте ещё раз.");
    EXPECT_EQ(texts::status_sentence(BRENMOOR_MULTI_VOLUME).value().russian,
              "Набор томов неполон или перепутан. Сложите все его тома в одну папку и выберите "
              "любой из них.");
    EXPECT_EQ(texts::status_sentence(BRENMOOR_CANCELLED).value().russian,
              "Конвертация отменена.");
    // A job that could not be made, a damaged archive, an internal failure and numbers no
    // status has are all told as a damaged archive.
    for (int code : {1, 7, 9, 12, -1})
        EXPECT_EQ(texts::status_sentence(code).value().russian, kDamaged) << code;
    for (int code : {2, 3, 5, 6, 8, 11}) {
        EXPECT_NE(texts::status_sentence(code).value().russian, kDamaged) << code;
    }
}

// Each status has its few words and, but for success, a sentence in both languages: the
// English one is what other languages are translated from.
TEST(StatusTexts, EveryStatusHasWordsAndBothLanguages) {
    std::set<std::string_view> words;
    for (std::int32_t code = BRENMOOR_OK; code <= BRENMOOR_WRONG_PASSWORD; ++code) {
        const auto said = texts::status_texts(code);
        ASSERT_TRUE(said.has_value()) << code;
        EXPECT_TRUE(words.insert(said->words.english).second) << said->words.english;
        EXPECT_NE(said->words.russian.find("\xD0"), std::string_view::npos) << code;
        EXPECT_EQ(said->sentence.has_value(), code != BRENMOOR_OK) << code;
        if (!said->sentence) continue;
        EXPECT_FALSE(said->sentence->english.empty()) << code;
        EXPECT_FALSE(said->sentence->russian.empty()) << code;
        EXPECT_EQ(said->sentence->english.find_first_of("\xD0\xD1"), std::string_view::npos)
            << said->sentence->english;
        EXPECT_NE(said->sentence->russian.find("\xD0"), std::string_view::npos)
            << said->sentence->russian;
    }
    EXPECT_FALSE(texts::status_texts(BRENMOOR_WRONG_PASSWORD + 1).has_value());
    EXPECT_FALSE(texts::status_texts(-1).has_value());
}

struct SizeCase {
    std::int64_t bytes;
    const char* text;
};

class FormatBytesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatBytesTest, BinaryUnitsWithADecimalComma) {
    EXPECT_EQ(texts::format_bytes(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatBytesTest,
    ::testing::Values(SizeCase{0, "0 Б"}, SizeCase{1023, "1023 Б"}, SizeCase{1024, "1,0 КиБ"},
                      SizeCase{1536, "1,5 КиБ"}, SizeCase{1280, "1,3 КиБ"},
                      SizeCase{1048575, "1024,0 КиБ"}, SizeCase{1048576, "1,0 МиБ"},
                      SizeCase{1073741823, "1024,0 МиБ"}, SizeCase{1073741824, "1,00 ГиБ"},
                      SizeCase{1207959552, "1,13 ГиБ"}, SizeCase{17179869184, "16,00 ГиБ"},
                      SizeCase{-5, "-5 Б"}, SizeCase{2147483648, "2,00 ГиБ"},
                      SizeCase{3221225472, "3,00 ГиБ"}, SizeCase{1099511627776, "1024,00 ГиБ"},
                      SizeCase{INT64_MAX, "8589934592,00 ГиБ"}));

struct DecimalCase {
    int decimals;
    double value;
    const char* text;
};

class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTest, ExactHalvesGoAwayFromZero) {
    EXPECT_EQ(texts::decimal(GetParam().decimals, GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalTest,
    ::testing::Values(DecimalCase{1, 1.25, "1,3"}, DecimalCase{1, 1.75, "1,8"},
                      DecimalCase{1, -1.25, "-1,3"}, DecimalCase{2, 1.125, "1,13"},
                      DecimalCase{2, 16.0, "16,00"}, DecimalCase{0, 2.5, "3"},
                      DecimalCase{0, 0.49999999999999994, "0"}, DecimalCase{2, 0.001, "0,00"},
                      DecimalCase{1, 0.05, "0,1"}, DecimalCase{1, 1234567.0, "1234567,0"},
                      // 0.15 is stored just below the half, so it rounds down, as the value is.
                      DecimalCase{1, 0.15, "0,1"}, DecimalCase{3, 1e-300, "0,000"}));

// printf would take the decimal mark and grouping of the C locale; the text must not change.
// The Russian locale, whose mark is a comma too, is one the project's install step makes; the
// others are tried where the machine has them.
TEST(Decimal, DoesNotDependOnTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    const bool have_russian = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
    std::setlocale(LC_NUMERIC, saved.c_str());
    BRENMOOR_REQUIRE(have_russian, "the locale ru_RU.UTF-8");
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
        EXPECT_EQ(texts::decimal(1, 1234.25), "1234,3") << name;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace brenmoor
