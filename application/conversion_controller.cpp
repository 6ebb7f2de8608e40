#include "application/conversion_controller.h"

#include <QMetaEnum>
#include <QPointer>
#include <utility>

#include "application/conversion_messages.h"
#include "application/workflow_texts.h"
#include "archive_core/archive_exception.h"
#include "archive_core/native_archive_converter.h"
#include "core/include/brenmoor_core.h"
#include "domain/platform_error.h"

namespace brenmoor::application {
namespace {

using archive_core::ArchiveException;
using archive_core::ArchiveProgress;
using Phase = ConversionController::ConversionPhase;

// The error's ordinary text form, for the log.
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ArchiveException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

template <typename E>
const E* as(const std::exception_ptr& error, std::optional<E>& holder) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        holder = e;
    } catch (...) {
    }
    return holder ? &*holder : nullptr;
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
      log_(log ? std::move(log) : LogSink(domain::writeLogLine)) {}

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
    QPointer<ConversionController> self(this);
    gateway_->chooseArchive(
        [self, generation = generation_](std::optional<domain::SelectedArchive> chosen,
                                         std::exception_ptr error) {
            if (!self || !self->current(generation)) return;
            if (error || !chosen) {
                self->finishChoosing(error);
                return;
            }
            self->cleanWorkspace();
            std::optional<domain::SelectedArchive> previous = std::exchange(self->archive_, chosen);
            const auto chosenDone = [self, generation](std::exception_ptr releaseError) {
                if (!self || !self->current(generation)) return;
                if (!releaseError) {
                    self->phase_ = Phase::ready;
                    self->progress_ = ArchiveProgress{};
                    self->errorMessage_ = QString();
                    self->savedPath_ = QString();
                }
                self->finishChoosing(releaseError);
            };
            if (previous) {
                self->gateway_->releaseArchive(*previous, chosenDone);
            } else {
                chosenDone(nullptr);
            }
        });
}

void ConversionController::finishChoosing(std::exception_ptr error) {
    if (error) {
        errorMessage_ = QString::fromUtf8(texts::kOpenFailed);
        log_(QStringLiteral("Choose archive: ") + describe(error));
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
                                  std::optional<QString> path, std::exception_ptr error) {
        if (!self || !self->current(generation)) return;
        if (!error && !path) {
            error = std::make_exception_ptr(std::runtime_error("No work folder was made"));
        }
        if (error) {
            self->conversionFailed(error);
            return;
        }
        self->workspacePath_ = *path;
        if (self->phase_ == Phase::cancelling) {
            self->conversionFailed(std::make_exception_ptr(ArchiveException(
                BRENMOOR_CANCELLED, QStringLiteral("Cancelled before conversion"))));
            return;
        }
        self->startJob(saveWhenReady);
    });
}

void ConversionController::startJob(bool saveWhenReady) {
    QPointer<ConversionController> self(this);
    converter_.convert(
        archive_->path, resultPath(),
        [self](const ArchiveProgress& progress) {
            if (!self) return;
            self->progress_ = progress;
            self->notify();
        },
        [self, saveWhenReady](const archive_core::ConversionOutcome& outcome) {
            if (!self) return;
            if (outcome.error) {
                self->conversionFailed(outcome.error);
                return;
            }
            self->progress_ = outcome.progress;
            if (self->phase_ == Phase::cancelling) {
                self->conversionFailed(std::make_exception_ptr(ArchiveException(
                    BRENMOOR_CANCELLED, QStringLiteral("Cancelled after conversion"))));
                return;
            }
            self->conversionSucceeded(saveWhenReady);
        });
}

void ConversionController::conversionSucceeded(bool saveWhenReady) {
    phase_ = Phase::readyToSave;
    notify();
    if (saveWhenReady) save();
    notify();
}

void ConversionController::conversionFailed(std::exception_ptr error) {
    cleanWorkspace();
    phase_ = Phase::ready;
    std::optional<ArchiveException> archiveFailure;
    if (const ArchiveException* failure = as(error, archiveFailure)) {
        errorMessage_ = archiveError(failure->code());
        log_(failure->toString());
    } else {
        errorMessage_ = QString::fromUtf8(texts::kConvertFailed);
        log_(QStringLiteral("Convert archive: ") + describe(error));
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
    gateway_->exportZip(archive_->path, resultPath(), outputName(),
                        [self, generation = generation_](std::optional<QString> destination,
                                                         std::exception_ptr error) {
                            if (!self || !self->current(generation)) return;
                            if (error) {
                                self->phase_ = Phase::readyToSave;
                                std::optional<domain::PlatformError> platformError;
                                const domain::PlatformError* refusal = as(error, platformError);
                                self->errorMessage_ = QString::fromUtf8(
                                    refusal && refusal->code() == "source_overwrite"
                                        ? texts::kSourceOverwrite
                                        : texts::kSaveFailed);
                                self->log_(QStringLiteral("Export ZIP: ") + describe(error));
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
    gateway_->reveal(savedPath_, [self, generation = generation_](std::exception_ptr error) {
        if (!self || !self->current(generation) || !error) return;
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
    gateway_->removeWorkspace(path, [self](std::exception_ptr error) {
        if (self && error) self->log_(QStringLiteral("Temporary file cleanup: ") + describe(error));
    });
}

}  // namespace brenmoor::application
