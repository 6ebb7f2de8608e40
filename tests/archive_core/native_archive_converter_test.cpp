#include <QElapsedTimer>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <vector>

#include "archive_core/archive_exception.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"
#include "tests/support/rar_writer.h"
#include "tests/support/test_data.h"

using namespace brenmoor::archive_core;
namespace fixtures = brenmoor::testing;

namespace {

constexpr qint64 kMaxBytes = BRENMOOR_STANDARD_MAX_BYTES;
constexpr qint64 kMaxEntries = BRENMOOR_STANDARD_MAX_ENTRIES;

// Everything one converter reports, in order, from the moment it is made.
struct Run {
    explicit Run(NativeArchiveConverter& converter) {
        clock.start();
        QObject::connect(&converter, &NativeArchiveConverter::progressed,
                         [this](const ArchiveProgress& p) {
                             progress.push_back(p);
                             tickTimes.push_back(clock.elapsed());
                         });
        QObject::connect(&converter, &NativeArchiveConverter::finished,
                         [this](const ConversionOutcome& o) { outcomes.push_back(o); });
    }
    bool ended() const { return !outcomes.empty(); }
    const ConversionOutcome& outcome() const { return outcomes.front(); }

    QElapsedTimer clock;
    std::vector<ArchiveProgress> progress;
    std::vector<qint64> tickTimes;
    std::vector<ConversionOutcome> outcomes;
};

using FakeCounter = int (*)();

}  // namespace

class NativeArchiveConverterTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixtures::write_file(
            path("small.rar").toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        fixtures::RarArchive big;
        for (unsigned i = 0; i < 12; ++i) {
            big.entries.push_back(fixtures::file_entry("part" + std::to_string(i),
                                                       fixtures::random_bytes(2 << 20, i)));
        }
        fixtures::write_file(path("big.rar").toStdString(), fixtures::write_rar5(big));
    }

    void fastJobReportsOnceWithTheFinalCounters() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(path("small.rar"), path("fast.zip"));
        QVERIFY(converter.isRunning());
        QTRY_VERIFY(run.ended());
        QVERIFY(run.outcome().succeeded());
        QCOMPARE(run.progress.size(), std::size_t(1));
        QCOMPARE(run.progress[0], (ArchiveProgress{1, 5}));
        QCOMPARE(run.outcome().progress, (ArchiveProgress{1, 5}));
        QVERIFY(!converter.isRunning());
        QVERIFY(QFile::exists(path("fast.zip")));
    }

    void slowJobTicksEvery120Milliseconds() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(path("big.rar"), path("slow.zip"));
        QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
        QVERIFY(run.outcome().succeeded());
        QVERIFY2(run.progress.size() >= 3, "a job of about a second should tick several times");
        QVERIFY(run.tickTimes.front() >= 100);
        for (std::size_t i = 1; i + 1 < run.tickTimes.size(); ++i) {
            QVERIFY(run.tickTimes[i] - run.tickTimes[i - 1] >= 100);
            QVERIFY(run.progress[i].bytes >= run.progress[i - 1].bytes);
        }
        QCOMPARE(run.progress.back(), run.outcome().progress);
        QCOMPARE(run.outcome().progress.bytes, qint64(24) << 20);
    }

    void cancelReachesAJobStillStarting() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(path("big.rar"), path("cancelled.zip"));
        converter.cancel();
        QTRY_VERIFY(run.ended());
        const std::optional<ArchiveException>& error = run.outcome().jobFailure;
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), qint64(4));
        QCOMPARE(error->message(), QStringLiteral("Conversion cancelled"));
        QVERIFY(!QFile::exists(path("cancelled.zip")));
    }

    void cancelWithoutAJobDoesNothing() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        converter.cancel();
        QVERIFY(!converter.isRunning());
    }

    void secondConvertWhileRunningIsRefused() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(path("big.rar"), path("first.zip"));
        converter.convert(path("small.rar"), path("second.zip"));
        QTRY_VERIFY(run.ended());
        // The refusal comes first, while the first job still runs.
        QCOMPARE(run.outcome().runFailure, QStringLiteral("A conversion is already running."));
        QVERIFY(!run.outcome().jobFailure);
        QVERIFY(converter.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(run.outcomes.size() == 2, 60000);
        QVERIFY(run.outcomes[1].succeeded());
        QVERIFY(QFile::exists(path("first.zip")));
        QVERIFY(!QFile::exists(path("second.zip")));
    }

    void failedCreateLeavesTheConverterIdle() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(path("small.rar"), QString());
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(run.ended());
        const std::optional<ArchiveException>& error = run.outcome().jobFailure;
        QVERIFY(error.has_value());
        QCOMPARE(error->toString(),
                 QStringLiteral("ArchiveException(1): Unable to create native job"));
        converter.convert(path("small.rar"), path("after-refusal.zip"));
        QTRY_VERIFY(run.outcomes.size() == 2);
        QVERIFY(run.outcomes[1].succeeded());
    }

    void limitsAndPathsReachTheLibraryUnchanged() {
        auto bindings = fakeCore();
        NativeArchiveConverter converter(bindings, kMaxBytes, kMaxEntries);
        Run run(converter);
        const QString odd = QStringLiteral("dir with space\\и юникод/\"quoted\".rar");
        converter.convert(odd, QStringLiteral("out.zip"));
        QTRY_VERIFY(run.ended());
        QCOMPARE(fakeSymbol<std::uint64_t (*)()>("fake_last_max_bytes")(),
                 std::uint64_t(kMaxBytes));
        QCOMPARE(fakeSymbol<std::uint64_t (*)()>("fake_last_max_entries")(),
                 std::uint64_t(kMaxEntries));
        QCOMPARE(QString::fromUtf8(fakeSymbol<const char* (*)()>("fake_last_input")()), odd);
        QCOMPARE(fakeSymbol<FakeCounter>("fake_live_jobs")(), 0);
    }

    void failedRunsBecomeArchiveExceptions_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("status 6") << "status:6" << qint64(6) << "fake failure";
        QTest::newRow("status 10") << "status:10" << qint64(10) << "fake failure";
        QTest::newRow("text not UTF-8")
            << "badtext" << qint64(7) << QString::fromUtf8("damaged \xff\xfe name");
    }

    void failedRunsBecomeArchiveExceptions() {
        QFETCH(QString, input);
        QFETCH(qint64, code);
        QFETCH(QString, message);
        NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(input, QStringLiteral("out.zip"));
        QTRY_VERIFY(run.ended());
        const std::optional<ArchiveException>& error = run.outcome().jobFailure;
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), code);
        QCOMPARE(error->message(), message);
        QVERIFY(run.progress.empty());
        QCOMPARE(fakeSymbol<FakeCounter>("fake_live_jobs")(), 0);
    }

    void missingLibraryOrExportIsAnErrorOfConvert_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("no library") << dir_.filePath("no-such-library.so");
        QTest::newRow("no error export") << QStringLiteral(FAKE_CORE_WITHOUT_ERROR);
    }

    void missingLibraryOrExportIsAnErrorOfConvert() {
        QFETCH(QString, library);
        NativeArchiveConverter converter(std::make_shared<NativeBindings>(library), kMaxBytes,
                                         kMaxEntries);
        Run run(converter);
        converter.convert(QStringLiteral("status:0"), QStringLiteral("out.zip"));
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(run.ended());
        QVERIFY(!run.outcome().jobFailure);
        QVERIFY(run.outcome().runFailure.has_value());
        QVERIFY2(run.outcome().runFailure->contains(QStringLiteral("conversion library")),
                 qPrintable(*run.outcome().runFailure));
        QLibrary fake(library);
        if (fake.load()) {
            QCOMPARE(reinterpret_cast<FakeCounter>(fake.resolve("fake_live_jobs"))(), 0);
        }
    }

    void destroyingTheConverterMidJobWaitsAndDestroysTheJob() {
        bool finished = false;
        {
            NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
            connect(&converter, &NativeArchiveConverter::finished,
                    [&finished](const ConversionOutcome&) { finished = true; });
            converter.convert(QStringLiteral("slow"), QStringLiteral("out.zip"));
            QVERIFY(converter.isRunning());
        }
        QCOMPARE(fakeSymbol<FakeCounter>("fake_live_jobs")(), 0);
        QTest::qWait(50);
        QVERIFY(!finished);
    }

    // A refusal is sent later; after a shutdown nothing arrives any more.
    void aShutDownDropsAnEndStillQueued() {
        NativeArchiveConverter converter(
            std::make_shared<NativeBindings>(dir_.filePath("no-such-library.so")), kMaxBytes,
            kMaxEntries);
        Run run(converter);
        converter.convert(QStringLiteral("status:0"), QStringLiteral("out.zip"));
        converter.shutDown();
        QTest::qWait(50);
        QVERIFY(!run.ended());
    }

    // The stopped job's worker has ended, but its end is still queued when the next job
    // starts: it must not finish or destroy the next one.
    void aStoppedJobsQueuedEndNeverTouchesTheNextJob() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run(converter);
        converter.convert(path("big.rar"), path("stopped.zip"));
        QTRY_VERIFY(!run.progress.empty() && run.progress.back().bytes > 0);
        converter.shutDown();
        converter.convert(path("small.rar"), path("next.zip"));
        QTRY_VERIFY(run.ended());
        QVERIFY2(run.outcome().succeeded(), "the next job was ended by the stopped one's end");
        QTest::qWait(50);
        QCOMPARE(run.outcomes.size(), std::size_t(1));  // the stopped job never ends
        QVERIFY(QFile::exists(path("next.zip")));
    }

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    static std::shared_ptr<NativeBindings> realCore() {
        return std::make_shared<NativeBindings>(QStringLiteral(REAL_CORE));
    }
    static std::shared_ptr<NativeBindings> fakeCore() {
        return std::make_shared<NativeBindings>(QStringLiteral(FAKE_CORE));
    }
    template <typename Function>
    static Function fakeSymbol(const char* name) {
        static QLibrary fake(QStringLiteral(FAKE_CORE));
        return reinterpret_cast<Function>(fake.resolve(name));
    }

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(NativeArchiveConverterTest)
#include "native_archive_converter_test.moc"
