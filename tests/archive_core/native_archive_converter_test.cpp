/*
 * Runs NativeArchiveConverter through whole conversions, with the real core library on genuine
 * archives and with a fake one whose exported fake_ functions set counters, hold jobs and tell
 * what a job was given. A typical test makes a converter, attaches a Run to record its signals,
 * calls convert and lets the event loop turn in a QTRY_ macro until an end is recorded. The fake
 * library's state outlives a single test, so counts are compared with care and cleanup closes the
 * release switch again. The archives for the real core are mostly written once, in initTestCase,
 * into a folder the whole class shares.
 */
#include <QElapsedTimer>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <algorithm>
#include <optional>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "archive_core/archive_result.h"
#include "archive_core/native_archive_converter.h"
#include "archive_core/password_text.h"
#include "core/include/brenmoor_core.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

using namespace brenmoor::archive_core;
namespace fixtures = brenmoor::testing;

namespace {

// 2^34, so a limit squeezed through 32 bits on its way to the library would arrive as 0 and be
// noticed.
constexpr qint64 kMaxBytes = 17179869184;  // 16 GiB
// Differs from kMaxBytes, so the two limits cannot change places unnoticed in
// limitsAndPathsReachTheLibraryUnchanged.
constexpr qint64 kMaxEntries = 100000;

// Everything one converter reports, in order, from the moment it is made.
struct Run {
    // The lambdas keep the address of this Run, so it must stay where it was made and never be
    // copied or moved. They are connected without a context object, so they run directly in the
    // thread that emits, and the vectors have no lock.
    explicit Run(NativeArchiveConverter& converter) {
        clock.start();
        QObject::connect(&converter, &NativeArchiveConverter::progressed,
                         [this](const ArchiveProgress& p) {
                             // Both lists grow together: tickTimes[i] is the moment progress[i]
                             // arrived.
                             progress.push_back(p);
                             tickTimes.push_back(clock.elapsed());
                         });
        QObject::connect(&converter, &NativeArchiveConverter::finished,
                         [this](const ArchiveResult& o) { outcomes.push_back(o); });
    }
    bool ended() const { return !outcomes.empty(); }
    // Call it only once ended() is true, since front() of an empty vector is undefined. It stays
    // the first end even after a second conversion; tests that convert twice read outcomes[1].
    const ArchiveResult& outcome() const { return outcomes.front(); }

    QElapsedTimer clock;
    std::vector<ArchiveProgress> progress;
    // Milliseconds since the Run was made, not since convert was called.
    std::vector<qint64> tickTimes;
    // A list rather than one value, so that an end reported twice shows as a size of 2.
    std::vector<ArchiveResult> outcomes;
};

using FakeCounter = int (*)();

}  // namespace

// QtTest runs each private slot as a test, except the special ones: initTestCase comes once before
// the others, cleanup after each test and each data row, and a slot ending in _data fills the
// table for the slot it is named after.
class NativeArchiveConverterTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // One entry of five bytes, which fixes the counters the real conversion must end with.
        fixtures::write_file(
            path("small.rar").toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        fixtures::RarArchive big;
        // Twelve parts of 2 MiB make 24 MiB, enough work that a cancel sent right after convert
        // finds the job far from done.
        for (unsigned i = 0; i < 12; ++i) {
            big.entries.push_back(fixtures::file_entry("part" + std::to_string(i),
                                                       fixtures::random_bytes(2 << 20, i)));
        }
        fixtures::write_file(path("big.rar").toStdString(), fixtures::write_rar5(big));
    }

    void aRealConversionEndsWithItsFinalCounters() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        // convert returns an optional refusal text, so the negation means the request was
        // accepted. It does not mean that the conversion will succeed; that is told by finished.
        QVERIFY(!converter.convert(path("small.rar"), path("fast.zip")));
        QVERIFY(converter.isRunning());
        QTRY_VERIFY(run.ended());
        QVERIFY(run.outcome().succeeded());
        // The fields are entries, bytes, declared entries and declared bytes: one file, the five
        // bytes of "alpha", and the same two numbers as totals.
        QCOMPARE(run.outcome().progress, (ArchiveProgress{1, 5, 1, 5}));
        // The last progress report must already carry the final counters, so that a display fed
        // only by progress does not stop short of the end.
        QCOMPARE(run.progress.back(), run.outcome().progress);
        QVERIFY(!converter.isRunning());
        QVERIFY(QFile::exists(path("fast.zip")));
    }

    // A job that ends before the first tick: one report, with the final counters. The test
    // holds the event loop until the job has returned, so no tick can come first.
    void aJobEndingBeforeTheFirstTickReportsOnce() {
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        // Earlier tests have run jobs in the same library, so the count is taken beforehand and
        // only its change is waited for.
        const int returned = fake<int (*)()>("fake_runs_returned")();
        QVERIFY(!converter.convert(QStringLiteral("at once"), QStringLiteral("out.zip")));
        // A plain loop in place of QTRY_, because QTRY_ would process events and could let a tick
        // through before the job has returned.
        while (fake<int (*)()>("fake_runs_returned")() == returned)
            QThread::yieldCurrentThread();
        QTRY_VERIFY(run.ended());
        QVERIFY(run.outcome().succeeded());
        // Compares the whole list, so an additional report would fail as surely as a wrong number.
        QCOMPARE(run.progress, (std::vector<ArchiveProgress>{{3, 42, 3, 42}}));
        QCOMPARE(run.outcome().progress, (ArchiveProgress{3, 42, 3, 42}));
    }

    // The counters are read every 120 ms while the job runs, however long the machine takes:
    // the job waits until the test lets it end.
    void aRunningJobIsReadEvery120Milliseconds() {
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        // Set before the job starts, so that the first tick already finds this test's numbers
        // rather than those left by an earlier one.
        fake<void (*)(std::uint64_t, std::uint64_t)>("fake_set_counters")(1, 100);
        QVERIFY(!converter.convert(QStringLiteral("held"), QStringLiteral("out.zip")));
        // Each value stays in place until a tick has reported it, so three different values need
        // three separate ticks. The totals are not named here and must therefore compare equal to
        // their defaults.
        for (const ArchiveProgress counters :
             {ArchiveProgress{1, 100}, ArchiveProgress{2, 700}, ArchiveProgress{9, 4000}}) {
            fake<void (*)(std::uint64_t, std::uint64_t)>("fake_set_counters")(
                std::uint64_t(counters.entries), std::uint64_t(counters.bytes));
            // The emptiness check comes first because back() on an empty vector is undefined while
            // no tick has arrived.
            QTRY_VERIFY(!run.progress.empty() && run.progress.back() == counters);
        }
        // All reports so far came from a job still held, so none of them can be the final one.
        QVERIFY(!run.ended());
        releaseHeldJobs();
        QTRY_VERIFY(run.ended());
        QVERIFY(run.outcome().succeeded());
        QCOMPARE(run.outcome().progress, (ArchiveProgress{9, 4000}));
        QCOMPARE(run.progress.back(), run.outcome().progress);

        // A timer never fires early: each tick at least a period after the one before.
        QVERIFY(run.progress.size() >= 4);
        // The bound is 100 and not 120, which leaves 20 ms of slack in how a tick is timed and
        // delivered. The clock started before convert, so the first tick can only look later,
        // never earlier.
        QVERIFY(run.tickTimes.front() >= 100);
        // The last report is left out: it comes with the end of the job, not with the timer, and
        // may follow a tick closely. With four reports, i takes the values 1 and 2.
        for (std::size_t i = 1; i + 1 < run.tickTimes.size(); ++i) {
            QVERIFY(run.tickTimes[i] - run.tickTimes[i - 1] >= 100);
            QVERIFY(run.progress[i].bytes >= run.progress[i - 1].bytes);
        }
    }

    // The totals the headers declare travel with the counters: unknown (0) until the job has
    // read them, then on every tick; a library without the two additions converts all the same,
    // its totals unknown.
    void theDeclaredTotalsComeWithTheCounters() {
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        const auto setCounters = fake<void (*)(std::uint64_t, std::uint64_t)>("fake_set_counters");
        const auto setTotals = fake<void (*)(std::uint64_t, std::uint64_t)>("fake_set_totals");
        // Zeroed before the job starts, so that numbers from an earlier test cannot pass for
        // counters this job has read.
        setCounters(0, 0);
        setTotals(0, 0);
        QVERIFY(!converter.convert(QStringLiteral("held"), QStringLiteral("out.zip")));
        QTRY_VERIFY(!run.progress.empty());
        QCOMPARE(run.progress.back(), (ArchiveProgress{0, 0, 0, 0}));
        // The two calls are separate, so a tick may fall between them and show the new totals with
        // the old counters. The wait below lets such a report pass and goes on until both have
        // arrived.
        setTotals(12, 4096);
        setCounters(3, 1024);
        QTRY_VERIFY(run.progress.back() == (ArchiveProgress{3, 1024, 12, 4096}));
        releaseHeldJobs();
        QTRY_VERIFY(run.ended());
        QCOMPARE(run.outcome().progress, (ArchiveProgress{3, 1024, 12, 4096}));
        // The fake keeps its totals after the job is gone, so they are put back to unknown for the
        // tests that follow.
        setTotals(0, 0);

        // Another library file, loaded without the calls for totals. Its job still counts 3
        // entries and 42 bytes, as the full fake does, but both totals stay 0.
        NativeArchiveConverter older(std::make_shared<NativeBindings>(
                                         QStringLiteral(FAKE_CORE_WITHOUT_TOTALS)),
                                     kMaxBytes, kMaxEntries);
        Run olderRun(older);
        QVERIFY(!older.convert(QStringLiteral("at once"), QStringLiteral("out.zip")));
        QTRY_VERIFY(olderRun.ended());
        QVERIFY(olderRun.outcome().succeeded());
        QCOMPARE(olderRun.outcome().progress, (ArchiveProgress{3, 42, 0, 0}));
    }

#if defined(Q_OS_LINUX)
    // The job runs below the screen's priority, and so does every thread it starts: the
    // compressing threads leave the window its frames when all cores are busy.
    void theJobRunsBelowTheScreensPriority() {
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(QStringLiteral("at once"), QStringLiteral("out.zip")));
        QTRY_VERIFY(run.ended());
        // On Linux each thread has its own nice value, so the priority is asked for by thread id;
        // the process id would name the main thread only.
        const int screen = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        // 19 is the weakest priority Linux knows. From 0 the job is expected at 10, from 12 at 19
        // and not 22.
        const int expected = std::min(screen + 10, 19);
        QCOMPARE(fake<int (*)()>("fake_run_nice")(), expected);
        // The worker is started by the job's thread and inherits its nice value, so the priority
        // has to be lowered before any worker is started.
        QCOMPARE(fake<int (*)()>("fake_worker_nice")(), expected);
        // The calling thread must keep its own priority: lowering it too would slow the very
        // window the rule is meant to protect.
        QCOMPARE(getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))), screen);
    }
#endif

    void cancelReachesAJobStillStarting() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(path("big.rar"), path("cancelled.zip")));
        // Sent with no turn of the event loop in between, so the request may come before the
        // worker has begun and must not be lost.
        converter.cancel();
        QTRY_VERIFY(run.ended());
        const ArchiveResult& result = run.outcome();
        QVERIFY(result.status.has_value());
        // Cancelling ends as a status of its own with the core's text, not as a missing status,
        // which stands for a job that never ran.
        QCOMPARE(qint64(*result.status), qint64(4));
        QCOMPARE(result.message, QStringLiteral("Conversion cancelled"));
        QVERIFY(!QFile::exists(path("cancelled.zip")));
    }

    void cancelWithoutAJobDoesNothing() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        converter.cancel();
        QVERIFY(!converter.isRunning());
    }

    // The refusal reaches the caller at once, and nothing of it arrives later: a caller that
    // took a later end for the refusal would end (and clean up after) the running job.
    void secondConvertWhileRunningIsRefusedAtOnce() {
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(QStringLiteral("held"), QStringLiteral("first.zip")));
        // Waits until the job is really inside the library, so the second convert meets a running
        // job and not one about to start.
        QTRY_COMPARE(fake<int (*)()>("fake_held_jobs")(), 1);
        QCOMPARE(converter.convert(QStringLiteral("second"), QStringLiteral("second.zip")),
                 std::optional(QStringLiteral("A conversion is already running.")));
        QCOMPARE(QString::fromUtf8(fake<const char* (*)()>("fake_last_input")()),
                 QStringLiteral("held"));  // no second job was made
        // Delivers whatever is queued right now. If the refusal had also been posted as an end, it
        // would show here as a false end of the held job.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!run.ended());
        QVERIFY(converter.isRunning());
        releaseHeldJobs();
        QTRY_VERIFY(run.ended());
        // Flushed once more after the real end, so that a second end still waiting in the queue
        // would be counted below.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(run.outcomes.size(), std::size_t(1));
        QVERIFY(run.outcome().succeeded());
        // Every job the fake made has been destroyed, the count being taken over the whole library
        // and not just this converter.
        QCOMPARE(fake<FakeCounter>("fake_live_jobs")(), 0);
    }

    void failedCreateLeavesTheConverterIdle() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        // An empty output path makes the creation of the job fail. convert still returns no
        // refusal: that is kept for a converter already busy, and this failure arrives through
        // finished.
        QVERIFY(!converter.convert(path("small.rar"), QString()));
        // Checked before the event loop turns: the converter is idle as soon as convert returns,
        // though the end is delivered later.
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(run.ended());
        const ArchiveResult& result = run.outcome();
        QVERIFY(result.status.has_value());
        QCOMPARE(result.logText(),
                 QStringLiteral("ArchiveException(1): Unable to create native job"));
        // The same converter is used again, so the failed creation must have left nothing behind
        // that blocks a new job.
        QVERIFY(!converter.convert(path("small.rar"), path("after-refusal.zip")));
        QTRY_VERIFY(run.outcomes.size() == 2);
        QVERIFY(run.outcomes[1].succeeded());
    }

    void limitsAndPathsReachTheLibraryUnchanged() {
        auto bindings = fakeCore();
        NativeArchiveConverter converter(bindings, kMaxBytes, kMaxEntries);
        Run run(converter);
        // Spaces, a backslash, Cyrillic letters and quotes: cleaning the path, quoting it or
        // passing it in a narrow local encoding would each change it.
        const QString odd = QStringLiteral("dir with space\\и юникод/\"quoted\".rar");
        QVERIFY(!converter.convert(odd, QStringLiteral("out.zip")));
        QTRY_VERIFY(run.ended());
        QCOMPARE(fake<std::uint64_t (*)()>("fake_last_max_bytes")(),
                 std::uint64_t(kMaxBytes));
        QCOMPARE(fake<std::uint64_t (*)()>("fake_last_max_entries")(),
                 std::uint64_t(kMaxEntries));
        QCOMPARE(QString::fromUtf8(fake<const char* (*)()>("fake_last_input")()), odd);
        QCOMPARE(fake<FakeCounter>("fake_live_jobs")(), 0);
    }

    void failedRunsEndWithTheirStatusAndText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("status 6") << "status:6" << qint64(6) << "fake failure";
        QTest::newRow("status 10") << "status:10" << qint64(10) << "fake failure";
        // The bytes FF and FE never occur in UTF-8. The expected text goes through Qt's own
        // decoder, so each damaged byte must come out as the replacement character while the rest
        // of the message survives.
        QTest::newRow("text not UTF-8")
            << "badtext" << qint64(7) << QString::fromUtf8("damaged \xff\xfe name");
    }

    void failedRunsEndWithTheirStatusAndText() {
        QFETCH(QString, input);
        QFETCH(qint64, code);
        QFETCH(QString, message);
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(input, QStringLiteral("out.zip")));
        QTRY_VERIFY(run.ended());
        const ArchiveResult& result = run.outcome();
        QVERIFY(result.status.has_value());
        QCOMPARE(qint64(*result.status), code);
        QCOMPARE(result.message, message);
        // A run that fails sends no progress at all, unlike a successful one, which reports its
        // final counters even when it ends before the first tick.
        QVERIFY(run.progress.empty());
        QCOMPARE(fake<FakeCounter>("fake_live_jobs")(), 0);
    }

    void missingLibraryOrExportIsAnErrorOfConvert_data() {
        QTest::addColumn<QString>("library");
        // A name inside the test's own fresh folder, where nothing of that name is ever written.
        QTest::newRow("no library") << dir_.filePath("no-such-library.so");
        QTest::newRow("no error export") << QStringLiteral(FAKE_CORE_WITHOUT_ERROR);
    }

    void missingLibraryOrExportIsAnErrorOfConvert() {
        QFETCH(QString, library);
        NativeArchiveConverter converter(std::make_shared<NativeBindings>(library), kMaxBytes,
                                         kMaxEntries);
        Run run(converter);
        // Accepted even though the library cannot be used: the caller learns of it from finished,
        // in the same way as of any other failure.
        QVERIFY(!converter.convert(QStringLiteral("status:0"), QStringLiteral("out.zip")));
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(run.ended());
        QVERIFY(!run.outcome().status.has_value());  // no job could run at all
        QVERIFY2(run.outcome().message.contains(QStringLiteral("conversion library")),
                 qPrintable(run.outcome().message));
        // Opens the row's own library, since the class's fake() helper asks FAKE_CORE only. The
        // row without a library cannot load and skips the count; the other must show that no job
        // was left alive.
        QLibrary fake(library);
        if (fake.load()) {
            QCOMPARE(reinterpret_cast<FakeCounter>(fake.resolve("fake_live_jobs"))(), 0);
        }
    }

    void destroyingTheConverterMidJobWaitsAndDestroysTheJob() {
        // Declared outside the block so that it outlives the converter, whose signal writes to it.
        bool finished = false;
        {
            NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
            connect(&converter, &NativeArchiveConverter::finished,
                    [&finished](const ArchiveResult&) { finished = true; });
            QVERIFY(!converter.convert(QStringLiteral("held"), QStringLiteral("out.zip")));
            QTRY_COMPARE(fake<int (*)()>("fake_held_jobs")(), 1);
            QVERIFY(converter.isRunning());
        }
        // No event has been processed since the block ended, so the destructor itself must have
        // stopped the held job and waited for it.
        QCOMPARE(fake<FakeCounter>("fake_held_jobs")(), 0);
        QCOMPARE(fake<FakeCounter>("fake_live_jobs")(), 0);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!finished);
    }

    // A failure to start is sent later; after a shutdown nothing arrives any more.
    void aShutDownDropsAnEndStillQueued() {
        NativeArchiveConverter converter(
            std::make_shared<NativeBindings>(dir_.filePath("no-such-library.so")), kMaxBytes,
            kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(QStringLiteral("status:0"), QStringLiteral("out.zip")));
        // Called before the event loop has turned, while the failure to start is still waiting to
        // be delivered.
        converter.shutDown();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!run.ended());
    }

    // The stopped job's worker has ended, but its end is still queued when the next job
    // starts: it must not finish or destroy the next one.
    void aStoppedJobsQueuedEndNeverTouchesTheNextJob() {
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(QStringLiteral("held"), QStringLiteral("stopped.zip")));
        QTRY_COMPARE(fake<int (*)()>("fake_held_jobs")(), 1);
        converter.shutDown();
        // No events are handled between the shutdown and this call, so whatever the stopped job
        // had queued is still there when the new one starts.
        QVERIFY(!converter.convert(QStringLiteral("next"), QStringLiteral("next.zip")));
        QTRY_VERIFY(run.ended());
        QVERIFY2(run.outcome().succeeded(), "the next job was ended by the stopped one's end");
        QCoreApplication::sendPostedEvents();
        QCOMPARE(run.outcomes.size(), std::size_t(1));  // the stopped job never ends
        QCOMPARE(fake<FakeCounter>("fake_live_jobs")(), 0);
    }

    // The job gets the passwords it is given, the archive's and the ZIP's each its own, and
    // no password where it gets none; what the archive hid is told with the end, a refusal's
    // too.
    void passwordsReachTheJob_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("password");  // null: none given
        QTest::addColumn<QString>("zipPassword");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<bool>("namesHidden");
        // A null string, which passwordsReachTheJob turns into a null pointer; an empty but
        // non-null string would be passed on as a password.
        const QString none;
        // The fake takes the part after the colon as the archive's password. With none given the
        // status is 5, with a wrong one 11, so a caller can tell the two apart.
        QTest::newRow("none given")
            << "locked:ключ" << none << none << qint64(5) << int(BRENMOOR_REFUSAL_NONE) << false;
        QTest::newRow("names hidden, none given")
            << "locked-names:ключ" << none << none << qint64(5)
            << int(BRENMOOR_REFUSAL_NAMES_HIDDEN) << true;
        QTest::newRow("wrong") << "locked:ключ"
                               << "клюв" << none << qint64(11) << int(BRENMOOR_REFUSAL_NONE)
                               << false;
        QTest::newRow("right, a plain ZIP")
            << "locked:ключ"
            << "ключ" << none << qint64(0) << int(BRENMOOR_REFUSAL_NONE) << false;
        QTest::newRow("right, names hidden, the ZIP protected")
            << "locked-names:ключ"
            << "ключ"
            << "ключ" << qint64(0) << int(BRENMOOR_REFUSAL_NONE) << true;
    }

    void passwordsReachTheJob() {
        QFETCH(QString, input);
        QFETCH(QString, password);
        QFETCH(QString, zipPassword);
        QFETCH(qint64, code);
        QFETCH(int, refusal);
        QFETCH(bool, namesHidden);
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        const PasswordText archivePassword(password);
        const PasswordText protection(zipPassword);
        // Each pointer is null exactly where the row gives no password. Both PasswordText objects
        // live on past the end of the run, so the pointers stay valid for as long as the job could
        // follow them.
        QVERIFY(!converter.convert(input, QStringLiteral("out.zip"),
                                   {password.isNull() ? nullptr : &archivePassword,
                                    zipPassword.isNull() ? nullptr : &protection}));
        QTRY_VERIFY(run.ended());
        QCOMPARE(qint64(run.outcome().status.value()), code);
        QCOMPARE(run.outcome().refusal, refusal);
        QCOMPARE(run.outcome().namesHidden, namesHidden);
        // The fake answers with an empty text when the job got no password, which is what a row
        // without one expects.
        QCOMPARE(QString::fromUtf8(fake<const char* (*)()>("fake_last_password")()),
                 password.isNull() ? QString("") : password);
        QCOMPARE(QString::fromUtf8(fake<const char* (*)()>("fake_last_zip_password")()),
                 zipPassword.isNull() ? QString("") : zipPassword);
        QCOMPARE(fake<FakeCounter>("fake_live_jobs")(), 0);
    }

    // A password the library will not take, or a library that takes none, ends the conversion
    // before it runs, the job destroyed; without a password that library converts as before.
    void aPasswordNotTakenEndsTheConversionUnrun_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        // One character over the limit. The letter x takes one byte in UTF-8, so the length is the
        // same counted in characters or in bytes.
        QTest::newRow("longer than the library takes")
            << QStringLiteral(FAKE_CORE) << BRENMOOR_MAX_PASSWORD + 1
            << "The conversion library refused a password";
        QTest::newRow("a library without passwords")
            << QStringLiteral(FAKE_CORE_WITHOUT_TOTALS) << 8
            << "The conversion library takes no passwords";
    }

    void aPasswordNotTakenEndsTheConversionUnrun() {
        QFETCH(QString, library);
        QFETCH(int, length);
        QFETCH(QString, message);
        NativeArchiveConverter converter(std::make_shared<NativeBindings>(library), kMaxBytes,
                                         kMaxEntries);
        Run run(converter);
        const PasswordText password(QString(length, u'x'));
        QVERIFY(!converter.convert(QStringLiteral("locked:x"), QStringLiteral("out.zip"),
                                   {&password, nullptr}));
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(run.ended());
        // No status, because the job never ran; the message comes from the converter's side and
        // not from a finished job.
        QVERIFY(!run.outcome().status.has_value());
        QCOMPARE(run.outcome().message, message);
        QLibrary fake(library);
        QVERIFY(fake.load());
        QCOMPARE(reinterpret_cast<FakeCounter>(fake.resolve("fake_live_jobs"))(), 0);
    }

    // The real core: an archive whose names are hidden is refused at once without its password
    // and says so; with the password it converts, still telling that the names were hidden.
    void theRealCoreTellsHiddenNames() {
        // Keys derived with 2^15 rounds, as RAR writes them.
        fixtures::RarArchive archive = fixtures::with_password(
            {fixtures::secret_file("тайна.txt", "hidden words")}, "пароль", 15);
        // Encrypts the headers as well as the contents, so that without the password not even the
        // file names can be read.
        archive.encrypted_headers = true;
        fixtures::write_file(path("names.rar").toStdString(), fixtures::write_rar5(archive));
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        QVERIFY(!converter.convert(path("names.rar"), path("names-none.zip")));
        QTRY_VERIFY(run.ended());
        QCOMPARE(qint64(run.outcome().status.value()), qint64(BRENMOOR_ENCRYPTED));
        QCOMPARE(run.outcome().refusal, int(BRENMOOR_REFUSAL_NAMES_HIDDEN));
        QVERIFY(run.outcome().namesHidden);
        const PasswordText password(QStringLiteral("пароль"));
        QVERIFY(!converter.convert(path("names.rar"), path("names.zip"), {&password, nullptr}));
        QTRY_VERIFY(run.outcomes.size() == 2);
        QVERIFY(run.outcomes[1].succeeded());
        QVERIFY(run.outcomes[1].namesHidden);
        QVERIFY(QFile::exists(path("names.zip")));
    }

    // Closes the switch that releaseHeldJobs opens. Left open, it would let the next "held" job
    // run straight through, and tests waiting for a held job would time out.
    void cleanup() { fake<void (*)(bool)>("fake_release")(false); }

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    static std::shared_ptr<NativeBindings> realCore() {
        return std::make_shared<NativeBindings>(QStringLiteral(REAL_CORE));
    }
    static std::shared_ptr<NativeBindings> fakeCore() {
        return std::make_shared<NativeBindings>(QStringLiteral(FAKE_CORE));
    }
    static void releaseHeldJobs() { fake<void (*)(bool)>("fake_release")(true); }
    template <typename Function>
    static Function fake(const char* name) {
        // Each Function type gets a static QLibrary of its own, but all name the same file and so
        // reach the same library state. The name must be an export and Function its exact
        // signature, for the cast checks neither.
        static QLibrary fake(QStringLiteral(FAKE_CORE));
        return reinterpret_cast<Function>(fake.resolve(name));
    }

    QTemporaryDir dir_;
};

// Makes a QCoreApplication, which supplies the event loop that timers and queued signals need,
// without asking for a display.
QTEST_GUILESS_MAIN(NativeArchiveConverterTest)
#include "native_archive_converter_test.moc"
