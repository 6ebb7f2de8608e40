/*
 * Picks the sentence for a conversion that did not succeed. A code for a refused volume set is
 * first looked up by its detail, which names the problem and the volume; every other code, and a
 * detail that cannot be read as a refusal, goes to the general table of statuses. The sentence and
 * its value are handed back apart, so the caller can choose the language before filling in "%s".
 */
#include "texts/refusal_texts.h"

#include "core/include/brenmoor_core.h"
#include "texts/status_texts.h"

namespace brenmoor::texts {

Sentence set_refusal_sentence(volumes::SetProblem problem) {
    switch (problem) {
        case volumes::SetProblem::MissingVolume:
            return {"Volume %s is missing. Put all the volumes of the set in one folder and "
                    "choose any of them.",
                    "Не хватает тома %s. Сложите все тома набора в одну папку и выберите любой "
                    "из них."};
        case volumes::SetProblem::ForeignVolume:
            return {"Volume %s is not of this set or not in its place. Put the volumes of one "
                    "set in one folder and choose any of them.",
                    "Том %s не из этого набора или не на своём месте. Сложите в одну папку тома "
                    "одного набора и выберите любой из них."};
        case volumes::SetProblem::BeyondTheEnd:
            return {"The file chosen comes after %s, the last volume of its set. Choose one of "
                    "the set's volumes.",
                    "Выбранный файл идёт после %s, последнего тома набора. Выберите один из "
                    "томов набора."};
        // The one sentence here without "%s": the fault lies in the whole set, not in one volume.
        case volumes::SetProblem::WholeOnly:
            return {"This multi-volume archive is solid or older than RAR 2.9 and can only be "
                    "read as a whole. Join its volumes into one archive first.",
                    "Этот многотомный архив непрерывный или старше RAR 2.9, его можно прочитать "
                    "только целиком. Сначала объедините тома в один архив."};
    }
    // Reached only by a value outside the four cases. The value() relies on the status table
    // keeping a sentence for this code, and throws if it has none.
    return status_sentence(BRENMOOR_MULTI_VOLUME).value();
}

// Listed by hand, so a new problem needs a line here and a larger array size as well as its case
// above.
std::array<Sentence, 4> set_refusal_sentences() {
    using volumes::SetProblem;
    return {set_refusal_sentence(SetProblem::MissingVolume),
            set_refusal_sentence(SetProblem::ForeignVolume),
            set_refusal_sentence(SetProblem::BeyondTheEnd),
            set_refusal_sentence(SetProblem::WholeOnly)};
}

std::optional<Told> refusal_told(std::int32_t code, std::string_view detail) {
    if (code == BRENMOOR_MULTI_VOLUME) {
        if (const auto refusal = volumes::read_refusal(detail)) {
            return Told{set_refusal_sentence(refusal->problem), refusal->volume};
        }
    }
    const std::optional<Sentence> sentence = status_sentence(code);
    if (!sentence) return std::nullopt;
    // The value can stay empty because no sentence in the status table holds a "%s".
    return Told{*sentence, {}};
}

}  // namespace brenmoor::texts
