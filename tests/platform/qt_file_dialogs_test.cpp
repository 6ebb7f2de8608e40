// The real QFileDialog (the widget dialog, as the offscreen platform has no native one),
// driven the way a person would: look at the listed files, type a name, press the button.

#include <fnmatch.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <optional>

#include "domain/dialog_texts.h"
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

// The names among `names` that any of a name filter's patterns takes, case-sensitively, as
// fnmatch (and GTK) match it.
QStringList fnmatchAll(const QString& filter, const QStringList& names) {
    const qsizetype open = filter.indexOf(u'(');
    const QStringList patterns =
        filter.mid(open + 1, filter.lastIndexOf(u')') - open - 1).split(u' ', Qt::SkipEmptyParts);
    QStringList matches;
    for (const QString& name : names) {
        for (const QString& pattern : patterns) {
            if (::fnmatch(pattern.toUtf8().constData(), name.toUtf8().constData(), 0) == 0) {
                matches << name;
                break;
            }
        }
    }
    return matches;
}

// The width a column of the dialog's table needs to show its title and every cell whole.
int widestCell(QTreeView* table, int column) {
    QStyleOptionViewItem option;
    option.initFrom(table);
    int widest = table->header()->sectionSizeHint(column);
    const QModelIndex root = table->rootIndex();
    for (int row = 0; row < table->model()->rowCount(root); ++row) {
        const QModelIndex cell = table->model()->index(row, column, root);
        widest = std::max(widest, table->itemDelegate()->sizeHint(option, cell).width());
    }
    return widest;
}

// The row of the file named `name` in the dialog's table, or -1.
int rowNamed(QTreeView* table, const QString& name) {
    const QModelIndex root = table->rootIndex();
    for (int row = 0; row < table->model()->rowCount(root); ++row) {
        if (table->model()->index(row, 0, root).data().toString() == name) return row;
    }
    return -1;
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

// Types the name into the dialog once it lists its folder and presses its confirm button, as a
// person would.
void typeAndConfirm(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    QTRY_VERIFY(!listedFiles(dialog).isEmpty());
    edit->clear();
    // QTest types only ASCII; other names are pasted, as a person would paste them.
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(edit, name);
    } else {
        edit->insert(name);
    }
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

// The question a save puts up before replacing a file, while it shows.
QMessageBox* replaceQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

// Presses the question's button whose text is `label`, as a person would.
void answerQuestion(QMessageBox* box, const char* label) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QString::fromUtf8(label)) return button->click();
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + QString::fromUtf8(label)));
}

// Every file of a folder with its size and modification time: what "nothing changed" means.
QStringList folderState(const QString& folder) {
    QStringList state;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        state << file.fileName() + QLatin1Char(' ') + QString::number(file.size()) +
                     QLatin1Char(' ') +
                     QString::number(file.lastModified().toMSecsSinceEpoch());
    }
    return state;
}

}  // namespace

class QtFileDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // The program's own locale, as it sets it at start, whatever the system's is.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void init() {
        dir_.emplace();
        QVERIFY(dir_->isValid());
        for (const char* name :
             {"Backup.RAR", "small.rar", "Mixed.Rar", "old.zip", "UP.ZIP", "notes.txt", "old.R00",
              "old.r01", "old.s00", "report.rtf"}) {
            QFile file(dir_->filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QDir::setCurrent(dir_->path());
        answers_.received.clear();
    }

    void cleanup() {
        while (QFileDialog* dialog = openDialog())
            dialog->reject();
    }

    // It starts in the folder given (the last archive's), not the working folder, under the
    // title Qt's own dialog has; a native chooser gets the same title.
    void theOpenDialogListsRarFilesInAnyCaseAndAnswersThePath() {
        QDir::setCurrent(QDir::rootPath());
        QtFileDialogs dialogs;
        dialogs.openArchive(dir_->path(), answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Открыть"));
        QCOMPARE(confirmText(dialog), QStringLiteral("Добавить архив"));
        QCOMPARE(dialog->nameFilters(),
                 QStringList{QStringLiteral("RAR (*.rar *.[r-z][0-9][0-9])")});
        QCOMPARE(dialog->directory().absolutePath(), dir_->path());
        QTRY_COMPARE(listedFiles(dialog), (QStringList{"Backup.RAR", "Mixed.Rar", "old.R00",
                                                       "old.r01", "old.s00", "small.rar"}));

        typeAndConfirm(dialog, QStringLiteral("Backup.RAR"));
        QTRY_COMPARE(answers_.received.size(), std::size_t(1));
        QCOMPARE(answers_.received[0], std::optional(dir_->filePath(QStringLiteral("Backup.RAR"))));
    }

    // GTK and portal choosers show only the label and match the pattern as written, as fnmatch
    // does: the pattern they get must take every spelling of the ending, and nothing else.
    void theDesktopsChoosersMatchTheEndingInAnyCase() {
        using brenmoor::platform::anyCaseNameFilter;
        const char* rar = brenmoor::domain::texts::kRarEndings;
        QCOMPARE(fnmatchAll(anyCaseNameFilter("RAR", rar),
                            {"a.rar", "B.RAR", "c.Rar", "d.zip", "rar", "e.rar.txt", "f.r00",
                             "F.R17", "g.s99", "h.Z01", "i.q00", "j.r0", "k.r001", "l.rtf"}),
                 (QStringList{"a.rar", "B.RAR", "c.Rar", "f.r00", "F.R17", "g.s99", "h.Z01"}));
        QCOMPARE(fnmatchAll(anyCaseNameFilter("ZIP", "*.zip"),
                            {"a.zip", "B.ZIP", "c.Zip", "d.rar"}),
                 (QStringList{"a.zip", "B.ZIP", "c.Zip"}));
        QCOMPARE(anyCaseNameFilter("RAR", rar),
                 QStringLiteral("RAR (*.[rR][aA][rR] *.[r-zR-Z][0-9][0-9])"));
    }

    void closingEitherDialogAnswersNoneOnce() {
        QtFileDialogs dialogs;
        dialogs.openArchive(QString(), answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        openDialog()->reject();
        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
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
        dialogs.openArchive(QString(), answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        QCOMPARE(openDialog()->windowHandle()->transientParent(), &window);
        QVERIFY(openDialog()->isModal());
        openDialog()->reject();
        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
        QVERIFY(openDialog() != nullptr);
        QCOMPARE(openDialog()->windowHandle()->transientParent(), &window);
        openDialog()->reject();
        QTRY_COMPARE(answers_.received.size(), std::size_t(2));
    }

    // It starts in the folder given (the source archive's), not the working folder.
    void theSaveDialogSuggestsTheNameAndListsZipFiles() {
        QDir::setCurrent(QDir::rootPath());
        QtFileDialogs dialogs;
        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Сохранить как"));
        QCOMPARE(confirmText(dialog), QStringLiteral("Сохранить ZIP"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("ZIP (*.zip)")});
        QCOMPARE(dialog->directory().absolutePath(), dir_->path());
        QCOMPARE(dialog->selectedFiles().value(0), dir_->filePath(QStringLiteral("Backup.zip")));
        QTRY_COMPARE(listedFiles(dialog), (QStringList{"UP.ZIP", "old.zip"}));

        typeAndConfirm(dialog, QStringLiteral("new"));  // typed without the ending
        QTRY_COMPARE(answers_.received.size(), std::size_t(1));
        QCOMPARE(answers_.received[0], std::optional(dir_->filePath(QStringLiteral("new.zip"))));
    }

    // The file that will be written is decided first (".zip" added where it is missing), and
    // the one question, when that file exists, names exactly it; never the name typed. "Keep"
    // goes back to the chooser with that name and leaves every file as it was. The source under
    // any name is no file that may be replaced: never asked about, answered for the export to
    // refuse.
    void theReplaceQuestionNamesTheFileWritten_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // in the folder
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("source");  // in the folder
        const QString rar = QStringLiteral("Backup.RAR");
        QTest::newRow("missing, no ending") << "new" << "new.zip" << false << rar;
        QTest::newRow("existing, no ending") << "old" << "old.zip" << true << rar;
        QTest::newRow("existing, with the ending") << "old.zip" << "old.zip" << true << rar;
        QTest::newRow("the ending in capitals") << "UP.ZIP" << "UP.ZIP" << true << rar;
        QTest::newRow("the source's own name") << "Backup.RAR" << "Backup.RAR.zip" << false << rar;
        QTest::newRow("another ending, existing") << "x.tar" << "x.tar.zip" << true << rar;
        QTest::newRow("Cyrillic, existing") << "Мой архив" << "Мой архив.zip" << true << rar;
        QTest::newRow("a link to nowhere") << "gone" << "gone.zip" << true << rar;
        QTest::newRow("the source, named .zip") << "Fake" << "Fake.zip" << false << "Fake.zip";
        QTest::newRow("a hard link to the source") << "same" << "same.zip" << false << rar;
        QTest::newRow("a link to the source") << "alias.zip" << "alias.zip" << false << rar;
        QTest::newRow("a copy of the source") << "copy" << "copy.zip" << true << rar;
    }

    void theReplaceQuestionNamesTheFileWritten() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        QFETCH(QString, source);
        for (const char* name : {"x.tar.zip", "Мой архив.zip", "Fake.zip", "copy.zip"}) {
            QFile file(dir_->filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(dir_->filePath(QStringLiteral("nowhere")),
                            dir_->filePath(QStringLiteral("gone.zip"))));
        QVERIFY(QFile::link(dir_->filePath(QStringLiteral("Backup.RAR")),
                            dir_->filePath(QStringLiteral("alias.zip"))));
        QCOMPARE(::link(QFile::encodeName(dir_->filePath(QStringLiteral("Backup.RAR"))).constData(),
                        QFile::encodeName(dir_->filePath(QStringLiteral("same.zip"))).constData()),
                 0);
        const QStringList before = folderState(dir_->path());
        const QString destination = dir_->filePath(written);

        for (const char* choice : {"Не заменять", "Заменить"}) {
            answers_.received.clear();
            QtFileDialogs dialogs;
            dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), dir_->filePath(source),
                            answers_.recorder());
            QFileDialog* dialog = openDialog();
            QVERIFY(dialog != nullptr);
            const QPointer<QFileDialog> first(dialog);
            typeAndConfirm(dialog, typed);
            if (!asked) {
                QTRY_COMPARE(answers_.received.size(), std::size_t(1));
                QCOMPARE(answers_.received[0], std::optional(destination));
                QCOMPARE(replaceQuestion(), nullptr);
                break;
            }
            QTRY_VERIFY(replaceQuestion() != nullptr);
            QMessageBox* question = replaceQuestion();
            QVERIFY2(question->text().contains(QStringLiteral("«") + written + QStringLiteral("»")),
                     qPrintable(question->text()));
            QCOMPARE(question->informativeText(), dir_->path());
            QVERIFY(answers_.received.empty());
            answerQuestion(question, choice);
            QTRY_COMPARE(replaceQuestion(), nullptr);
            if (QByteArray(choice) == "Заменить") {
                QTRY_COMPARE(answers_.received.size(), std::size_t(1));
                QCOMPARE(answers_.received[0], std::optional(destination));
                QCOMPARE(openDialog(), nullptr);
            } else {
                // Back to the chooser, the name to be written filled in; nothing answered yet.
                QTRY_VERIFY(openDialog() != nullptr && openDialog() != first);
                QCOMPARE(openDialog()->selectedFiles().value(0), destination);
                QVERIFY(answers_.received.empty());
                openDialog()->reject();
                QTRY_COMPARE(answers_.received.size(), std::size_t(1));
                QCOMPARE(answers_.received[0], std::nullopt);
            }
            QCOMPARE(folderState(dir_->path()), before);
        }
    }

    // Qt's own dialog, where no native chooser is used: large enough for its columns, which
    // show sizes as the screen writes them and dates in the program's Russian.
    void theWidgetDialogShowsItsColumnsInTheProgramsWords() {
        QFile sized(dir_->filePath(QStringLiteral("old.zip")));
        QVERIFY(sized.open(QIODevice::WriteOnly));
        QVERIFY(sized.write(QByteArray(1536, 'z')) == 1536);
        sized.close();
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Папка")));
        QtFileDialogs dialogs;
        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        auto* table = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(table != nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        QTRY_VERIFY(rowNamed(table, QStringLiteral("old.zip")) >= 0);
        const int row = rowNamed(table, QStringLiteral("old.zip"));
        const QModelIndex root = table->rootIndex();
        QCOMPARE(table->model()->index(row, 1, root).data().toString(),
                 QStringLiteral("1,5 КиБ"));
        const QDateTime modified = QFileInfo(sized.fileName()).lastModified();
        QCOMPARE(table->model()->index(row, 3, root).data().toString(),
                 QStringLiteral("%1.%2.%3 %4")
                     .arg(modified.date().day(), 2, 10, QLatin1Char('0'))
                     .arg(modified.date().month(), 2, 10, QLatin1Char('0'))
                     .arg(modified.date().year())
                     .arg(modified.time().toString(QStringLiteral("HH:mm"))));
        const int folder = rowNamed(table, QStringLiteral("Папка"));
        QCOMPARE(table->model()->index(folder, 1, root).data().toString(), QString());
        QCOMPARE(table->model()->index(folder, 2, root).data().toString(),
                 QStringLiteral("Папка"));

        // Its own default is 640 × 421; this one is larger, within most of the screen.
        const QSize screen = dialog->screen()->availableGeometry().size() * 9 / 10;
        QVERIFY2(dialog->width() >= std::min(800, screen.width()) &&
                     dialog->height() >= std::min(480, screen.height()),
                 qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
        QTRY_VERIFY(table->isVisible() && table->header()->sectionSize(0) > 0);
        for (int column = 1; column < 4; ++column) {
            QVERIFY2(table->header()->sectionSize(column) >= widestCell(table, column),
                     qPrintable(QStringLiteral("column %1: %2 < %3")
                                    .arg(column)
                                    .arg(table->header()->sectionSize(column))
                                    .arg(widestCell(table, column))));
        }
        QVERIFY(table->header()->sectionSize(0) >= 300);
    }

    // Without a native chooser, the dialog and its "replace?" question are dark, in the
    // screen's colours.
    void theWidgetDialogsAreDark() {
        QtFileDialogs dialogs;
        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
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
        typeAndConfirm(dialog, QStringLiteral("old"));
        QTRY_VERIFY(replaceQuestion() != nullptr);
        QVERIFY(dark(replaceQuestion()));
        answerQuestion(replaceQuestion(), "Не заменять");
        QTRY_VERIFY(openDialog() != nullptr);
        openDialog()->reject();
    }

    // Keyboard focus is the window's again once a dialog closes, chosen or not.
    void theWindowHasTheKeyboardAfterADialog() {
        QWindow window;
        window.show();
        QVERIFY(focusOn(&window));
        QtFileDialogs dialogs(&window);
        dialogs.openArchive(QString(), answers_.recorder());
        QFileDialog* dialog = openDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(focusOn(dialog->windowHandle()));
        dialog->reject();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &window);

        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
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
        dialogs.openArchive(QString(), answers_.recorder());
        QFileDialog* first = openDialog();
        QVERIFY(first != nullptr);
        QVERIFY(focusOn(first->windowHandle()));
        first->reject();
        QTRY_VERIFY(openDialog() == nullptr);
        dialogs.saveZip(dir_->path(), QStringLiteral("Backup.zip"), source(), answers_.recorder());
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
    QString source() const { return dir_->filePath(QStringLiteral("Backup.RAR")); }

    std::optional<QTemporaryDir> dir_;  // a fresh folder for every test and row
    Answers answers_;  // outlives every dialog a failed test may leave open
};

QTEST_MAIN(QtFileDialogsTest)
#include "qt_file_dialogs_test.moc"
