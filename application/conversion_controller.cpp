#include "application/conversion_controller.h"

#include <QMetaEnum>
#include <QPointer>
#include <utility>

#include "application/conversion_messages.h"
#include "application/workflow_texts.h"
#include "archive_core/archive_exception.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"

namespace brenmoor::application {
namespace {

using archive_core::ArchiveException;
using archive_core::ArchiveProgress;
using domain::WorkflowError;
using Failure = domain::FileGateway::Failure;
using Phase = ConversionController::ConversionPhase;

WorkflowError archiveFailure(const ArchiveException& failure) {
    return WorkflowError::archive(failure.code(), failure.toString());
}

// A job stopped by the user, as the native side reports one.
WorkflowError cancelled(const QString& when) {
    return archiveFailure(ArchiveException(BRENMOOR_CANCELLED, when));
}

// The user's sentence for a failed job; none for a cancellation.
QString archiveError(std::int32_t code) {
    const auto text = archive_error(code);
    return text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString();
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
            &ConversionController::jobFinished);
}

QVariant ConversionController::archiveValue() const {
    return archive_ ? QVariant::fromValue(*archive_) : QVariant();
}

bool ConversionController::busy() const {
    return choosing_ || phase_ == Phase::converting || phase_ == Phase::cancelling ||
           phase_ == Phase::saving;
}

QString ConversionController::outputName() const {
    const std::optional<std::string> name =
        archive_ ? std::optional(archive_->name.toStdString()) : std::nullopt;
    return QString::fromStdString(
        output_name(name ? std::optional<std::string_view>(*name) : std::nullopt));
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
        if (chosen && !failure) self->archiveChosen(std::move(*chosen));
        self->finishChoosing(failure);
    };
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
        errorMessage_ = QString::fromUtf8(texts::kOpenFailed);
        log_(QStringLiteral("Choose archive: ") + failure->detail);
    }
    choosing_ = false;
    notify();
}

void ConversionController::convert(bool saveWhenReady) {
    if (busy() || !archive_) return;
    if (!workspacePath_.isNull() && (phase_ == Phase::readyToSave || phase_ == Phase::done)) {
        if (saveWhenReady) save();
        return;
    }
    phase_ = Phase::converting;
    errorMessage_ = QString();
    progress_ = ArchiveProgress{};
    notify();
    cleanWorkspace();
    QPointer<ConversionController> self(this);
    gateway_->createWorkspace([self, saveWhenReady, generation = generation_](
                                  std::optional<QString> path, Failure failure) {
        if (!self || !self->current(generation)) return;
        if (!failure && !path) {
            failure = WorkflowError::other(QStringLiteral("No work folder was made"));
        }
        if (failure) {
            self->conversionFailed(*failure);
            return;
        }
        self->workspacePath_ = *path;
        if (self->phase_ == Phase::cancelling) {
            self->conversionFailed(cancelled(QStringLiteral("Cancelled before conversion")));
            return;
        }
        self->saveWhenReady_ = saveWhenReady;
        if (const auto refusal = self->converter_.convert(self->archive_->path, self->resultPath())) {
            self->conversionFailed(WorkflowError::other(*refusal));
        }
    });
}

void ConversionController::jobProgressed(const ArchiveProgress& progress) {
    progress_ = progress;
    notify();
}

void ConversionController::jobFinished(const archive_core::ConversionOutcome& outcome) {
    if (outcome.jobFailure && outcome.jobFailure->code() == BRENMOOR_IO_FAILURE) {
        failedWritingOrReading(archiveFailure(*outcome.jobFailure), outcome.progress);
        return;
    }
    if (outcome.jobFailure) {
        conversionFailed(archiveFailure(*outcome.jobFailure));
        return;
    }
    if (outcome.runFailure) {
        conversionFailed(WorkflowError::other(*outcome.runFailure));
        return;
    }
    progress_ = outcome.progress;
    if (phase_ == Phase::cancelling) {
        conversionFailed(cancelled(QStringLiteral("Cancelled after conversion")));
        return;
    }
    conversionSucceeded();
}

void ConversionController::conversionSucceeded() {
    phase_ = Phase::readyToSave;
    notify();
    if (saveWhenReady_) save();
}

void ConversionController::failedWritingOrReading(const WorkflowError& failure,
                                                  const ArchiveProgress& reached) {
    // The ZIP grew in the work folder up to the failure, by at most about the bytes unpacked
    // so far: a disk with no more free than that (now its partial ZIP is gone) ran full.
    const qint64 mostWritten = reached.bytes + reached.bytes / 256 + reached.entries * 4096 +
                               (qint64(1) << 20);
    QPointer<ConversionController> self(this);
    gateway_->temporarySpace([self, failure, mostWritten, generation = generation_](
                                 std::optional<domain::TemporarySpace> space, Failure) {
        if (!self || !self->current(generation)) return;
        if (!space || space->freeBytes > mostWritten) return self->conversionFailed(failure);
        self->conversionFailed(failure, QString::fromUtf8(texts::kTemporaryFolderFull)
                                            .arg(QStringLiteral("«%1»").arg(space->folder)));
    });
}

void ConversionController::conversionFailed(const WorkflowError& failure, const QString& message) {
    cleanWorkspace();
    phase_ = Phase::ready;
    if (failure.kind == WorkflowError::Kind::Archive) {
        errorMessage_ = message.isNull() ? archiveError(failure.status) : message;
        log_(failure.detail);
    } else {
        errorMessage_ = QString::fromUtf8(texts::kConvertFailed);
        log_(QStringLiteral("Convert archive: ") + failure.detail);
    }
    notify();
}

void ConversionController::cancel() {
    if (phase_ != Phase::converting) return;
    phase_ = Phase::cancelling;
    converter_.cancel();
    notify();
}

void ConversionController::save() {
    if (busy() || phase_ != Phase::readyToSave || workspacePath_.isNull()) return;
    phase_ = Phase::saving;
    errorMessage_ = QString();
    notify();
    QPointer<ConversionController> self(this);
    gateway_->exportZip(
        archive_->path, resultPath(), outputName(),
        [self, generation = generation_](std::optional<QString> destination, Failure failure) {
            if (!self || !self->current(generation)) return;
            if (failure) {
                self->phase_ = Phase::readyToSave;
                self->errorMessage_ = QString::fromUtf8(
                    failure->kind == WorkflowError::Kind::SourceOverwrite ? texts::kSourceOverwrite
                                                                          : texts::kSaveFailed);
                self->log_(QStringLiteral("Export ZIP: ") + failure->detail);
            } else if (!destination) {
                self->phase_ = Phase::readyToSave;
            } else {
                self->savedPath_ = *destination;
                self->phase_ = Phase::done;
            }
            self->notify();
        });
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
