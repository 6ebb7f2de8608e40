/*
 * Builds a warning box on the heap, shows it without blocking and passes the choice to a callback
 * once the box has finished; the box deletes itself on close.
 */
#include "platform/question_box.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/dialog_palette.h"
#include "platform/window_keyboard.h"

namespace brenmoor::platform {

void askQuestion(QWindow* window, const Question& asked, std::function<void(bool)> answer) {
    auto* question = new QMessageBox(QMessageBox::Warning, asked.title, asked.text);
    question->setObjectName(asked.objectName);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setPalette(darkDialogPalette());
    if (!asked.details.isEmpty()) question->setInformativeText(asked.details);
    QPushButton* act = question->addButton(asked.act, QMessageBox::AcceptRole);
    QPushButton* keep = question->addButton(asked.keep, QMessageBox::RejectRole);
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    question->setWindowModality(Qt::ApplicationModal);
    keepAbove(*question, window);
    QObject::connect(
        question, &QMessageBox::finished, question,
        [question, act, answer = std::move(answer), window = QPointer<QWindow>(window)] {
            // The keyboard goes back before the answer is given, because the answer may open
            // another dialog: a refused replacement opens the save chooser again, which could
            // otherwise lose the focus to the window.
            returnKeyboard(window);
            answer(question->clickedButton() == act);
        });
    question->show();
}

}  // namespace brenmoor::platform
