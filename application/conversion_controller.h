#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "archive_core/archive_progress.h"
#include "domain/diagnostic_log.h"
#include "domain/file_gateway.h"
#include "domain/workflow_error.h"

namespace brenmoor::archive_core {
class NativeArchiveConverter;
struct ArchiveResult;
}  // namespace brenmoor::archive_core

namespace brenmoor::application {

// The workflow the screen shows: choose a RAR, convert it in a private work folder, cancel,
// save the ZIP, show its folder. Read-only properties, five actions, one change signal.
class ConversionController : public QObject {
    Q_OBJECT
    Q_PROPERTY(ConversionPhase phase READ phase NOTIFY changed)
    Q_PROPERTY(QVariant archive READ archiveValue NOTIFY changed)
    Q_PROPERTY(brenmoor::archive_core::ArchiveProgress progress READ progress NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY changed)
    Q_PROPERTY(QString workspacePath READ workspacePath NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString outputName READ outputName NOTIFY changed)
    Q_PROPERTY(QString savedName READ savedName NOTIFY changed)

  public:
    enum class ConversionPhase { idle, ready, converting, cancelling, readyToSave, saving, done };
    Q_ENUM(ConversionPhase)
    // How a piece of work the person may have waited for ended; a stop they asked for is none.
    enum class WorkEnd { converted, conversionFailed, saved, saveFailed };
    Q_ENUM(WorkEnd)

    using LogSink = domain::LogSink;

    // The converter and gateway live as long as the controller. `log` receives the diagnostic
    // lines; by default they go to standard output.
    ConversionController(archive_core::NativeArchiveConverter& converter,
                         std::shared_ptr<domain::FileGateway> gateway, LogSink log = {},
                         QObject* parent = nullptr);

    ConversionPhase phase() const { return phase_; }
    const std::optional<domain::SelectedArchive>& archive() const { return archive_; }
    QVariant archiveValue() const;
    archive_core::ArchiveProgress progress() const { return progress_; }
    QString errorMessage() const { return errorMessage_; }  // null when there is none
    QString savedPath() const { return savedPath_; }
    QString workspacePath() const { return workspacePath_; }
    // How far the running save has copied; none while none copies (its dialog is open).
    std::optional<domain::SaveProgress> saveProgress() const { return saveProgress_; }
    // What the phase means, each fact said once (a new phase is one row of the table in the
    // .cpp); the guards of the actions and everything the screen derives use these.
    // Choosing, a job or a save is under way: every action but cancel and revealResult waits.
    bool busy() const;
    // A job runs (converting, or cancelling and winding down).
    bool isWorking() const;
    // A job runs that has not been asked to stop.
    bool isConverting() const;
    // What cancel() would stop now: a conversion, or a save that copies.
    bool canCancel() const;
    // The save dialog is open or the export runs.
    bool isSaving() const;
    // The ZIP was saved; savedPath tells where.
    bool isSaved() const;
    // A converted ZIP exists: waiting in the work folder, being saved, or saved.
    bool hasResult() const;
    // What convert() and save() would act on now.
    bool canConvert() const;
    bool canSave() const;
    // A converted ZIP waits that was not saved: choosing another archive or closing the window
    // would give it up, so the person is asked first.
    bool hasUnsavedResult() const;
    QString outputName() const;
    QString savedName() const;

    Q_INVOKABLE void chooseArchive();
    // As chooseArchive(), with the file given instead of asked for (the command line, a drop).
    Q_INVOKABLE void chooseArchiveAt(const QString& path);
    Q_INVOKABLE void convert();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void save();
    Q_INVOKABLE void revealResult();

    static QString phaseText(ConversionPhase phase);

    // Before the window closes: `done` gets whether it may, at once where no converted ZIP would
    // be lost, else once the person has answered whether to give it up.
    void confirmClosing(std::function<void(bool mayClose)> done);

    // For quitting (called on the application's aboutToQuit): stops a running conversion, waits for
    // it and for the gateway's pending work, and removes the work folder, whose ZIP nobody can save
    // now.
    void shutDown();

  signals:
    void changed();
    // After the change that ends a conversion or a save, but not one the person stopped.
    void workEnded(brenmoor::application::ConversionController::WorkEnd end);

  private:
    void notify() { emit changed(); }
    void cleanWorkspace();
    domain::FileGateway::Done<domain::SelectedArchive> choosingDone();
    // `chosen` replaces the archive, where no ZIP waits unsaved or the person gives it up.
    void choiceMade(domain::SelectedArchive chosen);
    void archiveChosen(domain::SelectedArchive chosen);
    void finishChoosing(const domain::FileGateway::Failure& failure);
    void jobProgressed(const archive_core::ArchiveProgress& progress);
    void conversionEnded(const archive_core::ArchiveResult& result);
    void conversionSucceeded();
    void saveEnded(const std::optional<QString>& destination,
                   const domain::FileGateway::Failure& failure);
    // Back to ready without the work folder; `message` is shown (null: nothing), `logLine` logged.
    void conversionFailed(const QString& message, const QString& logLine);
    // A job's file error: the file sentence, or where the temporary folder's disk ran full.
    void failedWritingOrReading(const archive_core::ArchiveResult& result);
    QString resultPath() const;
    // Whether a completion of work started at `generation` may still act.
    bool current(std::uint64_t generation) const { return generation == generation_; }

    archive_core::NativeArchiveConverter& converter_;
    std::shared_ptr<domain::FileGateway> gateway_;
    LogSink log_;
    ConversionPhase phase_ = ConversionPhase::idle;
    std::optional<domain::SelectedArchive> archive_;
    archive_core::ArchiveProgress progress_;
    QString errorMessage_;
    QString savedPath_;
    QString workspacePath_;
    bool choosing_ = false;
    std::optional<domain::SaveProgress> saveProgress_;  // of the save that copies now
    bool saveStopAsked_ = false;
    std::uint64_t generation_ = 0;  // advanced by shutDown()
};

}  // namespace brenmoor::application
