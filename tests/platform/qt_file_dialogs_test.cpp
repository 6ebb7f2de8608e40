// The real QFileDialog (the widget dialog, as the offscreen platform has no native one),
// driven the way a person would: look at the listed files, type a name, press the button.

#include <fnmatch.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <optional>

#include "platform/qt_file_dialogs.h"

using brenmoor::platform::FileDialogs;
using brenmoor::platform::QtFileDialogs;

namespace {

// Records the answers; a second answer to one question would be a fault.
struct Answers {
    std::vector<std::optional<QString>> received;
    FileDialogs::Answer recorder() {
        return [this](std::optional<QString> answer) { received.push_back(std::move(answer)); };
    }
};

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// The widget dialog matches names ignoring case, but GTK and portal dialogs match the pattern
// case-sensitively, as fnmatch does: the pattern itself must take every spelling.
QStringList caseSensitiveMatches(QFileDialog* dialog, const QStringList& names) {
    const QString filter = dialog->nameFilters().value(0);
    const qsizetype open = filter.indexOf(u'(');
    const QByteArray pattern = filter.mid(open + 1, filter.lastIndexOf(u')') - open - 1).toUtf8();
    QStringList matches;
    for (const QString& name : names) {
        if (::fnmatch(pattern.constData(), name.toUtf8().constData(), 0) == 0) matches << name;
    }
    return matches;
}

QStringList listedFiles(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (view == nullptr) return names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    names.sort();
    return names;
}

QAbstractButton* confirmButton(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr) return nullptr;
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
    }
    return nullptr;
}

// Types the name into the dialog and presses its confirm button, as a person would.
void typeAndConfirm(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->clear();
    QTest::keyClicks(edit, name);
    QAbstractButton* button = confirmButton(dialog);
    QVERIFY(button != nullptr);
    QTRY_VERIFY(button->isEnabled());
    button->click();
}

QString confirmText(QFileDialog* dialog) {
    QAbstractButton* button = confirmButton(dialog);
    return button != nullptr ? button->text() : QString();
}

// Gives a window the keyboard, as a click on it would; whether it has it.
bool focusOn(QWindow* window) {
    window->requestActivate();
    return QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window; });
}

// Answers the "already exists, replace?" question with No once it shows.
void refuseReplacing(bool* asked) {
    QTimer::singleShot(10, [asked] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible()) {
                *asked = true;
                box->button(QMessageBox::No)->click();
                return;
            }
        }
        refuseReplacing(asked);
    });
}

}  // namespace

class QtFileDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(dir_.isValid());
        for (const char* name : {"Backup.RAR", "small.rar", "Mixed.Rar", "old.zip", "notes.txt"}) {
            QFile file(dir_.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir::setCurrent(dir_.path());
        answers_.received.clear();
    }

    void cleanup() {
        while (QFileDialog* dialog = openDialog())
            dialog->reject();
    }

    void theOpenDialogListsRarFilesInAnyCaseAndAnswersThePath() {
        QtFileDialogs dialogs;
        dialogs.openArchive(answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(confirmText(dialog), QStringLiteral("Добавить архив"));
        QVERIFY(dialog->nameFilters().first().startsWith(QStringLiteral("RAR (")));
        dialog->setDirectory(dir_.path());
        QTRY_COMPARE(listedFiles(dialog), (QStringList{"Backup.RAR", "Mixed.Rar", "small.rar"}));
        QCOMPARE(caseSensitiveMatches(dialog, QDir(dir_.path()).entryList(QDir::Files)),
                 (QStringList{"Backup.RAR", "Mixed.Rar", "small.rar"}));

        typeAndConfirm(dialog, QStringLiteral("Backup.RAR"));
        QTRY_COMPARE(answers_.received.size(), std::size_t(1));
        QCOMPARE(answers_.received[0], std::optional(dir_.filePath(QStringLiteral("Backup.RAR"))));
    }

    void closingEitherDialogAnswersNoneOnce() {
        QtFileDialogs dialogs;
        dialogs.openArchive(answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        openDialog()->reject();
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        openDialog()->close();
        QTest::qWait(50);
        QCOMPARE(answers_.received,
                 (std::vector<std::optional<QString>>{std::nullopt, std::nullopt}));
    }

    void bothDialogsAreModalToTheApplicationWindow() {
        QWindow window;
        window.show();
        QtFileDialogs dialogs(&window);
        dialogs.openArchive(answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        QCOMPARE(openDialog()->windowHandle()->transientParent(), &window);
        QVERIFY(openDialog()->isModal());
        openDialog()->reject();
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        QCOMPARE(openDialog()->windowHandle()->transientParent(), &window);
        openDialog()->reject();
        QTRY_COMPARE(answers_.received.size(), std::size_t(2));
    }

    // It starts in the folder given (the source archive's), not the working folder.
    void theSaveDialogSuggestsTheNameAndListsZipFiles() {
        QDir::setCurrent(QDir::rootPath());
        QtFileDialogs dialogs;
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(confirmText(dialog), QStringLiteral("Сохранить ZIP"));
        QCOMPARE(dialog->directory().absolutePath(), dir_.path());
        QCOMPARE(dialog->selectedFiles().value(0), dir_.filePath(QStringLiteral("Backup.zip")));
        QTRY_COMPARE(listedFiles(dialog), QStringList{"old.zip"});
        QCOMPARE(caseSensitiveMatches(dialog, {"a.zip", "B.ZIP", "c.Zip", "d.rar", "zip"}),
                 (QStringList{"a.zip", "B.ZIP", "c.Zip"}));
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 QStringLiteral("Backup.zip"));

        typeAndConfirm(dialog, QStringLiteral("new"));  // typed without the ending
        QTRY_COMPARE(answers_.received.size(), std::size_t(1));
        QCOMPARE(answers_.received[0], std::optional(dir_.filePath(QStringLiteral("new.zip"))));
    }

    // Typing "old" where old.zip exists must ask before replacing it: the dialog adds the
    // ending and asks. A name with another ending gets ".zip" too, and is asked about again
    // when that file exists.
    void anExistingZipIsNeverReplacedUnasked() {
        QtFileDialogs dialogs;
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        QFileDialog* dialog = openDialog();
        dialog->setDirectory(dir_.path());
        bool asked = false;
        refuseReplacing(&asked);
        typeAndConfirm(dialog, QStringLiteral("old"));
        QVERIFY(asked);
        QVERIFY(answers_.received.empty());
        QVERIFY(dialog->isVisible());
        dialog->reject();
        QTRY_COMPARE(answers_.received.size(), std::size_t(1));

        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        openDialog()->setDirectory(dir_.path());
        typeAndConfirm(openDialog(), QStringLiteral("backup 2024.01.05"));
        QTRY_COMPARE(answers_.received.size(), std::size_t(2));
        QCOMPARE(answers_.received[1],
                 std::optional(dir_.filePath(QStringLiteral("backup 2024.01.05.zip"))));

        QFile existing(dir_.filePath(QStringLiteral("x.tar.zip")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        dialog = openDialog();
        dialog->setDirectory(dir_.path());
        const QPointer<QFileDialog> first(dialog);
        typeAndConfirm(dialog, QStringLiteral("x.tar"));
        QTRY_VERIFY(openDialog() != nullptr && openDialog() != first);
        QCOMPARE(answers_.received.size(), std::size_t(2));
        QCOMPARE(openDialog()->selectedFiles().value(0),
                 dir_.filePath(QStringLiteral("x.tar.zip")));
        openDialog()->reject();
        QTRY_COMPARE(answers_.received.size(), std::size_t(3));
    }

    // Without a native chooser, the dialog and its "replace?" question are dark, in the
    // screen's colours.
    void theWidgetDialogsAreDark() {
        QtFileDialogs dialogs;
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        const auto dark = [](QWidget* widget) {
            return widget->palette().color(QPalette::Window).lightness() < 48 &&
                   widget->palette().color(QPalette::Base).lightness() < 48 &&
                   widget->palette().color(QPalette::WindowText).lightness() > 200;
        };
        QVERIFY(dark(dialog));
        QVERIFY(dark(dialog->findChild<QListView*>(QStringLiteral("listView"))));
        QVERIFY(dark(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))));
        bool questionDark = false;
        QTimer::singleShot(10, [&questionDark, dark] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    questionDark = dark(box);
                    box->button(QMessageBox::No)->click();
                }
            }
        });
        typeAndConfirm(dialog, QStringLiteral("old"));
        QTRY_VERIFY(questionDark);
        dialog->reject();
    }

    // Keyboard focus is the window's again once a dialog closes, chosen or not.
    void theWindowHasTheKeyboardAfterADialog() {
        QWindow window;
        window.show();
        QVERIFY(focusOn(&window));
        QtFileDialogs dialogs(&window);
        dialogs.openArchive(answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(focusOn(dialog->windowHandle()));
        dialog->reject();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &window);

        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(focusOn(dialog->windowHandle()));
        typeAndConfirm(dialog, QStringLiteral("new"));
        QTRY_COMPARE(answers_.received.size(), std::size_t(2));
        QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
    }

    // A dialog opened right after another keeps the keyboard: the window does not take it back
    // while a dialog is up.
    void theNextDialogKeepsTheKeyboard() {
        QWindow window;
        window.show();
        QVERIFY(focusOn(&window));
        QtFileDialogs dialogs(&window);
        dialogs.openArchive(answers_.recorder());
        QFileDialog* first = openDialog();
        QVERIFY(first != nullptr);
        QVERIFY(focusOn(first->windowHandle()));
        first->reject();
        QTRY_VERIFY(openDialog() == nullptr);
        dialogs.saveZip(dir_.path(), QStringLiteral("Backup.zip"), answers_.recorder());
        QFileDialog* next = openDialog();
        QVERIFY(next != nullptr);
        QVERIFY(focusOn(next->windowHandle()));
        QTest::qWait(1500);  // longer than the window goes on asking
        QCOMPARE(QGuiApplication::focusWindow(), next->windowHandle());
        next->reject();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
    }

    // What a dialog hands back, and the name saved: ".zip" unless the name ends so already.
    void theEndingAddedToANameWithoutOne_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("destination");
        QTest::newRow("bare name") << "/home/u/x"
                                   << "/home/u/x.zip";
        QTest::newRow("dot in a folder") << "/home/u/v1.2/x"
                                         << "/home/u/v1.2/x.zip";
        QTest::newRow("zip") << "/home/u/x.zip"
                             << "/home/u/x.zip";
        QTest::newRow("upper case") << "/home/u/X.ZIP"
                                    << "/home/u/X.ZIP";
        QTest::newRow("other ending") << "/home/u/Old.rar"
                                      << "/home/u/Old.rar.zip";
        QTest::newRow("dotted date") << "/home/u/backup 2024.01.05"
                                     << "/home/u/backup 2024.01.05.zip";
        QTest::newRow("zip not at the end") << "/home/u/x.zip.bak"
                                            << "/home/u/x.zip.bak.zip";
        QTest::newRow("hidden") << "/home/u/.x"
                                << "/home/u/.x.zip";
    }

    void theEndingAddedToANameWithoutOne() {
        QFETCH(QString, chosen);
        QFETCH(QString, destination);
        QCOMPARE(brenmoor::platform::withZipEnding(chosen), destination);
    }

  private:
    QTemporaryDir dir_;
    Answers answers_;  // outlives every dialog a failed test may leave open
};

QTEST_MAIN(QtFileDialogsTest)
#include "qt_file_dialogs_test.moc"
