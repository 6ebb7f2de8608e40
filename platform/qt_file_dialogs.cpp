#include "platform/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <memory>

#include "domain/dialog_texts.h"
#include "platform/dialog_palette.h"

namespace brenmoor::platform {
namespace {

QFileDialog* makeDialog(QWindow* window, QFileDialog::AcceptMode mode, const char* filter,
                        const QString& acceptText) {
    // The widget dialog and its "replace?" question, where no native chooser is used, in the
    // screen's dark colours rather than a light grey window over the dark one.
    QApplication::setPalette(darkDialogPalette(), "QMessageBox");
    auto* dialog = new QFileDialog();
    dialog->setPalette(darkDialogPalette());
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

// Gives `window` the keyboard back after a dialog: at once, and again for about a second while
// it does not have it yet (a native dialog's window is unmapped a little later, and without a
// window manager nothing else hands the focus back).
void returnKeyboard(const QPointer<QWindow>& window, int triesLeft = 20) {
    if (!window || triesLeft == 0 || QGuiApplication::focusWindow() == window) return;
    // A dialog opened meanwhile keeps the keyboard: taking it back would strand its answer.
    if (QGuiApplication::modalWindow() != nullptr) return;
    window->requestActivate();
    QTimer::singleShot(50, window, [window, triesLeft] { returnKeyboard(window, triesLeft - 1); });
}

// Answers exactly once: with the chosen file, or with none when the dialog closes unchosen.
// Then the window has the keyboard again.
void ask(QFileDialog* dialog, QWindow* window, FileDialogs::Answer answer) {
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [window = QPointer<QWindow>(window)] { returnKeyboard(window); });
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
        window_, std::move(answer));
}

void QtFileDialogs::saveZip(const QString& folder, const QString& suggestedName, Answer answer) {
    QFileDialog* dialog = makeDialog(window_, QFileDialog::AcceptSave, domain::texts::kZipTypeGroup,
                                     QString::fromUtf8(domain::texts::kSaveZipButton));
    dialog->setDefaultSuffix(QStringLiteral("zip"));
    dialog->setDirectory(folder);
    dialog->selectFile(suggestedName);
    ask(dialog, window_, [this, answer](std::optional<QString> chosen) {
        if (!chosen) return answer(chosen);
        // A native dialog may hand back "x" after asking about "x" only; "x.zip" must not be
        // replaced unasked, so an existing one sends the question back to the person.
        const QString destination = withZipEnding(*chosen);
        if (destination == *chosen || !QFileInfo::exists(destination)) return answer(destination);
        const QFileInfo asked(destination);
        saveZip(asked.absolutePath(), asked.fileName(), answer);
    });
}

}  // namespace brenmoor::platform
