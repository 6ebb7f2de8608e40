#include "platform/replace_question.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "domain/dialog_texts.h"
#include "domain/filled_sentence.h"
#include "platform/dialog_palette.h"
#include "platform/window_keyboard.h"

namespace brenmoor::platform {

void askToReplace(QWindow* window, const QString& path, std::function<void(bool)> answer) {
    auto* question = new QMessageBox(
        QMessageBox::Warning, QString::fromUtf8(domain::texts::kSaveZipButton),
        domain::filledSentence(domain::texts::kReplaceQuestion, {QFileInfo(path).fileName()}));
    question->setObjectName(QStringLiteral("replace-question"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setPalette(darkDialogPalette());
    question->setInformativeText(QFileInfo(path).absolutePath());
    QPushButton* replace = question->addButton(QString::fromUtf8(domain::texts::kReplaceButton),
                                               QMessageBox::AcceptRole);
    QPushButton* keep = question->addButton(QString::fromUtf8(domain::texts::kKeepButton),
                                            QMessageBox::RejectRole);
    // Keeping the file is what Enter and Escape do: replacing takes a deliberate choice.
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    question->setWindowModality(Qt::ApplicationModal);
    keepAbove(*question, window);
    QObject::connect(question, &QMessageBox::finished, question,
                     [question, replace, answer = std::move(answer),
                      window = QPointer<QWindow>(window)] {
                         returnKeyboard(window);
                         answer(question->clickedButton() == replace);
                     });
    question->show();
}

}  // namespace brenmoor::platform
