#pragma once

#include <QString>
#include <functional>

class QWindow;

namespace brenmoor::platform {

// One question with two answers, modal to `window`, in the screen's dark colours: `act` names
// what the question is about doing, `keep` leaving everything as it is, which is also what
// Enter, Escape and closing the question do: the change takes a deliberate choice. `answer`
// gets true for `act`. The keyboard goes back to `window` afterwards.
struct Question {
    QString objectName;  // for tests and the accessibility tree's readers
    QString title;
    QString text;
    QString details;  // under the text; none where empty
    QString act;
    QString keep;
};
void askQuestion(QWindow* window, const Question& question, std::function<void(bool)> answer);

}  // namespace brenmoor::platform
