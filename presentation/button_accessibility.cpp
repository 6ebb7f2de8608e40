// The accessible node of an AbstractButton: a leaf with role Button (or the role its QML names),
// its Accessible name and description, its enabled state, focus, whether it is checked where it
// can be (a switch), and the press action while enabled.

#include "presentation/button_accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlProperty>
#include <QQuickItem>

#include "presentation/accessible_leaf.h"

namespace brenmoor::presentation {
namespace {

// Tells assistive technology each change of one checkable button's checked state, which Qt 6.4
// does not; lives as long as the button.
class CheckedAnnouncer : public QObject {
    Q_OBJECT

  public:
    explicit CheckedAnnouncer(QQuickItem* button) : QObject(button), button_(button) {
        QQmlProperty(button, QStringLiteral("checked")).connectNotifySignal(this, SLOT(announce()));
    }

  private slots:
    void announce() {
        if (!QAccessible::isActive()) return;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(button_, changed);
        QAccessible::updateAccessibility(&event);
    }

  private:
    QQuickItem* button_;
};

class AccessibleButton : public AccessibleLeaf, public QAccessibleActionInterface {
  public:
    static constexpr const char* kQtClass = "QQuickAbstractButton";

    explicit AccessibleButton(QQuickItem* button) : AccessibleLeaf(button) {
        // Qt 6.4 tells assistive technology nothing when a button turns disabled or back.
        enabledChanged_ = QObject::connect(button, &QQuickItem::enabledChanged, button, [button] {
            if (!QAccessible::isActive()) return;
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(button, changed);
            QAccessible::updateAccessibility(&event);
        });
        if (button->property("checkable").toBool() &&
            button->findChild<CheckedAnnouncer*>(QString(), Qt::FindDirectChildrenOnly) ==
                nullptr) {
            new CheckedAnnouncer(button);
        }
    }
    ~AccessibleButton() override { QObject::disconnect(enabledChanged_); }
    AccessibleButton(const AccessibleButton&) = delete;
    AccessibleButton& operator=(const AccessibleButton&) = delete;

    // A button, unless its QML names another role (an entry of a list).
    QAccessible::Role role() const override {
        const int named = attachedValue("role").toInt();
        return named != QAccessible::NoRole ? static_cast<QAccessible::Role>(named)
                                            : QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State state = shownState();
        QQuickItem* button = item();
        if (button == nullptr) return state;
        state.disabled = !button->isEnabled();
        state.focusable = button->isEnabled() && button->activeFocusOnTab();
        state.focused = button->hasActiveFocus();
        state.pressed = button->property("down").toBool();
        state.checkable = button->property("checkable").toBool();
        state.checked = state.checkable && button->property("checked").toBool();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return item() && item()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    // As a click: a checkable button turns over, and then what its onClicked does; nothing
    // while it is disabled.
    void doAction(const QString& name) override {
        if (item() && item()->isEnabled() && name == pressAction()) {
            // As Qt's own click turns it over: toggle() itself tells no one.
            if (item()->property("checkable").toBool()) {
                QMetaObject::invokeMethod(item(), "toggle");
                QMetaObject::invokeMethod(item(), "toggled");
            }
            QMetaObject::invokeMethod(item(), "clicked");
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QMetaObject::Connection enabledChanged_;
};

}  // namespace

void installButtonAccessibility() {
    installLeafNodes<AccessibleButton>();
}

}  // namespace brenmoor::presentation

#include "button_accessibility.moc"
