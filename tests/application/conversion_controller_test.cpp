/*
 * Drives a ConversionController through its phases, with a scripted gateway standing in for the
 * dialogs, folders and saves, and checks phases, messages, log lines and files on disk. The
 * archives are written once into a shared folder, while init() builds a fresh workflow on the real
 * core before each test. Tests that need a held job or a chosen failure switch to a fake core with
 * useCore(). The controller answers through the event loop, so many checks come in pairs: the
 * phase right after a call, then, with QTRY_, the phase once the answer is in.
 */
#include <unistd.h>

#include <QLibrary>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "application/conversion_controller.h"
#include "archive_core/native_archive_converter.h"
#include "tests/application/workflow_driver.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

using brenmoor::application::ConversionController;
using brenmoor::archive_core::ArchiveProgress;
using brenmoor::domain::SelectedArchive;
using Phase = ConversionController::ConversionPhase;
namespace fixtures = brenmoor::testing;

namespace {

// The expected messages are written out in full, so a changed wording, or a failure that starts to
// show another message, fails a test here.
const QString kOpenFailed =
    QStringLiteral("Не удалось открыть файл. Проверьте разрешение на доступ и попробуйте ещё раз.");
const QString kNotFound = QStringLiteral("Файл не найден. Возможно, его переместили или удалили.");
const QString kLinks = QStringLiteral(
    "В архиве есть ссылки, повторяющиеся имена или неподдерживаемые пути. Конвертация "
    "остановлена.");
const QString kSourceOverwrite =
    QStringLiteral("Исходный RAR нельзя заменить результатом. Выберите другое имя.");
const QString kSaveFailed = QStringLiteral(
    "ZIP готов, но сохранить его не удалось. Выберите другую папку или проверьте свободное место.");
const QString kRevealFailed =
    QStringLiteral("Не удалось показать файл. Он сохранён по указанному пути.");
const QString kFileError =
    QStringLiteral("Не удалось прочитать или записать файл. Проверьте доступ и свободное место.");
const QString kDamaged = QStringLiteral(
    "Не удалось прочитать архив. Возможно, он повреждён, состоит из нескольких частей или "
    "использует неподдерживаемое сжатие.");
// The form without a size, expected when the core gives no totals; the form with one is built in
// aFullTemporaryFolderIsNamed_data().
const QString kTemporaryFolderFull = QStringLiteral(
    "Во временной папке «/tmp» не хватило места для ZIP. Освободите место на этом диске и "
    "попробуйте ещё раз.");

// The file need not exist, and its size is given as 100 whatever it holds. The name is what
// follows the last slash: "/somewhere/Backup.RAR" gives "Backup.RAR". Without a slash,
// lastIndexOf() returns -1 and mid(0) keeps the whole text, so the fake core's "status:3" is both
// path and name.
SelectedArchive archiveAt(const QString& path) {
    return SelectedArchive{path, path.mid(path.lastIndexOf(u'/') + 1), 100};
}

}  // namespace

class ConversionControllerTest : public QObject {
    Q_OBJECT

  private slots:
    // Writes the archives the tests share: good.rar converts, secret.rar stops to ask for a
    // password, twice.rar is refused for its repeated name, and big.rar is large enough to be
    // cancelled while its job runs.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        write("good.rar",
              fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        fixtures::RarEntry secret = fixtures::file_entry("secret", "x");
        secret.encrypted = true;
        write("secret.rar", fixtures::write_rar5(fixtures::RarArchive{{secret}}));
        write("twice.rar",
              fixtures::write_rar5(fixtures::RarArchive{
                  {fixtures::file_entry("a.txt", "one"), fixtures::file_entry("a.txt", "two")}}));
        fixtures::RarArchive big;
        // 2 << 20 is 2097152 bytes, so eight entries make 16 MiB.
        for (unsigned i = 0; i < 8; ++i) {
            big.entries.push_back(
                fixtures::file_entry("p" + std::to_string(i), fixtures::random_bytes(2 << 20, i)));
        }
        write("big.rar", fixtures::write_rar5(big));
    }

    // The ZIP an earlier test saved is removed, so that a check that the file exists cannot pass
    // on a leftover. The folder itself has to be there for the saves that really write into it.
    void init() {
        QDir().mkpath(dir_.filePath(QStringLiteral("saved")));
        QFile::remove(dir_.filePath(QStringLiteral("saved/Backup.zip")));
        useCore(QStringLiteral(REAL_CORE));
    }

    void startsIdle() {
        QCOMPARE(driver_->controller.phase(), Phase::idle);
        QVERIFY(!driver_->controller.archive());
        QVERIFY(!driver_->controller.busy());
        QCOMPARE(driver_->controller.outputName(), QStringLiteral("archive.zip"));
        // A null name means nothing has been saved. It is not the same as an empty one, which
        // savedNames() expects for a path that ends in a slash.
        QVERIFY(driver_->controller.savedName().isNull());
        QCOMPARE(ConversionController::phaseText(Phase::readyToSave),
                 QStringLiteral("ConversionPhase.readyToSave"));
    }

    void closingTheOpenDialogChangesNothing() {
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        // An empty optional is the scripted answer for a dialog closed without a choice.
        driver_->gateway->archivesToChoose.push_back(std::nullopt);
        driver_->controller.chooseArchive();
        QVERIFY(driver_->controller.busy());
        // One notification when the dialog opens and the controller turns busy, another when the
        // dialog answers. The phase stays idle throughout, so busy() alone shows that a dialog is
        // open.
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(driver_->controller.phase(), Phase::idle);
        QVERIFY(!driver_->controller.busy());
        QVERIFY(driver_->controller.errorMessage().isNull());
    }

    void aFailedOpenDialogShowsItsMessage() {
        driver_->gateway->chooseFails = true;
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        driver_->controller.chooseArchive();
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(driver_->controller.errorMessage(), kOpenFailed);
        // The person reads a sentence about access, while the underlying cause goes to the log.
        QCOMPARE(driver_->log, QStringList{QStringLiteral("Choose archive: dialog failed")});
        QCOMPARE(driver_->controller.phase(), Phase::idle);
    }

    void convertsAndSavesEndToEnd() {
        choose(path("good.rar"));
        QCOMPARE(driver_->controller.phase(), Phase::ready);
        QCOMPARE(driver_->controller.outputName(), QStringLiteral("good.zip"));

        driver_->controller.convert();
        // convert() changes the phase before it returns; the work folder and the job follow
        // through the event loop.
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        QVERIFY(driver_->controller.busy());
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        // One file holding the 5 bytes of "alpha", so what was done has caught up with the totals:
        // 1 entry and 5 bytes in both pairs.
        QCOMPARE(driver_->controller.progress(), (ArchiveProgress{1, 5, 1, 5}));
        QVERIFY(QFile::exists(driver_->controller.workspacePath() + QStringLiteral("/result.zip")));

        driver_->controller.convert();  // nothing new starts while a result waits
        QCOMPARE(driver_->controller.phase(), Phase::readyToSave);

        // A save dialog closed without a choice is not a failure: the phase goes back to
        // readyToSave with no message, and the same result can be offered again.
        driver_->gateway->exportAnswer = ScriptedGateway::ExportAnswer::Close;
        driver_->controller.save();
        QCOMPARE(driver_->controller.phase(), Phase::saving);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(driver_->controller.errorMessage().isNull());

        driver_->gateway->exportAnswer = ScriptedGateway::ExportAnswer::Save;
        driver_->controller.save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        // Two names, because the closed dialog had been offered the ZIP as well.
        QCOMPARE(driver_->gateway->exported, (std::vector<QString>{"good.zip", "good.zip"}));
        QCOMPARE(driver_->controller.savedPath(), driver_->gateway->exportDestination);
        // The saved name comes from the path the file ended up at, not from the name that was
        // offered, which was good.zip.
        QCOMPARE(driver_->controller.savedName(), QStringLiteral("Backup.zip"));
        // The work folder outlives the save; it goes when another archive is chosen, as
        // choosingAGivenFile() checks from the done phase.
        QVERIFY(!driver_->controller.workspacePath().isNull());

        // The spy starts here, so it counts what these three calls send and nothing from the
        // workflow before them.
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        driver_->controller.save();
        driver_->controller.convert();
        driver_->controller.cancel();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(driver_->controller.phase(), Phase::done);

        driver_->controller.revealResult();
        QTRY_COMPARE(driver_->gateway->revealed.size(), std::size_t(1));
        QCOMPARE(driver_->gateway->revealed[0], driver_->gateway->exportDestination);
        QVERIFY(driver_->log.isEmpty());
    }

    void aRefusedArchiveReturnsToReadyWithItsMessage() {
        choose(path("twice.rar"));
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QCOMPARE(driver_->controller.errorMessage(), kLinks);
        QCOMPARE(driver_->log.size(), 1);
        // Only the start is compared: the status number decides which message is shown, while the
        // core's text after it may carry details.
        QVERIFY2(driver_->log[0].startsWith(QStringLiteral("ArchiveException(6): ")),
                 qPrintable(driver_->log[0]));
        QVERIFY(driver_->controller.workspacePath().isNull());
        // There is no wait here: once the phase is seen back at ready, the folder made for the
        // failed job is expected to be gone already.
        QCOMPARE(driver_->gateway->removed.size(), std::size_t(1));
        QVERIFY(!QDir(driver_->gateway->removed[0]).exists());
    }

    // A set whose middle volume is gone: the message names it and says what to do; a whole
    // set converts from its last volume to the set's ZIP name.
    void aVolumeSetConvertsOrNamesWhatIsMissing() {
        // 3000 bytes cut at 1000 make the three volumes checked below, so there is a middle one to
        // take away later.
        fixtures::RarArchive film{{fixtures::file_entry("film.bin", fixtures::random_bytes(3000, 7))}};
        const std::vector<std::string> volumes = fixtures::write_rar5_volumes(film, 1000);
        QCOMPARE(volumes.size(), std::size_t(3));
        // write() creates files and not folders, so the subfolder has to be made first.
        QDir().mkpath(path("set"));
        for (std::size_t i = 0; i < volumes.size(); ++i)
            write(("set/Film.part" + std::to_string(i + 1) + ".rar").c_str(), volumes[i]);
        choose(path("set/Film.part3.rar"));
        QCOMPARE(driver_->controller.outputName(), QStringLiteral("Film.zip"));
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        // All 3000 bytes arrive, though the chosen volume holds just the last part of them: the
        // core has found the other two beside it.
        QCOMPARE(driver_->controller.progress().bytes, qint64(3000));

        QVERIFY(QFile::remove(path("set/Film.part2.rar")));
        choose(path("set/Film.part3.rar"));
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QCOMPARE(driver_->controller.errorMessage(),
                 QStringLiteral("Не хватает тома Film.part2.rar. Сложите все тома набора в одну "
                                "папку и выберите любой из них."));
        QCOMPARE(driver_->log.back(),
                 QStringLiteral("ArchiveException(10): Volume Film.part2.rar is missing"));
    }

    // The job is cancelled right as it starts, not after a wait that a fast machine could
    // outrun: 16 MiB are never converted before the flag is up.
    void cancellingARealJobShowsNoMessage() {
        choose(path("big.rar"));
        // Holding the work folder stops the workflow at a known point. Once it is released the job
        // starts and the call returns, so the cancel below reaches a job that is already under
        // way.
        driver_->gateway->holdWorkspace = true;
        driver_->controller.convert();
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->gateway->releaseHeldWorkspace();  // the real job starts here
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        driver_->controller.cancel();
        QCOMPARE(driver_->controller.phase(), Phase::cancelling);
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(driver_->controller.errorMessage().isNull());
        // Here the core itself reports the stop, with status 4. It is logged like a failure but
        // shows no message, since the person asked for it.
        QCOMPARE(driver_->log,
                 QStringList{QStringLiteral("ArchiveException(4): Conversion cancelled")});
        QVERIFY(driver_->controller.workspacePath().isNull());
    }

    void cancelWhileTheWorkFolderIsMade() {
        choose(path("good.rar"));
        driver_->gateway->holdWorkspace = true;
        driver_->controller.convert();
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->controller.cancel();
        driver_->gateway->releaseHeldWorkspace();
        // No wait: the controller sees the pending cancel as soon as the folder is handed over,
        // and returns to ready inside the release call without starting a job.
        QCOMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(driver_->controller.errorMessage().isNull());
        // The three moments of a cancel differ in the log: "Cancelled before conversion" here,
        // "Conversion cancelled" from a running job, and "Cancelled after conversion" when the job
        // had already succeeded.
        QCOMPARE(driver_->log,
                 QStringList{QStringLiteral("ArchiveException(4): Cancelled before conversion")});
        // The folder arrived after the cancel and still has to be removed, which happens a little
        // later, hence the wait.
        QTRY_COMPARE(driver_->gateway->removed.size(), std::size_t(1));
        QVERIFY(!QDir(driver_->gateway->removed[0]).exists());
    }

    void cancelAfterTheJobSucceededDropsTheResult() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("held:deaf"));  // a job that does not hear the cancel
        driver_->controller.convert();
        QLibrary fake(QStringLiteral(FAKE_CORE));
        // Waits until the job is really held inside the core. A cancel sent sooner could be taken
        // before the job starts, which is the case tested above.
        QTRY_COMPARE(reinterpret_cast<int (*)()>(fake.resolve("fake_held_jobs"))(), 1);
        driver_->controller.cancel();
        QCOMPARE(driver_->controller.phase(), Phase::cancelling);
        const auto release = reinterpret_cast<void (*)(bool)>(fake.resolve("fake_release"));
        // Lets the held job finish with success, although a cancel is pending; the controller must
        // then drop the result itself.
        release(true);
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        // Puts the flag back down. A QLibrary does not unload when it is destroyed, so the library
        // keeps this state and a later held job would find the flag still up.
        release(false);
        QVERIFY(driver_->controller.errorMessage().isNull());
        QCOMPARE(driver_->log,
                 QStringList{QStringLiteral("ArchiveException(4): Cancelled after conversion")});
    }

    void aRefusalWhileCancellingShowsItsMessage() {
        useCore(QStringLiteral(FAKE_CORE));
        // The fake core ends this job with status 6, a refusal. Since that is not the status of a
        // cancel, its message must show even though a cancel was asked for meanwhile; otherwise
        // the person would not learn that the archive cannot be converted.
        choose(QStringLiteral("status:6"));
        driver_->gateway->holdWorkspace = true;
        driver_->controller.convert();
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->gateway->releaseHeldWorkspace();  // the job starts
        driver_->controller.cancel();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QCOMPARE(driver_->controller.errorMessage(), kLinks);
    }

    // A job's file error names the temporary folder when its disk ran full: no more free
    // there (with the partial ZIP gone) than the ZIP could have taken, which the fake's
    // counters put at 42 bytes in 3 entries plus room for blocks and headers, about 1 MiB.
    // A file error where the temporary folder's disk ran full names that folder and, where
    // the archive declared its size, what the ZIP needs at most (the stand-in core declares
    // 42 bytes in 3 entries: 42 + 3 * 200); a core that cannot tell says no size.
    void aFullTemporaryFolderIsNamed_data() {
        QTest::addColumn<QString>("core");
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("message");
        const QString fake = QStringLiteral(FAKE_CORE);
        const QString needing = QStringLiteral(
            "Во временной папке «/tmp» не хватило места для ZIP (нужно до 642 Б). Освободите "
            "место на этом диске и попробуйте ещё раз.");
        QTest::newRow("nothing free") << fake << "status:3" << qint64(0) << needing;
        // 1 << 20 is 1048576 bytes, still no more than the ZIP could have taken with its
        // allowance, so the folder is named. The next row's 64 << 20 is 67108864 bytes, well past
        // that, so the general file message is expected instead.
        QTest::newRow("a megabyte free") << fake << "status:3" << (qint64(1) << 20) << needing;
        QTest::newRow("room to spare") << fake << "status:3" << (qint64(64) << 20) << kFileError;
        // The disk is full here too, but status 7 is not a file error, so the free space must not
        // change the message.
        QTest::newRow("another failure") << fake << "status:7" << qint64(0) << kDamaged;
        QTest::newRow("no totals told") << QStringLiteral(FAKE_CORE_WITHOUT_TOTALS) << "status:3"
                                        << qint64(0) << kTemporaryFolderFull;
    }

    void aFullTemporaryFolderIsNamed() {
        QFETCH(QString, core);
        QFETCH(QString, input);
        QFETCH(qint64, free);
        QFETCH(QString, message);
        useCore(core);
        driver_->gateway->temporaryFree = free;
        choose(input);
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QCOMPARE(driver_->controller.errorMessage(), message);
        // mid(7) drops the seven characters of "status:", so "status:3" is expected in the log as
        // ArchiveException(3).
        QCOMPARE(driver_->log, QStringList{QStringLiteral("ArchiveException(%1): fake failure")
                                               .arg(input.mid(7))});
    }

    // The answers travel as int, which QTest can store in a column without the enum being
    // registered; the test casts them back.
    void saveFailuresKeepTheResult_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("source") << int(ScriptedGateway::ExportAnswer::SourceOverwrite)
                                << kSourceOverwrite
                                << QStringLiteral("Export ZIP: PlatformError(source_overwrite)");
        QTest::newRow("other") << int(ScriptedGateway::ExportAnswer::Fail) << kSaveFailed
                               << QStringLiteral("Export ZIP: disk full");
    }

    void saveFailuresKeepTheResult() {
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, logLine);
        convertGood();
        driver_->gateway->exportAnswer = static_cast<ScriptedGateway::ExportAnswer>(answer);
        driver_->controller.save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QCOMPARE(driver_->controller.errorMessage(), message);
        QCOMPARE(driver_->log, QStringList{logLine});
        // A failed save must not cost the person the conversion: the ZIP stays in the work folder,
        // and the phase allows another try.
        QVERIFY(QFile::exists(driver_->controller.workspacePath() + QStringLiteral("/result.zip")));
    }

    // Another archive chosen or given while a converted ZIP waits unsaved: the person is asked
    // once, naming the ZIP, whether to give it up; keeping it (the default) changes nothing,
    // giving it up chooses the other archive and drops the ZIP. A saved ZIP is not asked about.
    // A save tells how far it has copied, and can be stopped while it copies (not while its
    // dialog is open): back to a ZIP waiting to be saved, no message, the stop in the log; the
    // next save goes through.
    void aSaveTellsItsCopyAndCanBeStopped() {
        convertGood();
        // Makes the scripted save stop in its copying stage, where the test decides how far it has
        // come and when it ends.
        driver_->gateway->exportCopying = true;
        driver_->controller.save();
        QCOMPARE(driver_->controller.phase(), Phase::saving);
        QVERIFY(!driver_->controller.canCancel());  // the dialog's turn
        // Progress appears when the dialog is over and copying begins, and that is also the moment
        // from which a save can be stopped.
        QTRY_VERIFY(driver_->controller.saveProgress().has_value());
        QVERIFY(driver_->controller.canCancel());
        driver_->gateway->tellCopied(30, 100);
        QCOMPARE(*driver_->controller.saveProgress(), (brenmoor::domain::SaveProgress{30, 100}));
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        driver_->controller.cancel();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(driver_->gateway->cancelledExports, 1);
        // The phase is still saving at this point, but the stop has been passed on, so canCancel()
        // turns false and the second call does not reach the gateway.
        QVERIFY(!driver_->controller.canCancel());
        driver_->controller.cancel();  // asked once
        QCOMPARE(driver_->gateway->cancelledExports, 1);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(driver_->controller.errorMessage().isNull());
        QVERIFY(!driver_->controller.saveProgress());
        QCOMPARE(driver_->log, QStringList{QStringLiteral("Export ZIP: Save cancelled")});
        QVERIFY(QFile::exists(driver_->controller.workspacePath() + QStringLiteral("/result.zip")));

        // The stopped save has left nothing behind that would block the next one, which runs to
        // its end from the same result.
        driver_->controller.save();
        QTRY_VERIFY(driver_->gateway->copying());
        driver_->gateway->finishCopy();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        QVERIFY(!driver_->controller.saveProgress());
        QVERIFY(!driver_->controller.canCancel());
    }

    void choosingAnotherArchiveAsksFirst_data() {
        QTest::addColumn<bool>("given");  // on the command line or dropped, not from the dialog
        QTest::addColumn<bool>("dropIt");
        QTest::newRow("chosen, kept") << false << false;
        QTest::newRow("chosen, given up") << false << true;
        QTest::newRow("dropped, kept") << true << false;
        QTest::newRow("dropped, given up") << true << true;
    }

    void choosingAnotherArchiveAsksFirst() {
        QFETCH(bool, given);
        QFETCH(bool, dropIt);
        convertGood();
        QVERIFY(driver_->controller.hasUnsavedResult());
        // Kept now because the controller forgets the path once the result is given up, and the
        // folder still has to be checked after that.
        const QString work = driver_->controller.workspacePath();
        driver_->gateway->dropUnsaved = dropIt;
        if (given) {
            // The call returns before the question is answered. Waiting for busy() to fall covers
            // both answers, whereas the phase does not change when the ZIP is kept.
            driver_->controller.chooseArchiveAt(path("secret.rar"));
            QTRY_VERIFY(!driver_->controller.busy());
        } else {
            choose(path("secret.rar"));
        }
        QCOMPARE(driver_->gateway->dropQuestions.size(), std::size_t(1));
        QCOMPARE(driver_->gateway->dropQuestions[0].first, QStringLiteral("good.zip"));
        QCOMPARE(driver_->gateway->dropQuestions[0].second,
                 brenmoor::domain::UnsavedResultLeaving::forAnotherArchive);
        if (!dropIt) {
            // Keeping the ZIP must leave everything as it was: phase, archive, work folder and the
            // file in it, with no message about the choice that was not made.
            QCOMPARE(driver_->controller.phase(), Phase::readyToSave);
            QCOMPARE(driver_->controller.archive()->path, path("good.rar"));
            QCOMPARE(driver_->controller.workspacePath(), work);
            QVERIFY(QFile::exists(work + QStringLiteral("/result.zip")));
            QVERIFY(driver_->gateway->removed.empty());
            QVERIFY(driver_->controller.errorMessage().isNull());
            return;
        }
        QCOMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(driver_->controller.workspacePath().isNull());
        // Giving up the result also releases the old archive at the gateway, so a source is not
        // held on to after it has been replaced.
        QCOMPARE(driver_->gateway->released, (std::vector<QString>{path("good.rar")}));
        QTRY_VERIFY(!QDir(work).exists());
        QCOMPARE(driver_->controller.progress(), ArchiveProgress{});

        // Saved, nothing is lost by the next choice: no question.
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::awaitingPassword);  // a protected one
        convertGood();
        driver_->controller.save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        QVERIFY(!driver_->controller.hasUnsavedResult());
        choose(path("good.rar"));
        // The count is still 1: neither the choice made while a password was asked for nor this
        // one after a save had an unsaved ZIP to lose.
        QCOMPARE(driver_->gateway->dropQuestions.size(), std::size_t(1));
    }

    // Closing the window: at once where no converted ZIP would be lost, else only once the
    // person gives it up.
    void closingWithAZipNotSaved() {
        std::vector<bool> answers;
        const auto record = [&answers](bool mayClose) { answers.push_back(mayClose); };
        // With no result waiting, the answer comes inside the call, so it is compared without
        // waiting.
        driver_->controller.confirmClosing(record);
        QCOMPARE(answers, std::vector<bool>{true});
        convertGood();
        for (const bool dropIt : {false, true}) {
            driver_->gateway->dropUnsaved = dropIt;
            driver_->controller.confirmClosing(record);
            // The first answer came from the idle controller, so keeping the ZIP brings the count
            // to 2 and giving it up brings it to 3.
            QTRY_COMPARE(answers.size(), std::size_t(dropIt ? 3 : 2));
            QCOMPARE(answers.back(), dropIt);
        }
        QCOMPARE(driver_->gateway->dropQuestions.size(), std::size_t(2));
        QCOMPARE(driver_->gateway->dropQuestions[0].second,
                 brenmoor::domain::UnsavedResultLeaving::withTheWindow);
        QCOMPARE(driver_->controller.phase(), Phase::readyToSave);  // asking changes nothing
        driver_->controller.save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        driver_->controller.confirmClosing(record);
        QCOMPARE(answers.back(), true);
        // Still two questions: once the ZIP is saved, closing is allowed at once.
        QCOMPARE(driver_->gateway->dropQuestions.size(), std::size_t(2));
    }

    void revealFailureAndCleanupFailure() {
        driver_->controller.revealResult();  // nothing saved: nothing happens
        // A reveal started by mistake would reach the gateway through the event loop, so queued
        // events are run before checking that there is none.
        QCoreApplication::processEvents();
        QVERIFY(driver_->gateway->revealed.empty());

        convertGood();
        driver_->controller.save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        driver_->gateway->revealFails = true;
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        driver_->controller.revealResult();
        // One notification, for the message; the file remains saved whether or not it can be
        // shown.
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(driver_->controller.errorMessage(), kRevealFailed);

        // A work folder that cannot be removed must not stop the next choice: the archive is
        // chosen as usual and the failure goes to the log alone. The log holds no other line, so
        // the failed reveal above was told on the screen and not there.
        driver_->gateway->removeFails = true;
        choose(path("good.rar"));
        QTRY_COMPARE(driver_->log,
                     QStringList{QStringLiteral("Temporary file cleanup: folder is busy")});
    }

    void actionsIgnoredWhereTheyDoNotApply() {
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        driver_->controller.convert();  // no archive
        driver_->controller.cancel();
        driver_->controller.save();
        QCOMPARE(changes.count(), 0);
        choose(path("good.rar"));
        driver_->gateway->holdWorkspace = true;
        driver_->controller.convert();
        QVERIFY(driver_->controller.busy());
        // Forgets the notifications of choosing and converting, so that the next count covers only
        // the three calls that must be ignored while busy.
        changes.clear();
        driver_->controller.chooseArchive();
        driver_->controller.convert();
        driver_->controller.save();
        QCOMPARE(changes.count(), 0);
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
    }

    // Every action in every phase: where the phase goes at once and how many notifications
    // the call itself sends. Busy phases ignore all but cancel; a closed open dialog notifies
    // once more when it answers.
    void everyActionInEveryPhase_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("notifications");
        // Names each row after its phase and action, so a failure tells which pair broke; the
        // phases are stored as int and cast back by the test.
        const auto row = [](Phase from, const char* action, Phase to, int notifications) {
            QTest::addRow("%s %s", ConversionController::phaseText(from).toLatin1().constData(),
                          action)
                << int(from) << QString::fromLatin1(action) << int(to) << notifications;
        };
        // In these phases the controller is not busy. Opening the dialog sends one notification
        // for turning busy and leaves the phase alone, and showing the saved file sends none even
        // where it works.
        for (Phase from : {Phase::idle, Phase::ready, Phase::awaitingPassword, Phase::readyToSave,
                           Phase::done}) {
            row(from, "chooseArchive", from, 1);
            row(from, "revealResult", from, 0);
            // Asking for a password is the one resting phase with something to cancel; its own row
            // below leads back to ready.
            if (from != Phase::awaitingPassword) row(from, "cancel", from, 0);
        }
        // The ZIP of an archive without a password has no protection to change.
        for (Phase from : {Phase::idle, Phase::ready, Phase::awaitingPassword, Phase::converting,
                           Phase::cancelling, Phase::readyToSave, Phase::saving, Phase::done}) {
            row(from, "changeProtection", from, 0);
        }
        row(Phase::awaitingPassword, "cancel", Phase::ready, 1);
        row(Phase::awaitingPassword, "convert", Phase::awaitingPassword, 0);
        row(Phase::awaitingPassword, "save", Phase::awaitingPassword, 0);
        row(Phase::idle, "convert", Phase::idle, 0);
        row(Phase::idle, "save", Phase::idle, 0);
        row(Phase::ready, "convert", Phase::converting, 1);
        row(Phase::ready, "save", Phase::ready, 0);
        row(Phase::readyToSave, "convert", Phase::readyToSave, 0);
        row(Phase::readyToSave, "save", Phase::saving, 1);
        row(Phase::done, "convert", Phase::done, 0);
        row(Phase::done, "save", Phase::done, 0);
        // Three busy phases times four actions give twelve rows, in which nothing may change.
        for (Phase from : {Phase::converting, Phase::cancelling, Phase::saving}) {
            for (const char* action : {"chooseArchive", "convert", "save", "revealResult"}) {
                row(from, action, from, 0);
            }
        }
        row(Phase::converting, "cancel", Phase::cancelling, 1);
        row(Phase::cancelling, "cancel", Phase::cancelling, 0);
        // A save that is not copying yet cannot be stopped; aSaveTellsItsCopyAndCanBeStopped()
        // covers one that is.
        row(Phase::saving, "cancel", Phase::saving, 0);
    }

    void everyActionInEveryPhase() {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(int, to);
        QFETCH(int, notifications);
        reach(static_cast<Phase>(from));
        const std::size_t revealedBefore = driver_->gateway->revealed.size();
        driver_->gateway->archivesToChoose.push_back(std::nullopt);  // the open dialog is closed
        // Created after reach(), so the notifications sent on the way into the phase are not
        // counted.
        QSignalSpy changes(&driver_->controller, &ConversionController::changed);
        // The action is called by its name through Qt's meta-object system. An unknown or
        // uninvokable name makes invokeMethod() return false, so a mistyped row fails here and
        // does not pass as an ignored action.
        QVERIFY(QMetaObject::invokeMethod(&driver_->controller, action.toLatin1().constData()));
        QCOMPARE(driver_->controller.phase(), static_cast<Phase>(to));
        QCOMPARE(changes.count(), notifications);
        checkInvariants();
        // One notification means that the dialog was really opened; in busy phases the row says 0
        // and there is no answer to wait for.
        if (action == QLatin1String("chooseArchive") && notifications == 1) {
            QTRY_VERIFY(!driver_->controller.busy());
            QCOMPARE(changes.count(), 2);
            QCOMPARE(driver_->controller.phase(), static_cast<Phase>(to));
        }
        // A saved file exists in the done phase alone, so that is the one case in which the
        // gateway must be asked to show something.
        const bool revealsSavedFile =
            from == int(Phase::done) && action == QLatin1String("revealResult");
        QTRY_COMPARE(driver_->gateway->revealed.size(),
                     revealedBefore + (revealsSavedFile ? 1 : 0));
    }

    // A file given instead of asked for (command line, drop): chosen as from the dialog, under
    // the same guard, failing with the same message.
    void choosingAGivenFile_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("failure");  // null: none
        // A null QString marks a row without a failure, which the test tells by isNull().
        const QString none;
        QTest::newRow("idle") << int(Phase::idle) << "good.rar" << int(Phase::ready) << none;
        QTest::newRow("done") << int(Phase::done) << "big.rar" << int(Phase::ready) << none;
        QTest::newRow("missing") << int(Phase::ready) << "gone.rar" << int(Phase::ready)
                                 << kNotFound;
        QTest::newRow("a folder") << int(Phase::ready) << "saved" << int(Phase::ready)
                                  << kOpenFailed;
        QTest::newRow("while asking for a password")
            << int(Phase::awaitingPassword) << "big.rar" << int(Phase::ready) << none;
        QTest::newRow("while converting")
            << int(Phase::converting) << "big.rar" << int(Phase::converting) << none;
        QTest::newRow("while saving")
            << int(Phase::saving) << "big.rar" << int(Phase::saving) << none;
    }

    void choosingAGivenFile() {
        QFETCH(int, from);
        QFETCH(QString, file);
        QFETCH(int, to);
        QFETCH(QString, failure);
        reach(static_cast<Phase>(from));
        const QString before =
            driver_->controller.archive() ? driver_->controller.archive()->path : QString();
        const QString work = driver_->controller.workspacePath();
        // Read before the call, because afterwards busy() is true either way: from the work
        // already running, or from the choice that has just begun.
        const bool guarded = driver_->controller.busy();
        driver_->controller.chooseArchiveAt(path(file));
        QCOMPARE(driver_->controller.busy(), true);
        QTRY_COMPARE(driver_->controller.phase(), static_cast<Phase>(to));
        if (guarded) {
            // While other work runs, the given file must not even reach the gateway.
            QVERIFY(driver_->gateway->selected.empty());
            return;
        }
        QTRY_VERIFY(!driver_->controller.busy());
        QCOMPARE(driver_->gateway->selected, std::vector<QString>{path(file)});
        if (!failure.isNull()) {
            QCOMPARE(driver_->controller.errorMessage(), failure);
            QCOMPARE(driver_->log.last(),
                     failure == kNotFound ? QStringLiteral("Choose archive: no such file")
                                          : QStringLiteral("Choose archive: not a file"));
            // A failed choice leaves the earlier archive in place, so the person can go on with
            // it.
            QCOMPARE(driver_->controller.archive()->path, before);
            return;
        }
        QVERIFY(driver_->controller.errorMessage().isNull());
        // The size here is the file's real one, read when it was given, unlike the fixed 100 of
        // archiveAt().
        QCOMPARE(*driver_->controller.archive(),
                 (SelectedArchive{path(file), file, QFileInfo(path(file)).size()}));
        QCOMPARE(driver_->controller.progress(), ArchiveProgress{});
        QVERIFY(driver_->controller.savedPath().isNull());
        // From the done phase there is a work folder left by the saved ZIP, and it must go; from
        // idle, ready and the password step the path is null and there is nothing to wait for.
        if (!work.isNull()) QTRY_VERIFY(!QFileInfo::exists(work));
    }

    void savedNames_data() {
        QTest::addColumn<QString>("savedPath");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("plain") << "/home/u/Backup.zip"
                               << "Backup.zip";
        QTest::newRow("backslash is a character here") << "/home/u/a\\b.zip"
                                                       << "a\\b.zip";
        // Nothing follows the last slash, so the name is empty, though still not null.
        QTest::newRow("ends in a separator") << "/home/u/"
                                             << "";
    }

    // Quitting while the ZIP is being saved: the save ends first, then the work folder goes,
    // and nothing queued for the old work changes the controller afterwards.
    void quittingDuringASaveFinishesTheSaveFirst() {
        choose(dir_.filePath(QStringLiteral("good.rar")));
        convertGood();
        const QString workspace = driver_->controller.workspacePath();
        // Keeps the save running when shutDown() is called, so that the order of the two events
        // can be seen.
        driver_->gateway->exportRuns = true;
        driver_->controller.save();
        QCOMPARE(driver_->controller.phase(), Phase::saving);
        driver_->controller.shutDown();
        // Compared right after shutDown(), with no event loop in between: the call itself has to
        // wait for the save and then remove the folder. In the opposite order, the ZIP would
        // vanish while it was being copied.
        QCOMPARE(driver_->gateway->events,
                 (std::vector<QString>{QStringLiteral("export finished"),
                                       QStringLiteral("removed ") + workspace}));
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("saved/Backup.zip"))));
        // Gives events queued before the shutdown a chance to arrive. The phase must stay at
        // saving, because the answer of the finished save may no longer be applied.
        QTest::qWait(20);
        QCOMPARE(driver_->controller.phase(), Phase::saving);
        QVERIFY(driver_->controller.savedPath().isNull());
    }

    void savedNames() {
        QFETCH(QString, savedPath);
        QFETCH(QString, savedName);
        convertGood();
        driver_->gateway->exportDestination = savedPath;
        driver_->controller.save();
        QTRY_COMPARE(driver_->controller.phase(), Phase::done);
        QCOMPARE(driver_->controller.savedPath(), savedPath);
        QCOMPARE(driver_->controller.savedName(), savedName);
        // Checked apart from the comparison above, because Qt treats a null and an empty QString
        // as equal.
        QVERIFY(!driver_->controller.savedName().isNull());
    }

    // Without a sink of its own, the controller writes each line to standard output at once.
    void logsToStandardOutputByDefault() {
        QTemporaryFile captured;
        QVERIFY(captured.open());
        // Text still in the buffer is sent to the real output first; otherwise it would end up in
        // the captured file and spoil the comparison.
        std::fflush(stdout);
        // Keeps a second descriptor for the real output, which is put back after the controller is
        // gone.
        const int saved = ::dup(STDOUT_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(captured.handle(), STDOUT_FILENO) >= 0);
        {
            // Built without the driver's log sink, unlike the controller in the other tests, so
            // its lines go to standard output.
            ConversionController controller(driver_->converter, driver_->gateway);
            driver_->gateway->chooseFails = true;
            controller.chooseArchive();
            QTest::qWait(0);
            QTRY_VERIFY(!controller.busy());
        }
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // Opened anew because the redirected descriptor shares its position with `captured`, which
        // the written line has moved to the end. There is no fflush() before reading, so the line
        // is found only if the controller did not leave it in the buffer.
        QFile written(captured.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("Choose archive: dialog failed\n"));
    }

    // The name rule itself is tested with the shared texts; here, that the chosen archive's
    // name is what it is given.
    void outputAndSavedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("output");
        // The ending is replaced whatever its case, and the rest of the name keeps its capitals.
        QTest::newRow("upper") << "Backup.RAR"
                               << "Backup.zip";
    }

    void outputAndSavedNames() {
        QFETCH(QString, name);
        QFETCH(QString, output);
        choose(QStringLiteral("/somewhere/") + name);
        QCOMPARE(driver_->controller.archive()->name, name);
        QCOMPARE(driver_->controller.outputName(), output);
    }

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Drives the controller into `phase` and keeps it there (see WorkflowDriver).
    void reach(Phase phase) {
        // The password step can be reached only with a protected archive; the other phases use one
        // that converts without questions.
        const char* archive = phase == Phase::awaitingPassword ? "secret.rar" : "good.rar";
        QVERIFY(driver_->reach(phase, archiveAt(path(QString::fromLatin1(archive)))));
    }

    // The rules that hold between the controller's values in a given phase. Converting and
    // cancelling are left out of the folder checks, because the work folder may or may not have
    // been made by then. A saved path exists exactly in the done phase, and an archive in every
    // phase but idle, for both ways of asking for it.
    void checkInvariants() const {
        const Phase phase = driver_->controller.phase();
        const bool withoutFolder =
            phase == Phase::idle || phase == Phase::ready || phase == Phase::awaitingPassword;
        const bool withFolder =
            phase == Phase::readyToSave || phase == Phase::saving || phase == Phase::done;
        if (withoutFolder) QVERIFY(driver_->controller.workspacePath().isNull());
        if (withFolder) QVERIFY(!driver_->controller.workspacePath().isNull());
        QCOMPARE(!driver_->controller.savedPath().isNull(), phase == Phase::done);
        QCOMPARE(driver_->controller.archive().has_value(), phase != Phase::idle);
        QCOMPARE(driver_->controller.archiveValue().isValid(), phase != Phase::idle);
    }
    void write(const char* name, const std::string& bytes) {
        fixtures::write_file(path(QString::fromLatin1(name)).toStdString(), bytes);
    }

    // A fresh workflow on `library`; its saves go to saved/Backup.zip.
    void useCore(const QString& library) {
        // The old workflow is destroyed before the new one is built; a plain assignment would have
        // both alive for a moment, on the same folder.
        driver_.reset();
        driver_ = std::make_unique<WorkflowDriver>(library, dir_.path());
        driver_->gateway->exportDestination = dir_.filePath(QStringLiteral("saved/Backup.zip"));
    }

    // A failing QVERIFY leaves just this helper: the test is marked as failed, but its remaining
    // lines still run.
    void choose(const QString& archivePath) { QVERIFY(driver_->choose(archiveAt(archivePath))); }

    void convertGood() {
        choose(path("good.rar"));
        driver_->controller.convert();
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
    }

    // Declared before the driver, so it is destroyed after it and the folder outlasts the workflow
    // that uses it.
    QTemporaryDir dir_;
    std::unique_ptr<WorkflowDriver> driver_;
};

// No window is opened, as the dialogs are scripted, so a QCoreApplication is enough to run the
// event loop and the test needs no display.
QTEST_GUILESS_MAIN(ConversionControllerTest)
#include "conversion_controller_test.moc"
