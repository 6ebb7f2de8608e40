/*
 * Gives progress bars an accessibility node that reads its values live from the bar's properties,
 * and an announcer that reports changes. Creating a node attaches the announcer, which then works
 * on its own through the bar's notify signal. Nothing is cached, so node and events both report
 * what the bar holds at that moment.
 */
#include "presentation/progress_accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QQmlProperty>
#include <QQuickItem>

#include "presentation/accessible_leaf.h"

namespace brenmoor::presentation {
namespace {

// Tells assistive technology each new value of one bar; lives as long as the bar.
class ValueAnnouncer : public QObject {
    Q_OBJECT

  public:
    explicit ValueAnnouncer(QQuickItem* bar) : QObject(bar), bar_(bar) {
        // Connects by slot name, so announce() must remain a slot of a Q_OBJECT class; the moc
        // include at the end of the file serves that.
        QQmlProperty(bar, QStringLiteral("value")).connectNotifySignal(this, SLOT(announce()));
    }

  private slots:
    void announce() {
        // Skips building an event when no assistive technology is listening.
        if (!QAccessible::isActive()) return;
        QAccessibleValueChangeEvent event(bar_, bar_->property("value"));
        QAccessible::updateAccessibility(&event);
    }

  private:
    QQuickItem* bar_;
};

class AccessibleProgress : public AccessibleLeaf, public QAccessibleValueInterface {
  public:
    static constexpr const char* kQtClass = "QQuickProgressBar";

    explicit AccessibleProgress(QQuickItem* bar) : AccessibleLeaf(bar) {
        // The announcer belongs to the bar, not to this node, so a second node for the same bar
        // finds it and values are not announced twice.
        if (bar->findChild<ValueAnnouncer*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
            new ValueAnnouncer(bar);
        }
    }

    QAccessible::Role role() const override { return QAccessible::ProgressBar; }
    QAccessible::State state() const override { return shownState(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the value interface is the second base, so its address differs from
        // the node's, and a void pointer cannot correct that later.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : nullptr;
    }

    QVariant currentValue() const override { return read("value"); }
    void setCurrentValue(const QVariant&) override {}  // a progress is shown, not set
    QVariant maximumValue() const override { return read("to"); }
    QVariant minimumValue() const override { return read("from"); }
    QVariant minimumStepSize() const override { return 0.0; }

  private:
    QVariant read(const char* property) const {
        // Without an item the answer is an invalid QVariant rather than a call on null.
        return item() != nullptr ? item()->property(property) : QVariant();
    }
};

}  // namespace

void installProgressAccessibility() {
    installLeafNodes<AccessibleProgress>();
}

}  // namespace brenmoor::presentation

#include "progress_accessibility.moc"
