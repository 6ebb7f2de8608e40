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

struct Run {
    std::vector<ArchiveProgress> progress;
    std::vector<qint64> tickTimes;
    std::optional<ConversionOutcome> outcome;
};

// Starts a conversion whose callbacks record into `run`.
void start(NativeArchiveConverter& converter, const QString& in, const QString& out, Run& run) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    converter.convert(
        in, out,
        [&run, clock](const ArchiveProgress& p) {
            run.progress.push_back(p);
            run.tickTimes.push_back(clock->elapsed());
        },
        [&run](const ConversionOutcome& o) { run.outcome = o; });
}

template <typename E>
std::optional<E> errorOf(const ConversionOutcome& outcome) {
    try {
        if (outcome.error) std::rethrow_exception(outcome.error);
    } catch (const E& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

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
        Run run;
        start(converter, path("small.rar"), path("fast.zip"), run);
        QVERIFY(converter.isRunning());
        QTRY_VERIFY(run.outcome.has_value());
        QVERIFY(!run.outcome->error);
        QCOMPARE(run.progress.size(), std::size_t(1));
        QCOMPARE(run.progress[0], (ArchiveProgress{1, 5}));
        QCOMPARE(run.outcome->progress, (ArchiveProgress{1, 5}));
        QVERIFY(!converter.isRunning());
        QVERIFY(QFile::exists(path("fast.zip")));
    }

    void slowJobTicksEvery120Milliseconds() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run;
        start(converter, path("big.rar"), path("slow.zip"), run);
        QTRY_VERIFY_WITH_TIMEOUT(run.outcome.has_value(), 60000);
        QVERIFY(!run.outcome->error);
        QVERIFY2(run.progress.size() >= 3, "a job of about a second should tick several times");
        QVERIFY(run.tickTimes.front() >= 100);
        for (std::size_t i = 1; i + 1 < run.tickTimes.size(); ++i) {
            QVERIFY(run.tickTimes[i] - run.tickTimes[i - 1] >= 100);
            QVERIFY(run.progress[i].bytes >= run.progress[i - 1].bytes);
        }
        QCOMPARE(run.progress.back(), run.outcome->progress);
        QCOMPARE(run.outcome->progress.bytes, qint64(24) << 20);
    }

    void cancelReachesAJobStillStarting() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run run;
        start(converter, path("big.rar"), path("cancelled.zip"), run);
        converter.cancel();
        QTRY_VERIFY(run.outcome.has_value());
        const auto error = errorOf<ArchiveException>(*run.outcome);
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
        Run first;
        Run second;
        start(converter, path("big.rar"), path("first.zip"), first);
        start(converter, path("small.rar"), path("second.zip"), second);
        QTRY_VERIFY(second.outcome.has_value());
        const auto error = errorOf<std::logic_error>(*second.outcome);
        QVERIFY(error.has_value());
        QCOMPARE(QString::fromUtf8(error->what()),
                 QStringLiteral("A conversion is already running."));
        QVERIFY(converter.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(first.outcome.has_value(), 60000);
        QVERIFY(!first.outcome->error);
    }

    void failedCreateLeavesTheConverterIdle() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run refused;
        start(converter, path("small.rar"), QString(), refused);
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(refused.outcome.has_value());
        const auto error = errorOf<ArchiveException>(*refused.outcome);
        QVERIFY(error.has_value());
        QCOMPARE(error->toString(),
                 QStringLiteral("ArchiveException(1): Unable to create native job"));
        Run next;
        start(converter, path("small.rar"), path("after-refusal.zip"), next);
        QTRY_VERIFY(next.outcome.has_value());
        QVERIFY(!next.outcome->error);
    }

    void limitsAndPathsReachTheLibraryUnchanged() {
        auto bindings = fakeCore();
        NativeArchiveConverter converter(bindings, kMaxBytes, kMaxEntries);
        Run run;
        const QString odd = QStringLiteral("dir with space\\и юникод/\"quoted\".rar");
        start(converter, odd, QStringLiteral("out.zip"), run);
        QTRY_VERIFY(run.outcome.has_value());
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
        Run run;
        start(converter, input, QStringLiteral("out.zip"), run);
        QTRY_VERIFY(run.outcome.has_value());
        const auto error = errorOf<ArchiveException>(*run.outcome);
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
        Run run;
        start(converter, QStringLiteral("status:0"), QStringLiteral("out.zip"), run);
        QVERIFY(!converter.isRunning());
        QTRY_VERIFY(run.outcome.has_value());
        QVERIFY(errorOf<BindingError>(*run.outcome).has_value());
        QLibrary fake(library);
        if (fake.load()) {
            QCOMPARE(reinterpret_cast<FakeCounter>(fake.resolve("fake_live_jobs"))(), 0);
        }
    }

    void destroyingTheConverterMidJobWaitsAndDestroysTheJob() {
        bool finished = false;
        {
            NativeArchiveConverter converter(fakeCore(), kMaxBytes, kMaxEntries);
            converter.convert(QStringLiteral("slow"), QStringLiteral("out.zip"), nullptr,
                              [&finished](const ConversionOutcome&) { finished = true; });
            QVERIFY(converter.isRunning());
        }
        QCOMPARE(fakeSymbol<FakeCounter>("fake_live_jobs")(), 0);
        QTest::qWait(50);
        QVERIFY(!finished);
    }

    // The stopped job's worker has ended, but its end is still queued when the next job
    // starts: it must not finish or destroy the next one.
    void aStoppedJobsQueuedEndNeverTouchesTheNextJob() {
        NativeArchiveConverter converter(realCore(), kMaxBytes, kMaxEntries);
        Run first;
        start(converter, path("big.rar"), path("stopped.zip"), first);
        QTRY_VERIFY(!first.progress.empty() && first.progress.back().bytes > 0);
        converter.shutDown();
        Run second;
        start(converter, path("small.rar"), path("next.zip"), second);
        QTRY_VERIFY(second.outcome.has_value());
        QVERIFY2(!second.outcome->error, "the next job was ended by the stopped one's end");
        QVERIFY(!first.outcome.has_value());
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
