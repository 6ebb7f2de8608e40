#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <functional>

namespace brenmoor::presentation {

// What one archive card is given: its texts, flags and tap action. The card draws it and
// decides nothing.
class PlateState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the screen model")
    Q_PROPERTY(QString format READ format CONSTANT)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool isOutput READ isOutput CONSTANT)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)

  public:
    struct Inputs {
        QString caption;
        QString title;
        QString actionLabel;
        QString hint;
        std::function<void()> onTap;  // empty: the card is disabled
        bool complete = false;
        bool saved = false;
    };

    PlateState(QString format, bool isOutput, QObject* parent = nullptr);

    QString format() const { return format_; }
    QString caption() const { return inputs_.caption; }
    QString title() const { return inputs_.title; }
    QString actionLabel() const { return inputs_.actionLabel; }
    QString hint() const { return inputs_.hint; }
    bool enabled() const { return static_cast<bool>(inputs_.onTap); }
    bool isOutput() const { return isOutput_; }
    bool complete() const { return inputs_.complete; }
    bool saved() const { return inputs_.saved; }

    void update(Inputs inputs);
    Q_INVOKABLE void tap();

  signals:
    void changed();

  private:
    QString format_;
    bool isOutput_;
    Inputs inputs_;
};

// What the transformation core is given.
class CoreState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the screen model")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

  public:
    struct Inputs {
        bool busy = false;
        bool complete = false;
        std::function<void()> onTap;
        QString label;
        QString hint;
    };

    using QObject::QObject;

    bool busy() const { return inputs_.busy; }
    bool complete() const { return inputs_.complete; }
    bool enabled() const { return static_cast<bool>(inputs_.onTap); }
    QString label() const { return inputs_.label; }
    QString hint() const { return inputs_.hint; }

    void update(Inputs inputs);
    Q_INVOKABLE void tap();

  signals:
    void changed();

  private:
    Inputs inputs_;
};

}  // namespace brenmoor::presentation
