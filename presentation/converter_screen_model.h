#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "application/conversion_controller.h"
#include "presentation/fixed_texts.h"
#include "presentation/station_state.h"

namespace brenmoor::presentation {

// Everything the converter screen shows, derived from the controller on each of its change
// notifications, and the screen's actions. The QML only binds to this; it holds no logic.
class ConverterScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application for its screen")
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(QString openKey READ openKey CONSTANT)
    Q_PROPERTY(QString saveKey READ saveKey CONSTANT)
    Q_PROPERTY(QString mainLine READ mainLine NOTIFY changed)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
    Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY changed)
    Q_PROPERTY(bool cancelEnabled READ cancelEnabled NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canChoose READ canChoose NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(brenmoor::presentation::PlateState* source READ source CONSTANT)
    Q_PROPERTY(brenmoor::presentation::PlateState* output READ output CONSTANT)
    Q_PROPERTY(brenmoor::presentation::CoreState* core READ core CONSTANT)
    Q_PROPERTY(brenmoor::presentation::FixedTexts* texts READ texts CONSTANT)

  public:
    explicit ConverterScreenModel(application::ConversionController& controller,
                                  QObject* parent = nullptr);

    bool complete() const;
    QString openKey() const;
    QString saveKey() const;
    QString mainLine() const;
    QString detailLine() const;
    bool cancelVisible() const;
    bool cancelEnabled() const;
    bool hasError() const { return !controller_.errorMessage().isNull(); }
    QString errorMessage() const { return controller_.errorMessage(); }
    bool canChoose() const;
    bool canCancel() const;
    bool canSave() const;
    PlateState* source() { return &source_; }
    PlateState* output() { return &output_; }
    CoreState* core() { return &core_; }
    FixedTexts* texts() { return &texts_; }

    // Enter: choose, convert, save or reveal, by phase.
    Q_INVOKABLE void primaryAction();
    Q_INVOKABLE void chooseArchive();
    // A drop chooses what it carries when it is one local file, not a folder, at a time an
    // archive may be chosen.
    Q_INVOKABLE bool acceptsDrop(const QList<QUrl>& urls) const;
    Q_INVOKABLE void dropArchive(const QList<QUrl>& urls);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void save();

  signals:
    void changed();

  private:
    using Phase = application::ConversionController::ConversionPhase;
    void refresh();
    PlateState::Inputs sourceInputs() const;
    PlateState::Inputs outputInputs() const;
    CoreState::Inputs coreInputs() const;
    Phase phase() const { return controller_.phase(); }

    application::ConversionController& controller_;
    PlateState source_;
    PlateState output_;
    CoreState core_;
    FixedTexts texts_;
};

}  // namespace brenmoor::presentation
