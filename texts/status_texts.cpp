/*
 * Gives each status of the core a short label and, for failures, a sentence saying what is wrong,
 * in English and Russian. The switch in status_texts is the one table, and the other two functions
 * only read it: failure_statuses walks the codes upward until one has no texts, and
 * status_sentence picks out the sentence, with a general one for codes the table lacks.
 * refusal_told relies on that last step when no refusal has a sentence of its own.
 */
#include "texts/status_texts.h"

#include "core/include/brenmoor_core.h"

namespace brenmoor::texts {
namespace {

// Shared by three statuses below and by status_sentence for unlisted codes, so its wording has to
// suit them all.
constexpr Sentence kDamaged{
    "The archive could not be read. It may be damaged, made of several parts or use an "
    "unsupported compression.",
    "Не удалось прочитать архив. Возможно, он повреждён, состоит из нескольких частей или "
    "использует неподдерживаемое сжатие.",
};

}  // namespace

std::optional<StatusTexts> status_texts(std::int32_t code) {
    // GCC and Clang keep any int in a C enum (no -fstrict-enums): a number the header does not
    // list matches no case below.
    switch (static_cast<brenmoor_status>(code)) {
        case BRENMOOR_OK:
            // The one status with a label but no sentence, which is how status_sentence comes to
            // return none for success.
            return StatusTexts{{"converted", "сконвертировано"}, std::nullopt};
        case BRENMOOR_INVALID_JOB:
            // The label keeps this status apart from the two others that are told with the same
            // sentence.
            return StatusTexts{{"job not created", "задание не создано"}, kDamaged};
        case BRENMOOR_NOT_RAR:
            return StatusTexts{
                {"not a RAR archive", "не архив RAR"},
                Sentence{"This file is not a supported RAR archive. Choose a RAR or RAR5 archive.",
                         "Этот файл не является поддерживаемым RAR-архивом. Выберите RAR или "
                         "RAR5."}};
        case BRENMOOR_IO_FAILURE:
            return StatusTexts{
                {"file error", "ошибка файла"},
                Sentence{"A file could not be read or written. Check access and free space.",
                         "Не удалось прочитать или записать файл. Проверьте доступ и свободное "
                         "место."}};
        case BRENMOOR_CANCELLED:
            return StatusTexts{{"cancelled", "отменено"},
                               Sentence{"The conversion was cancelled.", "Конвертация отменена."}};
        case BRENMOOR_ENCRYPTED:
            return StatusTexts{
                {"password-protected", "защищён паролем"},
                Sentence{"The archive is protected by a password. Give its password to convert "
                         "it.",
                         "Архив защищён паролем. Укажите пароль, чтобы сконвертировать его."}};
        case BRENMOOR_UNSUPPORTED_ENTRY:
            return StatusTexts{
                {"unsupported entry", "неподдерживаемая запись"},
                Sentence{"The archive holds links, repeated names or unsupported paths. The "
                         "conversion was stopped.",
                         "В архиве есть ссылки, повторяющиеся имена или неподдерживаемые пути. "
                         "Конвертация остановлена."}};
        case BRENMOOR_CORRUPT_ARCHIVE:
            return StatusTexts{{"damaged archive", "повреждённый архив"}, kDamaged};
        case BRENMOOR_LIMIT_EXCEEDED:
            // Both limits are written out as text in each language, so a changed limit means
            // editing the two together.
            return StatusTexts{
                {"over a limit", "превышен лимит"},
                Sentence{"The archive is over the limit: 16 GB of unpacked data or 100 000 "
                         "entries.",
                         "Архив превышает лимит: 16 ГБ распакованных данных или 100 000 "
                         "записей."}};
        case BRENMOOR_INTERNAL_FAILURE:
            return StatusTexts{{"internal error", "внутренняя ошибка"}, kDamaged};
        case BRENMOOR_MULTI_VOLUME:
            // The general wording, with no volume named: refusal_told uses it only when the
            // refusal has no sentence.
            return StatusTexts{
                {"incomplete or unreadable volume set", "неполный или нечитаемый набор томов"},
                Sentence{"The set of volumes is incomplete or mixed up. Put all its volumes in "
                         "one folder and choose any of them.",
                         "Набор томов неполон или перепутан. Сложите все его тома в одну папку и "
                         "выберите любой из них."}};
        case BRENMOOR_WRONG_PASSWORD:
            return StatusTexts{
                {"wrong password", "неверный пароль"},
                Sentence{"The password does not open this archive. Check it and try again.",
                         "Пароль не подходит к этому архиву. Проверьте его и попробуйте ещё "
                         "раз."}};
    }
    // None here means an unlisted code. It is what stops failure_statuses, and what
    // status_sentence answers with the general sentence.
    return std::nullopt;
}

std::vector<FailureStatus> failure_statuses() {
    std::vector<FailureStatus> all;
    // Starts just past success and counts on the failure codes following it without a gap: a code
    // with no case would end the list there and drop every failure after it.
    for (std::int32_t code = BRENMOOR_OK + 1;; ++code) {
        // Not const, so that the texts can be moved into the list.
        std::optional<StatusTexts> texts = status_texts(code);
        if (!texts) return all;
        all.push_back({code, std::move(*texts)});
    }
}

std::optional<Sentence> status_sentence(std::int32_t code) {
    const std::optional<StatusTexts> texts = status_texts(code);
    // Two kinds of nothing are kept apart: a listed status without a sentence, success, gives
    // none, while an unlisted code gives the damaged-archive sentence, so an unknown failure is
    // never passed over in silence.
    return texts ? texts->sentence : kDamaged;
}

}  // namespace brenmoor::texts
