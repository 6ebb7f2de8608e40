#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "archive_core/archive_progress.h"
#include "archive_core/password_text.h"
#include "domain/diagnostic_log.h"
#include "domain/file_gateway.h"
#include "domain/workflow_error.h"

namespace brenmoor::archive_core {
class NativeArchiveConverter;
struct ArchiveResult;
}  // namespace brenmoor::archive_core

namespace brenmoor::application {

// The workflow the screen shows: choose a RAR, convert it in a private work folder, cancel,
// save the ZIP, show its folder; for a protected archive, ask its password and whether the ZIP
// keeps it. Read-only properties, the actions, one change signal. Everything here runs on the
// UI thread: no field is shared with another thread, so none takes a lock.
//
// The password step is a phase of its own, awaitingPassword, not a state of ready: it has its
// own actions (a password converts, Escape goes back) and words, ready's Enter would start a
// conversion that can only be refused again, and every fact the phase table tells (not busy,
// nothing to convert without a password, cancel leaves it) follows from its row. The step is
// entered when a job without a password answers that one is needed, is kept while passwords
// are refused, and is left by a conversion's start (converting), Escape (back to where it came
// from), or another archive. It comes from ready, or from a result whose ZIP's protection the
// person wants changed: that ZIP is kept aside (not shown, not saved) until the new one exists,
// and Escape, a cancel or a failure brings it back.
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
    enum class ConversionPhase {
        idle,
        ready,
        awaitingPassword,
        converting,
        cancelling,
        readyToSave,
        saving,
        done
    };
    Q_ENUM(ConversionPhase)
    // How a piece of work the person may have waited for ended; a stop they asked for is none.
    // passwordAsked: the archive needs a password, or the one given did not open it.
    enum class WorkEnd { converted, conversionFailed, passwordAsked, saved, saveFailed };
    Q_ENUM(WorkEnd)
    // What protects the converted ZIP: nothing to tell (the archive had no password), nothing
    // by the person's choice, or the archive's password (WinZip AES-256).
    enum class ZipProtection { none, plain, password };
    Q_ENUM(ZipProtection)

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
    // A converted ZIP waits that was not saved, shown or kept aside while its protection is being
    // changed: choosing another archive or closing the window would give it up, so the person
    // is asked first.
    bool hasUnsavedResult() const;
    // The password step: what it asks (the archive is protected; where its names are hidden
    // too, that), and after a refused password why it was refused (null before), with the
    // count of refusals so far in this step.
    bool isAskingPassword() const;
    QString passwordQuestion() const { return passwordQuestion_; }
    QString passwordRefusal() const { return passwordRefusal_; }
    int passwordRefusals() const { return passwordRefusals_; }
    // Whether the next conversion with a password protects the ZIP with it; on until the person
    // turns it off, again for each archive chosen.
    bool protectZip() const { return protectZip_; }
    // What protects the converted ZIP there is now; none without one.
    ZipProtection zipProtection() const { return zipProtection_; }
    // The archive hid its names (and sizes) behind the password: the ZIP cannot.
    bool namesHidden() const { return namesHidden_; }
    // The converted ZIP's protection can be changed, by converting again.
    bool canChangeProtection() const;
    // Whether it holds a password now: only from the password's submission until its job has
    // taken it.
    bool holdsPassword() const { return !password_.isEmpty(); }
    QString outputName() const;
    QString savedName() const;

    Q_INVOKABLE void chooseArchive();
    // As chooseArchive(), with the file given instead of asked for (the command line, a drop).
    Q_INVOKABLE void chooseArchiveAt(const QString& path);
    Q_INVOKABLE void convert();
    // In the password step: converts with `password`, which the job takes before the conversion
    // starts; the controller lets go of it (overwritten) then. Not for QML: a password passed
    // through the script engine leaves copies there that nothing can overwrite.
    void convertWithPassword(archive_core::PasswordText password);
    Q_INVOKABLE void setProtectZip(bool protect);
    // The ZIP's protection the other way: the password step again, with the other choice, the
    // converted ZIP kept aside until the new one is there.
    Q_INVOKABLE void changeProtection();
    // Stops a conversion or a save that copies; leaves the password step.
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
    // A converted ZIP and what the screen told of it, kept while the password step asks again.
    struct KeptResult {
        ConversionPhase phase;
        QString workspacePath;
        QString savedPath;
        ZipProtection protection;
        archive_core::ArchiveProgress progress;
    };
    // What the running job was given.
    struct JobGiven {
        bool password = false;
        bool zipPassword = false;
    };

    void notify() { emit changed(); }
    void cleanWorkspace();
    void startConversion(JobGiven given);
    void askForPassword(const archive_core::ArchiveResult& result);
    void passwordRefused(const archive_core::ArchiveResult& result);
    void leavePasswordStep();
    void restoreKept();
    void dropKept();
    void endPasswordStep();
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
    // Held from its submission until the job has taken it (or the conversion ended before
    // one ran); empty at every other time.
    archive_core::PasswordText password_;
    JobGiven running_;
    QString passwordQuestion_;  // null outside the password step
    QString passwordRefusal_;
    int passwordRefusals_ = 0;
    bool protectZip_ = true;
    ZipProtection zipProtection_ = ZipProtection::none;
    bool namesHidden_ = false;
    std::optional<KeptResult> kept_;
};

}  // namespace brenmoor::application
