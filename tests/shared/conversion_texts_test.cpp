#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>

#include "application/conversion_messages.h"
#include "presentation/byte_size_text.h"

namespace brenmoor {
namespace {

TEST(OutputName, ReplacesOneFinalRarEndingInAnyCase) {
    using application::output_name;
    EXPECT_EQ(output_name(std::nullopt), "archive.zip");
    EXPECT_EQ(output_name("Backup.RAR"), "Backup.zip");
    EXPECT_EQ(output_name("Backup.Rar"), "Backup.zip");
    EXPECT_EQ(output_name("x.rar.rar"), "x.rar.zip");
    EXPECT_EQ(output_name("data.bin"), "data.bin.zip");
    EXPECT_EQ(output_name(".rar"), ".zip");
    EXPECT_EQ(output_name("rar"), "rar.zip");
    EXPECT_EQ(output_name("Отчёт.rar"), "Отчёт.zip");
}

TEST(ArchiveError, EveryStatusHasItsSentence) {
    using application::archive_error;
    EXPECT_FALSE(archive_error(4).has_value());
    EXPECT_EQ(archive_error(5).value(),
              "Архив защищён паролем. В этой версии поддерживаются архивы без пароля.");
    EXPECT_EQ(archive_error(10).value(),
              "Многотомные архивы пока не поддерживаются. Выберите RAR, состоящий из одного "
              "файла.");
    const std::string damaged =
        "Не удалось прочитать архив. Возможно, он повреждён, состоит из нескольких частей или "
        "использует неподдерживаемое сжатие.";
    for (int code : {1, 7, 9, 11, -1})
        EXPECT_EQ(archive_error(code).value(), damaged) << code;
    for (int code : {2, 3, 6, 8}) {
        EXPECT_NE(archive_error(code).value(), damaged) << code;
    }
}

struct SizeCase {
    std::int64_t bytes;
    const char* text;
};

class FormatBytesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatBytesTest, BinaryUnitsWithADecimalComma) {
    EXPECT_EQ(presentation::format_bytes(GetParam().bytes), GetParam().text);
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
    EXPECT_EQ(presentation::decimal(GetParam().decimals, GetParam().value), GetParam().text);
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
TEST(Decimal, DoesNotDependOnTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
        EXPECT_EQ(presentation::decimal(1, 1234.25), "1234,3") << name;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace brenmoor
