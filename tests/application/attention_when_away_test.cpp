// Work that ends while the window is behind others: the desktop's notice, heard by a stand-in
// notification server on a private session bus, says what ended and brings the window back;
// nothing is sent while the window is active, or for a stop the person asked for.

#include <QJsonArray>
#include <QWindow>
#include <QtTest>

#include "main/attention_when_away.h"
#include "platform/desktop_notices.h"
#include "tests/application/workflow_driver.h"
#include "tests/platform/private_session_bus.h"
#include "tests/platform/stand_in_services.h"
#include "tests/shared/required_tool.h"
#include "tests/support/rar_writer.h"

using Phase = WorkflowDriver::Phase;
namespace fixtures = brenmoor::testing;

class AttentionWhenAwayTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        BRENMOOR_REQUIRE_TOOL("dbus-daemon");
        QVERIFY(bus_.start());
        QVERIFY(server_.start({QStringLiteral("--notifications")}));
        QVERIFY(dir_.isValid());
        fixtures::write_file(
            dir_.filePath(QStringLiteral("good.rar")).toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{{fixtures::file_entry("a.txt", "alpha")}}));
        fixtures::RarEntry secret = fixtures::file_entry("secret", "x");
        secret.encrypted = true;
        fixtures::write_file(dir_.filePath(QStringLiteral("secret.rar")).toStdString(),
                             fixtures::write_rar5(fixtures::RarArchive{{secret}}));
        fixtures::write_file(
            dir_.filePath(QStringLiteral("twice.rar")).toStdString(),
            fixtures::write_rar5(fixtures::RarArchive{
                {fixtures::file_entry("a.txt", "one"), fixtures::file_entry("a.txt", "two")}}));
    }

    void init() {
        driver_ = std::make_unique<WorkflowDriver>(QStringLiteral(REAL_CORE), dir_.path());
        driver_->gateway->exportDestination = dir_.filePath(QStringLiteral("saved.zip"));
        window_ = std::make_unique<QWindow>();
        window_->resize(300, 200);
        window_->show();
        notices_ = std::make_unique<brenmoor::platform::DesktopNotices>();
        new brenmoor::app::AttentionWhenAway(*window_, driver_->controller, *notices_);
        other_.resize(200, 200);
        other_.show();
    }

    void cleanup() {
        window_.reset();
        notices_.reset();
        driver_.reset();
    }

    void nothingWhileTheWindowIsActive() {
        activate(*window_);
        QVERIFY(driver_->reach(Phase::done, archive("good.rar")));
        QVERIFY(server_.quietFor(500));
    }

    // A conversion and a save that end behind another window: one notice each, what ended and
    // the sentence; its action brings the window back, and the notice goes as it comes.
    void endsBehindAnotherWindowAreTold() {
        QVERIFY(driver_->choose(archive("good.rar")));
        activate(other_);
        driver_->controller.convert();
        QJsonArray notice = nextNotice();
        QCOMPARE(notice.at(3).toString(), QStringLiteral("ZIP готов"));
        QCOMPARE(notice.at(4).toString(),
                 QStringLiteral("«good.zip» можно сохранить: осталось выбрать место."));
        QCOMPARE(notice.at(5).toArray().at(1).toString(), QStringLiteral("Показать окно"));

        driver_->controller.save();
        notice = nextNotice();
        QCOMPARE(notice.at(3).toString(), QStringLiteral("ZIP сохранён"));
        QCOMPARE(notice.at(4).toString(), QStringLiteral("Файл сохранён по пути ") +
                                              dir_.filePath(QStringLiteral("saved.zip")));
        QTest::qWait(100);  // the server's id has come back

        QVERIFY(!window_->isActive());
        QCOMPARE(notice.at(1).toInt(), lastId_);  // the second took the first one's place
        QVERIFY(server_.invoke(uint(lastId_), "default"));
        QTRY_VERIFY(window_->isActive());
        const QJsonObject closed = server_.nextCall();
        QCOMPARE(closed[QStringLiteral("call")].toString(), QStringLiteral("CloseNotification"));
    }

    // A failure behind another window is told with its own sentence, and so is a password the
    // archive asks for; a stop the person asked for is not told at all, nor is going back from
    // the password step.
    void aFailureIsToldAStopIsNot() {
        QVERIFY(driver_->choose(archive("twice.rar")));
        activate(other_);
        driver_->controller.convert();
        QJsonArray notice = nextNotice();
        QCOMPARE(notice.at(3).toString(), QStringLiteral("Не удалось преобразовать"));
        QCOMPARE(notice.at(4).toString(), driver_->controller.errorMessage());

        QVERIFY(driver_->choose(archive("secret.rar")));
        driver_->controller.convert();
        notice = nextNotice();
        QCOMPARE(notice.at(3).toString(), QStringLiteral("Нужен пароль"));
        QCOMPARE(
            notice.at(4).toString(),
            QStringLiteral("Архив защищён паролем. Укажите пароль, чтобы сконвертировать его."));
        driver_->controller.cancel();

        QVERIFY(driver_->choose(archive("good.rar")));
        driver_->gateway->holdWorkspace = true;
        driver_->controller.convert();
        QTRY_VERIFY(driver_->gateway->workspaceHeld());
        driver_->controller.cancel();
        driver_->gateway->releaseHeldWorkspace();
        QTRY_COMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(server_.quietFor(500));
    }

  private:
    brenmoor::domain::SelectedArchive archive(const char* name) const {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        return {path, QString::fromLatin1(name), QFileInfo(path).size()};
    }
    static void activate(QWindow& window) {
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // The next notice's arguments; it must be the next call the server hears.
    QJsonArray nextNotice() {
        const QJsonObject call = server_.nextCall(20000);
        [&] { QCOMPARE(call[QStringLiteral("call")].toString(), QStringLiteral("Notify")); }();
        lastId_ = call[QStringLiteral("id")].toInt();
        return call[QStringLiteral("args")].toArray();
    }

    PrivateSessionBus bus_;
    StandInServices server_;
    QTemporaryDir dir_;
    std::unique_ptr<WorkflowDriver> driver_;
    std::unique_ptr<QWindow> window_;
    std::unique_ptr<brenmoor::platform::DesktopNotices> notices_;
    QWindow other_;
    int lastId_ = 0;  // the server's id of the last notice
};

QTEST_MAIN(AttentionWhenAwayTest)
#include "attention_when_away_test.moc"
