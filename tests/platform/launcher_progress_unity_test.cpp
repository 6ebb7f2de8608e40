// The progress on the program's launcher entry, read back as a dock reads it: from a
// connection of its own to a private session bus.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <limits>

#include "platform/launcher_progress_factory.h"
#include "platform/launcher_progress_unity.h"
#include "tests/platform/private_session_bus.h"
#include "tests/shared/required_tool.h"

using brenmoor::platform::UnityLauncherProgress;

namespace {

const char* const kInterface = "com.canonical.Unity.LauncherEntry";
const QString kEntry = QStringLiteral("brenmoor.desktop");
// Sent after what a test does: every signal before it has arrived once it has (one sender's
// signals keep their order).
const QString kEndUri = QStringLiteral("application://end-of-test.desktop");

// The properties as "name=type:value", sorted by name, so wrong wire types show too.
QString describe(const QVariantMap& properties) {
    // QVariantMap iterates in key order, which gives the sorting without further work.
    QStringList parts;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QVariant& value = it.value();
        // Types other than double and bool keep their Qt name, so a share sent as an integer would
        // read "progress=int:..." and fail the comparison.
        QString type = QString::fromLatin1(value.metaType().name());
        if (value.metaType().id() == QMetaType::Double) type = QStringLiteral("d");
        if (value.metaType().id() == QMetaType::Bool) type = QStringLiteral("b");
        parts << it.key() + QLatin1Char('=') + type + QLatin1Char(':') + value.toString();
    }
    return parts.join(QLatin1Char(' '));
}

// The dictionary arrives as a QDBusArgument that has to be unpacked by qdbus_cast. value() gives
// an invalid variant for a missing argument, so a short message yields an empty map instead of an
// assertion.
QVariantMap propertiesOf(const QDBusMessage& update) {
    return qdbus_cast<QVariantMap>(update.arguments().value(1));
}

QString uriOf(const QDBusMessage& update) {
    return update.arguments().value(0).toString();
}

}  // namespace

// What a dock hears: every Update signal on the bus, from any sender and path.
class Dock : public QObject {
    Q_OBJECT

  public:
    QList<QDBusMessage> heard;

  public slots:
    // Taking the whole QDBusMessage keeps the sender, path and signature, which tests check as
    // well as the arguments.
    void update(const QDBusMessage& message) { heard.append(message); }
};

// All tests share one private bus and one dock. What a test may claim about silence rests on
// heardUntilTheEnd(), which replaces waiting for a fixed time.
class LauncherProgressTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        BRENMOOR_REQUIRE_TOOL("dbus-daemon");
        // Has to come before the first sessionBus() call, since Qt opens that connection on first
        // use and then keeps it.
        QVERIFY(bus_.start());
        QVERIFY(QDBusConnection::sessionBus().isConnected());

        QDBusConnection dock =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"));
        QVERIFY(dock.isConnected());
        // An empty service and an empty path match any sender and any object, so signals from an
        // unexpected place are heard too.
        QVERIFY(dock.connect(QString(), QString(), QString::fromLatin1(kInterface),
                             QStringLiteral("Update"), &dock_, SLOT(update(QDBusMessage))));
        // A call answered on the same connection: the bus has taken the dock's match rule.
        QVERIFY(dock.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
        bus_.stop();
    }

    // Runs before each data row as well; signals left by a test that stopped early would otherwise
    // count for the next one.
    void init() { dock_.heard.clear(); }

    // What the dock hears, signal by signal, for what the program calls.
    void tellsTheDockEachChangeOnce_data() {
        // A call is a share written as a number, "clear" or "nan".
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("heard");
        const QString at30 = QStringLiteral("progress=d:0.3 progress-visible=b:true");
        const QString at31 = QStringLiteral("progress=d:0.31 progress-visible=b:true");
        const QString hidden = QStringLiteral("progress-visible=b:false");
        QTest::newRow("a share") << QStringList{"0.3"} << QStringList{at30};
        // 0.302 and 0.2951 both round to 30, so only the first call is heard.
        QTest::newRow("the same per cent again")
            << QStringList{"0.3", "0.3", "0.302", "0.2951"} << QStringList{at30};
        // What goes out is the rounded per cent, not the share given: 0.306 is sent as 0.31, the
        // real 0.31 after it is then silent, and going back to 0.3 is told again.
        QTest::newRow("each new per cent")
            << QStringList{"0.3", "0.306", "0.31", "0.3"} << QStringList{at30, at31, at30};
        QTest::newRow("cleared") << QStringList{"0.3", "clear"} << QStringList{at30, hidden};
        QTest::newRow("cleared twice")
            << QStringList{"0.3", "clear", "clear"} << QStringList{at30, hidden};
        QTest::newRow("cleared with nothing shown") << QStringList{"clear"} << QStringList{};
        QTest::newRow("the next job")
            << QStringList{"0.3", "clear", "0.3"} << QStringList{at30, hidden, at30};
        QTest::newRow("beyond either end") << QStringList{"-0.5", "1.5"}
                                           << QStringList{"progress=d:0 progress-visible=b:true",
                                                          "progress=d:1 progress-visible=b:true"};
        // NaN shows nothing, so there is nothing for the clear to take away either.
        QTest::newRow("not a number") << QStringList{"nan", "clear"} << QStringList{};
    }

    void tellsTheDockEachChangeOnce() {
        QFETCH(QStringList, calls);
        QFETCH(QStringList, heard);
        // A new object for each row, since it remembers the last per cent told.
        UnityLauncherProgress progress(QDBusConnection::sessionBus(), kEntry);
        for (const QString& call : calls) {
            if (call == QLatin1String("clear")) {
                progress.clear();
            } else if (call == QLatin1String("nan")) {
                progress.show(std::numeric_limits<double>::quiet_NaN());
            } else {
                progress.show(call.toDouble());
            }
        }
        QList<QDBusMessage> updates;
        QVERIFY(heardUntilTheEnd(&updates));
        QStringList described;
        for (const QDBusMessage& update : updates)
            described << describe(propertiesOf(update));
        QCOMPARE(described, heard);
    }

    void signalsNameTheMenuEntryAndComeFromTheProgramsPath() {
        UnityLauncherProgress progress(QDBusConnection::sessionBus(), kEntry);
        progress.show(0.3);
        progress.clear();
        QList<QDBusMessage> updates;
        QVERIFY(heardUntilTheEnd(&updates));
        QCOMPARE(updates.size(), 2);
        for (const QDBusMessage& update : updates) {
            QCOMPARE(update.type(), QDBusMessage::SignalMessage);
            QCOMPARE(update.interface(), QString::fromLatin1(kInterface));
            QCOMPARE(update.member(), QStringLiteral("Update"));
            // In D-Bus terms a string followed by a dictionary from strings to variants.
            QCOMPARE(update.signature(), QStringLiteral("sa{sv}"));
            QCOMPARE(uriOf(update), QStringLiteral("application://brenmoor.desktop"));
            QCOMPARE(update.path(), progress.objectPath());
            // The bus fills in the sender's unique name, so this shows that the signal went out on
            // the connection handed to the constructor.
            QCOMPARE(update.service(), QDBusConnection::sessionBus().baseService());
        }
        QVERIFY(progress.objectPath().startsWith(
            QStringLiteral("/com/canonical/unity/launcherentry/")));
    }

    // A menu entry's name may hold "-" and "."; an object path may not.
    void aNameAPathCannotHoldIsKeptWholeInTheUri() {
        const QString entry = QStringLiteral("org.example.Some-Tool.desktop");
        UnityLauncherProgress progress(QDBusConnection::sessionBus(), entry);
        progress.show(0.5);
        QList<QDBusMessage> updates;
        QVERIFY(heardUntilTheEnd(&updates));
        QCOMPARE(updates.size(), 1);
        QCOMPARE(uriOf(updates[0]), QStringLiteral("application://") + entry);
        // Parts of an object path may hold only letters, digits and underscores, so each "." and
        // "-" of the name becomes "_".
        QCOMPARE(
            updates[0].path(),
            QStringLiteral("/com/canonical/unity/launcherentry/org_example_Some_Tool_desktop"));
    }

    void withoutAMenuEntryNothingIsSent() {
        UnityLauncherProgress progress(QDBusConnection::sessionBus(), QString());
        progress.show(0.3);
        progress.clear();
        QList<QDBusMessage> updates;
        QVERIFY(heardUntilTheEnd(&updates));
        // The end marker has arrived by now, and with it anything sent earlier on the same
        // connection, so zero means that nothing was sent, not that it is late.
        QCOMPARE(updates.size(), 0);
    }

    void withoutABusNothingFailsAndNothingIsSaid_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("no connection made") << QString();
        QTest::newRow("a bus that does not answer") << QStringLiteral("unix:path=/nonexistent/bus");
    }

    void withoutABusNothingFailsAndNothingIsSaid() {
        QFETCH(QString, address);
        const QString name = QStringLiteral("nowhere");
        // A QDBusConnection made from a name nobody has connected is simply unconnected; the other
        // row fails in connectToBus() itself.
        const QDBusConnection bus = address.isEmpty()
                                        ? QDBusConnection(name)
                                        : QDBusConnection::connectToBus(address, name);
        QVERIFY(!bus.isConnected());
        // From here to the end of the test any Qt warning is a failure, whatever its text.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        {
            // The inner scope makes the destructor run under the same ban on warnings, and before
            // the connection's name is given up.
            UnityLauncherProgress progress(bus, kEntry);
            progress.show(0.3);
            progress.show(0.7);
            progress.clear();
        }
        // Frees the name for the next row, which uses it again.
        QDBusConnection::disconnectFromBus(name);
        QList<QDBusMessage> updates;
        // The marker travels on the working session bus, so an object that had fallen back to that
        // bus would be heard here.
        QVERIFY(heardUntilTheEnd(&updates));
        QCOMPARE(updates.size(), 0);
    }

    // The program's menu entry is the file the package installs; Qt holds its name.
    void theFactoryNamesTheMenuEntryQtHolds() {
        const QFileInfo entry(QStringLiteral(DESKTOP_ENTRY));
        QVERIFY(entry.exists());
        // Only the last suffix is dropped, so "brenmoor.desktop" is handed over as "brenmoor", and
        // the factory must add ".desktop" again to match the URI checked below. The setter is
        // static and needs no QGuiApplication object.
        QGuiApplication::setDesktopFileName(entry.completeBaseName());
        auto progress = brenmoor::platform::createLauncherProgress(nullptr);
        progress->show(0.3);
        progress->clear();
        QList<QDBusMessage> updates;
        QVERIFY(heardUntilTheEnd(&updates));
        QCOMPARE(updates.size(), 2);
        QCOMPARE(uriOf(updates[0]), QStringLiteral("application://") + entry.fileName());
        QCOMPARE(describe(propertiesOf(updates[0])),
                 QStringLiteral("progress=d:0.3 progress-visible=b:true"));
        QCOMPARE(describe(propertiesOf(updates[1])), QStringLiteral("progress-visible=b:false"));
    }

    void theFactorySendsNothingWithoutAMenuEntryName() {
        // The name is shared by the whole process, so one set by another test has to be emptied
        // first.
        QGuiApplication::setDesktopFileName(QString());
        auto progress = brenmoor::platform::createLauncherProgress(nullptr);
        progress->show(0.3);
        QList<QDBusMessage> updates;
        QVERIFY(heardUntilTheEnd(&updates));
        QCOMPARE(updates.size(), 0);
    }

  private:
    // Every update the dock heard before the end marker, which this sends now.
    bool heardUntilTheEnd(QList<QDBusMessage>* updates) {
        // Sent on the session connection that the progress objects use too; the order of signals
        // is kept only for one sender.
        QDBusMessage end = QDBusMessage::createSignal(
            QStringLiteral("/end"), QString::fromLatin1(kInterface), QStringLiteral("Update"));
        end << kEndUri << QVariantMap();
        // A false return leaves the caller's list as it was.
        if (!QDBusConnection::sessionBus().send(end)) return false;
        const auto isEnd = [](const QDBusMessage& m) { return uriOf(m) == kEndUri; };
        if (!QTest::qWaitFor(
                [&] { return std::any_of(dock_.heard.cbegin(), dock_.heard.cend(), isEnd); }))
            return false;
        // The list is cut at the marker, so the marker itself is not handed to the caller.
        const auto endAt = std::find_if(dock_.heard.cbegin(), dock_.heard.cend(), isEnd);
        *updates = QList<QDBusMessage>(dock_.heard.cbegin(), endAt);
        dock_.heard.clear();
        return true;
    }

    PrivateSessionBus bus_;
    Dock dock_;
};

// The tests need an event loop for D-Bus but no window, so they run without a display.
QTEST_GUILESS_MAIN(LauncherProgressTest)
#include "launcher_progress_unity_test.moc"
