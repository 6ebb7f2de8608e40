#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

#include "archive_core/archive_progress.h"
#include "archive_core/native_bindings.h"

namespace brenmoor::archive_core {

// How a conversion ended: the final counters, or the error it failed with (an
// ArchiveException, a BindingError, or a state error as std::logic_error).
struct ConversionOutcome {
    ArchiveProgress progress;
    std::exception_ptr error;
};

// Runs one native conversion job at a time on a one-shot worker thread, polls its counters
// every 120 ms on the UI thread and destroys every job it made exactly once.
class NativeArchiveConverter : public QObject {
    Q_OBJECT

  public:
    using ProgressCallback = std::function<void(const ArchiveProgress&)>;
    using FinishedCallback = std::function<void(const ConversionOutcome&)>;

    NativeArchiveConverter(std::shared_ptr<NativeBindings> bindings, qint64 maxBytes,
                           qint64 maxEntries, QObject* parent = nullptr);
    // Cancels a running job, waits for its worker and destroys the job.
    ~NativeArchiveConverter() override;

    // Starts converting; `onFinished` is always called exactly once, later, on this thread,
    // except when the converter is destroyed first.
    void convert(const QString& inputPath, const QString& outputPath, ProgressCallback onProgress,
                 FinishedCallback onFinished);
    void cancel();
    bool isRunning() const { return activeJob_ != nullptr; }

    // For quitting: cancels a running job, waits for its worker and destroys the job; its
    // callbacks are not called any more.
    void shutDown();

    static constexpr int kTickMilliseconds = 120;

  private:
    void finish(std::int32_t status);
    void failLater(FinishedCallback onFinished, std::exception_ptr error);
    ArchiveProgress readProgress();
    void release();

    std::shared_ptr<NativeBindings> bindings_;
    const qint64 maxBytes_;
    const qint64 maxEntries_;
    NativeJob* activeJob_ = nullptr;
    std::uint64_t jobSerial_ = 0;  // of the latest job started
    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<QThread> worker_;
    ProgressCallback onProgress_;
    FinishedCallback onFinished_;
};

}  // namespace brenmoor::archive_core
