#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// The stand-in notification server and file manager (tests/e2e/desktop_services.py) in a
// process of their own, on the session bus the test made. Each call they hear is one JSON
// object, read in order.
class StandInServices {
  public:
    ~StandInServices() { stop(); }

    bool start(const QStringList& services) {
        process_.start(QStringLiteral(SYSTEM_PYTHON),
                       QStringList{QStringLiteral(DESKTOP_SERVICES)} + services);
        return process_.waitForStarted() && nextLine() == "ready";
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        process_.waitForFinished();
    }

    // The next call heard, within `ms`; an empty object if none came.
    QJsonObject nextCall(int ms = 5000) { return QJsonDocument::fromJson(nextLine(ms)).object(); }
    // Whether no call comes within `ms`.
    bool quietFor(int ms) {
        QTest::qWait(ms);
        return !process_.canReadLine();
    }
    // As a click on the notice `id`'s action.
    bool invoke(uint id, const char* action) {
        process_.write("invoke " + QByteArray::number(id) + ' ' + action + '\n');
        return nextLine() == "sent";
    }

  private:
    QByteArray nextLine(int ms = 5000) {
        if (!QTest::qWaitFor([this] { return process_.canReadLine(); }, ms)) return {};
        return process_.readLine().trimmed();
    }

    QProcess process_;
};
