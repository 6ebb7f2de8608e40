// The desktop's motion setting, read from a stand-in XDG settings portal on a private session
// bus, as GNOME or KDE would serve it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QtTest>
#include <map>

#include "platform/motion_preference.h"

using brenmoor::platform::MotionPreference;

namespace {

const char* const kPortal = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Settings";

// Answers Read the way the portal does: the value wrapped in a variant.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

  public:
    std::map<std::pair<QString, QString>, QVariant> values;

  public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        const auto found = values.find({group, key});
        return QDBusVariant(QVariant::fromValue(
            QDBusVariant(found != values.end() ? found->second : QVariant(QString()))));
    }
};

}  // namespace

class MotionPreferenceTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            QSKIP("dbus-daemon is not installed");
        }
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        QVERIFY(daemon_.waitForStarted());
        QTRY_VERIFY(daemon_.canReadLine());
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase() {
        daemon_.kill();
        daemon_.waitForFinished();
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
        MotionPreference preference;
        QTest::qWait(200);
        QVERIFY(!preference.reduced());
    }

    void followsThePortalAtStartAndWhileRunning() {
        FakeSettingsPortal portal;
        portal.values[{QStringLiteral("org.gnome.desktop.interface"),
                       QStringLiteral("enable-animations")}] = false;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("portal"));
        QVERIFY(bus.registerObject(QString::fromLatin1(kPath), &portal,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QString::fromLatin1(kPortal)));

        MotionPreference preference;
        QSignalSpy changes(&preference, &MotionPreference::reducedChanged);
        QTRY_VERIFY(preference.reduced());

        settingChanged(bus, "org.gnome.desktop.interface", "enable-animations", true);
        QTRY_VERIFY(!preference.reduced());
        settingChanged(bus, "org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0);
        QTRY_VERIFY(preference.reduced());
        settingChanged(bus, "org.gnome.desktop.interface", "color-scheme", 1u);
        QTest::qWait(100);
        QVERIFY(preference.reduced());
        QCOMPARE(changes.count(), 3);

        bus.unregisterService(QString::fromLatin1(kPortal));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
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
    static void settingChanged(QDBusConnection& bus, const char* group, const char* key,
                               const QVariant& value) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                       QStringLiteral("SettingChanged"));
        signal << QString::fromLatin1(group) << QString::fromLatin1(key)
               << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(bus.send(signal));
    }

    QProcess daemon_;
    QString address_;
};

QTEST_GUILESS_MAIN(MotionPreferenceTest)
#include "motion_preference_test.moc"
