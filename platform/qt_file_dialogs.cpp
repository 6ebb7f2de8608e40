#include "platform/qt_file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "domain/dialog_texts.h"

namespace brenmoor::platform {
namespace {

QFileDialog* makeDialog(QWindow* window, QFileDialog::AcceptMode mode, const char* filter,
                        const QString& acceptText) {
    auto* dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setNameFilter(QString::fromUtf8(filter));
    dialog->setLabelText(QFileDialog::Accept, acceptText);
    if (window != nullptr) {
        dialog->winId();  // creates the native window the transient parent is set on
        if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(window);
    }
    return dialog;
}

// Answers exactly once: with the chosen file, or with none when the dialog closes unchosen.
void ask(QFileDialog* dialog, FileDialogs::Answer answer) {
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [answer, answered](const QString& file) {
                         *answered = true;
                         answer(file);
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, answered](int) {
        if (!*answered) {
            *answered = true;
            answer(std::nullopt);
        }
    });
    dialog->open();
}

}  // namespace

QString withZipEnding(const QString& chosen) {
    const QString ending = QStringLiteral(".zip");
    return chosen.endsWith(ending, Qt::CaseInsensitive) ? chosen : chosen + ending;
}

void QtFileDialogs::openArchive(Answer answer) {
    ask(makeDialog(window_, QFileDialog::AcceptOpen, domain::texts::kRarTypeGroup,
                   QString::fromUtf8(domain::texts::kOpenArchiveButton)),
        std::move(answer));
}

void QtFileDialogs::saveZip(const QString& suggestedName, Answer answer) {
    QFileDialog* dialog = makeDialog(window_, QFileDialog::AcceptSave, domain::texts::kZipTypeGroup,
                                     QString::fromUtf8(domain::texts::kSaveZipButton));
    dialog->setDefaultSuffix(QStringLiteral("zip"));
    dialog->selectFile(suggestedName);
    ask(dialog, [this, answer](std::optional<QString> chosen) {
        if (!chosen) return answer(chosen);
        // A native dialog may hand back "x" after asking about "x" only; "x.zip" must not be
        // replaced unasked, so an existing one sends the question back to the person.
        const QString destination = withZipEnding(*chosen);
        if (destination == *chosen || !QFileInfo::exists(destination)) return answer(destination);
        saveZip(destination, answer);
    });
}

}  // namespace brenmoor::platform
