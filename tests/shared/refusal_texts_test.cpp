// What a person is told of a refused volume set: the core's text read back into the problem
// and the volume it names, and each problem's sentence in both languages.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/include/brenmoor_core.h"
#include "core/names/volume_set_refusals.h"
#include "texts/filled_text.h"
#include "texts/refusal_texts.h"
#include "texts/status_texts.h"

namespace brenmoor::texts {
namespace {

using volumes::SetProblem;
using volumes::SetRefusal;

// One refusal in its three forms: the structure, the core's English text and the finished Russian
// sentence with any name filled in.
struct RefusalRow {
    SetRefusal refusal;
    const char* core_text;
    const char* russian;
    // GoogleTest finds this friend by argument-dependent lookup and shows a failing row by its
    // core text.
    friend void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.core_text; }
};

class RefusalTextTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusalTextTest, TheCoresTextIsReadBackAndTold) {
    const RefusalRow& row = GetParam();
    EXPECT_EQ(volumes::refusal_text(row.refusal), row.core_text);
    EXPECT_EQ(volumes::read_refusal(row.core_text), row.refusal);
    const std::optional<Told> told = refusal_told(BRENMOOR_MULTI_VOLUME, row.core_text);
    // Stops the test here when nothing was told, since the next line dereferences the optional.
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(filled(told->sentence.russian, {told->value}), row.russian);
    // The same text under another status is not a set's refusal.
    EXPECT_EQ(refusal_told(BRENMOOR_CORRUPT_ARCHIVE, row.core_text)->sentence.english,
              status_sentence(BRENMOOR_CORRUPT_ARCHIVE)->english);
}

// In the BeyondTheEnd row the second field is the set's last volume and the third the file that
// was chosen. The core text names both, the chosen one first, but the Russian sentence has room
// for only the last volume, so that is the value told.
INSTANTIATE_TEST_SUITE_P(
    Problems, RefusalTextTest,
    ::testing::Values(
        RefusalRow{{SetProblem::MissingVolume, "Film.part3.rar", {}},
                   "Volume Film.part3.rar is missing",
                   "Не хватает тома Film.part3.rar. Сложите все тома набора в одну папку и "
                   "выберите любой из них."},
        // A name holding the very words of another refusal: the ending decides.
        RefusalRow{{SetProblem::MissingVolume, "does not belong here.part2.rar", {}},
                   "Volume does not belong here.part2.rar is missing",
                   "Не хватает тома does not belong here.part2.rar. Сложите все тома набора в "
                   "одну папку и выберите любой из них."},
        RefusalRow{{SetProblem::ForeignVolume, "Отпуск.r01", {}},
                   "Volume Отпуск.r01 does not belong here",
                   "Том Отпуск.r01 не из этого набора или не на своём месте. Сложите в одну "
                   "папку тома одного набора и выберите любой из них."},
        RefusalRow{{SetProblem::BeyondTheEnd, "Film.part2.rar", "Film.part4.rar"},
                   "Volume Film.part4.rar is not part of the set ending with Film.part2.rar",
                   "Выбранный файл идёт после Film.part2.rar, последнего тома набора. Выберите "
                   "один из томов набора."},
        RefusalRow{{SetProblem::WholeOnly, {}, {}},
                   "Multivolume RAR that is solid or older than RAR 2.9 is not supported",
                   "Этот многотомный архив непрерывный или старше RAR 2.9, его можно прочитать "
                   "только целиком. Сначала объедините тома в один архив."}));

TEST(RefusalTexts, OtherTextsAreToldWithTheStatusSentence) {
    // Two of these start with "Volume" as real refusals do but have none of their endings, so the
    // opening word alone must not be enough.
    for (const char* text : {"Volume 3 cannot be named", "Cannot tell the other volumes of x",
                             "Volume x", ""}) {
        EXPECT_EQ(volumes::read_refusal(text), std::nullopt) << text;
        EXPECT_EQ(refusal_told(BRENMOOR_MULTI_VOLUME, text)->sentence.russian,
                  status_sentence(BRENMOOR_MULTI_VOLUME)->russian)
            << text;
    }
    // Success has no sentence, so there is nothing to tell.
    EXPECT_EQ(refusal_told(BRENMOOR_OK, ""), std::nullopt);
    // Two values for three markers: the third %s stays as it is, and %% becomes a single percent
    // sign.
    EXPECT_EQ(filled("%s and %s, 100%% of %s", {"x", "y"}), "x and y, 100% of %s");
}

TEST(RefusalTexts, EverySentenceNamesItsVolumeInBothLanguages) {
    for (const Sentence& sentence : set_refusal_sentences()) {
        // Only the presence of a marker is compared, not the number of them; a translation without
        // it would silently drop the volume's name.
        const bool names = sentence.english.find("%s") != std::string_view::npos;
        EXPECT_EQ(sentence.russian.find("%s") != std::string_view::npos, names)
            << sentence.english;
    }
    // This refusal concerns the archive as a whole and carries no volume name, so a marker here
    // would have nothing to fill it.
    EXPECT_EQ(set_refusal_sentence(SetProblem::WholeOnly).english.find("%s"),
              std::string_view::npos);
}

}  // namespace
}  // namespace brenmoor::texts
