#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "byte_size_text.h"
#include "conversion_messages.h"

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
                      SizeCase{-5, "-5 Б"}));

}  // namespace
}  // namespace brenmoor
