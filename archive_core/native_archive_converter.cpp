/*
 * Turns a convert() call into a native job that runs on a thread of its own and reports back
 * through finished(). While job_ is set the converter counts as busy: the timer reads the job's
 * counters, cancel() passes the request on, and finish() collects the outcome once the worker is
 * done. Both ways of reporting an end go through the event queue with the jobSerial_ they were
 * made under, so an end from earlier work is dropped. A job is destroyed only after its worker has
 * been waited for.
 */
#include "archive_core/native_archive_converter.h"

#include <utility>

#include "archive_core/worker_priority.h"
#include "core/include/brenmoor_core.h"

namespace brenmoor::archive_core {

// The deleter in job_ borrows a raw pointer from bindings_. Member order makes that valid:
// bindings_ is declared first, so it is set before job_ and destroyed after it.
NativeArchiveConverter::NativeArchiveConverter(std::shared_ptr<NativeBindings> bindings,
                                               std::uint64_t maxBytes, std::uint64_t maxEntries,
                                               QObject* parent)
    : QObject(parent),
      bindings_(std::move(bindings)),
      maxBytes_(maxBytes),
      maxEntries_(maxEntries),
      job_(nullptr, JobDestroyer{bindings_.get()}) {}

NativeArchiveConverter::~NativeArchiveConverter() {
    shutDown();
}

void NativeArchiveConverter::shutDown() {
    ++jobSerial_;  // ends queued for earlier work are dropped
    if (!job_) return;
    // Cancelling comes before waiting, as the wait lasts until the run returns and blocks this
    // thread meanwhile.
    bindings_->cancel(job_.get());
    if (worker_) worker_->wait();
    release();
}

std::optional<QString> NativeArchiveConverter::convert(const QString& inputPath,
                                                       const QString& outputPath,
                                                       const JobPasswords& passwords) {
    if (job_) return QStringLiteral("A conversion is already running.");
    if (const std::optional<QString> problem = bindings_->load()) {
        finishLater({std::nullopt, *problem, {}});
        return std::nullopt;
    }
    job_.reset(bindings_->create(inputPath.toUtf8().constData(), outputPath.toUtf8().constData(),
                                 maxBytes_, maxEntries_));
    if (!job_) {
        finishLater({BRENMOOR_INVALID_JOB, QStringLiteral("Unable to create native job"), {}});
        return std::nullopt;
    }
    // Passwords go in before the worker exists, so no run can start without them. On a problem
    // release() has only the job to destroy.
    if (const std::optional<QString> problem = givePasswords(passwords)) {
        release();
        finishLater({std::nullopt, *problem, {}});
        return std::nullopt;
    }

    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(kTickMilliseconds);
    connect(timer_.get(), &QTimer::timeout, this, [this] {
        if (job_) emit progressed(readProgress());
    });
    timer_->start();

    // The worker gets the job and nothing else; the status comes back through the queue.
    auto status = std::make_shared<std::int32_t>(BRENMOOR_INVALID_JOB);
    // A raw pointer, because job_ stays the owner; release() waits for the worker before
    // destroying the job, so the pointer outlives its use.
    NativeJob* const job = job_.get();
    worker_.reset(
        QThread::create([bindings = bindings_, job, status] {
            lowerThisThreadsPriority();  // the core's compressing threads inherit it
            *status = bindings->run(job);
        }));
    // A stopped job's end may still be queued when the next job starts or after a shutdown:
    // only the job it belongs to may be finished by it.
    const std::uint64_t serial = ++jobSerial_;
    // For example, the first job gets serial 1 and shutDown() raises jobSerial_ to 2, so that
    // job's queued end no longer matches and is dropped.
    connect(
        worker_.get(), &QThread::finished, this,
        [this, status, serial] {
            if (serial == jobSerial_ && job_) finish(*status);
        },
        Qt::QueuedConnection);
    worker_->start();
    // A worker that has already run through counts as finished, so only a thread that never
    // started gets here. No finish() will come for it, so the job is released and its end queued
    // by hand.
    if (!worker_->isRunning() && !worker_->isFinished()) {
        release();
        finishLater({std::nullopt, QStringLiteral("Cannot start the conversion worker"), {}});
    }
    return std::nullopt;
}

// Both passwords take the same path, told apart by the setter passed in. A null or empty password
// is skipped without asking the library, and a problem with the archive's password leaves the
// ZIP's unset.
std::optional<QString> NativeArchiveConverter::givePasswords(const JobPasswords& passwords) {
    using Setter = std::optional<std::int32_t> (NativeBindings::*)(NativeJob*, const char*) const;
    const auto give = [this](const PasswordText* password, Setter set) -> std::optional<QString> {
        if (password == nullptr || password->isEmpty()) return std::nullopt;
        const std::optional<std::int32_t> taken = password->withUtf8(
            [&](const char* utf8) { return (bindings_.get()->*set)(job_.get(), utf8); });
        if (!taken) return QStringLiteral("The conversion library takes no passwords");
        if (*taken != BRENMOOR_OK)
            return QStringLiteral("The conversion library refused a password");
        return std::nullopt;
    };
    if (auto problem = give(passwords.archive, &NativeBindings::setPassword)) return problem;
    return give(passwords.zip, &NativeBindings::setZipPassword);
}

// Queued, so that finished() arrives after convert() has returned to its caller. The serial is
// taken now and compared on delivery.
void NativeArchiveConverter::finishLater(ArchiveResult result) {
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result), serial = jobSerial_] {
            if (serial == jobSerial_) emit finished(result);
        },
        Qt::QueuedConnection);
}

// Only passes the request on: the job stays, and isRunning() stays true, until the run has
// returned and finish() has released it.
void NativeArchiveConverter::cancel() {
    if (job_) bindings_->cancel(job_.get());
}

// Needs a job. The four counters are read by separate calls, so a running job may move on between
// them.
ArchiveProgress NativeArchiveConverter::readProgress() const {
    ArchiveProgress progress;
    progress.entries = static_cast<qint64>(bindings_->entries(job_.get()));
    progress.bytes = static_cast<qint64>(bindings_->bytes(job_.get()));
    progress.totalEntries = static_cast<qint64>(bindings_->totalEntries(job_.get()));
    progress.totalBytes = static_cast<qint64>(bindings_->totalBytes(job_.get()));
    return progress;
}

void NativeArchiveConverter::finish(std::int32_t status) {
    if (timer_) timer_->stop();
    // GCC and Clang keep any int in a C enum: a status a newer library added stays its number.
    ArchiveResult result{static_cast<brenmoor_status>(status), {}, readProgress()};
    result.namesHidden = bindings_->namesHidden(job_.get());
    if (result.succeeded()) {
        // The timer may have missed the last counts, so the final ones are sent once more before
        // the end.
        emit progressed(result.progress);
    } else {
        // Lenient decoding: the status must survive whatever bytes the text holds. The
        // counters say how far it got, for telling a full disk.
        result.message = QString::fromUtf8(bindings_->error(job_.get()));
        result.refusal = bindings_->refusal(job_.get());
        result.refusalVolume = QString::fromUtf8(bindings_->refusalVolume(job_.get()));
    }
    // Everything has been copied out of the job by now, since its texts are read through it.
    // Releasing before the signal lets a slot of finished() call convert() again at once.
    release();
    emit finished(result);
}

void NativeArchiveConverter::release() {
    timer_.reset();
    if (worker_) {
        worker_->wait();
        worker_.reset();
    }
    job_.reset();
}

}  // namespace brenmoor::archive_core
