// The program's start-up wiring, as main/ builds it, with a stand-in conversion library beside
// the program where the real one would be: the limits every job gets are 16 GiB and 100 000
// entries, written here as numbers, not taken from the product's own constants.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QLibrary>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

#include "archive_core/native_bindings.h"
#include "main/application_start.h"

// Each test starts the whole application on a real Qt Quick window, acts on it with key presses
// and window closes, and reads what the person would see through the item named status-main.
class ApplicationStartTest : public QObject {
    Q_OBJECT

  private slots:
    void everyJobGetsTheStandardLimits() {
        // Declared before the view and the application, so it is destroyed after them and the
        // folder is still there while they shut down.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archive = dir.filePath(QStringLiteral("Backup.rar"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));  // the stand-in reads nothing
        file.close();
        // On Unix, QDir::tempPath() follows TMPDIR, so it is set before the application starts.
        qputenv("TMPDIR", dir.path().toUtf8());

        QQuickView view;
        QString error;
        const std::unique_ptr<brenmoor::app::Application> application =
            brenmoor::app::Application::start(view, &error);
        QVERIFY2(application != nullptr, qPrintable(error));
        view.show();
        view.requestActivate();
        // A Qt Quick window hands keys to the item with active focus, so the Return below needs
        // the window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        application->chooseArchive(archive);
        QObject* status = view.rootObject()->findChild<QObject*>(QStringLiteral("status-main"));
        QVERIFY(status != nullptr);
        // Choosing is answered through the event loop; a Return pressed before this text shows
        // could come before there is an archive to convert.
        QTRY_COMPARE(status->property("text").toString(),
                     QStringLiteral("Архив на месте. Можно начинать."));
        // A library loaded twice from the same path is one copy in the process, so the functions
        // resolved here read what the application's own job left behind.
        QLibrary library(brenmoor::archive_core::NativeBindings::besideProgram());
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto lastInput =
            reinterpret_cast<const char* (*)()>(library.resolve("fake_last_input"));
        QVERIFY2(lastInput != nullptr, "not the stand-in beside the program");
        QTest::keyClick(&view, Qt::Key_Return);  // the screen's Enter converts
        // The limits are read after the job's input has arrived, since before that they would not
        // belong to this job.
        QTRY_COMPARE(QString::fromUtf8(lastInput()), archive);
        const auto maxBytes =
            reinterpret_cast<std::uint64_t (*)()>(library.resolve("fake_last_max_bytes"));
        const auto maxEntries =
            reinterpret_cast<std::uint64_t (*)()>(library.resolve("fake_last_max_entries"));
        // 16 * 1024 * 1024 * 1024 = 17179869184.
        QCOMPARE(maxBytes(), std::uint64_t(17179869184));
        QCOMPARE(maxEntries(), std::uint64_t(100000));
    }

    // Closing the window with the converted ZIP not saved asks first, naming it; keeping it
    // (Escape, the default) leaves the window open, giving it up closes it. With nothing to
    // lose it closes at once.
    void closingWithAZipNotSavedAsksFirst() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archive = dir.filePath(QStringLiteral("Backup.rar"));
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("TMPDIR", dir.path().toUtf8());
        for (const bool converted : {true, false}) {
            QQuickView view;
            QString error;
            const std::unique_ptr<brenmoor::app::Application> application =
                brenmoor::app::Application::start(view, &error);
            QVERIFY2(application != nullptr, qPrintable(error));
            view.show();
            view.requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(&view));
            if (converted) {
                application->chooseArchive(archive);
                QObject* status =
                    view.rootObject()->findChild<QObject*>(QStringLiteral("status-main"));
                QTRY_COMPARE(status->property("text").toString(),
                             QStringLiteral("Архив на месте. Можно начинать."));
                QTest::keyClick(&view, Qt::Key_Return);
                QTRY_COMPARE(status->property("text").toString(),
                             QStringLiteral("Ваш ZIP готов. Осталось выбрать место."));
                // Keeping comes first because it leaves the window open for the second close;
                // giving up first would end the round.
                for (const bool giveUp : {false, true}) {
                    view.close();
                    QMessageBox* question = nullptr;
                    // close() returns with the window still showing, and the question appears
                    // later, so the box has to be waited for.
                    QTRY_VERIFY((question = unsavedQuestion()) != nullptr);
                    QCOMPARE(question->text(),
                             QStringLiteral("ZIP «Backup.zip» ещё не сохранён. Закрыть "
                                            "Brenmoor, не сохраняя его?"));
                    QVERIFY(view.isVisible());
                    if (giveUp) {
                        clickButton(question, QStringLiteral("Закрыть без сохранения"));
                    } else {
                        QTest::keyClick(question, Qt::Key_Escape);
                    }
                    QTRY_VERIFY(unsavedQuestion() == nullptr);
                    QTRY_COMPARE(view.isVisible(), !giveUp);
                }
            } else {
                // No waiting here: with nothing to lose, the window must be hidden by the time
                // close() returns.
                view.close();
                QVERIFY(!view.isVisible());
                QVERIFY(unsavedQuestion() == nullptr);
            }
        }
    }

  private:
    // The question is a widget of its own and not part of the Qt Quick view, so it is looked up
    // among the top-level widgets. Hidden boxes are passed over, so one already answered but not
    // yet deleted does not count as a question.
    static QMessageBox* unsavedQuestion() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible() &&
                box->objectName() == QStringLiteral("unsaved-question")) {
                return box;
            }
        }
        return nullptr;
    }
    static void clickButton(QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) return button->click();
        }
        QFAIL("no such button");
    }
};

// The message box needs a QApplication, which QTEST_MAIN creates when the test is built with Qt
// Widgets.
QTEST_MAIN(ApplicationStartTest)
#include "application_start_test.moc"
