#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace brenmoor::presentation {

// Whether the person is working the program from the keyboard: a key was pressed, in any of
// its windows, since a pointer was last pressed. Keyboard focus shows (the ring, the lift, the
// highlight) wherever it is held while this is so, whatever brought it there: Tab, a dialog that
// closed, the window activated again. Qt's own visualFocus forgets the keyboard as soon as the
// window loses activation once.
class InputMode : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

  public:
    // Listens to the whole application's input while it lives.
    explicit InputMode(QObject* parent = nullptr);

    bool keyboard() const { return keyboard_; }

  signals:
    void keyboardChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void set(bool keyboard);

    bool keyboard_ = false;  // only the UI thread's events reach it
};

}  // namespace brenmoor::presentation
