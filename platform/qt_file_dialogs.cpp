#include "platform/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "domain/dialog_texts.h"
#include "domain/filled_sentence.h"
#include "platform/dialog_file_list.h"
#include "platform/dialog_palette.h"
#include "platform/question_box.h"
#include "platform/replace_question.h"
#include "platform/window_keyboard.h"
#include "platform/zip_export.h"

namespace brenmoor::platform {
namespace {

std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

struct TypeGroup {
    const char* label;
    const char* endings;
};

// What a dialog is called and what its confirm button says.
struct DialogWords {
    const char* title;
    const char* accept;
};

// A set of characters, "[r-z]", with the other letter case of each of its letters and ranges
// added: "[r-zR-Z]".
QString bothCases(const QString& set) {
    QString other;
    for (const QChar c : set) {
        if (c.isLetter()) other += c.isLower() ? c.toUpper() : c.toLower();
        else if (c == u'-' && !other.isEmpty()) other += c;
    }
    return set + other;
}

// One pattern taking every letter case of what it takes: "*.[rR][aA][rR]".
QString anyCasePattern(const QString& pattern) {
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const qsizetype close = c == u'[' ? pattern.indexOf(u']', i) : -1;
        if (close > i) {
            result += u'[' + bothCases(pattern.mid(i + 1, close - i - 1)) + u']';
            i = close;
        } else if (c.isLetter()) {
            result += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
        } else {
            result += c;
        }
    }
    return result;
}

QFileDialog* makeDialog(QWindow* window, QFileDialog::AcceptMode mode, TypeGroup group,
                        DialogWords words) {
    // Qt's widget dialog may put up messages of its own (a folder that cannot be read): dark too.
    QApplication::setPalette(darkDialogPalette(), "QMessageBox");
    auto* dialog = new QFileDialog();
    dialog->setPalette(darkDialogPalette());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // Set before it opens, when a native chooser takes its options.
    dialog->setNameFilter(anyCaseNameFilter(group.label, group.endings));
    dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8(words.accept));
    // A native chooser has no title of its own: it takes the one given.
    dialog->setWindowTitle(QString::fromUtf8(words.title));
    keepAbove(*dialog, window);
    return dialog;
}

// Answers exactly once: with the chosen file, or with none when the dialog closes unchosen.
// Then the window has the keyboard again. `selection` is the name a save dialog suggests.
void ask(QFileDialog* dialog, QWindow* window, TypeGroup group, FileDialogs::Answer answer,
         const QString& selection = QString()) {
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
    // Qt's own dialog, where no native chooser took over: it shows the filter in full.
    if (!dialog->testAttribute(Qt::WA_DontShowOnScreen)) {
        dialog->setNameFilter(shownNameFilter(group.label, group.endings));
        // A new filter rewrites the ending of the name filled in ("UP.ZIP" to "UP.zip").
        if (!selection.isEmpty()) dialog->selectFile(selection);
        fitWidgetDialog(*dialog);
    }
}

}  // namespace

QString withZipEnding(const QString& chosen) {
    const QString ending = QStringLiteral(".zip");
    return chosen.endsWith(ending, Qt::CaseInsensitive) ? chosen : chosen + ending;
}

QString shownNameFilter(const char* group, const char* endings) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(group), QString::fromUtf8(endings));
}

QString anyCaseNameFilter(const char* group, const char* endings) {
    QStringList patterns;
    for (const QString& pattern : QString::fromUtf8(endings).split(u' ', Qt::SkipEmptyParts))
        patterns << anyCasePattern(pattern);
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(group), patterns.join(u' '));
}

void QtFileDialogs::openArchive(const QString& folder, Answer answer) {
    const TypeGroup rar{domain::texts::kRarTypeGroup, domain::texts::kRarEndings};
    QFileDialog* dialog = makeDialog(window_, QFileDialog::AcceptOpen, rar,
                                     {domain::texts::kOpenTitle, domain::texts::kOpenArchiveButton});
    if (!folder.isEmpty()) dialog->setDirectory(folder);
    ask(dialog, window_, rar, std::move(answer));
}

void QtFileDialogs::saveZip(const QString& folder, const QString& suggestedName,
                            const QString& sourcePath, Answer answer) {
    const TypeGroup zip{domain::texts::kZipTypeGroup, domain::texts::kZipEndings};
    QFileDialog* dialog = makeDialog(window_, QFileDialog::AcceptSave, zip,
                                     {domain::texts::kSaveTitle, domain::texts::kSaveZipButton});
    // No default suffix: the name comes back as typed, and the ending is added below, once.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDirectory(folder);
    dialog->selectFile(suggestedName);
    ask(
        dialog, window_, zip,
        [this, sourcePath, answer](std::optional<QString> chosen) {
            if (!chosen) return answer(chosen);
            saveAs(withZipEnding(*chosen), sourcePath, answer);
        },
        suggestedName);
}

void QtFileDialogs::askToDropResult(const QString& zipName, domain::UnsavedResultLeaving leaving,
                                    std::function<void(bool)> answer) {
    using domain::UnsavedResultLeaving;
    namespace words = domain::texts;
    const bool closing = leaving == UnsavedResultLeaving::withTheWindow;
    askQuestion(window_,
        {QStringLiteral("unsaved-question"), QString::fromUtf8(words::kUnsavedTitle),
         domain::filledSentence(
             closing ? words::kUnsavedOnCloseQuestion : words::kUnsavedForAnotherQuestion,
             {zipName}),
         QString(),
         QString::fromUtf8(closing ? words::kDropOnCloseButton : words::kDropForAnotherButton),
         QString::fromUtf8(words::kKeepResultButton)},
        std::move(answer));
}

void QtFileDialogs::saveAs(const QString& destination, const QString& sourcePath,
                           const Answer& answer) {
    const QFileInfo target(destination);
    // A folder and the source are not replaced: the export refuses each with a reason of its own.
    if (target.isDir() || (!target.exists() && !target.isSymLink()) ||
        overwritesSource(nativePath(destination), nativePath(sourcePath))) {
        return answer(destination);
    }
    askToReplace(window_, destination, [this, destination, sourcePath, answer](bool replace) {
        if (replace) return answer(destination);
        const QFileInfo kept(destination);
        saveZip(kept.absolutePath(), kept.fileName(), sourcePath, answer);
    });
}

}  // namespace brenmoor::platform
