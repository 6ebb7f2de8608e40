#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <functional>

namespace brenmoor::presentation {

// What one archive card is given: its texts, flags and tap action. The card draws it and
// decides nothing. Each property says when it changed, and only then.
class PlateState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the screen model")
    Q_PROPERTY(QString format READ format CONSTANT)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY actionLabelChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool isOutput READ isOutput CONSTANT)
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
    // What protects the ZIP on the result card, empty where there is nothing to tell, and
    // whether that is a password.
    Q_PROPERTY(QString protection READ protection NOTIFY protectionChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)

  public:
    struct Shown {
        QString caption;
        QString title;
        QString actionLabel;
        QString hint;
        bool enabled = false;  // the tap does something
        bool complete = false;
        bool saved = false;
        QString protection;
        bool locked = false;
    };

    // `action` is what a tap does while the card is enabled.
    PlateState(QString format, bool isOutput, std::function<void()> action,
               QObject* parent = nullptr);

    QString format() const { return format_; }
    QString caption() const { return shown_.caption; }
    QString title() const { return shown_.title; }
    QString actionLabel() const { return shown_.actionLabel; }
    QString hint() const { return shown_.hint; }
    bool enabled() const { return shown_.enabled; }
    bool isOutput() const { return isOutput_; }
    bool complete() const { return shown_.complete; }
    bool saved() const { return shown_.saved; }
    QString protection() const { return shown_.protection; }
    bool locked() const { return shown_.locked; }

    void show(Shown shown);
    Q_INVOKABLE void tap();

  signals:
    void captionChanged();
    void titleChanged();
    void actionLabelChanged();
    void hintChanged();
    void enabledChanged();
    void completeChanged();
    void savedChanged();
    void protectionChanged();
    void lockedChanged();

  private:
    QString format_;
    bool isOutput_;
    std::function<void()> action_;
    Shown shown_;
};

// What the transformation core is given.
class CoreState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the screen model")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    // How much of the declared size is converted, in whole per cent; -1 when none is told.
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)

  public:
    struct Shown {
        bool busy = false;
        bool complete = false;
        bool enabled = false;
        QString label;
        QString hint;
        int percent = -1;
    };

    explicit CoreState(std::function<void()> action, QObject* parent = nullptr);

    bool busy() const { return shown_.busy; }
    bool complete() const { return shown_.complete; }
    bool enabled() const { return shown_.enabled; }
    QString label() const { return shown_.label; }
    QString hint() const { return shown_.hint; }
    int percent() const { return shown_.percent; }

    void show(Shown shown);
    Q_INVOKABLE void tap();

  signals:
    void percentChanged();
    void busyChanged();
    void completeChanged();
    void enabledChanged();
    void labelChanged();
    void hintChanged();

  private:
    std::function<void()> action_;
    Shown shown_;
};

}  // namespace brenmoor::presentation
