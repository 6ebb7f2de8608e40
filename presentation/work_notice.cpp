/*
 * Turns the way a conversion or a save ended into the title, body and button label of a desktop
 * notice, taking fixed words from the screen texts and the changing ones, such as the ZIP's name,
 * an error or the saved path, from the controller's present state.
 */
#include "presentation/work_notice.h"

#include "domain/filled_sentence.h"
#include "presentation/screen_texts.h"
#include "presentation/screen_words.h"

namespace brenmoor::presentation {

WorkNotice workNotice(application::ConversionController::WorkEnd end,
                      const application::ConversionController& controller) {
    using End = application::ConversionController::WorkEnd;
    WorkNotice notice;
    notice.action = text(texts::kNoticeAction);
    // There is no default branch: an end without a case here would give a notice with only its
    // action filled in.
    switch (end) {
        case End::converted:
            notice.summary = text(texts::kNoticeConverted);
            notice.body =
                domain::filledSentence(texts::kNoticeConvertedBody, {controller.outputName()});
            break;
        case End::conversionFailed:
            notice.summary = text(texts::kNoticeConversionFailed);
            notice.body = controller.errorMessage();
            break;
        case End::passwordAsked:
            notice.summary = text(texts::kNoticePasswordAsked);
            // The refusal stays null until there is one to tell; from then on it replaces the
            // plain question.
            notice.body = controller.passwordRefusal().isNull() ? controller.passwordQuestion()
                                                                : controller.passwordRefusal();
            break;
        case End::saved:
            notice.summary = text(texts::kNoticeSaved);
            notice.body = text(texts::kSavedAt) + controller.savedPath();
            break;
        case End::saveFailed:
            notice.summary = text(texts::kNoticeSaveFailed);
            notice.body = controller.errorMessage();
            break;
    }
    return notice;
}

}  // namespace brenmoor::presentation
