// The accessible button of a TapTarget: a leaf with role Button, its name, its enabled state,
// focus, and the press action.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QQuickWindow>

#include "presentation/tap_target.h"

namespace brenmoor::presentation {
namespace {

// Qt asks for the description through the first base and for the press through the second, which
// it reaches by interface_cast. The node may outlive its target, so the methods that read the
// target test the weak pointer first and answer null, empty or invalid once it is gone.
class AccessibleTapTarget : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit AccessibleTapTarget(TapTarget* target) : target_(target) {}

    bool isValid() const override { return !target_.isNull(); }
    QObject* object() const override { return target_; }
    QWindow* window() const override { return target_ ? target_->window() : nullptr; }

    // The nearest ancestor that has a node of its own (items without one are skipped in the
    // tree, as Qt does), else the window.
    QAccessibleInterface* parent() const override {
        if (!target_) return nullptr;
        for (QQuickItem* item = target_->parentItem(); item != nullptr; item = item->parentItem()) {
            if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item)) {
                // Nodes with NoRole are skipped, so the parent reported is one that assistive
                // tools can present.
                if (node->role() != QAccessible::NoRole) return node;
            }
        }
        return QAccessible::queryAccessibleInterface(target_->window());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Other kinds of text, such as Help or Value, are empty.
    QString text(QAccessible::Text kind) const override {
        if (!target_) return {};
        if (kind == QAccessible::Name) return target_->accessibleName();
        if (kind == QAccessible::Description) return target_->accessibleDescription();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Button; }

    // Read afresh on each call, so nothing here has to be kept in step with the target.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!target_) {
            state.invalid = true;
            return state;
        }
        state.disabled = !target_->isEnabled();
        // A disabled target is reported as not focusable.
        state.focusable = target_->isEnabled();
        state.focused = target_->hasActiveFocus();
        state.pressed = target_->down();
        state.invisible =
            !target_->isVisible() || !target_->window() || !target_->window()->isVisible();
        return state;
    }

    // Screen coordinates, as accessibility clients expect. An unscaled item at (10, 20) in a
    // window whose content starts at (100, 50) on the screen gives a corner at (110, 70). The size
    // is taken after mapping to the scene, so scaling of the item is included. Without a window
    // there is no place on the screen, and the rectangle is empty.
    QRect rect() const override {
        if (!target_ || !target_->window()) return {};
        const QRectF scene = target_->mapRectToScene(target_->boundingRect());
        return QRect(target_->window()->mapToGlobal(scene.topLeft().toPoint()),
                     scene.size().toSize());
    }

    // The cast is needed because the second base lies at another address than the object's start,
    // and the void pointer is read back as that base. Null tells Qt that an interface is not
    // offered.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // A disabled button lists no action, so clients have no press to offer.
    QStringList actionNames() const override {
        return target_ && target_->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    // Goes through the target's own activate(); names other than the press action are ignored.
    void doAction(const QString& name) override {
        if (target_ && name == pressAction()) target_->activate();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<TapTarget> target_;
};

// Null lets Qt go on to other factories and then to the name of the base class, so a class derived
// from TapTarget still arrives here. A node that is returned belongs to Qt's accessibility cache,
// which deletes it.
QAccessibleInterface* tapTargetFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(TapTarget::staticMetaObject.className())) return nullptr;
    auto* target = qobject_cast<TapTarget*>(object);
    return target != nullptr ? new AccessibleTapTarget(target) : nullptr;
}

}  // namespace

// The static's initializer runs on the first call only, so calling again does not register the
// factory twice.
void installTapTargetAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(tapTargetFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace brenmoor::presentation
