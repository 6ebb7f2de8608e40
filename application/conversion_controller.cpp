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
};

constexpr PhaseFacts factsOf(Phase phase) {
    switch (phase) {
        case Phase::idle:
        case Phase::ready:
            return {};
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

// A conversion the user stopped while no job could hear it ends as a stopped job does.
ArchiveResult stoppedByUser(const QString& when, const ArchiveProgress& progress) {
    return {BRENMOOR_CANCELLED, when, progress};
}

}  // namespace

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
    return isConverting() || (isSaving() && saveProgress_ && !saveStopAsked_);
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
    return !busy() && archive_ && !hasResult();
}

bool ConversionController::canSave() const {
    return !busy() && hasResult() && !isSaved();
}

bool ConversionController::hasUnsavedResult() const {
    return hasResult() && !isSaving() && !isSaved();
}

QString ConversionController::outputName() const {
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
    phase_ = Phase::converting;
    errorMessage_ = QString();
    progress_ = ArchiveProgress{};
    notify();
    cleanWorkspace();
    QPointer<ConversionController> self(this);
    gateway_->createWorkspace([self, generation = generation_](
                                  std::optional<QString> path, Failure failure) {
        if (!self || !self->current(generation)) return;
        if (!failure && !path) {
            failure = WorkflowError::other(QStringLiteral("No work folder was made"));
        }
        if (failure) return self->conversionEnded(notRun(failure->detail));
        self->workspacePath_ = *path;
        if (self->phase_ == Phase::cancelling) {
            return self->conversionEnded(
                stoppedByUser(QStringLiteral("Cancelled before conversion"), self->progress_));
        }
        if (const auto refusal = self->converter_.convert(self->archive_->path, self->resultPath())) {
            self->conversionEnded(notRun(*refusal));
        }
    });
}

void ConversionController::jobProgressed(const ArchiveProgress& progress) {
    progress_ = progress;
    notify();
}

// Every end of a conversion comes here once. Success, a stop and a file error have ways of
// their own; every other status is told with its own sentence, so a new refusal of the core
// needs nothing here.
void ConversionController::conversionEnded(const ArchiveResult& result) {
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
    const std::optional<brenmoor::texts::Told> told =
        brenmoor::texts::refusal_told(*result.status, result.refusal,
                                      result.refusalVolume.toStdString());
    conversionFailed(QString::fromStdString(brenmoor::texts::filled(told->sentence.russian,
                                                                     {told->value})),
                     result.logText());
}

void ConversionController::conversionSucceeded() {
    phase_ = Phase::readyToSave;
    notify();
    emit workEnded(WorkEnd::converted);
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
    phase_ = Phase::ready;
    errorMessage_ = message;
    log_(logLine);
    notify();
    if (!message.isNull()) emit workEnded(WorkEnd::conversionFailed);
}

void ConversionController::cancel() {
    if (!canCancel()) return;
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
    cleanWorkspace();
    gateway_->finishPendingWork();
}

void ConversionController::cleanWorkspace() {
    const QString path = std::exchange(workspacePath_, QString());
    if (path.isNull()) return;
    QPointer<ConversionController> self(this);
    gateway_->removeWorkspace(path, [self](Failure failure) {
        if (self && failure) {
            self->log_(QStringLiteral("Temporary file cleanup: ") + failure->detail);
        }
    });
}

}  // namespace brenmoor::application
