#pragma once

#include <QObject>
#include <QString>

namespace brenmoor::platform {

// The desktop's notifications, for work that ended while the window was behind others: one
// notice at a time with the program's name and icon and an action that brings the window back.
// Where no notification server answers (or the desktop has none), nothing shows and nothing
// fails. Used from the GUI thread.
class DesktopNotices : public QObject {
    Q_OBJECT

  public:
    explicit DesktopNotices(QObject* parent = nullptr);
    ~DesktopNotices() override;

    // Shows `summary` and `body`, in place of the notice shown before; `action` names the
    // action that brings the window back.
    void show(const QString& summary, const QString& body, const QString& action);
    // Takes the notice shown away: the window is in front again.
    void withdraw();

  signals:
    // The person chose the notice or its action.
    void activated();

  private slots:
    void actionInvoked(uint id, const QString& action);

  private:
    uint shown_ = 0;  // the server's id of the notice shown, 0 for none
};

}  // namespace brenmoor::platform
