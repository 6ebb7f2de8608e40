// The desktop's notices through a stand-in notification server in a process of its own on a
// private session bus, as GNOME's or KDE's would hear them.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

#include "platform/desktop_notices.h"
#include "tests/platform/private_session_bus.h"
#include "tests/platform/stand_in_services.h"
#include "tests/shared/required_tool.h"

using brenmoor::platform::DesktopNotices;

class DesktopNoticesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        BRENMOOR_REQUIRE_TOOL("dbus-daemon");
        QVERIFY(bus_.start());
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Brenmoor"));
        QGuiApplication::setDesktopFileName(QStringLiteral("brenmoor"));
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(QColor(0xFF, 0x80, 0x6B));
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }

    void cleanup() { server_.stop(); }

    // One notice at a time, with the program's name, icon and menu entry, its sentence and the
    // action that brings the window back; the next one takes its place.
    void aNoticeNamesTheProgramAndReplacesTheLastOne() {
        QVERIFY(server_.start({QStringLiteral("--notifications")}));
        DesktopNotices notices;
        notices.show(QStringLiteral("ZIP готов"), QStringLiteral("«Backup.zip» можно сохранить."),
                     QStringLiteral("Показать окно"));
        QJsonObject call = server_.nextCall();
        QCOMPARE(call[QStringLiteral("call")].toString(), QStringLiteral("Notify"));
        QJsonArray args = call[QStringLiteral("args")].toArray();
        QCOMPARE(args.at(0).toString(), QStringLiteral("Brenmoor"));
        QCOMPARE(args.at(1).toInt(), 0);  // replaces nothing yet
        QCOMPARE(args.at(2).toString(), QStringLiteral("brenmoor"));
        QCOMPARE(args.at(3).toString(), QStringLiteral("ZIP готов"));
        QCOMPARE(args.at(4).toString(), QStringLiteral("«Backup.zip» можно сохранить."));
        QCOMPARE(args.at(5).toArray(),
                 (QJsonArray{QStringLiteral("default"), QStringLiteral("Показать окно")}));
        const QJsonObject hints = args.at(6).toObject();
        QCOMPARE(hints[QStringLiteral("desktop-entry")].toString(), QStringLiteral("brenmoor"));
        const QJsonArray image = hints[QStringLiteral("image-data")].toArray();
        QCOMPARE(image.size(), 7);
        QCOMPARE(image.at(0).toInt(), 64);
        QCOMPARE(image.at(6).toInt(), 64 * 64 * 4);  // the pixels, RGBA
        QCOMPARE(args.at(7).toInt(), -1);

        QTest::qWait(100);  // the server's id has come back
        notices.show(QStringLiteral("ZIP сохранён"), QStringLiteral("Файл сохранён по пути /x.zip"),
                     QStringLiteral("Показать окно"));
        call = server_.nextCall();
        QCOMPARE(call[QStringLiteral("args")].toArray().at(1).toInt(), 1);  // in the first's place
        server_.stop();
    }

    // Told again before the server gave the first notice's id back, the notices still take its
    // place: the last one shows, one between never does.
    void noticesInQuickSuccessionReplaceEachOther() {
        QVERIFY(server_.start({QStringLiteral("--notifications")}));
        DesktopNotices notices;
        for (const char* summary : {"ZIP готов", "ZIP сохранён", "ZIP не сохранён"})
            notices.show(QString::fromUtf8(summary), QStringLiteral("x"),
                         QStringLiteral("Показать окно"));
        QJsonArray first = server_.nextCall()[QStringLiteral("args")].toArray();
        QCOMPARE(first.at(1).toInt(), 0);
        QCOMPARE(first.at(3).toString(), QStringLiteral("ZIP готов"));
        QJsonArray last = server_.nextCall()[QStringLiteral("args")].toArray();
        QCOMPARE(last.at(1).toInt(), 1);
        QCOMPARE(last.at(3).toString(), QStringLiteral("ZIP не сохранён"));
        QVERIFY(server_.quietFor(300));
        // Taken away while the next one is on its way: it is closed once its id is known.
        notices.show(QStringLiteral("ZIP готов"), QStringLiteral("y"),
                     QStringLiteral("Показать окно"));
        notices.withdraw();
        QCOMPARE(server_.nextCall()[QStringLiteral("call")].toString(), QStringLiteral("Notify"));
        const QJsonObject closed = server_.nextCall();
        QCOMPARE(closed[QStringLiteral("call")].toString(), QStringLiteral("CloseNotification"));
        QCOMPARE(closed[QStringLiteral("args")].toArray().at(0).toInt(), 1);
    }

    // Its action, and only its own, is heard; taken away, it is closed on the server.
    void theActionIsHeardAndTheNoticeWithdrawn() {
        QVERIFY(server_.start({QStringLiteral("--notifications")}));
        DesktopNotices notices;
        QSignalSpy activated(&notices, &DesktopNotices::activated);
        notices.show(QStringLiteral("ZIP готов"), QStringLiteral("x"),
                     QStringLiteral("Показать окно"));
        QCOMPARE(server_.nextCall()[QStringLiteral("call")].toString(), QStringLiteral("Notify"));
        QTest::qWait(100);  // the id has come back: the action is heard as the notice's
        QVERIFY(server_.invoke(7, "default"));  // another program's notice
        QVERIFY(server_.invoke(1, "default"));
        QTRY_COMPARE(activated.count(), 1);
        QTest::qWait(100);
        QCOMPARE(activated.count(), 1);

        notices.withdraw();
        const QJsonObject call = server_.nextCall();
        QCOMPARE(call[QStringLiteral("call")].toString(), QStringLiteral("CloseNotification"));
        QCOMPARE(call[QStringLiteral("args")].toArray().at(0).toInt(), 1);
        notices.withdraw();  // nothing shown any more
        QVERIFY(server_.quietFor(300));
        server_.stop();
    }

    // Where no server answers, a notice is nothing, and nothing fails or waits.
    void withoutAServerNothingShows() {
        DesktopNotices notices;
        QSignalSpy activated(&notices, &DesktopNotices::activated);
        notices.show(QStringLiteral("ZIP готов"), QStringLiteral("x"),
                     QStringLiteral("Показать окно"));
        notices.withdraw();
        QTest::qWait(200);
        QCOMPARE(activated.count(), 0);
    }

  private:
    PrivateSessionBus bus_;
    StandInServices server_;
};

QTEST_MAIN(DesktopNoticesTest)
#include "desktop_notices_test.moc"
