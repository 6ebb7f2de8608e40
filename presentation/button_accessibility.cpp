// The accessible node of an AbstractButton: a leaf with role Button (or the role its QML names),
// its Accessible name and description, its enabled state, focus, and the press action while
// enabled.

#include "presentation/button_accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickItem>

#include "presentation/accessible_leaf.h"

namespace brenmoor::presentation {
namespace {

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
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return item() && item()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    // As a click: what the button's onClicked does, and nothing while it is disabled.
    void doAction(const QString& name) override {
        if (item() && item()->isEnabled() && name == pressAction()) {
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
