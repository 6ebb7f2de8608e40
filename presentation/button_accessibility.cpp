// The accessible node of an AbstractButton: a leaf with role Button, its Accessible name and
// description, its enabled state, focus, and the press action while enabled.

#include "presentation/button_accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace brenmoor::presentation {
namespace {

class AccessibleButton : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit AccessibleButton(QQuickItem* button) : button_(button) {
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

    bool isValid() const override { return !button_.isNull(); }
    QObject* object() const override { return button_; }
    QWindow* window() const override { return button_ ? button_->window() : nullptr; }

    // The nearest ancestor that has a node of its own (items without one are skipped in the
    // tree, as Qt does), else the window.
    QAccessibleInterface* parent() const override {
        if (!button_) return nullptr;
        for (QQuickItem* item = button_->parentItem(); item != nullptr; item = item->parentItem()) {
            if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item)) {
                if (node->role() != QAccessible::NoRole) return node;
            }
        }
        return QAccessible::queryAccessibleInterface(button_->window());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return attached("name");
        if (kind == QAccessible::Description) return attached("description");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Button; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!button_) {
            state.invalid = true;
            return state;
        }
        state.disabled = !button_->isEnabled();
        state.focusable = button_->isEnabled() && button_->activeFocusOnTab();
        state.focused = button_->hasActiveFocus();
        state.pressed = button_->property("down").toBool();
        state.invisible = !button_->isVisible() || qFuzzyIsNull(button_->opacity()) ||
                          !button_->window() || !button_->window()->isVisible();
        return state;
    }

    QRect rect() const override {
        if (!button_ || !button_->window()) return {};
        const QRectF scene = button_->mapRectToScene(button_->boundingRect());
        return QRect(button_->window()->mapToGlobal(scene.topLeft().toPoint()),
                     scene.size().toSize());
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return button_ && button_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    // As a click: what the button's onClicked does, and nothing while it is disabled.
    void doAction(const QString& name) override {
        if (button_ && button_->isEnabled() && name == pressAction()) {
            QMetaObject::invokeMethod(button_, "clicked");
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // The button's Accessible.<name>, as its QML sets it.
    QString attached(const char* name) const {
        if (!button_) return {};
        const QQmlProperty property(button_, QStringLiteral("Accessible.") + QLatin1String(name),
                                    qmlContext(button_));
        return property.read().toString();
    }

    QPointer<QQuickItem> button_;
    QMetaObject::Connection enabledChanged_;
};

QAccessibleInterface* buttonFactory(const QString& className, QObject* object) {
    // Asked for each class of the object from the most derived down; Qt's own node is made
    // only at QQuickItem, so this one comes first.
    if (className != QLatin1String("QQuickAbstractButton")) return nullptr;
    auto* button = qobject_cast<QQuickItem*>(object);
    return button != nullptr ? new AccessibleButton(button) : nullptr;
}

}  // namespace

void installButtonAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(buttonFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace brenmoor::presentation
