// What a person is told of a refusal the core names beyond its status: the kind's sentence in
// both languages, filled with the volume the core names, whatever words that name holds.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/include/brenmoor_core.h"
#include "texts/filled_text.h"
#include "texts/refusal_texts.h"
#include "texts/status_texts.h"

namespace brenmoor::texts {
namespace {

// One refusal as a job reports it, with the full Russian text a person should read once the
// volume's name is filled in. Rows whose sentence names no volume carry an empty `volume`.
struct RefusalRow {
    std::int32_t code;
    std::int32_t refusal;
    const char* volume;
    const char* russian;
    // A failing row is then shown by its sentence rather than as the raw bytes of the struct.
    friend void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.russian; }
};

class RefusalTextTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusalTextTest, TheKindIsToldNamingTheVolume) {
    const RefusalRow& row = GetParam();
    const std::optional<Told> told = refusal_told(row.code, row.refusal, row.volume);
    // Stops the test here, since the next line reads through the optional.
    ASSERT_TRUE(told.has_value());
    // The value is handed over for the rows without a volume too: a sentence with no %s has no
    // place for it and must come out as it stands.
    EXPECT_EQ(filled(told->sentence.russian, {told->value}), row.russian);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusalTextTest,
    ::testing::Values(
        RefusalRow{BRENMOOR_MULTI_VOLUME, BRENMOOR_REFUSAL_MISSING_VOLUME, "Film.part3.rar",
                   "Не хватает тома Film.part3.rar. Сложите все тома набора в одну папку и "
                   "выберите любой из них."},
        // A name holding the very words of the core's English texts is only a name.
        RefusalRow{BRENMOOR_MULTI_VOLUME, BRENMOOR_REFUSAL_MISSING_VOLUME,
                   "Y.part09.rar is not part of the set ending with X.part2.rar",
                   "Не хватает тома Y.part09.rar is not part of the set ending with X.part2.rar. "
                   "Сложите все тома набора в одну папку и выберите любой из них."},
        RefusalRow{BRENMOOR_MULTI_VOLUME, BRENMOOR_REFUSAL_FOREIGN_VOLUME, "Отпуск.r01",
                   "Том Отпуск.r01 не из этого набора или не на своём месте. Сложите в одну "
                   "папку тома одного набора и выберите любой из них."},
        RefusalRow{BRENMOOR_MULTI_VOLUME, BRENMOOR_REFUSAL_BEYOND_THE_END, "Film.part2.rar",
                   "Выбранный файл идёт после Film.part2.rar, последнего тома набора. Выберите "
                   "один из томов набора."},
        RefusalRow{BRENMOOR_MULTI_VOLUME, BRENMOOR_REFUSAL_WHOLE_ONLY, "",
                   "Этот многотомный архив непрерывный или старше RAR 2.9, его можно прочитать "
                   "только целиком. Сначала объедините тома в один архив."},
        RefusalRow{BRENMOOR_CORRUPT_ARCHIVE, BRENMOOR_REFUSAL_DAMAGED_VOLUME, "solid.part1.rar",
                   "Том solid.part1.rar повреждён или неполон. Скопируйте или скачайте его "
                   "заново и выберите любой том набора."},
        RefusalRow{BRENMOOR_UNSUPPORTED_ENTRY, BRENMOOR_REFUSAL_NAME_TOO_LONG, "",
                   "В архиве есть имя длиннее, чем может хранить ZIP. Конвертация "
                   "остановлена."}));

TEST(RefusalTexts, WithoutAKindTheStatusSentenceIsTold) {
    // None, and a kind newer than the program.
    for (const std::int32_t refusal : {std::int32_t{BRENMOOR_REFUSAL_NONE}, std::int32_t{99}}) {
        // A volume is passed on purpose: the status sentence has no place for it, so the value
        // told must be empty and not "x.rar".
        const std::optional<Told> told = refusal_told(BRENMOOR_MULTI_VOLUME, refusal, "x.rar");
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->sentence.russian, status_sentence(BRENMOOR_MULTI_VOLUME)->russian);
        EXPECT_EQ(told->value, "");
    }
    // Success has nothing to tell, which is nullopt and not an empty sentence.
    EXPECT_EQ(refusal_told(BRENMOOR_OK, BRENMOOR_REFUSAL_NONE, ""), std::nullopt);
    // Values go in from left to right and %% becomes one percent sign. The third %s finds no value
    // left and stays in the text, so too few values neither fail nor read past the list.
    EXPECT_EQ(filled("%s and %s, 100%% of %s", {"x", "y"}), "x and y, 100% of %s");
}

TEST(RefusalTexts, EverySentenceNamesItsVolumeInBothLanguagesOrInNeither) {
    for (const Sentence& sentence : refusal_sentences()) {
        // A %s in one language alone would lose the volume's name for the readers of the other.
        const bool names = sentence.english.find("%s") != std::string_view::npos;
        EXPECT_EQ(sentence.russian.find("%s") != std::string_view::npos, names)
            << sentence.english;
    }
    // The loop compares the languages with each other, so it would also pass if both gained a %s.
    // This pins one kind that has to stay without.
    EXPECT_EQ(refusal_sentence(BRENMOOR_REFUSAL_WHOLE_ONLY)->english.find("%s"),
              std::string_view::npos);
}

}  // namespace
}  // namespace brenmoor::texts
