// A conversion whose worker thread cannot start (no threads left) fails like any other job:
// the general conversion message, the workflow back in "ready", no crash.

#include <dlfcn.h>
#include <pthread.h>

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>

#include "tests/application/workflow_driver.h"
#include "tests/support/rar_writer.h"

namespace {

// Atomic because pthread_create may be called on any thread while the test sets this flag on its
// own.
std::atomic<bool> refuseThreads{false};

}  // namespace

// Replaces pthread_create for this whole test program; refuses new threads while asked to.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // RTLD_NEXT finds the definition after this one in the search order; calling pthread_create by
    // name here would recurse without end.
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    // pthread functions return their error code instead of setting errno; EAGAIN is the one for
    // exhausted thread resources.
    if (refuseThreads.load()) return EAGAIN;
    return real(thread, attributes, start, argument);
}

class WorkerStartFailureTest : public QObject {
    Q_OBJECT

  private slots:
    void aWorkerThatCannotStartIsAnOrdinaryFailure() {
        QTemporaryDir dir;
        const QString rar = dir.filePath(QStringLiteral("in.rar"));
        brenmoor::testing::write_file(rar.toStdString(),
                                      brenmoor::testing::write_rar5(brenmoor::testing::RarArchive{
                                          {brenmoor::testing::file_entry("a", "alpha")}}));
        // Declared after dir, so the driver is destroyed before the folder that holds its work
        // folders is deleted.
        WorkflowDriver driver(QStringLiteral(REAL_CORE), dir.path());
        QVERIFY(driver.choose({rar, QStringLiteral("in.rar"), 100}));

        // Parks the conversion just before it gets its work folder, so threads started earlier are
        // not refused.
        driver.gateway->holdWorkspace = true;
        driver.controller.convert();
        QVERIFY(QTest::qWaitFor([&] { return driver.gateway->workspaceHeld(); }));
        refuseThreads = true;
        // The held callback runs inside this call, not from the event loop, so the refusal covers
        // only what the controller does directly on receiving the folder.
        driver.gateway->releaseHeldWorkspace();
        refuseThreads = false;

        QTRY_COMPARE(driver.controller.phase(), WorkflowDriver::Phase::ready);
        QCOMPARE(driver.controller.errorMessage(),
                 QStringLiteral("Не удалось выполнить конвертацию. Проверьте свободное место и "
                                "доступ к файлу."));
        QVERIFY(driver.controller.workspacePath().isNull());
        QVERIFY(!driver.converter.isRunning());
        QVERIFY(driver.log.join(u'\n').contains(QStringLiteral("Convert archive: ")));

        // And the next conversion works.
        driver.gateway->holdWorkspace = false;
        // The archive is not chosen again: the failed attempt must have kept the selection.
        driver.controller.convert();
        QTRY_COMPARE(driver.controller.phase(), WorkflowDriver::Phase::readyToSave);
    }
};

QTEST_GUILESS_MAIN(WorkerStartFailureTest)
#include "worker_start_failure_test.moc"
