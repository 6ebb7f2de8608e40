#include "archive_core/native_archive_converter.h"

#include <stdexcept>
#include <utility>

#include "archive_core/archive_exception.h"
#include "core/include/brenmoor_core.h"

namespace brenmoor::archive_core {
namespace {

// What crosses to the worker: the job's address and nothing else.
struct NativeRun {
    quintptr address;
    std::int32_t call(NativeBindings& bindings) const {
        return bindings.run(reinterpret_cast<NativeJob*>(address));
    }
};

}  // namespace

NativeArchiveConverter::NativeArchiveConverter(std::shared_ptr<NativeBindings> bindings,
                                               qint64 maxBytes, qint64 maxEntries, QObject* parent)
    : QObject(parent),
      bindings_(std::move(bindings)),
      maxBytes_(maxBytes),
      maxEntries_(maxEntries) {}

NativeArchiveConverter::~NativeArchiveConverter() {
    shutDown();
}

void NativeArchiveConverter::shutDown() {
    if (activeJob_ == nullptr) return;
    bindings_->cancel(activeJob_);
    if (worker_) worker_->wait();
    release();
}

void NativeArchiveConverter::convert(const QString& inputPath, const QString& outputPath,
                                     ProgressCallback onProgress, FinishedCallback onFinished) {
    const auto fail = [&](std::exception_ptr error) { failLater(onFinished, error); };
    if (activeJob_ != nullptr) {
        fail(std::make_exception_ptr(std::logic_error("A conversion is already running.")));
        return;
    }
    NativeJob* job = nullptr;
    try {
        bindings_->resolveAll();
        job = bindings_->create(inputPath.toUtf8().constData(), outputPath.toUtf8().constData(),
                                static_cast<std::uint64_t>(maxBytes_),
                                static_cast<std::uint64_t>(maxEntries_));
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    if (job == nullptr) {
        fail(std::make_exception_ptr(
            ArchiveException(BRENMOOR_INVALID_JOB, QStringLiteral("Unable to create native job"))));
        return;
    }
    activeJob_ = job;
    onProgress_ = std::move(onProgress);
    onFinished_ = std::move(onFinished);

    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(kTickMilliseconds);
    connect(timer_.get(), &QTimer::timeout, this, [this] {
        if (activeJob_ != nullptr && onProgress_) onProgress_(readProgress());
    });
    timer_->start();

    auto status = std::make_shared<std::int32_t>(-1);
    const NativeRun native{reinterpret_cast<quintptr>(job)};
    worker_.reset(QThread::create(
        [bindings = bindings_, native, status] { *status = native.call(*bindings); }));
    // A stopped job's end may still be queued when the next job starts: only the job it
    // belongs to may be finished by it.
    const std::uint64_t serial = ++jobSerial_;
    connect(
        worker_.get(), &QThread::finished, this,
        [this, status, serial] {
            if (serial == jobSerial_ && activeJob_ != nullptr) finish(*status);
        },
        Qt::QueuedConnection);
    worker_->start();
    if (!worker_->isRunning() && !worker_->isFinished()) {
        // The job took the callback; it goes back to the caller with the failure.
        FinishedCallback finished = std::move(onFinished_);
        release();
        failLater(
            std::move(finished),
            std::make_exception_ptr(std::runtime_error("Cannot start the conversion worker")));
    }
}

void NativeArchiveConverter::failLater(FinishedCallback onFinished, std::exception_ptr error) {
    QMetaObject::invokeMethod(
        this,
        [onFinished = std::move(onFinished), error] {
            onFinished(ConversionOutcome{{}, error});
        },
        Qt::QueuedConnection);
}

void NativeArchiveConverter::cancel() {
    if (activeJob_ != nullptr) bindings_->cancel(activeJob_);
}

ArchiveProgress NativeArchiveConverter::readProgress() {
    ArchiveProgress progress;
    progress.entries = static_cast<qint64>(bindings_->entries(activeJob_));
    progress.bytes = static_cast<qint64>(bindings_->bytes(activeJob_));
    return progress;
}

void NativeArchiveConverter::finish(std::int32_t status) {
    if (timer_) timer_->stop();
    ConversionOutcome outcome;
    try {
        if (status != BRENMOOR_OK) {
            // Lenient decoding: the status must survive whatever bytes the text holds.
            throw ArchiveException(status, QString::fromUtf8(bindings_->error(activeJob_)));
        }
        outcome.progress = readProgress();
        if (onProgress_) onProgress_(outcome.progress);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    FinishedCallback onFinished = std::move(onFinished_);
    release();
    if (onFinished) onFinished(outcome);
}

void NativeArchiveConverter::release() {
    timer_.reset();
    if (worker_) {
        worker_->wait();
        worker_.reset();
    }
    NativeJob* job = std::exchange(activeJob_, nullptr);
    onProgress_ = nullptr;
    onFinished_ = nullptr;
    if (job != nullptr) bindings_->destroy(job);
}

}  // namespace brenmoor::archive_core
