// The desktop's motion setting, from a stand-in XDG settings portal in a process of its own on
// a private session bus, as GNOME or KDE would serve it.

#include <QDBusConnection>
#include <QProcess>
#include <QtTest>

#include "platform/motion_preference.h"
#include "tests/platform/private_session_bus.h"
#include "tests/shared/required_tool.h"

using brenmoor::platform::MotionPreference;

class MotionPreferenceTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        BRENMOOR_REQUIRE_TOOL("dbus-daemon");
        QVERIFY(bus_.start());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase() {
        portal_.closeWriteChannel();
        portal_.waitForFinished();
        bus_.stop();
    }

    // First of all, in a process where nothing has used a D-Bus variant yet, as at the
    // program's start: the setting read at start, then every change while it runs.
    void followsThePortalAtStartAndWhileRunning() {
        portal_.start(QStringLiteral(SYSTEM_PYTHON), {QStringLiteral(SETTINGS_PORTAL)});
        QVERIFY(portal_.waitForStarted());
        QVERIFY(answered("ready"));
        set("org.gnome.desktop.interface enable-animations false");

        MotionPreference preference;
        QSignalSpy changes(&preference, &MotionPreference::reducedChanged);
        QTRY_VERIFY(preference.reduced());

        set("org.gnome.desktop.interface enable-animations true");
        QTRY_VERIFY(!preference.reduced());
        set("org.kde.kdeglobals.KDE AnimationDurationFactor 0.0");
        QTRY_VERIFY(preference.reduced());
        // Not about motion: nothing changes. The next change proves it was heard.
        set("org.gnome.desktop.interface color-scheme uint32 1");
        set("org.kde.kdeglobals.KDE AnimationDurationFactor 1.0");
        QTRY_VERIFY(!preference.reduced());
        QCOMPARE(changes.count(), 4);
    }

    void settingsThatSpeakOfMotion_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("reduced");  // -1: not about motion
        const QString gnome = QStringLiteral("org.gnome.desktop.interface");
        const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
        QTest::newRow("gnome off") << gnome << "enable-animations" << QVariant(false) << 1;
        QTest::newRow("gnome on") << gnome << "enable-animations" << QVariant(true) << 0;
        QTest::newRow("kde none") << kde << "AnimationDurationFactor" << QVariant(0.0) << 1;
        QTest::newRow("kde slow") << kde << "AnimationDurationFactor" << QVariant(2.5) << 0;
        QTest::newRow("kde text") << kde << "AnimationDurationFactor" << QVariant("x") << -1;
        QTest::newRow("other key") << gnome << "color-scheme" << QVariant(1) << -1;
        QTest::newRow("other group") << kde << "enable-animations" << QVariant(false) << -1;
    }

    void settingsThatSpeakOfMotion() {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, reduced);
        const auto result = MotionPreference::reducedBySetting(group, key, value);
        QCOMPARE(result.has_value(), reduced >= 0);
        if (result) QCOMPARE(*result, reduced == 1);
    }

    void withoutAPortalMotionStaysOn() {
        portal_.closeWriteChannel();  // the stand-in leaves the bus
        QVERIFY(portal_.waitForFinished());
        MotionPreference preference;
        QTest::qWait(200);
        QVERIFY(!preference.reduced());
    }

    void testsCanFixIt() {
        MotionPreference preference(true, nullptr);
        QVERIFY(preference.reduced());
        QSignalSpy changes(&preference, &MotionPreference::reducedChanged);
        preference.setReduced(true);
        preference.setReduced(false);
        QCOMPARE(changes.count(), 1);
    }

  private:
    bool answered(const char* word) {
        if (!QTest::qWaitFor([this] { return portal_.canReadLine(); })) return false;
        return portal_.readLine().trimmed() == word;
    }
    // Sets one desktop setting on the stand-in portal, which announces the change.
    void set(const char* line) {
        portal_.write(QByteArray(line) + '\n');
        QVERIFY(answered("sent"));
    }

    PrivateSessionBus bus_;
    QProcess portal_;
};

QTEST_GUILESS_MAIN(MotionPreferenceTest)
#include "motion_preference_test.moc"
