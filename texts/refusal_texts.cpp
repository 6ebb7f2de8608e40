/*
 * Turns the core's refusal numbers into sentences for a person, in English and Russian. The switch
 * in refusal_sentence is the one table: refusal_sentences walks it by number to collect the list,
 * and refusal_told looks there first and falls back to the sentence of the status. No "%s" is
 * filled in here; the volume's name travels beside its sentence in Told, for the caller to put in.
 * Nothing is kept between calls.
 */
#include "texts/refusal_texts.h"

#include "core/include/brenmoor_core.h"
#include "texts/status_texts.h"

namespace brenmoor::texts {

// The sentences are views of string literals, so a copy stays valid for the whole run. With no
// default label, GCC and Clang can warn (-Wswitch) when the header lists a kind that has no case
// here.
std::optional<Sentence> refusal_sentence(std::int32_t refusal) {
    // GCC and Clang keep any int in a C enum: a number the header does not list matches none.
    switch (static_cast<brenmoor_refusal_kind>(refusal)) {
        case BRENMOOR_REFUSAL_NONE:
            return std::nullopt;
        case BRENMOOR_REFUSAL_MISSING_VOLUME:
            // Adjacent literals are joined with nothing between them, so each piece but the last
            // ends in its own space. The comma alone parts English from Russian. Each holds "%s"
            // once, as Told carries a single value.
            return Sentence{"Volume %s is missing. Put all the volumes of the set in one folder "
                            "and choose any of them.",
                            "Не хватает тома %s. Сложите все тома набора в одну папку и выберите "
                            "любой из них."};
        case BRENMOOR_REFUSAL_FOREIGN_VOLUME:
            return Sentence{"Volume %s is not of this set or not in its place. Put the volumes "
                            "of one set in one folder and choose any of them.",
                            "Том %s не из этого набора или не на своём месте. Сложите в одну "
                            "папку тома одного набора и выберите любой из них."};
        case BRENMOOR_REFUSAL_BEYOND_THE_END:
            return Sentence{"The file chosen comes after %s, the last volume of its set. Choose "
                            "one of the set's volumes.",
                            "Выбранный файл идёт после %s, последнего тома набора. Выберите один "
                            "из томов набора."};
        case BRENMOOR_REFUSAL_WHOLE_ONLY:
            return Sentence{"This multi-volume archive is solid or older than RAR 2.9 and can "
                            "only be read as a whole. Join its volumes into one archive first.",
                            "Этот многотомный архив непрерывный или старше RAR 2.9, его можно "
                            "прочитать только целиком. Сначала объедините тома в один архив."};
        case BRENMOOR_REFUSAL_DAMAGED_VOLUME:
            return Sentence{"Volume %s is damaged or incomplete. Copy or download it again and "
                            "choose any volume of the set.",
                            "Том %s повреждён или неполон. Скопируйте или скачайте его заново и "
                            "выберите любой том набора."};
        case BRENMOOR_REFUSAL_NAME_TOO_LONG:
            return Sentence{"The archive holds a name longer than a ZIP can hold. The conversion "
                            "was stopped.",
                            "В архиве есть имя длиннее, чем может хранить ZIP. Конвертация "
                            "остановлена."};
        case BRENMOOR_REFUSAL_NAMES_HIDDEN:
            return Sentence{"Even the names in this archive are hidden by a password. Give its "
                            "password to convert it.",
                            "Даже имена файлов в этом архиве скрыты паролем. Укажите пароль, "
                            "чтобы сконвертировать его."};
        case BRENMOOR_REFUSAL_PASSWORD_OR_DAMAGE:
            return Sentence{"The password does not open this archive, or the archive is damaged. "
                            "Check the password and try again.",
                            "Пароль не подходит к этому архиву, или архив повреждён. Проверьте "
                            "пароль и попробуйте ещё раз."};
        case BRENMOOR_REFUSAL_SEVERAL_PASSWORDS:
            return Sentence{"Some files of this archive are protected by another password. Only "
                            "archives with one password are converted.",
                            "Часть файлов этого архива защищена другим паролем. Конвертируются "
                            "только архивы с одним паролем."};
        case BRENMOOR_REFUSAL_PROTECTED_SOLID:
            return Sentence{"This protected archive is solid or older than RAR 2.9: it cannot "
                            "be converted without writing it to disk unprotected.",
                            "Этот защищённый архив непрерывный или старше RAR 2.9: его нельзя "
                            "сконвертировать, не записав на диск без защиты."};
        case BRENMOOR_REFUSAL_TOO_MANY_KEYS:
            // The 64 is plain text in both languages: a change of the limit must be made in each.
            return Sentence{"The archive uses more than 64 different encryption keys. The "
                            "conversion was stopped.",
                            "В архиве больше 64 разных ключей шифрования. Конвертация "
                            "остановлена."};
    }
    return std::nullopt;
}

std::vector<Sentence> refusal_sentences() {
    // The kinds are numbered without gaps from the first after none.
    std::vector<Sentence> sentences;
    // The first number without a sentence ends the list, so every kind needs its case above: were
    // the third kind's missing, two sentences would come back and all later ones would be lost.
    for (std::int32_t kind = BRENMOOR_REFUSAL_NONE + 1;; ++kind) {
        const std::optional<Sentence> sentence = refusal_sentence(kind);
        if (!sentence) return sentences;
        sentences.push_back(*sentence);
    }
}

std::optional<Told> refusal_told(std::int32_t code, std::int32_t refusal,
                                 std::string_view volume) {
    // Success comes first: nothing is told then, whatever the refusal number says.
    if (code == BRENMOOR_OK) return std::nullopt;
    // The refusal is asked before the status because it says more: BRENMOOR_MULTI_VOLUME with
    // BRENMOOR_REFUSAL_MISSING_VOLUME tells which volume is missing, not just that the set is
    // incomplete.
    if (const std::optional<Sentence> sentence = refusal_sentence(refusal)) {
        // The name is copied, so the result may outlive the caller's view. It is handed over even
        // where the sentence has no "%s"; filled leaves surplus values out.
        return Told{*sentence, std::string(volume)};
    }
    const std::optional<Sentence> sentence = status_sentence(code);
    // Reached only if a failure is listed without a sentence: an unlisted code has already been
    // given the general one by status_sentence.
    if (!sentence) return std::nullopt;
    // The value stays empty, as no status sentence holds "%s".
    return Told{*sentence, {}};
}

}  // namespace brenmoor::texts
