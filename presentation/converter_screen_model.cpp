/*
 * Turns the state of a ConversionController into the words, numbers and flags a screen shows, and
 * passes the person's actions back to it. Each `changed` of the controller runs refresh(), which
 * moves the time estimate on, builds a whole Shown, then stores it field by field, with a signal
 * for what differs; the two plates and the core follow. Choosing, dropping, cancelling, saving and
 * submitting a password check the controller's state first, while the protection choices go
 * straight to it.
 */
#include "presentation/converter_screen_model.h"

#include <QElapsedTimer>

#include "core/include/brenmoor_core.h"
#include "generated/version.h"
#include "presentation/changed_value.h"
#include "presentation/count_words.h"
#include "presentation/drop_rules.h"
#include "presentation/password_entry.h"
#include "presentation/progress_detail.h"
#include "presentation/screen_texts.h"
#include "presentation/screen_words.h"
#include "texts/progress_estimate.h"

namespace brenmoor::presentation {
namespace {

namespace words = texts;

// Counts from the first call, so only differences between two readings mean anything. A change of
// the system's clock time does not disturb them.
qint64 steadyMilliseconds() {
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

using Phase = application::ConversionController::ConversionPhase;

// What the status line and the core say in each phase: a new phase is one more row (the
// switch has no default, so it does not compile until it has one). The saved phase's line
// goes on with the saved path.
struct PhaseWords {
    const char* mainLine;
    const char* coreLabel;
};

PhaseWords wordsOf(Phase phase) {
    switch (phase) {
        case Phase::idle:
            return {words::kIdle, words::kCoreConvert};
        case Phase::ready:
            return {words::kReady, words::kCoreConvert};
        case Phase::awaitingPassword:
            return {words::kAwaitingPassword, words::kCoreConvert};
        case Phase::converting:
            return {words::kConverting, words::kCoreConverting};
        case Phase::cancelling:
            return {words::kCancelling, words::kCoreCancelling};
        case Phase::readyToSave:
            return {words::kReadyToSave, words::kCoreReadyToSave};
        case Phase::saving:
            return {words::kSaving, words::kCoreSaving};
        case Phase::done:
            return {words::kSavedAt, words::kCoreDone};
    }
    // Reached only by a value outside the enumerators; it gives the function a return on every
    // path.
    return {words::kIdle, words::kCoreConvert};
}

// How often the time left is taken anew: the rate moves with every tick, the text should not.
constexpr qint64 kTimeLeftPeriodMs = 1000;

}  // namespace

// The controller is kept by reference and the callbacks capture `this`, so the controller must
// outlive the model.
ConverterScreenModel::ConverterScreenModel(application::ConversionController& controller,
                                           QObject* parent, Clock clock)
    : QObject(parent),
      controller_(controller),
      source_(text(words::kRar), false, [this] { controller_.chooseArchive(); }),
      output_(text(words::kZip), true,
              [this] {
                  // The plate has one action for two states: a saved result is shown in its place,
                  // an unsaved one is saved.
                  if (controller_.isSaved()) return controller_.revealResult();
                  controller_.save();
              }),
      core_([this] { controller_.convert(); }),
      clock_(clock ? std::move(clock) : Clock(steadyMilliseconds)) {
    // One signal covers every kind of change, so refresh() has to find out by comparison what is
    // new.
    connect(&controller_, &application::ConversionController::changed, this,
            &ConverterScreenModel::refresh);
    // Fills the values at once, without waiting for the controller's first change.
    refresh();
}

QString ConverterScreenModel::version() {
    return QString::fromLatin1(kVersion);
}

int ConverterScreenModel::passwordMaxLength() {
    // One UTF-16 unit needs at most three bytes in UTF-8 (a four-byte character takes two units),
    // so a text of this length fits the limit counted in such bytes. A limit of 100 would give 33
    // units, 99 bytes at most.
    return BRENMOOR_MAX_PASSWORD / 3;
}

void ConverterScreenModel::followProgress() {
    // Outside a conversion the start and the time left are forgotten, so the next one begins with
    // a new estimate and shows no time from the last.
    if (!controller_.isConverting()) {
        startedAt_.reset();
        secondsLeft_.reset();
        return;
    }
    const qint64 now = clock_();
    if (!startedAt_) {
        startedAt_ = now;
        estimate_ = brenmoor::texts::ProgressEstimate();
        // Set one period back so that the check below passes on the first refresh. With `now` at
        // 5000 this is 4000, and the difference reaches 1000. A refresh at 5400 then only adds a
        // sample, and one at 6000 takes the time left anew.
        leftTakenAt_ = now - kTimeLeftPeriodMs;
    }
    const archive_core::ArchiveProgress progress = controller_.progress();
    // Every refresh adds a sample, in seconds since the conversion was first seen, even when the
    // shown time left is not renewed.
    estimate_.add(static_cast<double>(now - *startedAt_) / 1000.0,
                  static_cast<std::uint64_t>(progress.bytes));
    if (now - leftTakenAt_ >= kTimeLeftPeriodMs) {
        secondsLeft_ = estimate_.seconds_left(static_cast<std::uint64_t>(progress.totalBytes));
        leftTakenAt_ = now;
    }
}

void ConverterScreenModel::refresh() {
    // Comes before screenValues(), because the detail line reads the secondsLeft_ that this sets
    // or clears.
    followProgress();
    Shown now = screenValues();
    // Taken before the new message is stored, to be compared with hasError() afterwards.
    const bool hadError = hasError();
    // Each field is stored just before its own signal, so a slot that reads another property
    // during it may still find that one's earlier value.
    setChanged(this, shown_.complete, now.complete, &ConverterScreenModel::completeChanged);
    setChanged(this, shown_.mainLine, std::move(now.mainLine),
               &ConverterScreenModel::mainLineChanged);
    setChanged(this, shown_.detailLine, std::move(now.detailLine),
               &ConverterScreenModel::detailLineChanged);
    setChanged(this, shown_.percent, now.percent, &ConverterScreenModel::percentChanged);
    setChanged(this, shown_.cancelVisible, now.cancelVisible,
               &ConverterScreenModel::cancelVisibleChanged);
    setChanged(this, shown_.cancelEnabled, now.cancelEnabled,
               &ConverterScreenModel::cancelEnabledChanged);
    // A null message is none at all; an empty one would still be a message. The panel is
    // there before its message arrives, so the screen can scroll it into view.
    const bool newMessage = shown_.errorMessage.isNull() != now.errorMessage.isNull() ||
                            shown_.errorMessage != now.errorMessage;
    // QString's comparison takes null and empty as equal, which is why newMessage compares
    // isNull() as well. It must be worked out before this move replaces the old message.
    shown_.errorMessage = std::move(now.errorMessage);
    if (hasError() != hadError) emit hasErrorChanged();
    if (newMessage) emit errorMessageChanged();
    setChanged(this, shown_.canChoose, now.canChoose, &ConverterScreenModel::canChooseChanged);
    setChanged(this, shown_.canCancel, now.canCancel, &ConverterScreenModel::canCancelChanged);
    setChanged(this, shown_.canSave, now.canSave, &ConverterScreenModel::canSaveChanged);
    showPasswordValues(now);
    // The plates and the core are worked out from the controller again, not from `now`, whose
    // strings have been moved out by this point.
    source_.show(sourceValues());
    output_.show(outputValues());
    core_.show(coreValues());
}

ConverterScreenModel::Shown ConverterScreenModel::screenValues() const {
    Shown now;
    now.complete = controller_.hasResult();
    now.mainLine = mainLineNow();
    now.detailLine = detailLineNow();
    // -1 says that nothing measurable is running, which a 0 could not: that is a run at its very
    // start.
    now.percent = percentNow().value_or(-1);
    // A save that copies can be stopped as a conversion can; its dialog is the desktop's.
    now.cancelVisible = controller_.isWorking() || controller_.saveProgress().has_value();
    now.cancelEnabled = controller_.canCancel();
    now.errorMessage = controller_.errorMessage();
    now.canChoose = !controller_.busy();
    now.canCancel = controller_.canCancel();
    now.canSave = controller_.canSave();
    passwordValues(now);
    return now;
}

void ConverterScreenModel::passwordValues(Shown& now) const {
    now.askingPassword = controller_.isAskingPassword();
    now.passwordQuestion = controller_.passwordQuestion();
    now.passwordRefusal = controller_.passwordRefusal();
    now.passwordRefusals = controller_.passwordRefusals();
    now.protectZip = controller_.protectZip();
    // The hint speaks of the ZIP still to be made, by the current choice; the note further down
    // speaks of the one that exists. The two can differ once the choice is changed after a
    // conversion.
    now.protectionHint =
        text(now.protectZip ? words::kZipWillKeepPassword : words::kZipWillBePlain);
    // Without a result, or with one whose protection is `none`, the fields set in this block keep
    // the values a new Shown starts with.
    if (const std::optional<bool> aes = zipAesNow()) {
        now.zipProtected = *aes;
        now.protectionNote = text(*aes ? words::kNoteProtected : words::kNotePlain);
        // The label offers the opposite of what the ZIP is now: a protected one can be made again
        // plain, a plain one protected.
        now.reconvertLabel = text(*aes ? words::kReconvertPlain : words::kReconvertProtected);
        if (controller_.namesHidden() && !controller_.isSaved()) {
            now.namesNote = text(words::kNoteNamesShown);
        }
    }
    now.canChangeProtection = controller_.canChangeProtection();
}

// The second half of refresh(), for the password and protection fields. It moves the strings out
// of `now`, so the caller must not read them afterwards.
void ConverterScreenModel::showPasswordValues(Shown& now) {
    using Self = ConverterScreenModel;
    setChanged(this, shown_.askingPassword, now.askingPassword, &Self::askingPasswordChanged);
    setChanged(this, shown_.passwordQuestion, std::move(now.passwordQuestion),
               &Self::passwordQuestionChanged);
    setChanged(this, shown_.passwordRefusal, std::move(now.passwordRefusal),
               &Self::passwordRefusalChanged);
    setChanged(this, shown_.passwordRefusals, now.passwordRefusals, &Self::passwordRefusalsChanged);
    setChanged(this, shown_.protectZip, now.protectZip, &Self::protectZipChanged);
    setChanged(this, shown_.protectionHint, std::move(now.protectionHint),
               &Self::protectionHintChanged);
    setChanged(this, shown_.protectionNote, std::move(now.protectionNote),
               &Self::protectionNoteChanged);
    setChanged(this, shown_.zipProtected, now.zipProtected, &Self::zipProtectedChanged);
    setChanged(this, shown_.namesNote, std::move(now.namesNote), &Self::namesNoteChanged);
    setChanged(this, shown_.reconvertLabel, std::move(now.reconvertLabel),
               &Self::reconvertLabelChanged);
    setChanged(this, shown_.canChangeProtection, now.canChangeProtection,
               &Self::canChangeProtectionChanged);
}

QString ConverterScreenModel::mainLineNow() const {
    const QString line = text(wordsOf(controller_.phase()).mainLine);
    // The path is appended with nothing between, so the phase's text has to end the way a path
    // should follow it.
    return controller_.isSaved() ? line + controller_.savedPath() : line;
}

std::optional<int> ConverterScreenModel::percentNow() const {
    // A save is asked about first: while it reports its copying, the percentage is the copy's, not
    // the conversion's.
    if (const std::optional<domain::SaveProgress> saving = controller_.saveProgress()) {
        return runningPercent(saving->copied, saving->total);
    }
    // The controller's progress numbers stay readable after a conversion ends, so this check is
    // what keeps a finished one from showing a percentage.
    if (!controller_.isConverting()) return std::nullopt;
    const archive_core::ArchiveProgress progress = controller_.progress();
    return runningPercent(progress.bytes, progress.totalBytes);
}

std::optional<bool> ConverterScreenModel::zipAesNow() const {
    using Protection = application::ConversionController::ZipProtection;
    // The empty braces give an optional without a value, not `false`. Callers must test for a
    // value before reading it: `true` is a ZIP with a password, `false` one whose protection is
    // neither `password` nor `none`.
    if (!controller_.hasResult() || controller_.zipProtection() == Protection::none) return {};
    return controller_.zipProtection() == Protection::password;
}

QString ConverterScreenModel::detailLineNow() const {
    // The first case that fits gives the line, from the most momentary state (a copy under way) to
    // the general privacy text.
    if (const std::optional<domain::SaveProgress> saving = controller_.saveProgress()) {
        return shareDetail(saving->copied, saving->total);
    }
    const archive_core::ArchiveProgress progress = controller_.progress();
    // A running save has already returned above, so a percentage here is a conversion's, the one
    // case in which the time left is shown.
    if (percentNow()) return progressDetail(progress.bytes, progress.totalBytes, secondsLeft_);
    if (controller_.isSaved()) return bytesText(progress.bytes) + text(words::kProcessed);
    // Work without a percentage and a result not yet saved show the entry count as well; the saved
    // line above leaves it out.
    if (controller_.isWorking() || controller_.hasResult()) {
        return bytesText(progress.bytes) + text(words::kProcessed) + text(words::kEntries) +
               QString::number(progress.entries);
    }
    if (controller_.isAskingPassword() && controller_.namesHidden()) {
        return text(words::kNamesUntilPassword);
    }
    return text(words::kPrivacyDetail);
}

// One action for whatever comes next, so the order of the checks is the rule: a password question
// goes before anything else, a saved result is shown and not saved again, and converting is what
// remains once an archive is chosen.
void ConverterScreenModel::primaryAction() {
    if (controller_.busy()) return;
    if (controller_.isAskingPassword()) {
        // The model does not hold the typed password, so it only signals that one is wanted; the
        // text comes in through submitPassword().
        emit passwordWanted();
        return;
    }
    if (controller_.isSaved()) return controller_.revealResult();
    if (controller_.canSave()) return controller_.save();
    if (!controller_.archive()) return controller_.chooseArchive();
    controller_.convert();
}

void ConverterScreenModel::chooseArchive() {
    if (!controller_.busy()) controller_.chooseArchive();
}

bool ConverterScreenModel::acceptsDrop(const QList<QUrl>& urls) const {
    // dropSentence() uses the same verdict with the same arguments, so what is said about a drop
    // agrees with whether it is taken.
    return dropVerdict(urls, !controller_.busy()) == DropVerdict::take;
}

QString ConverterScreenModel::dropSentence(const QList<QUrl>& urls) const {
    return presentation::dropSentence(dropVerdict(urls, !controller_.busy()));
}

void ConverterScreenModel::dropArchive(const QList<QUrl>& urls) {
    // The verdict is asked again at the drop itself, as the controller may have become busy since
    // the files were first dragged over. front() relies on `take` being given only for a list that
    // is not empty.
    if (acceptsDrop(urls)) controller_.chooseArchiveAt(urls.front().toLocalFile());
}

void ConverterScreenModel::cancel() {
    // The state is checked at the call, since a click or key may arrive just after the work has
    // ended.
    if (controller_.canCancel()) controller_.cancel();
}

void ConverterScreenModel::save() {
    if (controller_.canSave()) controller_.save();
}

void ConverterScreenModel::submitPassword(QQuickItem* field) {
    // Taken before the state is checked, so the field goes through takePassword() even when no
    // password is asked for any more; the text is then dropped when this method ends.
    archive_core::PasswordText password = takePassword(field);
    if (controller_.isAskingPassword()) controller_.convertWithPassword(std::move(password));
}

void ConverterScreenModel::discardPassword(QQuickItem* field) {
    // Called for its effect on the field; the returned text is destroyed at once.
    takePassword(field);
}

void ConverterScreenModel::setProtectZip(bool protect) {
    controller_.setProtectZip(protect);
}

void ConverterScreenModel::changeProtection() {
    controller_.changeProtection();
}

PlateState::Shown ConverterScreenModel::sourceValues() const {
    const auto& archive = controller_.archive();
    PlateState::Shown shown;
    shown.caption = text(words::kSourceCaption);
    shown.title = archive ? archive->name : text(words::kSourceInvitation);
    // The volume count is added only for a set of at least two; a single file shows its name
    // alone.
    if (archive && archive->volumes > 1) {
        shown.title += text(words::kSeparator) + volumeCountText(archive->volumes);
    }
    shown.actionLabel = text(archive ? words::kChangeArchive : words::kAddArchive);
    shown.hint = archive ? bytesText(archive->size) + text(words::kOriginalKept)
                         : text(words::kTapCard) + text(words::kOpenKey);
    shown.enabled = !controller_.busy();
    return shown;
}

PlateState::Shown ConverterScreenModel::outputValues() const {
    const bool saved = controller_.isSaved();
    const bool ready = controller_.hasResult();
    PlateState::Shown shown;
    // `saved` is tested before `ready` throughout, because a saved result is still a result:
    // testing `ready` first would keep offering to save it.
    shown.caption = text(saved   ? words::kSavedCaption
                         : ready ? words::kReadyCaption
                                 : words::kNewFormCaption);
    // A saved ZIP goes by the name it was given at the destination, an unsaved one by the proposed
    // name, which also serves when a save left no path.
    if (!ready) {
        shown.title = text(words::kResultPlaceholder);
    } else if (saved && !controller_.savedPath().isNull()) {
        shown.title = controller_.savedName();
    } else {
        shown.title = controller_.outputName();
    }
    shown.actionLabel = text(saved   ? words::kOpenFolder
                             : ready ? words::kSaveZip
                                     : words::kZipWillAppear);
    shown.hint = saved   ? text(words::kFindFile)
                 : ready ? text(words::kChoosePlace) + text(words::kSaveKey)
                         : text(words::kAfterConversion);
    // Still enabled after a save, since the plate's action then shows the saved file.
    shown.enabled = !controller_.busy() && ready;
    shown.complete = ready;
    shown.saved = saved;
    if (const std::optional<bool> aes = zipAesNow()) {
        shown.locked = *aes;
        shown.protection = text(*aes ? words::kCardProtected : words::kCardPlain);
    }
    return shown;
}

CoreState::Shown ConverterScreenModel::coreValues() const {
    const bool working = controller_.isWorking();
    const bool hasArchive = controller_.archive().has_value();
    CoreState::Shown shown;
    // `busy` covers a save too, but the "working" hint below does not; during a save the hint
    // comes from the later branches.
    shown.busy = working || controller_.isSaving();
    shown.percent = percentNow().value_or(-1);
    shown.complete = controller_.hasResult();
    shown.enabled = controller_.canConvert();
    shown.label = text(wordsOf(controller_.phase()).coreLabel);
    // The first state that fits gives the hint. A result is looked at before the archive and the
    // password question, so a finished conversion never asks for either.
    if (working) {
        shown.hint = text(words::kCoreWorking);
    } else if (shown.complete) {
        shown.hint = text(words::kCoreMoved);
    } else if (!hasArchive) {
        shown.hint = text(words::kCoreAddFirst);
    } else if (controller_.isAskingPassword()) {
        shown.hint = text(words::kCoreTypePassword);
    } else {
        shown.hint = text(words::kCorePressArrow);
    }
    return shown;
}

}  // namespace brenmoor::presentation
