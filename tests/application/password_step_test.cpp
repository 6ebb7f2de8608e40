// The password step of the workflow: a protected archive asks for its password, a refused one
// asks again, the right one converts into a ZIP protected as the person chose; the password is
// held only until its job has it; Escape, another archive and a change of the ZIP's protection
// after the conversion. On the real core with the fixture writer's and the corpus's protected
// archives, and on the stand-in core where a job must be steered.

#include <QDir>
#include <QLibrary>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "application/conversion_controller.h"
#include "archive_core/password_text.h"
#include "core/include/brenmoor_core.h"
#include "tests/application/workflow_driver.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/zip_reader.h"

using brenmoor::application::ConversionController;
using brenmoor::archive_core::PasswordText;
using brenmoor::domain::SelectedArchive;
using Phase = ConversionController::ConversionPhase;
using Protection = ConversionController::ZipProtection;
using WorkEnd = ConversionController::WorkEnd;
namespace fixtures = brenmoor::testing;

namespace {

const QString kAsked =
    QStringLiteral("Архив защищён паролем. Укажите пароль, чтобы сконвертировать его.");
const QString kNamesHidden = QStringLiteral(
    "Даже имена файлов в этом архиве скрыты паролем. Укажите пароль, чтобы сконвертировать его.");
const QString kWrong =
    QStringLiteral("Пароль не подходит к этому архиву. Проверьте его и попробуйте ещё раз.");
const QString kWrongOrDamaged = QStringLiteral(
    "Пароль не подходит к этому архиву, или архив повреждён. Проверьте пароль и попробуйте ещё "
    "раз.");
const QString kSeveral = QStringLiteral(
    "Часть файлов этого архива защищена другим паролем. Конвертируются только архивы с одним "
    "паролем.");

constexpr std::uint16_t kWinZipAes = 99;

// What the person types; a string of its own, as a field's is.
PasswordText typed(const char* utf8) {
    return PasswordText(QString::fromUtf8(utf8));
}

SelectedArchive archiveAt(const QString& path) {
    return SelectedArchive{path, path.mid(path.lastIndexOf(u'/') + 1), 100};
}

// The compression method of each file of a ZIP.
std::vector<std::uint16_t> fileMethods(const QString& zip) {
    std::vector<std::uint16_t> methods;
    for (const auto& entry : fixtures::read_central_directory(zip.toStdString())) {
        if (!entry.name.ends_with('/')) methods.push_back(entry.method);
    }
    return methods;
}

}  // namespace

class PasswordStepTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The fixture writer encrypts as RAR does; few derivation rounds keep the test quick.
        const fixtures::RarArchive data = fixtures::with_password(
            {fixtures::file_entry("open.txt", "in the clear\n"),
             fixtures::secret_file("тайна.txt", "hidden words\n")},
            "пароль №5", 12);
        write("data5.rar", fixtures::write_rar5(data));
        fixtures::RarArchive headers = data;
        headers.encrypted_headers = true;
        write("headers5.rar", fixtures::write_rar5(headers));
        write("data4.rar", fixtures::write_rar4(data));
    }

    void init() { useCore(QStringLiteral(REAL_CORE)); }

    // Asked, refused as often as the person likes, each time with why, then converted; no work
    // folder while the step asks, the password nowhere once its job has it.
    void asksAgainUntilThePasswordOpensIt_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("namesHidden");
        QTest::newRow("RAR5, data") << "data5.rar" << kAsked << kWrong << false;
        QTest::newRow("RAR5, headers") << "headers5.rar" << kNamesHidden << kWrong << true;
        // No check value tells a wrong password from damaged data.
        QTest::newRow("RAR 2.9, data") << "data4.rar" << kAsked << kWrongOrDamaged << false;
    }

    void asksAgainUntilThePasswordOpensIt() {
        QFETCH(QString, archive);
        QFETCH(QString, question);
        QFETCH(QString, refusal);
        QFETCH(bool, namesHidden);
        QSignalSpy ended(&controller(), &ConversionController::workEnded);
        choose(path(archive));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QCOMPARE(controller().passwordQuestion(), question);
        QVERIFY(controller().passwordRefusal().isNull());
        QVERIFY(controller().errorMessage().isNull());
        QCOMPARE(controller().namesHidden(), namesHidden);
        QVERIFY(controller().protectZip());
        QVERIFY(!controller().busy() && !controller().canConvert() && !controller().canSave());
        QVERIFY(controller().workspacePath().isNull());
        QCOMPARE(workFolders(), QStringList());
        QCOMPARE(driver_->log.size(), 1);
        QVERIFY(driver_->log[0].startsWith(QStringLiteral("ArchiveException(5): ")));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended[0][0].value<WorkEnd>(), WorkEnd::passwordAsked);

        for (int refused = 1; refused <= 2; ++refused) {
            controller().convertWithPassword(typed(refused == 1 ? "пароль №6" : "password"));
            QCOMPARE(controller().phase(), Phase::converting);
            QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
            QCOMPARE(controller().passwordRefusal(), refusal);
            QCOMPARE(controller().passwordRefusals(), refused);
            QCOMPARE(controller().passwordQuestion(), question);
            QVERIFY(controller().errorMessage().isNull());
            QVERIFY(!controller().holdsPassword());
            QTRY_COMPARE(workFolders(), QStringList());
            QVERIFY(driver_->log.last().startsWith(QStringLiteral("ArchiveException(11): ")));
            QCOMPARE(ended.count(), 1 + refused);
        }

        controller().convertWithPassword(typed("пароль №5"));
        QTRY_COMPARE(controller().phase(), Phase::readyToSave);
        QVERIFY(!controller().holdsPassword());
        QVERIFY(controller().passwordQuestion().isNull() &&
                controller().passwordRefusal().isNull());
        QCOMPARE(controller().zipProtection(), Protection::password);
        QCOMPARE(controller().namesHidden(), namesHidden);
        QCOMPARE(fileMethods(resultZip()), (std::vector<std::uint16_t>{kWinZipAes, kWinZipAes}));
        QCOMPARE(ended.last()[0].value<WorkEnd>(), WorkEnd::converted);
        for (const QString& line : std::as_const(driver_->log)) {
            QVERIFY2(!line.contains(QStringLiteral("пароль №")), qPrintable(line));
        }
    }

    // Turned off, the ZIP is plain, the person's explicit choice; the next archive starts with
    // the protection on again.
    void theSwitchDecidesTheZipsProtection() {
        choose(path("data5.rar"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QSignalSpy changes(&controller(), &ConversionController::changed);
        controller().setProtectZip(false);
        controller().setProtectZip(false);
        QCOMPARE(changes.count(), 1);
        QVERIFY(!controller().protectZip());
        controller().convertWithPassword(typed("пароль №5"));
        QTRY_COMPARE(controller().phase(), Phase::readyToSave);
        QCOMPARE(controller().zipProtection(), Protection::plain);
        const auto tree = fixtures::zip_tree(resultZip().toStdString());
        QCOMPARE(tree.at("тайна.txt"), std::string("hidden words\n"));
        QCOMPARE(tree.at("open.txt"), std::string("in the clear\n"));

        choose(path("headers5.rar"));
        QVERIFY(controller().protectZip());
        QCOMPARE(controller().zipProtection(), Protection::none);
        QVERIFY(!controller().namesHidden());
        controller().setProtectZip(false);  // outside the step it is not the person's choice yet
        QVERIFY(controller().protectZip());
    }

    // The real archives of the corpus, with the passwords its table names: asked as each hides
    // what it holds, converted with the right password into the files the table names; one
    // that needs two passwords leaves the step, as no password can convert it.
    void theCorpusArchives_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("refusal");    // of a wrong password
        QTest::addColumn<QStringList>("files");  // null: the right password is refused
        const QStringList four{"a.txt", "b.txt", "c.txt", "d.txt"};
        const QStringList two{"bar.txt", "foo.txt"};
        QTest::newRow("RAR5, data, solid") << "test_read_format_rar5_solid_encrypted.rar"
                                           << "password" << kAsked << kWrong << four;
        QTest::newRow("RAR5, headers") << "test_read_format_rar5_encrypted_filenames.rar"
                                       << "password" << kNamesHidden << kWrong << four;
        QTest::newRow("RAR 3, headers") << "test_read_format_rar_encryption_header.rar"
                                        << "12345678" << kNamesHidden << kWrong << two;
        QTest::newRow("RAR 3, data") << "test_read_format_rar_encryption_data.rar"
                                     << "12345678" << kAsked << kWrongOrDamaged << two;
        QTest::newRow("RAR5, two passwords") << "test_read_format_rar5_encrypted.rar"
                                             << "password" << kAsked << kWrong << QStringList();
    }

    void theCorpusArchives() {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(QString, question);
        QFETCH(QString, refusal);
        QFETCH(QStringList, files);
        const QString archive = QDir(QStringLiteral(BRENMOOR_CORPUS_DIR)).filePath(file);
        if (!QFile::exists(archive)) {
            if (!qEnvironmentVariableIsEmpty("CI")) QFAIL("the shared corpus is missing");
            QSKIP("the shared corpus is missing");
        }
        choose(archive);
        controller().convert();
        QTRY_COMPARE_WITH_TIMEOUT(controller().phase(), Phase::awaitingPassword, 20000);
        QCOMPARE(controller().passwordQuestion(), question);
        if (!files.isEmpty()) {
            controller().convertWithPassword(typed("not the password"));
            QTRY_COMPARE_WITH_TIMEOUT(controller().phase(), Phase::awaitingPassword, 20000);
            QCOMPARE(controller().passwordRefusal(), refusal);
        }
        controller().setProtectZip(false);
        controller().convertWithPassword(PasswordText(QString(password)));
        if (files.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(controller().phase(), Phase::ready, 20000);
            QCOMPARE(controller().errorMessage(), kSeveral);
            QVERIFY(controller().passwordQuestion().isNull());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(controller().phase(), Phase::readyToSave, 20000);
        // As the corpus's table has them: "This is from a.txt", "data of foo.txt" and a line end.
        std::map<std::string, std::string> expected;
        for (const QString& name : std::as_const(files)) {
            expected[name.toStdString()] = (files.size() == 4 ? QStringLiteral("This is from %1")
                                                              : QStringLiteral("data of %1\n"))
                                               .arg(name)
                                               .toStdString();
        }
        QCOMPARE(fixtures::zip_tree(resultZip().toStdString()), expected);
    }

    // Escape at the step goes back to ready: no work folder, no message; Enter there converts
    // without a password, which asks again.
    void escapeGoesBackToReady() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QVERIFY(controller().canCancel());
        controller().convertWithPassword(typed("не тот"));
        QTRY_VERIFY(!controller().passwordRefusal().isNull());
        QSignalSpy ended(&controller(), &ConversionController::workEnded);
        controller().cancel();
        QCOMPARE(controller().phase(), Phase::ready);
        QVERIFY(controller().errorMessage().isNull());
        QVERIFY(controller().passwordQuestion().isNull() &&
                controller().passwordRefusal().isNull());
        QCOMPARE(controller().passwordRefusals(), 0);
        QVERIFY(controller().workspacePath().isNull());
        QTRY_COMPARE(workFolders(), QStringList());
        QCOMPARE(ended.count(), 0);
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QVERIFY(controller().passwordRefusal().isNull());
    }

    // Another archive forgets the step and the choice made in it.
    void anotherArchiveForgetsTheStep() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked-names:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QVERIFY(controller().namesHidden());
        QCOMPARE(controller().passwordQuestion(), kNamesHidden);
        controller().setProtectZip(false);
        choose(QStringLiteral("plain"));
        QCOMPARE(controller().phase(), Phase::ready);
        QVERIFY(controller().passwordQuestion().isNull());
        QVERIFY(controller().protectZip());
        QVERIFY(!controller().namesHidden());
        QVERIFY(!controller().holdsPassword());
    }

    // That the archive hides its names is its own fact, once told: a conversion stopped before
    // its job read that far does not unsay it.
    void hiddenNamesStayKnown() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked-names:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        driver_->gateway->holdWorkspace = true;
        controller().convertWithPassword(typed("ключ"));
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        controller().cancel();
        driver_->gateway->releaseHeldWorkspace();
        QCOMPARE(controller().phase(), Phase::ready);
        QVERIFY(controller().namesHidden());
    }

    // The controller holds the password from its submission until the job has it, not while the
    // job runs; a stop then ends in ready, as any stopped conversion does.
    void thePasswordLivesOnlyUntilTheJobHasIt() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked-held:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        driver_->gateway->holdWorkspace = true;
        controller().convertWithPassword(typed("ключ"));
        QVERIFY(controller().holdsPassword());  // the work folder is still being made
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->gateway->holdWorkspace = false;
        driver_->gateway->releaseHeldWorkspace();
        QVERIFY(!controller().holdsPassword());
        QTRY_COMPARE(fake<int (*)()>("fake_held_jobs")(), 1);
        QCOMPARE(QString::fromUtf8(fake<const char* (*)()>("fake_last_password")()),
                 QStringLiteral("ключ"));
        controller().cancel();
        QTRY_COMPARE(controller().phase(), Phase::ready);
        QVERIFY(controller().errorMessage().isNull());
        QVERIFY(controller().passwordQuestion().isNull());

        // A conversion that never reached a job lets go of it all the same.
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        driver_->gateway->holdWorkspace = true;
        controller().convertWithPassword(typed("ключ"));
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        controller().cancel();
        driver_->gateway->releaseHeldWorkspace();
        QVERIFY(!controller().holdsPassword());
        QCOMPARE(controller().phase(), Phase::ready);
    }

    // The job gets the ZIP's password only where the person keeps the protection; an empty
    // password converts nothing.
    void theZipGetsThePasswordOnlyWhenChosen_data() {
        QTest::addColumn<bool>("protect");
        QTest::newRow("protected") << true;
        QTest::newRow("plain") << false;
    }

    void theZipGetsThePasswordOnlyWhenChosen() {
        QFETCH(bool, protect);
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QSignalSpy changes(&controller(), &ConversionController::changed);
        controller().convertWithPassword(PasswordText());
        QCOMPARE(changes.count(), 0);
        controller().setProtectZip(protect);
        controller().convertWithPassword(typed("ключ"));
        QTRY_COMPARE(controller().phase(), Phase::readyToSave);
        QCOMPARE(QString::fromUtf8(fake<const char* (*)()>("fake_last_zip_password")()),
                 protect ? QStringLiteral("ключ") : QString(""));
        QCOMPARE(controller().zipProtection(), protect ? Protection::password : Protection::plain);
    }

    // No password converts an archive whose entries need two: the step ends with why.
    void anArchiveOfSeveralPasswordsLeavesTheStep() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked-several:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        controller().convertWithPassword(typed("ключ"));
        QTRY_COMPARE(controller().phase(), Phase::ready);
        QCOMPARE(controller().errorMessage(), kSeveral);
        QVERIFY(controller().passwordQuestion().isNull());
    }

    // The ZIP's protection is changed by converting again: the step asks with the other choice
    // while the ZIP there is kept aside, unsaved as it was; Escape or a failure brings it back,
    // a refused password keeps it aside, and only the new ZIP replaces it.
    void changingTheProtectionConvertsAgain() {
        useCore(QStringLiteral(FAKE_CORE));
        choose(QStringLiteral("locked:ключ"));
        controller().convert();
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        controller().convertWithPassword(typed("ключ"));
        QTRY_COMPARE(controller().phase(), Phase::readyToSave);
        const QString first = controller().workspacePath();
        QVERIFY(controller().canChangeProtection());

        controller().changeProtection();
        QCOMPARE(controller().phase(), Phase::awaitingPassword);
        QVERIFY(!controller().protectZip());
        QCOMPARE(controller().passwordQuestion(), kAsked);
        QVERIFY(controller().workspacePath().isNull());
        QVERIFY(!controller().hasResult() && !controller().canSave());
        QVERIFY(controller().hasUnsavedResult());
        QVERIFY(QDir(first).exists());
        controller().cancel();
        QCOMPARE(controller().phase(), Phase::readyToSave);
        QCOMPARE(controller().workspacePath(), first);
        QCOMPARE(controller().zipProtection(), Protection::password);
        QVERIFY(controller().protectZip());

        controller().changeProtection();
        controller().convertWithPassword(typed("не тот"));
        QTRY_COMPARE(controller().phase(), Phase::awaitingPassword);
        QCOMPARE(controller().passwordRefusal(), kWrong);
        QVERIFY(QDir(first).exists());
        QVERIFY(controller().hasUnsavedResult());
        controller().convertWithPassword(typed("ключ"));
        QTRY_COMPARE(controller().phase(), Phase::readyToSave);
        QCOMPARE(controller().zipProtection(), Protection::plain);
        QVERIFY(controller().workspacePath() != first);
        QTRY_VERIFY(!QDir(first).exists());
        QCOMPARE(workFolders().size(), 1);

        // Saved, and back to it unchanged.
        driver_->controller.save();
        QTRY_COMPARE(controller().phase(), Phase::done);
        const QString saved = controller().savedPath();
        controller().changeProtection();
        QVERIFY(controller().protectZip());
        QVERIFY(controller().savedPath().isNull());
        QVERIFY(!controller().hasUnsavedResult());
        controller().cancel();
        QCOMPARE(controller().phase(), Phase::done);
        QCOMPARE(controller().savedPath(), saved);
        QCOMPARE(controller().zipProtection(), Protection::plain);

        // A conversion that fails brings the kept ZIP back with its message.
        const QString kept = controller().workspacePath();
        controller().changeProtection();
        driver_->gateway->holdWorkspace = true;
        controller().convertWithPassword(typed("ключ"));
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        controller().cancel();
        driver_->gateway->releaseHeldWorkspace();
        QCOMPARE(controller().phase(), Phase::done);
        QCOMPARE(controller().workspacePath(), kept);
        QVERIFY(QDir(kept).exists());
    }

  private:
    ConversionController& controller() { return driver_->controller; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString resultZip() const {
        return driver_->controller.workspacePath() + QStringLiteral("/result.zip");
    }
    QStringList workFolders() const {
        return QDir(temp_->path()).entryList({QStringLiteral("brenmoor-job-*")}, QDir::Dirs);
    }
    void write(const char* name, const std::string& bytes) {
        fixtures::write_file(path(QString::fromLatin1(name)).toStdString(), bytes);
    }
    // A fresh workflow on `library`, with a temporary folder of its own.
    void useCore(const QString& library) {
        driver_.reset();
        temp_ = std::make_unique<QTemporaryDir>();
        driver_ = std::make_unique<WorkflowDriver>(library, temp_->path());
        driver_->gateway->exportDestination = path(QStringLiteral("Saved.zip"));
    }
    void choose(const QString& archivePath) { QVERIFY(driver_->choose(archiveAt(archivePath))); }
    template <typename Function>
    static Function fake(const char* name) {
        static QLibrary fake(QStringLiteral(FAKE_CORE));
        return reinterpret_cast<Function>(fake.resolve(name));
    }

    QTemporaryDir dir_;
    std::unique_ptr<QTemporaryDir> temp_;
    std::unique_ptr<WorkflowDriver> driver_;
};

QTEST_GUILESS_MAIN(PasswordStepTest)
#include "password_step_test.moc"
