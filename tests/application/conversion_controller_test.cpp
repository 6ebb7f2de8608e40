#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "conversion_controller.h"
#include "native_archive_converter.h"
#include "rar_writer.h"
#include "scripted_gateway.h"
#include "test_data.h"

using brenmoor::application::ConversionController;
using brenmoor::archive_core::ArchiveProgress;
using brenmoor::archive_core::NativeArchiveConverter;
using brenmoor::archive_core::NativeBindings;
using brenmoor::domain::SelectedArchive;
using Phase = ConversionController::ConversionPhase;
namespace fixtures = brenmoor::testing;

namespace {

const QString kOpenFailed =
    QStringLiteral("Не удалось открыть файл. Проверьте разрешение на доступ и попробуйте ещё раз.");
const QString kPassword =
    QStringLiteral("Архив защищён паролем. В этой версии поддерживаются архивы без пароля.");
const QString kLinks = QStringLiteral(
    "В архиве есть ссылки, повторяющиеся имена или неподдерживаемые пути. Конвертация "
    "остановлена.");
const QString kSourceOverwrite =
    QStringLiteral("Исходный RAR нельзя заменить результатом. Выберите другое имя.");
const QString kSaveFailed = QStringLiteral(
    "ZIP готов, но сохранить его не удалось. Выберите другую папку или проверьте свободное место.");
const QString kRevealFailed =
    QStringLiteral("Не удалось показать файл. Он сохранён по указанному пути.");

SelectedArchive archiveAt(const QString& path) {
    return SelectedArchive{path, path.mid(path.lastIndexOf(u'/') + 1), 100};
}

}  // namespace

class ConversionControllerTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        write("good.rar",
              fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        fixtures::RarEntry secret = fixtures::file_entry("secret", "x");
        secret.encrypted = true;
        write("secret.rar", fixtures::write_rar5(fixtures::RarArchive{{secret}}));
        fixtures::RarArchive big;
        for (unsigned i = 0; i < 8; ++i) {
            big.entries.push_back(
                fixtures::file_entry("p" + std::to_string(i), fixtures::random_bytes(2 << 20, i)));
        }
        write("big.rar", fixtures::write_rar5(big));
    }

    void init() {
        gateway_ = std::make_shared<ScriptedGateway>(dir_.path());
        gateway_->exportDestination = dir_.filePath(QStringLiteral("saved/Backup.zip"));
        QDir().mkpath(dir_.filePath(QStringLiteral("saved")));
        QFile::remove(gateway_->exportDestination);
        log_.clear();
        useCore(QStringLiteral(REAL_CORE));
    }

    void startsIdle() {
        QCOMPARE(controller_->phase(), Phase::idle);
        QVERIFY(!controller_->archive());
        QVERIFY(!controller_->busy());
        QCOMPARE(controller_->outputName(), QStringLiteral("archive.zip"));
        QVERIFY(controller_->savedName().isNull());
        QCOMPARE(ConversionController::phaseText(Phase::readyToSave),
                 QStringLiteral("ConversionPhase.readyToSave"));
    }

    void closingTheOpenDialogChangesNothing() {
        QSignalSpy changes(controller_.get(), &ConversionController::changed);
        gateway_->archivesToChoose.push_back(std::nullopt);
        controller_->chooseArchive();
        QVERIFY(controller_->busy());
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(controller_->phase(), Phase::idle);
        QVERIFY(!controller_->busy());
        QVERIFY(controller_->errorMessage().isNull());
    }

    void aFailedOpenDialogShowsItsMessage() {
        gateway_->chooseFails = true;
        QSignalSpy changes(controller_.get(), &ConversionController::changed);
        controller_->chooseArchive();
        QTRY_COMPARE(changes.count(), 2);
        QCOMPARE(controller_->errorMessage(), kOpenFailed);
        QCOMPARE(log_, QStringList{QStringLiteral("Choose archive: dialog failed")});
        QCOMPARE(controller_->phase(), Phase::idle);
    }

    void convertsAndSavesEndToEnd() {
        choose(path("good.rar"));
        QCOMPARE(controller_->phase(), Phase::ready);
        QCOMPARE(controller_->outputName(), QStringLiteral("good.zip"));

        controller_->convert();
        QCOMPARE(controller_->phase(), Phase::converting);
        QVERIFY(controller_->busy());
        QTRY_COMPARE(controller_->phase(), Phase::readyToSave);
        QCOMPARE(controller_->progress(), (ArchiveProgress{1, 5}));
        QVERIFY(QFile::exists(controller_->workspacePath() + QStringLiteral("/result.zip")));

        controller_->convert();  // nothing new starts while a result waits
        QCOMPARE(controller_->phase(), Phase::readyToSave);

        gateway_->exportAnswer = ScriptedGateway::ExportAnswer::Close;
        controller_->save();
        QCOMPARE(controller_->phase(), Phase::saving);
        QTRY_COMPARE(controller_->phase(), Phase::readyToSave);
        QVERIFY(controller_->errorMessage().isNull());

        gateway_->exportAnswer = ScriptedGateway::ExportAnswer::Save;
        controller_->save();
        QTRY_COMPARE(controller_->phase(), Phase::done);
        QCOMPARE(gateway_->exported, (std::vector<QString>{"good.zip", "good.zip"}));
        QCOMPARE(controller_->savedPath(), gateway_->exportDestination);
        QCOMPARE(controller_->savedName(), QStringLiteral("Backup.zip"));
        QVERIFY(!controller_->workspacePath().isNull());

        QSignalSpy changes(controller_.get(), &ConversionController::changed);
        controller_->save();
        controller_->convert();
        controller_->cancel();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(controller_->phase(), Phase::done);

        controller_->revealResult();
        QTRY_COMPARE(gateway_->revealed.size(), std::size_t(1));
        QCOMPARE(gateway_->revealed[0], gateway_->exportDestination);
        QVERIFY(log_.isEmpty());
    }

    void aRefusedArchiveReturnsToReadyWithItsMessage() {
        choose(path("secret.rar"));
        controller_->convert();
        QTRY_COMPARE(controller_->phase(), Phase::ready);
        QCOMPARE(controller_->errorMessage(), kPassword);
        QCOMPARE(log_, QStringList{QStringLiteral(
                           "ArchiveException(5): Password-protected RAR is not supported yet")});
        QVERIFY(controller_->workspacePath().isNull());
        QCOMPARE(gateway_->removed.size(), std::size_t(1));
        QVERIFY(!QDir(gateway_->removed[0]).exists());
    }

    void cancellingARealJobShowsNoMessage() {
        choose(path("big.rar"));
        controller_->convert();
        QTRY_VERIFY(controller_->progress().bytes > 0);
        controller_->cancel();
        QCOMPARE(controller_->phase(), Phase::cancelling);
        QTRY_COMPARE(controller_->phase(), Phase::ready);
        QVERIFY(controller_->errorMessage().isNull());
        QCOMPARE(log_, QStringList{QStringLiteral("ArchiveException(4): Conversion cancelled")});
        QVERIFY(controller_->workspacePath().isNull());
    }

    void cancelWhileTheWorkFolderIsMade() {
        choose(path("good.rar"));
        gateway_->holdWorkspace = true;
        controller_->convert();
        QTRY_VERIFY(gateway_->workspaceHeld());
        controller_->cancel();
        gateway_->releaseHeldWorkspace();
        QCOMPARE(controller_->phase(), Phase::ready);
        QVERIFY(controller_->errorMessage().isNull());
        QCOMPARE(log_,
                 QStringList{QStringLiteral("ArchiveException(4): Cancelled before conversion")});
        QTRY_COMPARE(gateway_->removed.size(), std::size_t(1));
        QVERIFY(!QDir(gateway_->removed[0]).exists());
    }

    void cancelAfterTheJobSucceededDropsTheResult() {
        useCore(QStringLiteral(FAKE_CORE));  // its jobs ignore cancel
        choose(QStringLiteral("slow"));
        controller_->convert();
        QTRY_VERIFY(!controller_->workspacePath().isNull());
        controller_->cancel();
        QTRY_COMPARE(controller_->phase(), Phase::ready);
        QVERIFY(controller_->errorMessage().isNull());
        QCOMPARE(log_,
                 QStringList{QStringLiteral("ArchiveException(4): Cancelled after conversion")});
    }

    void aRefusalWhileCancellingShowsItsMessage() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("status:6"));
        gateway_->holdWorkspace = true;
        controller_->convert();
        QTRY_VERIFY(gateway_->workspaceHeld());
        gateway_->releaseHeldWorkspace();  // the job starts
        controller_->cancel();
        QTRY_COMPARE(controller_->phase(), Phase::ready);
        QCOMPARE(controller_->errorMessage(), kLinks);
    }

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
        gateway_->exportAnswer = static_cast<ScriptedGateway::ExportAnswer>(answer);
        controller_->save();
        QTRY_COMPARE(controller_->phase(), Phase::readyToSave);
        QCOMPARE(controller_->errorMessage(), message);
        QCOMPARE(log_, QStringList{logLine});
        QVERIFY(QFile::exists(controller_->workspacePath() + QStringLiteral("/result.zip")));
    }

    void choosingAnotherArchiveDropsAWaitingZip() {
        convertGood();
        const QString work = controller_->workspacePath();
        choose(path("secret.rar"));
        QCOMPARE(controller_->phase(), Phase::ready);
        QVERIFY(controller_->workspacePath().isNull());
        QCOMPARE(gateway_->released, (std::vector<QString>{path("good.rar")}));
        QTRY_VERIFY(!QDir(work).exists());
        QCOMPARE(controller_->progress(), ArchiveProgress{});
    }

    void revealFailureAndCleanupFailure() {
        controller_->revealResult();  // nothing saved: nothing happens
        QCoreApplication::processEvents();
        QVERIFY(gateway_->revealed.empty());

        convertGood();
        controller_->save();
        QTRY_COMPARE(controller_->phase(), Phase::done);
        gateway_->revealFails = true;
        QSignalSpy changes(controller_.get(), &ConversionController::changed);
        controller_->revealResult();
        QTRY_COMPARE(changes.count(), 1);
        QCOMPARE(controller_->errorMessage(), kRevealFailed);

        gateway_->removeFails = true;
        choose(path("good.rar"));
        QTRY_COMPARE(log_, QStringList{QStringLiteral("Temporary file cleanup: folder is busy")});
    }

    void actionsIgnoredWhereTheyDoNotApply() {
        QSignalSpy changes(controller_.get(), &ConversionController::changed);
        controller_->convert();  // no archive
        controller_->cancel();
        controller_->save();
        QCOMPARE(changes.count(), 0);
        choose(path("good.rar"));
        gateway_->holdWorkspace = true;
        controller_->convert();
        QVERIFY(controller_->busy());
        changes.clear();
        controller_->chooseArchive();
        controller_->convert();
        controller_->save();
        QCOMPARE(changes.count(), 0);
        QTRY_VERIFY(gateway_->workspaceHeld());
        gateway_->releaseHeldWorkspace();
        QTRY_COMPARE(controller_->phase(), Phase::readyToSave);
    }

    // Every action in every phase: where the phase goes at once and how many notifications
    // the call itself sends. Busy phases ignore all but cancel; a closed open dialog notifies
    // once more when it answers.
    void everyActionInEveryPhase_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("notifications");
        const auto row = [](Phase from, const char* action, Phase to, int notifications) {
            QTest::addRow("%s %s", ConversionController::phaseText(from).toLatin1().constData(),
                          action)
                << int(from) << QString::fromLatin1(action) << int(to) << notifications;
        };
        for (Phase from : {Phase::idle, Phase::ready, Phase::readyToSave, Phase::done}) {
            row(from, "chooseArchive", from, 1);
            row(from, "cancel", from, 0);
            row(from, "revealResult", from, 0);
        }
        row(Phase::idle, "convert", Phase::idle, 0);
        row(Phase::idle, "save", Phase::idle, 0);
        row(Phase::ready, "convert", Phase::converting, 1);
        row(Phase::ready, "save", Phase::ready, 0);
        row(Phase::readyToSave, "convert", Phase::readyToSave, 0);
        row(Phase::readyToSave, "save", Phase::saving, 1);
        row(Phase::done, "convert", Phase::done, 0);
        row(Phase::done, "save", Phase::done, 0);
        for (Phase from : {Phase::converting, Phase::cancelling, Phase::saving}) {
            for (const char* action : {"chooseArchive", "convert", "save", "revealResult"}) {
                row(from, action, from, 0);
            }
        }
        row(Phase::converting, "cancel", Phase::cancelling, 1);
        row(Phase::cancelling, "cancel", Phase::cancelling, 0);
        row(Phase::saving, "cancel", Phase::saving, 0);
    }

    void everyActionInEveryPhase() {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(int, to);
        QFETCH(int, notifications);
        reach(static_cast<Phase>(from));
        const std::size_t revealedBefore = gateway_->revealed.size();
        gateway_->archivesToChoose.push_back(std::nullopt);  // the open dialog is closed
        QSignalSpy changes(controller_.get(), &ConversionController::changed);
        QVERIFY(QMetaObject::invokeMethod(controller_.get(), action.toLatin1().constData()));
        QCOMPARE(controller_->phase(), static_cast<Phase>(to));
        QCOMPARE(changes.count(), notifications);
        checkInvariants();
        if (action == QLatin1String("chooseArchive") && notifications == 1) {
            QTRY_VERIFY(!controller_->busy());
            QCOMPARE(changes.count(), 2);
            QCOMPARE(controller_->phase(), static_cast<Phase>(to));
        }
        const bool revealsSavedFile =
            from == int(Phase::done) && action == QLatin1String("revealResult");
        QTRY_COMPARE(gateway_->revealed.size(), revealedBefore + (revealsSavedFile ? 1 : 0));
    }

    void savedNames_data() {
        QTest::addColumn<QString>("savedPath");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("plain") << "/home/u/Backup.zip"
                               << "Backup.zip";
        QTest::newRow("backslash is a character here") << "/home/u/a\\b.zip"
                                                       << "a\\b.zip";
        QTest::newRow("ends in a separator") << "/home/u/"
                                             << "";
    }

    void savedNames() {
        QFETCH(QString, savedPath);
        QFETCH(QString, savedName);
        convertGood();
        gateway_->exportDestination = savedPath;
        controller_->save();
        QTRY_COMPARE(controller_->phase(), Phase::done);
        QCOMPARE(controller_->savedPath(), savedPath);
        QCOMPARE(controller_->savedName(), savedName);
        QVERIFY(!controller_->savedName().isNull());
    }

    // Without a sink of its own, the controller writes each line to standard output at once.
    void logsToStandardOutputByDefault() {
        QTemporaryFile captured;
        QVERIFY(captured.open());
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        QVERIFY(saved >= 0);
        QVERIFY(::dup2(captured.handle(), STDOUT_FILENO) >= 0);
        {
            ConversionController controller(*converter_, gateway_);
            gateway_->chooseFails = true;
            controller.chooseArchive();
            QTest::qWait(0);
            QTRY_VERIFY(!controller.busy());
        }
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        QFile written(captured.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("Choose archive: dialog failed\n"));
    }

    void outputAndSavedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("output");
        QTest::newRow("upper") << "Backup.RAR"
                               << "Backup.zip";
        QTest::newRow("mixed") << "Backup.Rar"
                               << "Backup.zip";
        QTest::newRow("twice") << "x.rar.rar"
                               << "x.rar.zip";
        QTest::newRow("other") << "data.bin"
                               << "data.bin.zip";
        QTest::newRow("only ending") << ".rar"
                                     << ".zip";
        QTest::newRow("backslash is a character here") << "a\\b.rar"
                                                       << "a\\b.zip";
    }

    void outputAndSavedNames() {
        QFETCH(QString, name);
        QFETCH(QString, output);
        choose(QStringLiteral("/somewhere/") + name);
        QCOMPARE(controller_->archive()->name, name);
        QCOMPARE(controller_->outputName(), output);
    }

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Drives the controller into `phase` and keeps it there: the work folder or the save
    // dialog is held open for the busy phases.
    void reach(Phase phase) {
        if (phase == Phase::idle) return;
        if (phase == Phase::ready) return choose(path("good.rar"));
        if (phase == Phase::converting || phase == Phase::cancelling) {
            choose(path("good.rar"));
            gateway_->holdWorkspace = true;
            controller_->convert();
            QTRY_VERIFY(gateway_->workspaceHeld());
            if (phase == Phase::cancelling) controller_->cancel();
        } else {
            convertGood();
            if (phase == Phase::done) {
                controller_->save();
                QTRY_COMPARE(controller_->phase(), Phase::done);
            } else if (phase == Phase::saving) {
                gateway_->holdExport = true;
                controller_->save();
            }
        }
        QCOMPARE(controller_->phase(), phase);
    }

    void checkInvariants() const {
        const Phase phase = controller_->phase();
        const bool withoutFolder = phase == Phase::idle || phase == Phase::ready;
        const bool withFolder =
            phase == Phase::readyToSave || phase == Phase::saving || phase == Phase::done;
        if (withoutFolder) QVERIFY(controller_->workspacePath().isNull());
        if (withFolder) QVERIFY(!controller_->workspacePath().isNull());
        QCOMPARE(!controller_->savedPath().isNull(), phase == Phase::done);
        QCOMPARE(controller_->archive().has_value(), phase != Phase::idle);
        QCOMPARE(controller_->archiveValue().isValid(), phase != Phase::idle);
    }
    void write(const char* name, const std::string& bytes) {
        fixtures::write_file(path(QString::fromLatin1(name)).toStdString(), bytes);
    }

    void useCore(const QString& library) {
        controller_.reset();
        converter_ = std::make_unique<NativeArchiveConverter>(
            std::make_shared<NativeBindings>(library), 17179869184, 100000);
        controller_ = std::make_unique<ConversionController>(
            *converter_, gateway_, [this](const QString& line) { log_.append(line); });
    }

    void choose(const QString& archivePath) {
        gateway_->archivesToChoose.push_back(archiveAt(archivePath));
        controller_->chooseArchive();
        QTRY_VERIFY(!controller_->busy());
    }

    void convertGood() {
        choose(path("good.rar"));
        controller_->convert();
        QTRY_COMPARE(controller_->phase(), Phase::readyToSave);
    }

    QTemporaryDir dir_;
    std::shared_ptr<ScriptedGateway> gateway_;
    std::unique_ptr<NativeArchiveConverter> converter_;
    std::unique_ptr<ConversionController> controller_;
    QStringList log_;
};

QTEST_GUILESS_MAIN(ConversionControllerTest)
#include "conversion_controller_test.moc"
