// The password step on the QML screen, on the real workflow and core with protected archives,
// driven from the keyboard as a person would: the field has the keyboard when the step appears
// and again after a refusal, Enter converts with what it holds, Escape goes back; a screen
// reader finds the field named, told what is asked, and never the password, shown or not;
// nothing of it reaches the clipboard; what the field held leaves it as the one buffer that is
// overwritten.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include "presentation/converter_screen_model.h"
#include "presentation/notices/brenmoor_notices.h"
#include "presentation/notices/licence_registry.h"
#include "presentation/screen_loader.h"
#include "presentation/password_entry.h"
#include "tests/application/workflow_driver.h"
#include "tests/presentation/shown_screen.h"
#include "tests/support/rar_entries.h"
#include "tests/support/rar_writer.h"

using namespace brenmoor::presentation;
using Phase = WorkflowDriver::Phase;
namespace fixtures = brenmoor::testing;

namespace {

const QString kPassword = QString::fromUtf8("пароль-7");
const QString kWrong =
    QStringLiteral("Пароль не подходит к этому архиву. Проверьте его и попробуйте ещё раз.");

}  // namespace

class PasswordPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixtures::RarArchive archive =
            fixtures::with_password({fixtures::secret_file("a.txt", "alpha")},
                                    kPassword.toStdString(), 12);
        archive.encrypted_headers = true;
        fixtures::write_file(dir_.filePath(QStringLiteral("locked.rar")).toStdString(),
                             fixtures::write_rar5(archive));
        prepareToolkit(translators_);
        registerBrenmoorNotices(registry_);
    }

    void init() {
        driver_ = std::make_unique<WorkflowDriver>(QStringLiteral(REAL_CORE), dir_.path());
        screen_ = std::make_unique<ShownScreen>(*driver_, registry_, true);
        QString error;
        QVERIFY2(screen_->show(error), qPrintable(error));
        QVERIFY(driver_->reach(
            Phase::awaitingPassword,
            {dir_.filePath(QStringLiteral("locked.rar")), QStringLiteral("locked.rar"), 100}));
        QTRY_VERIFY(field()->hasActiveFocus());
    }

    void cleanup() {
        screen_.reset();
        driver_.reset();
    }

    // Typed, refused, typed again: each time the field is empty and has the keyboard, and what
    // the screen says is what the model says.
    void fromTheKeyboardToTheZip() {
        QVERIFY(screen_->item("password-panel")->isVisible());
        QCOMPARE(screen_->item("password-question")->property("text").toString(),
                 screen_->model->passwordQuestion());
        QVERIFY(!screen_->item("password-refusal")->isVisible());
        QVERIFY(!screen_->item("password-submit")->isEnabled());
        type(QString::fromUtf8("не тот"));
        QCOMPARE(field()->property("length").toInt(), 6);
        QVERIFY(screen_->item("password-submit")->isEnabled());
        QTest::keyClick(screen_->view.get(), Qt::Key_Return);
        QCOMPARE(field()->property("length").toInt(), 0);  // taken at once
        QCOMPARE(driver_->controller.phase(), Phase::converting);
        QTRY_COMPARE(driver_->controller.phase(), Phase::awaitingPassword);
        QTRY_VERIFY(screen_->item("password-refusal")->isVisible());
        QCOMPARE(screen_->item("password-refusal")->property("text").toString(), kWrong);
        QTRY_VERIFY(field()->hasActiveFocus());

        type(kPassword);
        // The keypad's Enter converts too, in the field.
        QTest::keyClick(screen_->view.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(driver_->controller.phase(), Phase::readyToSave);
        QVERIFY(!screen_->item("password-panel")->isVisible());
        QVERIFY(screen_->item("protection-note-panel")->isVisible());
        QCOMPARE(
            screen_->childItem("output-plate", "plate-protection")->property("text").toString(),
            QStringLiteral("С паролем · AES-256"));
    }

    // Escape goes back to ready and leaves the field empty; the switch is the person's, by
    // Tab and Space.
    void escapeAndTheSwitch() {
        QQuickItem* toggle = screen_->item("zip-protection");
        screen_->tabTo(toggle);
        QVERIFY(driver_->controller.protectZip());
        QTest::keyClick(screen_->view.get(), Qt::Key_Space);
        QTRY_VERIFY(!driver_->controller.protectZip());
        QVERIFY(!toggle->property("checked").toBool());
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(toggle);
        QCOMPARE(node->role(), QAccessible::CheckBox);
        QVERIFY(node->state().checkable && !node->state().checked);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Защитить ZIP тем же паролем"));
        QCOMPARE(node->text(QAccessible::Description), screen_->model->protectionHint());
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(driver_->controller.protectZip());
        QVERIFY(node->state().checked);

        field()->forceActiveFocus();
        type(QStringLiteral("abc"));
        QTest::keyClick(screen_->view.get(), Qt::Key_Escape);
        QCOMPARE(driver_->controller.phase(), Phase::ready);
        QVERIFY(!screen_->item("password-panel")->isVisible());
        QCOMPARE(field()->property("length").toInt(), 0);
    }

    // A screen reader finds the field by its name and hears what is asked, and the mask where
    // Qt's own node would give the text, whether the field shows the password or not; nowhere
    // in the tree is the password.
    void theAccessibilityTreeNeverHoldsThePassword() {
        type(kPassword);
        for (const bool shown : {false, true}) {
            if (shown) screen_->click("password-reveal");
            QTRY_COMPARE(field()->property("echoMode").toInt(), shown ? 0 : 2);  // Normal, Password
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field());
            QVERIFY(node != nullptr);
            QCOMPARE(node->role(), QAccessible::EditableText);
            QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Пароль архива"));
            QCOMPARE(node->text(QAccessible::Description), screen_->model->passwordQuestion());
            QVERIFY(node->state().passwordEdit);
            const QString mask(kPassword.size(),
                               field()->property("passwordCharacter").toString().front());
            QCOMPARE(node->text(QAccessible::Value), mask);
            QAccessibleTextInterface* text = node->textInterface();
            QVERIFY(text != nullptr);
            QCOMPARE(text->characterCount(), kPassword.size());
            QCOMPARE(text->text(0, text->characterCount()), node->text(QAccessible::Value));
            QCOMPARE(text->cursorPosition(), kPassword.size());
            QStringList told;
            collectTexts(QAccessible::queryAccessibleInterface(screen_->view.get()), &told);
            for (const QString& said : std::as_const(told)) {
                QVERIFY2(!said.contains(QStringLiteral("пароль-")), qPrintable(said));
            }
        }
    }

    // Copy and cut take nothing out of the field, shown or not: the clipboard keeps what it had.
    void nothingReachesTheClipboard() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        type(kPassword);
        for (const bool shown : {false, true}) {
            if (shown) screen_->click("password-reveal");
            field()->forceActiveFocus();
            QTest::keyClick(screen_->view.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(screen_->view.get(), Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(screen_->view.get(), Qt::Key_Insert, Qt::ControlModifier);
            QTest::keyClick(screen_->view.get(), Qt::Key_X, Qt::ControlModifier);
            QCoreApplication::processEvents();
            QCOMPARE(clipboard->text(), QStringLiteral("before"));
            QCOMPARE(field()->property("length").toInt(), kPassword.size());
        }
    }

    // What the field held is taken as the very buffer it typed into, no one else's, so that
    // overwriting it reaches those characters; shown on screen or not.
    void theTakenPasswordIsTheFieldsOwnBuffer() {
        for (const bool shown : {false, true}) {
            if (shown) screen_->click("password-reveal");
            field()->forceActiveFocus();
            type(kPassword);
            const brenmoor::archive_core::PasswordText taken = takePassword(field());
            QCOMPARE(taken.length(), kPassword.size());
            QVERIFY2(taken.ownsItsCharacters(), shown ? "shown" : "masked");
            QCOMPARE(field()->property("length").toInt(), 0);
            QVERIFY(!field()->property("canUndo").toBool());
        }
    }

    // Quitting in the middle of the step leaves nothing in the field either.
    void quittingEmptiesTheField() {
        type(kPassword);
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        QCOMPARE(field()->property("length").toInt(), 0);
    }

  private:
    QQuickItem* field() const { return screen_->item("password-field"); }
    // Typed key by key, letters of any script as the window system delivers them.
    void type(const QString& text) {
        for (const QChar letter : text) {
            QTest::sendKeyEvent(QTest::Click, screen_->view.get(), Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
        }
    }
    // Every name, description and value in the tree below `node`, and its text.
    static void collectTexts(QAccessibleInterface* node, QStringList* told) {
        if (node == nullptr) return;
        for (const QAccessible::Text kind :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            told->append(node->text(kind));
        }
        if (QAccessibleTextInterface* text = node->textInterface()) {
            told->append(text->text(0, text->characterCount()));
        }
        for (int i = 0; i < node->childCount(); ++i)
            collectTexts(node->child(i), told);
    }

    QTemporaryDir dir_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
    LicenceRegistry registry_;
    std::unique_ptr<WorkflowDriver> driver_;
    std::unique_ptr<ShownScreen> screen_;
};

QTEST_MAIN(PasswordPanelTest)
#include "password_panel_test.moc"
