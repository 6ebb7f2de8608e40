#include "application/conversion_controller.h"

#include <QMetaEnum>
#include <QPointer>
#include <utility>

#include "application/workflow_texts.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"
#include "domain/filled_sentence.h"
#include "texts/byte_size_text.h"
#include "texts/filled_text.h"
#include "texts/output_name.h"
#include "texts/refusal_texts.h"
#include "texts/status_texts.h"

namespace brenmoor::application {
namespace {

using archive_core::ArchiveProgress;
using archive_core::ArchiveResult;
using domain::WorkflowError;
using Failure = domain::FileGateway::Failure;
using Phase = ConversionController::ConversionPhase;

// A string_view need not end in a null byte, so the length is passed along.
QString russian(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char* chooseFailure(WorkflowError::Kind kind) {
    switch (kind) {
        case WorkflowError::Kind::NotFound:
            return texts::kNotFound;
        case WorkflowError::Kind::SourceOverwrite:
        case WorkflowError::Kind::Cancelled:
        case WorkflowError::Kind::Other:
            return texts::kOpenFailed;
    }
    return texts::kOpenFailed;
}

// Null for a save the person stopped: nothing to tell.
const char* saveFailure(WorkflowError::Kind kind) {
    switch (kind) {
        case WorkflowError::Kind::SourceOverwrite:
            return texts::kSourceOverwrite;
        case WorkflowError::Kind::Cancelled:
            return nullptr;
        case WorkflowError::Kind::NotFound:
        case WorkflowError::Kind::Other:
            return texts::kSaveFailed;
    }
    return texts::kSaveFailed;
}

// What each phase is, for every fact the controller tells about it. The switch has no default:
// a new phase does not compile until it has its row.
struct PhaseFacts {
    bool converting = false;  // a job runs and may still be stopped
    bool working = false;     // a job runs
    bool saving = false;
    bool result = false;  // a converted ZIP belongs to it
    bool saved = false;
    bool asking = false;  // the archive's password is asked for
};

constexpr PhaseFacts factsOf(Phase phase) {
    switch (phase) {
        case Phase::idle:
        case Phase::ready:
            return {};
        case Phase::awaitingPassword:
            return {.asking = true};
        case Phase::converting:
            return {.converting = true, .working = true};
        case Phase::cancelling:
            return {.working = true};
        case Phase::readyToSave:
            return {.result = true};
        case Phase::saving:
            return {.saving = true, .result = true};
        case Phase::done:
            return {.result = true, .saved = true};
    }
    return {};
}

// A conversion that never reached a job: no work folder, no library, no worker, a refusal.
ArchiveResult notRun(const QString& why) {
    return {std::nullopt, why, {}};
}

// What a refusal with `code` and the core's `refusal` kind is told with, from the shared texts.
QString told(std::int32_t code, std::int32_t refusal, const QString& volume = {}) {
    const std::optional<brenmoor::texts::Told> said =
        brenmoor::texts::refusal_told(code, refusal, volume.toStdString());
    return QString::fromStdString(brenmoor::texts::filled(said->sentence.russian, {said->value}));
}

QString toldOf(const ArchiveResult& result, std::int32_t code) {
    return told(code, result.refusal, result.refusalVolume);
}

// A conversion the user stopped while no job could hear it ends as a stopped job does.
ArchiveResult stoppedByUser(const QString& when, const ArchiveProgress& progress) {
    return {BRENMOOR_CANCELLED, when, progress};
}

}  // namespace

// An empty sink is replaced by domain::writeLogLine, so log_ can be called without a check.
ConversionController::ConversionController(archive_core::NativeArchiveConverter& converter,
                                           std::shared_ptr<domain::FileGateway> gateway,
                                           LogSink log, QObject* parent)
    : QObject(parent),
      converter_(converter),
      gateway_(std::move(gateway)),
      log_(log ? std::move(log) : LogSink(domain::writeLogLine)) {
    connect(&converter_, &archive_core::NativeArchiveConverter::progressed, this,
            &ConversionController::jobProgressed);
    connect(&converter_, &archive_core::NativeArchiveConverter::finished, this,
            &ConversionController::conversionEnded);
}

QVariant ConversionController::archiveValue() const {
    return archive_ ? QVariant::fromValue(*archive_) : QVariant();
}

bool ConversionController::busy() const {
    return choosing_ || isWorking() || isSaving();
}

bool ConversionController::isWorking() const {
    return factsOf(phase_).working;
}

bool ConversionController::isConverting() const {
    return factsOf(phase_).converting;
}

bool ConversionController::canCancel() const {
    return isConverting() || isAskingPassword() || (isSaving() && saveProgress_ && !saveStopAsked_);
}

bool ConversionController::isAskingPassword() const {
    return factsOf(phase_).asking;
}

bool ConversionController::canChangeProtection() const {
    return !busy() && hasResult() && zipProtection_ != ZipProtection::none;
}

bool ConversionController::isSaving() const {
    return factsOf(phase_).saving;
}

bool ConversionController::isSaved() const {
    return factsOf(phase_).saved;
}

bool ConversionController::hasResult() const {
    // A resting result is the ZIP in the work folder; the one being saved counts whatever
    // became of the folder's path meanwhile (quitting lets the save finish after clearing it).
    const PhaseFacts facts = factsOf(phase_);
    return facts.result && (facts.saving || !workspacePath_.isNull());
}

bool ConversionController::canConvert() const {
    // The password step converts with a password only.
    return !busy() && archive_ && !hasResult() && !isAskingPassword();
}

bool ConversionController::canSave() const {
    return !busy() && hasResult() && !isSaved();
}

bool ConversionController::hasUnsavedResult() const {
    const bool keptUnsaved = kept_ && factsOf(kept_->phase).result && !factsOf(kept_->phase).saved;
    return (hasResult() && !isSaving() && !isSaved()) || keptUnsaved;
}

QString ConversionController::outputName() const {
    // The std::string needs a name of its own here, because output_name() gets only a view into
    // it.
    const std::optional<std::string> name =
        archive_ ? std::optional(archive_->name.toStdString()) : std::nullopt;
    return QString::fromStdString(
        brenmoor::texts::output_name(name ? std::optional<std::string_view>(*name) : std::nullopt));
}

QString ConversionController::savedName() const {
    if (savedPath_.isNull()) return {};
#if defined(Q_OS_WIN)
    const qsizetype slash = std::max(savedPath_.lastIndexOf(u'/'), savedPath_.lastIndexOf(u'\\'));
#else
    const qsizetype slash = savedPath_.lastIndexOf(u'/');
#endif
    // Without a separator lastIndexOf gives -1 and mid(0) keeps the whole text; "/home/a.zip" has
    // its last slash at 5, so mid(6) gives "a.zip".
    return savedPath_.mid(slash + 1);
}

QString ConversionController::phaseText(ConversionPhase phase) {
    return QStringLiteral("ConversionPhase.") +
           QString::fromLatin1(
               QMetaEnum::fromType<ConversionPhase>().valueToKey(static_cast<int>(phase)));
}

QString ConversionController::resultPath() const {
    return workspacePath_ + QStringLiteral("/result.zip");
}

void ConversionController::chooseArchive() {
    if (busy()) return;
    // Set before the gateway is asked, so a second call meanwhile finds busy() true and returns.
    choosing_ = true;
    notify();
    gateway_->chooseArchive(choosingDone());
}

void ConversionController::chooseArchiveAt(const QString& path) {
    if (busy()) return;
    choosing_ = true;
    notify();
    gateway_->selectArchive(path, choosingDone());
}

domain::FileGateway::Done<domain::SelectedArchive> ConversionController::choosingDone() {
    return [self = QPointer<ConversionController>(this), generation = generation_](
               std::optional<domain::SelectedArchive> chosen, Failure failure) {
        if (!self || !self->current(generation)) return;
        if (chosen && !failure) return self->choiceMade(std::move(*chosen));
        self->finishChoosing(failure);
    };
}

void ConversionController::choiceMade(domain::SelectedArchive chosen) {
    if (!hasUnsavedResult()) {
        archiveChosen(std::move(chosen));
        return finishChoosing(std::nullopt);
    }
    QPointer<ConversionController> self(this);
    gateway_->askToDropResult(
        outputName(), domain::UnsavedResultLeaving::forAnotherArchive,
        [self, chosen, generation = generation_](std::optional<bool> dropIt, Failure failure) {
            if (!self || !self->current(generation)) return;
            if (!failure && dropIt.value_or(false)) self->archiveChosen(chosen);
            self->finishChoosing(failure);
        });
}

void ConversionController::archiveChosen(domain::SelectedArchive chosen) {
    cleanWorkspace();
    dropKept();
    // Another archive: nothing of the protected one is kept, its password step neither.
    password_.clear();
    endPasswordStep();
    protectZip_ = true;
    zipProtection_ = ZipProtection::none;
    namesHidden_ = false;
    std::optional<domain::SelectedArchive> previous = std::exchange(archive_, std::move(chosen));
    if (previous) {
        // The desktop keeps no handle on a chosen file: nothing waits for the release, and a
        // failure to release is only reported.
        QPointer<ConversionController> self(this);
        gateway_->releaseArchive(*previous, [self, generation = generation_](Failure failure) {
            if (!self || !self->current(generation) || !failure) return;
            self->finishChoosing(failure);
        });
    }
    phase_ = Phase::ready;
    progress_ = ArchiveProgress{};
    errorMessage_ = QString();
    savedPath_ = QString();
}

void ConversionController::finishChoosing(const Failure& failure) {
    if (failure) {
        errorMessage_ = QString::fromUtf8(chooseFailure(failure->kind));
        log_(QStringLiteral("Choose archive: ") + failure->detail);
    }
    choosing_ = false;
    notify();
}

void ConversionController::convert() {
    if (!canConvert()) return;
    startConversion({});
}

void ConversionController::convertWithPassword(archive_core::PasswordText password) {
    if (!isAskingPassword() || busy() || password.isEmpty()) return;
    password_ = std::move(password);
    startConversion({.password = true, .zipPassword = protectZip_});
}

void ConversionController::startConversion(JobGiven given) {
    running_ = given;
    phase_ = Phase::converting;
    errorMessage_ = QString();
    progress_ = ArchiveProgress{};
    notify();
    cleanWorkspace();
    QPointer<ConversionController> self(this);
    gateway_->createWorkspace([self, generation = generation_](
                                  std::optional<QString> path, Failure failure) {
        if (!self || !self->current(generation)) return;
        // Whatever happens next, the controller holds the password no longer than this.
        const archive_core::PasswordText password = std::move(self->password_);
        if (!failure && !path) {
            failure = WorkflowError::other(QStringLiteral("No work folder was made"));
        }
        if (failure) return self->conversionEnded(notRun(failure->detail));
        self->workspacePath_ = *path;
        if (self->phase_ == Phase::cancelling) {
            return self->conversionEnded(
                stoppedByUser(QStringLiteral("Cancelled before conversion"), self->progress_));
        }
        const archive_core::JobPasswords passwords{
            self->running_.password ? &password : nullptr,
            self->running_.zipPassword ? &password : nullptr};
        if (const auto refusal =
                self->converter_.convert(self->archive_->path, self->resultPath(), passwords)) {
            self->conversionEnded(notRun(*refusal));
        }
    });
}

void ConversionController::setProtectZip(bool protect) {
    if (protect == protectZip_ || !isAskingPassword()) return;
    protectZip_ = protect;
    notify();
}

void ConversionController::changeProtection() {
    if (!canChangeProtection()) return;
    kept_ = KeptResult{phase_, std::exchange(workspacePath_, QString()),
                       std::exchange(savedPath_, QString()), zipProtection_, progress_};
    protectZip_ = zipProtection_ != ZipProtection::password;
    zipProtection_ = ZipProtection::none;
    progress_ = ArchiveProgress{};
    errorMessage_ = QString();
    phase_ = Phase::awaitingPassword;
    // Asked as the archive asked it first.
    passwordQuestion_ = told(BRENMOOR_ENCRYPTED,
                             namesHidden_ ? BRENMOOR_REFUSAL_NAMES_HIDDEN : BRENMOOR_REFUSAL_NONE);
    notify();
}

void ConversionController::jobProgressed(const ArchiveProgress& progress) {
    progress_ = progress;
    notify();
}

// Every end of a conversion comes here once. Success, a stop and a file error have ways of
// their own; every other status is told with its own sentence, so a new refusal of the core
// needs nothing here.
void ConversionController::conversionEnded(const ArchiveResult& result) {
    // The archive's, once told: a job stopped before it read the headers cannot tell.
    if (result.namesHidden) namesHidden_ = true;
    if (!result.status) {
        return conversionFailed(QString::fromUtf8(texts::kConvertFailed),
                                QStringLiteral("Convert archive: ") + result.message);
    }
    if (result.succeeded()) {
        progress_ = result.progress;
        if (phase_ == Phase::cancelling) {
            return conversionEnded(
                stoppedByUser(QStringLiteral("Cancelled after conversion"), progress_));
        }
        return conversionSucceeded();
    }
    if (*result.status == BRENMOOR_CANCELLED) return conversionFailed({}, result.logText());
    if (*result.status == BRENMOOR_IO_FAILURE) return failedWritingOrReading(result);
    if (*result.status == BRENMOOR_ENCRYPTED && !running_.password) return askForPassword(result);
    // Another password may open what this one did not; not an archive that needs several.
    if (*result.status == BRENMOOR_WRONG_PASSWORD && running_.password &&
        result.refusal != BRENMOOR_REFUSAL_SEVERAL_PASSWORDS) {
        return passwordRefused(result);
    }
    conversionFailed(toldOf(result, *result.status), result.logText());
}

void ConversionController::conversionSucceeded() {
    zipProtection_ = !running_.password     ? ZipProtection::none
                     : running_.zipPassword ? ZipProtection::password
                                            : ZipProtection::plain;
    // The ZIP kept aside is replaced by this one.
    dropKept();
    endPasswordStep();
    phase_ = Phase::readyToSave;
    notify();
    emit workEnded(WorkEnd::converted);
}

void ConversionController::askForPassword(const ArchiveResult& result) {
    cleanWorkspace();
    phase_ = Phase::awaitingPassword;
    errorMessage_ = QString();
    passwordQuestion_ = toldOf(result, BRENMOOR_ENCRYPTED);
    passwordRefusal_ = QString();
    passwordRefusals_ = 0;
    log_(result.logText());
    notify();
    emit workEnded(WorkEnd::passwordAsked);
}

// The step again, saying why; the kept ZIP, if any, stays aside.
void ConversionController::passwordRefused(const ArchiveResult& result) {
    cleanWorkspace();
    phase_ = Phase::awaitingPassword;
    passwordRefusal_ = toldOf(result, BRENMOOR_WRONG_PASSWORD);
    ++passwordRefusals_;
    log_(result.logText());
    notify();
    emit workEnded(WorkEnd::passwordAsked);
}

void ConversionController::leavePasswordStep() {
    endPasswordStep();
    if (kept_) {
        restoreKept();
    } else {
        phase_ = Phase::ready;
    }
    notify();
}

void ConversionController::endPasswordStep() {
    passwordQuestion_ = QString();
    passwordRefusal_ = QString();
    passwordRefusals_ = 0;
}

void ConversionController::restoreKept() {
    phase_ = kept_->phase;
    workspacePath_ = kept_->workspacePath;
    savedPath_ = kept_->savedPath;
    zipProtection_ = kept_->protection;
    progress_ = kept_->progress;
    protectZip_ = zipProtection_ != ZipProtection::plain;
    kept_.reset();
}

void ConversionController::dropKept() {
    if (!kept_) return;
    const QString path = kept_->workspacePath;
    kept_.reset();
    QPointer<ConversionController> self(this);
    gateway_->removeWorkspace(path, [self](Failure failure) {
        if (self && failure) {
            self->log_(QStringLiteral("Temporary file cleanup: ") + failure->detail);
        }
    });
}

void ConversionController::failedWritingOrReading(const ArchiveResult& result) {
    // The ZIP grew in the work folder up to the failure, by at most about the bytes unpacked
    // so far: a disk with no more free than that (now its partial ZIP is gone) ran full.
    const ArchiveProgress& reached = result.progress;
    const qint64 mostWritten = reached.bytes + reached.bytes / 256 + reached.entries * 4096 +
                               (qint64(1) << 20);
    const QString fileError =
        russian(brenmoor::texts::status_sentence(BRENMOOR_IO_FAILURE)->russian);
    // What the whole ZIP needs at most, where the headers told: the data as it is (deflate
    // makes nothing much larger) and each entry's two headers.
    const std::optional<qint64> needed =
        reached.totalBytes > 0
            ? std::optional(reached.totalBytes + reached.totalBytes / 256 +
                            reached.totalEntries * 200)
            : std::nullopt;
    QPointer<ConversionController> self(this);
    gateway_->temporarySpace([self, fileError, logLine = result.logText(), mostWritten, needed,
                              generation = generation_](
                                 std::optional<domain::TemporarySpace> space, Failure) {
        if (!self || !self->current(generation)) return;
        if (!space || space->freeBytes > mostWritten) {
            return self->conversionFailed(fileError, logLine);
        }
        const QString& folder = space->folder;
        self->conversionFailed(
            needed ? domain::filledSentence(
                         texts::kTemporaryFolderFullNeeding,
                         {folder, QString::fromStdString(brenmoor::texts::format_bytes(*needed))})
                   : domain::filledSentence(texts::kTemporaryFolderFull, {folder}),
            logLine);
    });
}

void ConversionController::conversionFailed(const QString& message, const QString& logLine) {
    cleanWorkspace();
    // A conversion that was to change a ZIP's protection leaves that ZIP as it was.
    endPasswordStep();
    if (kept_) {
        restoreKept();
    } else {
        phase_ = Phase::ready;
    }
    errorMessage_ = message;
    log_(logLine);
    notify();
    if (!message.isNull()) emit workEnded(WorkEnd::conversionFailed);
}

void ConversionController::cancel() {
    if (!canCancel()) return;
    if (isAskingPassword()) return leavePasswordStep();
    if (isSaving()) {
        saveStopAsked_ = true;
        gateway_->cancelExport();
        return notify();
    }
    phase_ = Phase::cancelling;
    converter_.cancel();
    notify();
}

void ConversionController::save() {
    if (!canSave()) return;
    phase_ = Phase::saving;
    errorMessage_ = QString();
    notify();
    QPointer<ConversionController> self(this);
    gateway_->exportZip(
        archive_->path, resultPath(), outputName(),
        [self, generation = generation_](domain::SaveProgress progress) {
            if (!self || !self->current(generation) || !self->isSaving()) return;
            self->saveProgress_ = progress;
            self->notify();
        },
        [self, generation = generation_](std::optional<QString> destination, Failure failure) {
            if (!self || !self->current(generation)) return;
            self->saveEnded(destination, failure);
        });
}

// Saved, closed unsaved, stopped or failed: back to waiting for a save, or done.
void ConversionController::saveEnded(const std::optional<QString>& destination,
                                     const Failure& failure) {
    saveProgress_.reset();
    saveStopAsked_ = false;
    std::optional<WorkEnd> ended;
    if (failure) {
        phase_ = Phase::readyToSave;
        const char* message = saveFailure(failure->kind);
        errorMessage_ = message ? QString::fromUtf8(message) : QString();
        log_(QStringLiteral("Export ZIP: ") + failure->detail);
        if (message) ended = WorkEnd::saveFailed;
    } else if (!destination) {
        phase_ = Phase::readyToSave;
    } else {
        savedPath_ = *destination;
        phase_ = Phase::done;
        ended = WorkEnd::saved;
    }
    notify();
    if (ended) emit workEnded(*ended);
}

void ConversionController::revealResult() {
    if (savedPath_.isNull()) return;
    QPointer<ConversionController> self(this);
    gateway_->reveal(savedPath_, [self, generation = generation_](Failure failure) {
        if (!self || !self->current(generation) || !failure) return;
        // The phase stays as it is: the ZIP is saved even when its folder cannot be shown.
        self->errorMessage_ = QString::fromUtf8(texts::kRevealFailed);
        self->notify();
    });
}

void ConversionController::confirmClosing(std::function<void(bool)> done) {
    if (!hasUnsavedResult()) return done(true);
    gateway_->askToDropResult(outputName(), domain::UnsavedResultLeaving::withTheWindow,
                              [done = std::move(done)](std::optional<bool> dropIt, Failure) {
                                  done(dropIt.value_or(false));
                              });
}

void ConversionController::shutDown() {
    // What is still queued for the work started so far may no longer change anything.
    ++generation_;
    converter_.shutDown();
    // A save in progress reads the work folder's ZIP: it ends before the folder goes.
    gateway_->finishPendingWork();
    password_.clear();
    cleanWorkspace();
    dropKept();
    gateway_->finishPendingWork();
}

void ConversionController::cleanWorkspace() {
    // The path is cleared before the request, so a repeated call returns at once and does not
    // remove the same folder twice.
    const QString path = std::exchange(workspacePath_, QString());
    if (path.isNull()) return;
    QPointer<ConversionController> self(this);
    // There is no generation check here: shutDown() has already advanced generation_ when it
    // cleans up, and a failure can still be logged.
    gateway_->removeWorkspace(path, [self](Failure failure) {
        if (self && failure) {
            self->log_(QStringLiteral("Temporary file cleanup: ") + failure->detail);
        }
    });
}

}  // namespace brenmoor::application
