#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/launcher_progress.h"
#include "platform/launcher_progress_steps.h"

namespace brenmoor::platform {

// The progress on the program's launcher entry through the com.canonical.Unity.LauncherEntry
// signal on the session bus, which KDE Plasma's task manager and GNOME's docks (Dash to Dock,
// Plank, Latte) read. The desktop finds the entry by the name of the menu entry's file, not by
// the window, so progress shows only where the program was installed with its menu entry.
// Without a bus or a menu entry's name it sends nothing.
class UnityLauncherProgress final : public LauncherProgress {
  public:
    // `desktopEntry`: the menu entry's file name, such as "brenmoor.desktop".
    UnityLauncherProgress(QDBusConnection bus, const QString& desktopEntry);

    void show(double share) override;
    void clear() override;

    // The object path the signals come from, for those that watch them.
    QString objectPath() const { return path_; }

  private:
    void send(const QVariantMap& properties);

    QDBusConnection bus_;
    QString appUri_;
    QString path_;
    LauncherProgressSteps steps_;
};

}  // namespace brenmoor::platform
