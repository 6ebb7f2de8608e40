#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "application/conversion_controller.h"
#include "presentation/station_state.h"
#include "texts/progress_estimate.h"

namespace brenmoor::presentation {

// Everything the converter screen shows that depends on the workflow, derived from the
// controller on each of its change notifications, and the screen's actions. The QML only binds
// to this; it holds no logic. Each property says when it changed, and only then, so a progress
// tick updates the counts and nothing else.
class ConverterScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application for its screen")
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
    Q_PROPERTY(QString mainLine READ mainLine NOTIFY mainLineChanged)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY detailLineChanged)
    // The whole per cent of the declared size converted so far; -1 when there is none to tell
    // (not converting, or an archive that declares nothing).
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY cancelVisibleChanged)
    Q_PROPERTY(bool cancelEnabled READ cancelEnabled NOTIFY cancelEnabledChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool canChoose READ canChoose NOTIFY canChooseChanged)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY canCancelChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(brenmoor::presentation::PlateState* source READ source CONSTANT)
    Q_PROPERTY(brenmoor::presentation::PlateState* output READ output CONSTANT)
    Q_PROPERTY(brenmoor::presentation::CoreState* core READ core CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    // The password step: whether it asks, what, why the last password was refused (empty
    // before) and how many were (the field takes the keyboard again at each), the ZIP's
    // protection switch with the sentence under it, and how many characters the field takes.
    Q_PROPERTY(bool askingPassword READ askingPassword NOTIFY askingPasswordChanged)
    Q_PROPERTY(QString passwordQuestion READ passwordQuestion NOTIFY passwordQuestionChanged)
    Q_PROPERTY(QString passwordRefusal READ passwordRefusal NOTIFY passwordRefusalChanged)
    Q_PROPERTY(int passwordRefusals READ passwordRefusals NOTIFY passwordRefusalsChanged)
    Q_PROPERTY(bool protectZip READ protectZip NOTIFY protectZipChanged)
    Q_PROPERTY(QString protectionHint READ protectionHint NOTIFY protectionHintChanged)
    Q_PROPERTY(int passwordMaxLength READ passwordMaxLength CONSTANT)
    // Once a protected archive is converted: what protects its ZIP, what the ZIP shows that the
    // RAR hid (until it is saved; empty where nothing), and the offer to convert it again the
    // other way.
    Q_PROPERTY(QString protectionNote READ protectionNote NOTIFY protectionNoteChanged)
    Q_PROPERTY(bool zipProtected READ zipProtected NOTIFY zipProtectedChanged)
    Q_PROPERTY(QString namesNote READ namesNote NOTIFY namesNoteChanged)
    Q_PROPERTY(QString reconvertLabel READ reconvertLabel NOTIFY reconvertLabelChanged)
    Q_PROPERTY(bool canChangeProtection READ canChangeProtection NOTIFY canChangeProtectionChanged)

  public:
    // Milliseconds on a steady clock, for the time a conversion has left.
    using Clock = std::function<qint64()>;

    explicit ConverterScreenModel(application::ConversionController& controller,
                                  QObject* parent = nullptr, Clock clock = {});

    bool complete() const { return shown_.complete; }
    QString mainLine() const { return shown_.mainLine; }
    QString detailLine() const { return shown_.detailLine; }
    int percent() const { return shown_.percent; }
    bool cancelVisible() const { return shown_.cancelVisible; }
    bool cancelEnabled() const { return shown_.cancelEnabled; }
    bool hasError() const { return !shown_.errorMessage.isNull(); }
    QString errorMessage() const { return shown_.errorMessage; }
    bool canChoose() const { return shown_.canChoose; }
    bool canCancel() const { return shown_.canCancel; }
    bool canSave() const { return shown_.canSave; }
    PlateState* source() { return &source_; }
    PlateState* output() { return &output_; }
    CoreState* core() { return &core_; }
    static QString version();
    bool askingPassword() const { return shown_.askingPassword; }
    QString passwordQuestion() const { return shown_.passwordQuestion; }
    QString passwordRefusal() const { return shown_.passwordRefusal; }
    int passwordRefusals() const { return shown_.passwordRefusals; }
    bool protectZip() const { return shown_.protectZip; }
    QString protectionHint() const { return shown_.protectionHint; }
    // Every UTF-16 unit takes at most three bytes in UTF-8: this many always fit the core.
    static int passwordMaxLength();
    QString protectionNote() const { return shown_.protectionNote; }
    bool zipProtected() const { return shown_.zipProtected; }
    QString namesNote() const { return shown_.namesNote; }
    QString reconvertLabel() const { return shown_.reconvertLabel; }
    bool canChangeProtection() const { return shown_.canChangeProtection; }

    // Enter: choose, convert, save or reveal, by phase.
    Q_INVOKABLE void primaryAction();
    Q_INVOKABLE void chooseArchive();
    // A drop chooses what it carries when it is one local file the open dialog would offer, at
    // a time an archive may be chosen (presentation/drop_rules.h).
    Q_INVOKABLE bool acceptsDrop(const QList<QUrl>& urls) const;
    // What is said while the drag of `urls` is over the window: what a drop does, or why not.
    Q_INVOKABLE QString dropSentence(const QList<QUrl>& urls) const;
    Q_INVOKABLE void dropArchive(const QList<QUrl>& urls);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void save();
    // The password step's answer: converts with what `field` (the password field) holds,
    // taken out of it in C++; the script engine never sees the text.
    Q_INVOKABLE void submitPassword(QQuickItem* field);
    // Empties `field`, overwriting what it held: the step is over without it.
    Q_INVOKABLE void discardPassword(QQuickItem* field);
    Q_INVOKABLE void setProtectZip(bool protect);
    Q_INVOKABLE void changeProtection();

  signals:
    // Enter in the password step, wherever the keyboard is: the field answers with what it holds.
    void passwordWanted();
    void askingPasswordChanged();
    void passwordQuestionChanged();
    void passwordRefusalChanged();
    void passwordRefusalsChanged();
    void protectZipChanged();
    void protectionHintChanged();
    void protectionNoteChanged();
    void zipProtectedChanged();
    void namesNoteChanged();
    void reconvertLabelChanged();
    void canChangeProtectionChanged();
    void completeChanged();
    void mainLineChanged();
    void detailLineChanged();
    void percentChanged();
    void cancelVisibleChanged();
    void cancelEnabledChanged();
    void hasErrorChanged();
    void errorMessageChanged();
    void canChooseChanged();
    void canCancelChanged();
    void canSaveChanged();

  private:
    // The screen's own values, as last shown.
    struct Shown {
        bool complete = false;
        QString mainLine;
        QString detailLine;
        int percent = -1;
        bool cancelVisible = false;
        bool cancelEnabled = false;
        QString errorMessage;
        bool canChoose = false;
        bool canCancel = false;
        bool canSave = false;
        bool askingPassword = false;
        QString passwordQuestion;
        QString passwordRefusal;
        int passwordRefusals = 0;
        bool protectZip = true;
        QString protectionHint;
        QString protectionNote;
        bool zipProtected = false;
        QString namesNote;
        QString reconvertLabel;
        bool canChangeProtection = false;
    };

    void refresh();
    // Follows the running conversion's pace; the time left is taken anew once a second.
    void followProgress();
    Shown screenValues() const;
    void passwordValues(Shown& now) const;
    void showPasswordValues(Shown& now);
    PlateState::Shown sourceValues() const;
    PlateState::Shown outputValues() const;
    CoreState::Shown coreValues() const;
    // From the controller as it is now; the properties above are these as last shown.
    QString mainLineNow() const;
    QString detailLineNow() const;
    std::optional<int> percentNow() const;
    // Whether the converted ZIP is protected with the password (else plain); nothing while
    // there is no ZIP, or none whose protection is known.
    std::optional<bool> zipAesNow() const;

    application::ConversionController& controller_;
    Shown shown_;
    PlateState source_;
    PlateState output_;
    CoreState core_;
    Clock clock_;
    brenmoor::texts::ProgressEstimate estimate_;
    std::optional<qint64> startedAt_;  // of the conversion running now
    std::optional<double> secondsLeft_;
    qint64 leftTakenAt_ = 0;
};

}  // namespace brenmoor::presentation
