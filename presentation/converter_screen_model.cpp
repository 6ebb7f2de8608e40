#include "presentation/converter_screen_model.h"

#include <QFileInfo>

#include "presentation/byte_size_text.h"
#include "presentation/screen_texts.h"

namespace brenmoor::presentation {
namespace {

namespace words = texts;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString bytesText(qint64 bytes) {
    return QString::fromStdString(format_bytes(bytes));
}

}  // namespace

ConverterScreenModel::ConverterScreenModel(application::ConversionController& controller,
                                           QObject* parent)
    : QObject(parent),
      controller_(controller),
      source_(text(words::kRar), false),
      output_(text(words::kZip), true) {
    connect(&controller_, &application::ConversionController::changed, this,
            &ConverterScreenModel::refresh);
    refresh();
}

void ConverterScreenModel::refresh() {
    source_.update(sourceInputs());
    output_.update(outputInputs());
    core_.update(coreInputs());
    emit changed();
}

bool ConverterScreenModel::complete() const {
    const bool withResult = phase() == Phase::readyToSave || phase() == Phase::done;
    return (!controller_.workspacePath().isNull() && withResult) || phase() == Phase::saving;
}

QString ConverterScreenModel::openKey() const {
    return text(words::kOpenKey);
}

QString ConverterScreenModel::saveKey() const {
    return text(words::kSaveKey);
}

QString ConverterScreenModel::mainLine() const {
    switch (phase()) {
        case Phase::idle:
            return text(words::kIdle);
        case Phase::ready:
            return text(words::kReady);
        case Phase::converting:
            return text(words::kConverting);
        case Phase::cancelling:
            return text(words::kCancelling);
        case Phase::readyToSave:
            return text(words::kReadyToSave);
        case Phase::saving:
            return text(words::kSaving);
        case Phase::done:
            return text(words::kSavedAt) + controller_.savedPath();
    }
    return {};
}

QString ConverterScreenModel::detailLine() const {
    const archive_core::ArchiveProgress progress = controller_.progress();
    if (phase() == Phase::done) return bytesText(progress.bytes) + text(words::kProcessed);
    if (phase() == Phase::converting || phase() == Phase::cancelling || complete()) {
        return bytesText(progress.bytes) + text(words::kProcessed) + text(words::kEntries) +
               QString::number(progress.entries);
    }
    return text(words::kPrivacyDetail);
}

bool ConverterScreenModel::cancelVisible() const {
    return phase() == Phase::converting || phase() == Phase::cancelling;
}

bool ConverterScreenModel::cancelEnabled() const {
    return phase() == Phase::converting;
}

bool ConverterScreenModel::canChoose() const {
    return !controller_.busy();
}

bool ConverterScreenModel::canCancel() const {
    return phase() == Phase::converting;
}

bool ConverterScreenModel::canSave() const {
    return !controller_.busy() && phase() == Phase::readyToSave &&
           !controller_.workspacePath().isNull();
}

void ConverterScreenModel::primaryAction() {
    if (controller_.busy()) return;
    if (phase() == Phase::done) return controller_.revealResult();
    if (!controller_.workspacePath().isNull() && phase() == Phase::readyToSave) {
        return controller_.save();
    }
    if (!controller_.archive()) return controller_.chooseArchive();
    controller_.convert(false);
}

void ConverterScreenModel::chooseArchive() {
    if (canChoose()) controller_.chooseArchive();
}

bool ConverterScreenModel::acceptsDrop(const QList<QUrl>& urls) const {
    return canChoose() && urls.size() == 1 && urls.front().isLocalFile() &&
           !QFileInfo(urls.front().toLocalFile()).isDir();
}

void ConverterScreenModel::dropArchive(const QList<QUrl>& urls) {
    if (acceptsDrop(urls)) controller_.chooseArchiveAt(urls.front().toLocalFile());
}

void ConverterScreenModel::cancel() {
    if (canCancel()) controller_.cancel();
}

void ConverterScreenModel::save() {
    if (canSave()) controller_.save();
}

PlateState::Inputs ConverterScreenModel::sourceInputs() const {
    const auto& archive = controller_.archive();
    PlateState::Inputs inputs;
    inputs.caption = text(words::kSourceCaption);
    inputs.title = archive ? archive->name : text(words::kSourceInvitation);
    inputs.actionLabel = text(archive ? words::kChangeArchive : words::kAddArchive);
    inputs.hint = archive ? bytesText(archive->size) + text(words::kOriginalKept)
                          : text(words::kTapCard) + openKey();
    if (!controller_.busy()) inputs.onTap = [this] { controller_.chooseArchive(); };
    return inputs;
}

PlateState::Inputs ConverterScreenModel::outputInputs() const {
    const bool saved = phase() == Phase::done;
    const bool ready = complete();
    PlateState::Inputs inputs;
    inputs.caption = text(saved   ? words::kSavedCaption
                          : ready ? words::kReadyCaption
                                  : words::kNewFormCaption);
    if (!ready) {
        inputs.title = text(words::kResultPlaceholder);
    } else if (saved && !controller_.savedPath().isNull()) {
        inputs.title = controller_.savedName();
    } else {
        inputs.title = controller_.outputName();
    }
    inputs.actionLabel = text(saved   ? words::kOpenFolder
                              : ready ? words::kSaveZip
                                      : words::kZipWillAppear);
    inputs.hint = saved   ? text(words::kFindFile)
                  : ready ? text(words::kChoosePlace) + saveKey()
                          : text(words::kAfterConversion);
    if (!controller_.busy() && ready) {
        if (saved) {
            inputs.onTap = [this] { controller_.revealResult(); };
        } else {
            inputs.onTap = [this] { controller_.save(); };
        }
    }
    inputs.complete = ready;
    inputs.saved = saved;
    return inputs;
}

CoreState::Inputs ConverterScreenModel::coreInputs() const {
    const bool working = phase() == Phase::converting || phase() == Phase::cancelling;
    const bool hasArchive = controller_.archive().has_value();
    CoreState::Inputs inputs;
    inputs.busy = working || phase() == Phase::saving;
    inputs.complete = complete();
    if (!controller_.busy() && hasArchive && !inputs.complete) {
        inputs.onTap = [this] { controller_.convert(false); };
    }
    switch (phase()) {
        case Phase::converting:
            inputs.label = text(words::kCoreConverting);
            break;
        case Phase::cancelling:
            inputs.label = text(words::kCoreCancelling);
            break;
        case Phase::readyToSave:
            inputs.label = text(words::kCoreReadyToSave);
            break;
        case Phase::saving:
            inputs.label = text(words::kCoreSaving);
            break;
        case Phase::done:
            inputs.label = text(words::kCoreDone);
            break;
        case Phase::idle:
        case Phase::ready:
            inputs.label = text(words::kCoreConvert);
            break;
    }
    if (working) {
        inputs.hint = text(words::kCoreWorking);
    } else if (inputs.complete) {
        inputs.hint = text(words::kCoreMoved);
    } else if (!hasArchive) {
        inputs.hint = text(words::kCoreAddFirst);
    } else {
        inputs.hint = text(words::kCorePressArrow);
    }
    return inputs;
}

}  // namespace brenmoor::presentation
