#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include "archive_core/archive_progress.h"
#include "archive_core/archive_result.h"
#include "archive_core/native_bindings.h"
#include "archive_core/password_text.h"

namespace brenmoor::archive_core {

// Runs one native conversion job at a time on a one-shot worker thread, polls its counters
// every 120 ms on the UI thread and destroys every job it made exactly once.
class NativeArchiveConverter : public QObject {
    Q_OBJECT

  public:
    NativeArchiveConverter(std::shared_ptr<NativeBindings> bindings, std::uint64_t maxBytes,
                           std::uint64_t maxEntries, QObject* parent = nullptr);
    // Cancels a running job, waits for its worker and destroys the job.
    ~NativeArchiveConverter() override;

    // Starts converting; finished() follows exactly once, later, on this thread, unless the
    // converter is shut down first. While a job runs it starts nothing and answers at once
    // with the refusal, "A conversion is already running."; finished() then stays the running
    // job's own. The job copies the passwords before this returns, so the caller may let go of
    // them then; a library that does not take them ends the conversion unrun.
    [[nodiscard]] std::optional<QString> convert(const QString& inputPath,
                                                 const QString& outputPath,
                                                 const JobPasswords& passwords = {});
    void cancel();
    bool isRunning() const { return job_ != nullptr; }

    // For quitting: cancels a running job, waits for its worker and destroys the job; it
    // sends nothing more.
    void shutDown();

    static constexpr int kTickMilliseconds = 120;

  signals:
    void progressed(const brenmoor::archive_core::ArchiveProgress& progress);
    void finished(const brenmoor::archive_core::ArchiveResult& result);

  private:
    // Owns a job from brenmoor_create to brenmoor_destroy.
    struct JobDestroyer {
        NativeBindings* bindings = nullptr;
        void operator()(NativeJob* job) const { bindings->destroy(job); }
    };
    using JobHandle = std::unique_ptr<NativeJob, JobDestroyer>;

    // Gives the new job its passwords; why it could not, or none.
    std::optional<QString> givePasswords(const JobPasswords& passwords);
    void finish(std::int32_t status);
    void finishLater(ArchiveResult result);
    ArchiveProgress readProgress() const;
    void release();

    std::shared_ptr<NativeBindings> bindings_;
    const std::uint64_t maxBytes_;
    const std::uint64_t maxEntries_;
    JobHandle job_;
    std::uint64_t jobSerial_ = 0;  // of the latest job started
    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<QThread> worker_;
};

}  // namespace brenmoor::archive_core
