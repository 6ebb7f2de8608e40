/*
 * Fills in the wording for one existing file and leaves the box, the focus and the answer to
 * askQuestion.
 */
#include "platform/replace_question.h"

#include <QFileInfo>

#include "domain/dialog_texts.h"
#include "domain/filled_sentence.h"
#include "platform/question_box.h"

namespace brenmoor::platform {

void askToReplace(QWindow* window, const QString& path, std::function<void(bool)> answer) {
    // For /data/out/Old.zip the sentence names Old.zip and the details show /data/out, which tells
    // files of the same name apart.
    askQuestion(window,
        {QStringLiteral("replace-question"), QString::fromUtf8(domain::texts::kSaveZipButton),
         domain::filledSentence(domain::texts::kReplaceQuestion, {QFileInfo(path).fileName()}),
         QFileInfo(path).absolutePath(), QString::fromUtf8(domain::texts::kReplaceButton),
         QString::fromUtf8(domain::texts::kKeepButton)},
        std::move(answer));
}

}  // namespace brenmoor::platform
