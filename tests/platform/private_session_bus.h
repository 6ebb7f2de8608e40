#pragma once

#include <QProcess>
#include <QtTest>

// A session bus of the test's own (dbus-daemon --session), made the process's session bus
// before Qt first connects to one, so nothing a test sends or serves reaches the desktop's.
class PrivateSessionBus {
  public:
    ~PrivateSessionBus() { stop(); }

    // Whether the daemon started and its address is set for the process.
    bool start() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted()) return false;
        if (!QTest::qWaitFor([this] { return daemon_.canReadLine(); })) return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.readLine().trimmed());
        return true;
    }

    void stop() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.kill();
        daemon_.waitForFinished();
    }

  private:
    QProcess daemon_;
};
