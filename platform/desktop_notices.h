#pragma once

#include <QObject>
#include <QString>
#include <optional>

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
    struct Notice {
        QString summary;
        QString body;
        QString action;
    };
    void send(const Notice& notice);
    void answered(std::optional<uint> id);

    // All on the GUI thread. The server's id of the notice shown, 0 for none; while a notice
    // is on its way its id is not known yet, and what comes meanwhile waits for it, so the next
    // notice takes its place and a withdrawal reaches it.
    uint shown_ = 0;
    bool waiting_ = false;
    std::optional<Notice> next_;
    bool withdrawAsked_ = false;
};

}  // namespace brenmoor::platform
