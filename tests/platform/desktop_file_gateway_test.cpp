/*
 * Drives a real DesktopFileGateway against temporary folders, small shell scripts and a private
 * session bus, with scripted answers in place of the file dialogs. Requests to the gateway answer
 * through callbacks, so the private helpers at the end of the test class start one, run the event
 * loop until its callback arrives and hand back a plain result to compare. The bus and the main
 * temporary folder are shared by the whole run, while the gateway and its dialogs are made anew
 * before each test. Tests that need another TMPDIR or PATH change the process environment and put
 * it back themselves.
 */
#include <algorithm>
#include <QJsonArray>
#include <QJsonObject>
#include <QStorageInfo>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <optional>

#include "platform/desktop_file_gateway.h"
#include "tests/platform/private_session_bus.h"
#include "tests/platform/stand_in_services.h"
#include "tests/shared/required_tool.h"

using brenmoor::domain::SaveProgress;
using brenmoor::domain::SelectedArchive;
using brenmoor::domain::TemporarySpace;
using brenmoor::domain::WorkflowError;
using brenmoor::platform::DesktopFileGateway;
using brenmoor::platform::FileDialogs;

namespace {

// The person in front of the dialogs, answering from a script.
class ScriptedDialogs : public FileDialogs {
  public:
    // Taken from the front, one for each open or save dialog; nullopt stands for a dialog closed
    // without a choice. A test must queue as many answers as it causes dialogs, because reply()
    // reads the front without checking for an empty queue.
    std::deque<std::optional<QString>> answers;
    std::vector<QString> suggestedNames;
    std::vector<QString> saveFolders;

    // Filled before the answer is given, so a dialog that is then closed leaves its entry too.
    std::vector<QString> openFolders;

    void openArchive(const QString& folder, Answer answer) override {
        openFolders.push_back(folder);
        reply(std::move(answer));
    }
    // Answers no without using the script, so a question of this kind does not shift the answers
    // meant for the open and save dialogs.
    void askToDropResult(const QString&, brenmoor::domain::UnsavedResultLeaving,
                         std::function<void(bool)> answer) override {
        QTimer::singleShot(0, [answer] { answer(false); });
    }
    void saveZip(const QString& folder, const QString& suggestedName, const QString&,
                 Answer answer) override {
        saveFolders.push_back(folder);
        suggestedNames.push_back(suggestedName);
        reply(std::move(answer));
    }

  private:
    // Takes the answer off the script at once but delivers it from the event loop, so the
    // gateway's own call has returned before the answer comes, as with a dialog a person has to
    // look at first.
    void reply(Answer answer) {
        std::optional<QString> next = answers.front();
        answers.pop_front();
        QTimer::singleShot(0, [answer, next] { answer(next); });
    }
};

// What one request's callback delivered. An empty outer value means that the callback has not
// come; an outer value holding nothing, with no error, means that the dialog was closed. A failure
// is told by error, so tests look at that first.
template <typename T>
struct Result {
    std::optional<std::optional<T>> value;  // outer: completed at all
    std::optional<WorkflowError> error;
};

// Replaces what the file held, as WriteOnly truncates, and is true when the file opened and took
// the full byte count.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared on one object, so what a test
// leaves in dir_ is still there for the next. gateway_ is the last member and is therefore
// destroyed first, while the folder and the bus still exist.
class DesktopFileGatewayTest : public QObject {
    Q_OBJECT

  private slots:
    // A bus of the test's own: nothing here reaches the desktop's file manager, and none
    // answers on it unless a test starts one.
    void initTestCase() {
        // Runs once, ahead of the first init(), so the bus is already up when the first gateway is
        // built. A failure here keeps the tests from running.
        BRENMOOR_REQUIRE_TOOL("dbus-daemon");
        QVERIFY(bus_.start());
    }

    // Runs before each test and before each row of a data-driven one. The gateway takes ownership
    // of the dialogs and dialogs_ merely borrows them, so the pointer is good for as long as this
    // gateway lives.
    void init() {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        dialogs_ = dialogs.get();
        gateway_ = std::make_unique<DesktopFileGateway>(std::move(dialogs));
    }

    void workFoldersArePrivateUniqueAndNamed() {
        const QString first = createWorkspace();
        const QString second = createWorkspace();
        QVERIFY(first != second);
        for (const QString& path : {first, second}) {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(QDir::tempPath()).absolutePath());
            QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("brenmoor-job-")));
            // The mask keeps the nine read, write and execute bits, so the folder must be exactly
            // 0700: a single bit for group or others fails the comparison.
            QCOMPARE(std::filesystem::status(path.toStdString()).permissions() &
                         std::filesystem::perms::all,
                     std::filesystem::perms::owner_all);
        }
        // Gives the folder some content, so the removal has to take a folder that is not empty.
        write(first + QStringLiteral("/result.zip"), "zip");
        QVERIFY(removeWorkspace(first) == std::nullopt);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(removeWorkspace(first) == std::nullopt);  // nothing there: still fine
        QVERIFY(removeWorkspace(second) == std::nullopt);
    }

    // A work folder a killed start left goes when the next gateway starts; one in use stays.
    void abandonedWorkFoldersGoAtStart() {
        QTemporaryDir temp;
        const QByteArray previous = qgetenv("TMPDIR");
        // The gateway from init() already exists, so it has to look the temporary folder up when
        // it makes a work folder, not when it is built; the comparison below checks that it did.
        qputenv("TMPDIR", temp.path().toUtf8());
        const QString live = createWorkspace();
        QCOMPARE(QFileInfo(live).absolutePath(), QDir(temp.path()).absolutePath());
        write(live + QStringLiteral("/result.zip"), "zip");
        const std::filesystem::path left =
            std::filesystem::path(temp.path().toStdString()) / "brenmoor-job-left00";
        std::filesystem::create_directory(left);
        // The returned lock is a temporary and is destroyed at the end of this statement: the
        // folder has been locked once but nobody holds it now. The live folder differs in that
        // gateway_ still uses it.
        brenmoor::platform::FolderLock::create(left);  // its program is gone
        write(QString::fromStdString((left / "result.zip").string()), "zip");

        DesktopFileGateway next(std::make_unique<ScriptedDialogs>());
        // Nothing polls after this call: the checks below expect the abandoned folder to be gone
        // as soon as it returns.
        next.finishPendingWork();
        // Put back ahead of the checks, because a failing QVERIFY leaves the test at once and
        // later tests would inherit a temporary folder that no longer exists.
        qputenv("TMPDIR", previous);
        QVERIFY(!std::filesystem::exists(left));
        QVERIFY(QFileInfo::exists(live + QStringLiteral("/result.zip")));
        QVERIFY(removeWorkspace(live) == std::nullopt);
    }

    // A work folder made as the program quits, never handed back for removal (its path had
    // not reached the workflow yet), goes with the gateway; one it removed is not touched again.
    void workFoldersStillHeldGoWithTheGateway() {
        const QString made = createWorkspace();
        const QString removed = createWorkspace();
        QVERIFY(!made.isEmpty() && !removed.isEmpty());
        QVERIFY(removeWorkspace(removed) == std::nullopt);
        // The folder must be gone when the destructor returns, as nothing waits afterwards. The
        // dialogs go with the gateway, so dialogs_ must not be used again until init() sets up the
        // next pair.
        gateway_.reset();
        QVERIFY(!QFileInfo::exists(made));
        QVERIFY(!QFileInfo::exists(removed));
    }

    void choosingAnArchive() {
        QVERIFY(dir_.isValid());
        const QString rar = dir_.filePath(QStringLiteral("Backup.RAR"));
        QVERIFY(write(rar, QByteArray(1234, 'r')));
        // Three dialogs in order: closed, a real archive, and a path where no file exists.
        dialogs_->answers = {std::nullopt, rar, dir_.filePath(QStringLiteral("gone.rar"))};

        Result<SelectedArchive> closed = choose();
        QVERIFY(!closed.error);
        QVERIFY(!closed.value->has_value());

        Result<SelectedArchive> chosen = choose();
        QVERIFY(!chosen.error);
        // The name keeps the file's own spelling, capital extension included, and the size is the
        // 1234 bytes written above.
        QCOMPARE(chosen.value->value(), (SelectedArchive{rar, QStringLiteral("Backup.RAR"), 1234}));

        // Shown in the dialog, gone before it was read: not found, as its log line says.
        Result<SelectedArchive> vanished = choose();
        QVERIFY(vanished.error);
        QCOMPARE(vanished.error->kind, WorkflowError::Kind::NotFound);
        QCOMPARE(vanished.error->detail,
                 QStringLiteral("No such file: ") + dir_.filePath(QStringLiteral("gone.rar")));

        // Given instead of chosen: the same description, the same failure.
        const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(write(elsewhere + QStringLiteral("/Other.rar"), "r"));
        QVERIFY(!select(elsewhere + QStringLiteral("/Other.rar")).error);
        Result<SelectedArchive> given = select(rar);
        QVERIFY(!given.error);
        QCOMPARE(given.value->value(), chosen.value->value());
        Result<SelectedArchive> missing = select(dir_.filePath(QStringLiteral("gone.rar")));
        QVERIFY(missing.error);
        QCOMPARE(missing.error->kind, WorkflowError::Kind::NotFound);
        // The link itself exists but its target does not, and that must count as not found just
        // like a missing file.
        const QString dangling = dir_.filePath(QStringLiteral("link.rar"));
        QVERIFY(QFile::link(dir_.filePath(QStringLiteral("nowhere.rar")), dangling));
        QCOMPARE(select(dangling).error->kind, WorkflowError::Kind::NotFound);
        // A folder is there, but is no archive.
        QCOMPARE(select(dir_.path()).error->kind, WorkflowError::Kind::Other);

        // The open dialog starts where the last archive was chosen (in the dialog, given or
        // dropped), first where it starts by itself; a failed choice moves nothing.
        QVERIFY(select(elsewhere + QStringLiteral("/gone.rar")).error);
        dialogs_->answers = {std::nullopt};
        QVERIFY(!choose().error);
        // One entry for each choose(). The first two dialogs open before anything was chosen, so
        // their folder is empty. The third follows Backup.RAR in dir_. Before the fourth,
        // Other.rar moved the place to elsewhere and giving Backup.RAR moved it back; the failed
        // elsewhere/gone.rar came last and must not have moved it again.
        QCOMPARE(dialogs_->openFolders,
                 (std::vector<QString>{QString(), QString(), dir_.path(), dir_.path()}));
    }

    void exportingBehindTheSaveDialog() {
        const QString source = dir_.filePath(QStringLiteral("in.rar"));
        const QString work = createWorkspace();
        const QString result = work + QStringLiteral("/result.zip");
        QVERIFY(write(source, "rar"));
        QVERIFY(write(result, "zip bytes"));
        const QString destination = dir_.filePath(QStringLiteral("out.zip"));
        // Closed, then a new file, then the source archive itself as the place to save to.
        dialogs_->answers = {std::nullopt, destination, source};

        Result<QString> closed = exportZip(source, result);
        QVERIFY(!closed.error);
        QVERIFY(!closed.value->has_value());
        QVERIFY(!QFileInfo::exists(destination));

        Result<QString> saved = exportZip(source, result);
        QVERIFY(!saved.error);
        QCOMPARE(saved.value->value(), destination);
        QFile file(destination);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("zip bytes"));

        // The scripted person picks the very archive the ZIP was made from. This must be refused
        // with an error of its own kind, not carried out and not treated as a closed dialog.
        Result<QString> ontoSource = exportZip(source, result);
        QVERIFY(ontoSource.error);
        QVERIFY(ontoSource.error->kind == WorkflowError::Kind::SourceOverwrite);
        QCOMPARE(ontoSource.error->detail, QStringLiteral("PlatformError(source_overwrite)"));
        // The refused save is counted as well: the clash can be seen only after the dialog has
        // answered.
        QCOMPARE(dialogs_->suggestedNames.size(), std::size_t(3));
        // This is the name the exportZip() helper passes in, handed on to the dialog unchanged;
        // the folder in the next check is the one worked out from the source's path.
        QCOMPARE(dialogs_->suggestedNames[0], QStringLiteral("in.zip"));
        QCOMPARE(dialogs_->saveFolders[0], QFileInfo(source).absolutePath());
        removeWorkspace(work);
    }

    // A save tells its copy as it goes, from nothing to the whole; one stopped while it copies
    // fails as cancelled and leaves the destination as it was.
    void aSaveIsToldAndCanBeStopped() {
        const QString source = dir_.filePath(QStringLiteral("in.rar"));
        const QString work = createWorkspace();
        const QString result = work + QStringLiteral("/result.zip");
        QVERIFY(write(source, "rar"));
        // 64 << 20 is 67,108,864 bytes. The cancel comes with the first piece copied, so there has
        // to be plenty left to copy at that moment.
        QByteArray zip(64 << 20, '\0');
        // Marks the start of each 4096-byte block with its number, cut to one byte: offset 4096
        // gets 1, offset 8192 gets 2, and block 257 gets 1 again. Blocks lost or swapped within a
        // run of 256 would then show in the final comparison, which plain zeros would hide.
        for (qsizetype i = 0; i < zip.size(); i += 4096) zip[i] = char(i / 4096);
        QVERIFY(write(result, zip));
        const QString destination = dir_.filePath(QStringLiteral("told.zip"));
        // The destination exists beforehand, so the stopped save can be seen to leave the old
        // content alone and the second save to replace it.
        QVERIFY(write(destination, "previous"));
        dialogs_->answers = {destination, destination};

        std::vector<SaveProgress> told;
        Result<QString> stopped =
            exportZip(source, result, &told, [this] { gateway_->cancelExport(); });
        QVERIFY(stopped.error);
        QCOMPARE(stopped.error->kind, WorkflowError::Kind::Cancelled);
        QFile kept(destination);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("previous"));
        kept.close();
        // A stopped save must not leave its export folder beside the destination. The name starts
        // with a dot, so without QDir::Hidden the listing would skip it and the check would pass
        // for nothing.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral(".brenmoor-export-*")},
                                              QDir::Dirs | QDir::Hidden),
                 QStringList());

        // Drops what the stopped save reported, which would otherwise stand at the front and break
        // the checks on the first report and on the order.
        told.clear();
        Result<QString> saved = exportZip(source, result, &told);
        QVERIFY(!saved.error);
        QCOMPARE(told.front(), (SaveProgress{0, zip.size()}));
        QCOMPARE(told.back(), (SaveProgress{zip.size(), zip.size()}));
        // Two reports in a row may carry the same count, but a later one must not be smaller than
        // an earlier one.
        QVERIFY(std::is_sorted(told.begin(), told.end(),
                               [](SaveProgress a, SaveProgress b) { return a.copied < b.copied; }));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), zip);
        removeWorkspace(work);
    }

    // Where a file manager answers on the session bus, it is asked to show the saved file
    // itself (ShowItems with the file's URI, which selects it) and the folder is not opened;
    // once none answers, the folder is opened as before.
    void revealSelectsTheFileWhereAFileManagerAnswers() {
        const QString bin = dir_.filePath(QStringLiteral("bin-items"));
        QVERIFY(QDir().mkpath(bin));
        const QString record = dir_.filePath(QStringLiteral("opened.txt"));
        const QString stub = bin + QLatin1Char('/') + DesktopFileGateway::fileManager();
        // Appends instead of overwriting, so if the script were started twice the record would
        // hold two lines and the last comparison would fail.
        QVERIFY(write(stub, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$BRENMOOR_RECORD\"\n"));
        QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        // The script's folder goes in front, so it is found before an installed program of the
        // same name, while the rest of PATH stays usable.
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        qputenv("BRENMOOR_RECORD", record.toUtf8());

        StandInServices manager;
        QVERIFY(manager.start({QStringLiteral("--file-manager")}));

        // Has letters outside ASCII, a space and a number sign. Left unescaped in a URI, the
        // number sign would start a fragment and cut the path short, so the comparison below fails
        // unless it was encoded.
        const QString saved = dir_.filePath(QStringLiteral("Мой архив #1.zip"));
        // The outer optional says that the callback came, the inner one carries its error. A
        // success is therefore an outcome that is set but holds nothing.
        std::optional<std::optional<WorkflowError>> outcome;
        gateway_->reveal(saved, [&outcome](std::optional<WorkflowError> e) { outcome = e; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        const QJsonObject call = manager.nextCall();
        QCOMPARE(call[QStringLiteral("call")].toString(), QStringLiteral("ShowItems"));
        const QJsonArray uris = call[QStringLiteral("args")].toArray().at(0).toArray();
        QCOMPARE(uris.size(), 1);
        QCOMPARE(QUrl(uris.at(0).toString()), QUrl::fromLocalFile(saved));
        // Three slashes mean an empty host followed by an absolute path.
        QVERIFY(uris.at(0).toString().startsWith(QStringLiteral("file:///")));
        // The script on PATH was not started: showing the file over the bus must not also open its
        // folder.
        QVERIFY(!QFileInfo::exists(record));

        manager.stop();  // the file manager leaves the bus
        // Without this the wait below would be satisfied by the first reveal's outcome.
        outcome.reset();
        gateway_->reveal(saved, [&outcome](std::optional<WorkflowError> e) { outcome = e; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        // Waits for content, not for the file: the shell creates the record empty before printf
        // writes to it.
        QTRY_VERIFY(QFileInfo(record).size() > 0);
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()), dir_.path() + QLatin1Char('\n'));
        qputenv("PATH", oldPath);
    }

    // A stand-in file manager first on PATH records its arguments.
    void revealStartsTheFileManagerOnTheFolder() {
        const QString bin = dir_.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString record = dir_.filePath(QStringLiteral("record.txt"));
        const QString stub = bin + QLatin1Char('/') + DesktopFileGateway::fileManager();
        // Writes the number of arguments and then each on a line of its own, so a folder name
        // split into several arguments would show in the count.
        QVERIFY(write(stub, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$BRENMOOR_RECORD\"\n"));
        QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        qputenv("BRENMOOR_RECORD", record.toUtf8());

        // A shell would split this name at its spaces, end the command at the semicolon and run
        // the part in parentheses. Expecting a count of 1 and the unchanged path proves that the
        // name is passed as a single argument.
        const QString folder = dir_.filePath(QStringLiteral("a folder; $(touch x)"));
        QVERIFY(QDir().mkpath(folder));
        std::optional<std::optional<WorkflowError>> outcome;
        gateway_->reveal(folder + QStringLiteral("/Saved.zip"),
                         [&outcome](std::optional<WorkflowError> e) { outcome = e; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!*outcome);
        QTRY_VERIFY(QFileInfo(record).size() > 0);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("1\n") + folder + QLatin1Char('\n'));
        qputenv("PATH", oldPath);
    }

    // A file manager that cannot show the folder says so by its exit code (xdg-open with
    // nothing to show a folder with reports "no method", 3): the reveal fails, with its words
    // for the log. One that shows it ends with 0.
    void revealFailsWhenTheFileManagerCannotShowTheFolder_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("fails");
        // The script writes its message to standard error and exits with 3; the test looks for the
        // words "no method" in the error's detail.
        QTest::newRow("no method") << QByteArray(
            "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
                                   << true;
        QTest::newRow("shown") << QByteArray("#!/bin/sh\nexit 0\n") << false;
    }

    void revealFailsWhenTheFileManagerCannotShowTheFolder() {
        QFETCH(QByteArray, script);
        QFETCH(bool, fails);
        const QString bin = dir_.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString stub = bin + QLatin1Char('/') + DesktopFileGateway::fileManager();
        QVERIFY(write(stub, script));
        QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        std::optional<std::optional<WorkflowError>> outcome;
        gateway_->reveal(dir_.filePath(QStringLiteral("Saved.zip")),
                         [&outcome](std::optional<WorkflowError> e) { outcome = e; });
        QTRY_VERIFY(outcome.has_value());
        // Put back before the comparisons, since a failing one returns from the test at once.
        qputenv("PATH", oldPath);
        QCOMPARE(outcome->has_value(), fails);
        if (fails) QVERIFY2((*outcome)->detail.contains(QStringLiteral("no method")),
                            qPrintable((*outcome)->detail));
    }

    // Any volume of a set, chosen or given, chooses the set: its first volume's name, how
    // many volumes follow one another from it, and the size of them all.
    void choosingAVolumeChoosesItsSet_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("volumes");
        QTest::addColumn<qint64>("size");
        // The test gives file number i a size of 100 + i bytes, so these three have 100, 101 and
        // 102, and the set has 303 whichever part is picked.
        const QStringList parts{"Film.part1.rar", "Film.part2.rar", "Film.part3.rar"};
        QTest::newRow("the middle part") << parts << "Film.part2.rar" << "Film.part1.rar" << 3
                                         << qint64(100 + 101 + 102);
        QTest::newRow("the last part") << parts << "Film.part3.rar" << "Film.part1.rar" << 3
                                       << qint64(100 + 101 + 102);
        QTest::newRow("the old scheme") << QStringList{"backup.rar", "backup.r00", "backup.r01"}
                                        << "backup.r00" << "backup.rar" << 3
                                        << qint64(100 + 101 + 102);
        QTest::newRow("a set of one") << QStringList{"Film.part1.rar"} << "Film.part1.rar"
                                      << "Film.part1.rar" << 1 << qint64(100);
        // Other.r00 lies beside the archive but has another base name, so it must add neither a
        // volume nor its 101 bytes.
        QTest::newRow("a plain archive") << QStringList{"Backup.rar", "Other.r00"} << "Backup.rar"
                                         << "Backup.rar" << 1 << qint64(100);
    }

    void choosingAVolumeChoosesItsSet() {
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(int, volumes);
        QFETCH(qint64, size);
        // A folder for each row, so volumes written for one row cannot be counted into the set of
        // another.
        QTemporaryDir folder;
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY(write(folder.filePath(files[i]), QByteArray(100 + i, 'v')));
        const QString path = folder.filePath(chosen);
        dialogs_->answers = {path};
        Result<SelectedArchive> picked = choose();
        QVERIFY(!picked.error);
        // The path stays that of the volume picked, while the name is the first volume's. Picking
        // Film.part2.rar gives its own path with the name Film.part1.rar, 303 bytes and 3 volumes.
        QCOMPARE(picked.value->value(), (SelectedArchive{path, name, size, volumes}));
        Result<SelectedArchive> given = select(path);
        QVERIFY(!given.error);
        QCOMPARE(given.value->value(), picked.value->value());
    }

    // The temporary folder and its disk's free bytes, as the system reports them. Other tests
    // write to the same disk meanwhile, so the answer must lie between a reading taken just
    // before and one just after; a few tries ride out a burst of writes in between.
    void temporarySpaceIsTheTemporaryFoldersDisk() {
        const QString folder = dir_.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", folder.toUtf8());
        QString answers;
        bool within = false;
        // Stops at the first answer that fits between its two readings, and gives up after ten.
        for (int attempt = 0; attempt < 10 && !within; ++attempt) {
            const qint64 before = QStorageInfo(folder).bytesAvailable();
            std::optional<TemporarySpace> space;
            gateway_->temporarySpace(
                [&space](std::optional<TemporarySpace> s, std::optional<WorkflowError>) {
                    // A failure becomes a folder named "failed" with -1 bytes, so the folder
                    // comparison below stops the test with a readable message.
                    space = s.value_or(TemporarySpace{QStringLiteral("failed"), -1});
                });
            QTRY_VERIFY(space.has_value());
            const qint64 after = QStorageInfo(folder).bytesAvailable();
            QCOMPARE(space->folder, folder);
            // One MiB allowed on either side. With 500 MiB free before and 498 MiB after, answers
            // from 497 to 501 MiB pass. The smaller and the larger reading are picked first
            // because free space may grow as well as shrink in between.
            constexpr qint64 kBlockSlack = qint64(1) << 20;
            within = space->freeBytes >= std::min(before, after) - kBlockSlack &&
                     space->freeBytes <= std::max(before, after) + kBlockSlack;
            // Keeps the figures of each try, so a failure message shows the whole series and not
            // just the last one.
            answers += QStringLiteral(" %1 (disk %2..%3)").arg(space->freeBytes).arg(before).arg(after);
        }
        qputenv("TMPDIR", oldTemp);
        QVERIFY2(within, qPrintable(answers));
    }

  private:
    // Gives the new folder's path, or an empty string when the gateway reports an error or does
    // not answer in time; callers have to tell these from a real path.
    QString createWorkspace() {
        std::optional<QString> path;
        gateway_->createWorkspace(
            [&path](std::optional<QString> p, std::optional<WorkflowError> e) {
                path = e ? QString() : p.value_or(QString());
            });
        if (!QTest::qWaitFor([&] { return path.has_value(); })) return {};
        return *path;
    }
    std::optional<WorkflowError> removeWorkspace(const QString& path) {
        std::optional<std::optional<WorkflowError>> outcome;
        gateway_->removeWorkspace(path,
                                  [&outcome](std::optional<WorkflowError> e) { outcome = e; });
        (void)QTest::qWaitFor([&] { return outcome.has_value(); });
        // nullopt means removed without error. A callback that did not come is turned into an
        // error, so a timeout cannot pass for success.
        return outcome.value_or(WorkflowError::other(QStringLiteral("never completed")));
    }
    // Uses up one scripted answer. Waiting on value alone also covers failures and closed dialogs,
    // because storing an empty archive still fills the outer optional, and the error is set in the
    // same callback.
    Result<SelectedArchive> choose() {
        Result<SelectedArchive> result;
        gateway_->chooseArchive(
            [&result](std::optional<SelectedArchive> a, std::optional<WorkflowError> e) {
                result.value = a;
                result.error = e;
            });
        (void)QTest::qWaitFor([&] { return result.value.has_value(); });
        return result;
    }
    // Gives the gateway a path directly, so unlike choose() it needs no scripted answer.
    Result<SelectedArchive> select(const QString& path) {
        Result<SelectedArchive> result;
        gateway_->selectArchive(
            path, [&result](std::optional<SelectedArchive> a, std::optional<WorkflowError> e) {
                result.value = a;
                result.error = e;
            });
        (void)QTest::qWaitFor([&] { return result.value.has_value(); });
        return result;
    }
    // `progressed` hears the copy; `whileCopying`, when given, is called at its first piece.
    Result<QString> exportZip(const QString& source, const QString& resultPath,
                              std::vector<SaveProgress>* progressed = nullptr,
                              const std::function<void()>& whileCopying = {}) {
        // Uses up one scripted answer. The wait below allows 20 seconds instead of Qt's default of
        // 5, as a copy can be large.
        Result<QString> result;
        gateway_->exportZip(
            source, resultPath, QStringLiteral("in.zip"),
            [progressed, whileCopying](SaveProgress progress) {
                if (progressed) progressed->push_back(progress);
                // The opening report of 0 bytes does not count. Later reports each call it again,
                // so the callback has to bear being run more than once, as cancelExport() must
                // when reports are still arriving.
                if (whileCopying && progress.copied > 0) whileCopying();
            },
            [&result](std::optional<QString> d, std::optional<WorkflowError> e) {
                result.value = d;
                result.error = e;
            });
        (void)QTest::qWaitFor([&] { return result.value.has_value(); }, 20000);
        return result;
    }

    PrivateSessionBus bus_;
    QTemporaryDir dir_;
    // Owned by gateway_; points at the dialogs of the current test.
    ScriptedDialogs* dialogs_ = nullptr;
    std::unique_ptr<DesktopFileGateway> gateway_;
};

// Runs on a QCoreApplication, so no display is needed, yet there is an event loop for the timers
// and callbacks. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(DesktopFileGatewayTest)
#include "desktop_file_gateway_test.moc"
