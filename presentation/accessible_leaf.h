#pragma once

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>

namespace brenmoor::presentation {

// An accessible node of our own for one Qt Quick item with no children of its own: where it
// sits in the tree, its rectangle, its Accessible name and description and whether it shows.
// Qt 6.4's nodes fall short for some controls (see the subclasses); theirs derive from this.
class AccessibleLeaf : public QAccessibleInterface {
  public:
    explicit AccessibleLeaf(QQuickItem* item) : item_(item) {}

    bool isValid() const override { return !item_.isNull(); }
    QObject* object() const override { return item_; }
    QWindow* window() const override;
    // The nearest ancestor that has a node of its own (items without one are skipped in the
    // tree, as Qt does), else the window.
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;

  protected:
    QQuickItem* item() const { return item_; }
    // Invalid once the item is gone; invisible while it, or its window, does not show.
    QAccessible::State shownState() const;
    // The item's Accessible.<name>, as its QML sets it.
    QString attached(const char* name) const { return attachedValue(name).toString(); }
    QVariant attachedValue(const char* name) const;

  private:
    QPointer<QQuickItem> item_;
};

// The node of an item whose Qt class is `Node::kQtClass`. Asked for each class of the object
// from the most derived down; Qt's own node is made only at QQuickItem, so this one comes first.
template <typename Node>
QAccessibleInterface* leafNodeFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(Node::kQtClass)) return nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    return item != nullptr ? new Node(item) : nullptr;
}

// Makes `Node` the accessible node of every item of the Qt class `Node::kQtClass`, once.
template <typename Node>
void installLeafNodes() {
    static const bool installed = [] {
        QAccessible::installFactory(leafNodeFactory<Node>);
        return true;
    }();
    (void)installed;
}

}  // namespace brenmoor::presentation
