// The accessible node of the password field: an editable text that tells how many characters
// it holds and where the cursor is, never which characters they are.

#include "presentation/password_field_accessibility.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include "presentation/accessible_leaf.h"

namespace brenmoor::presentation {
namespace {

// The field's own mask character, `count` times.
QString maskOf(const QQuickItem& field, int count) {
    // A field without this property, or with an empty one, gets the bullet, so front() is never
    // called on an empty string. Only the first UTF-16 unit of a longer mask is used, which keeps
    // the result exactly `count` units long.
    const QString mask = field.property("passwordCharacter").toString();
    return QString(count, mask.isEmpty() ? QChar(u'\u2022') : mask.front());
}

// Tells assistive technology when the field's spoken name or description changes; lives as
// long as the field.
class SpokenTextsAnnouncer : public QObject {
    Q_OBJECT

  public:
    // The field is also the QObject parent: it deletes the announcer with itself, and the node's
    // constructor finds an existing announcer among its children.
    explicit SpokenTextsAnnouncer(QQuickItem* field) : QObject(field), field_(field) {
        // The properties are looked up by name, so their change signals are connected through
        // string-based slots. These need Q_OBJECT here and the .moc include at the end.
        QQmlProperty(field, QStringLiteral("spokenName"))
            .connectNotifySignal(this, SLOT(nameChanged()));
        QQmlProperty(field, QStringLiteral("spokenDescription"))
            .connectNotifySignal(this, SLOT(descriptionChanged()));
    }

  private slots:
    void nameChanged() { announce(QAccessible::NameChanged); }
    void descriptionChanged() { announce(QAccessible::DescriptionChanged); }

  private:
    void announce(QAccessible::Event change) {
        if (!QAccessible::isActive()) return;
        QAccessibleEvent event(field_, change);
        QAccessible::updateAccessibility(&event);
    }

    QQuickItem* field_;
};

class AccessiblePasswordField : public AccessibleLeaf, public QAccessibleTextInterface {
  public:
    static constexpr const char* kQtClass = "QQuickTextField";

    explicit AccessiblePasswordField(QQuickItem* field) : AccessibleLeaf(field) {
        // Qt may make more than one node for a field over time. Looking for an announcer first
        // keeps one per field, so a change is not told twice.
        if (field->findChild<SpokenTextsAnnouncer*>(QString(), Qt::FindDirectChildrenOnly) ==
            nullptr) {
            new SpokenTextsAnnouncer(field);
        }
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    QAccessible::State state() const override {
        QAccessible::State state = shownState();
        QQuickItem* field = item();
        if (field == nullptr) return state;
        state.disabled = !field->isEnabled();
        state.focusable = field->isEnabled() && field->activeFocusOnTab();
        state.focused = field->hasActiveFocus();
        state.editable = true;
        state.passwordEdit = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (item() == nullptr) return {};
        switch (kind) {
            // The value goes through masked(), so the field's real text is not read here.
            case QAccessible::Value:
                return masked();
            case QAccessible::Name:
                return item()->property("spokenName").toString();
            case QAccessible::Description:
                return item()->property("spokenDescription").toString();
            default:
                return {};
        }
    }

    // The cast matters: the text interface is the second base, so its address differs from `this`,
    // and a void pointer carries no type to correct that later. Other interface types get null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // Where the selection and the cursor are is no secret; what they hold is.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // There is at most one selection, index 0. Any other index, or an empty selection, leaves
        // both ends at 0.
        if (index != 0 || selectionCount() == 0) return;
        *start = number("selectionStart");
        *end = number("selectionEnd");
    }
    int selectionCount() const override {
        return number("selectionEnd") > number("selectionStart") ? 1 : 0;
    }
    // Requests to change the selection are ignored; assistive technology can move only the cursor.
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return number("cursorPosition"); }
    void setCursorPosition(int position) override {
        if (item() != nullptr) item()->setProperty("cursorPosition", position);
    }
    // A slice of the mask, not of the text: with six characters held, text(2, 5) gives three mask
    // characters.
    QString text(int start, int end) const override { return masked().mid(start, end - start); }
    int characterCount() const override { return number("length"); }
    QRect characterRect(int offset) const override {
        QQuickItem* field = item();
        if (field == nullptr || field->window() == nullptr) return {};
        QRectF local;
        // Called by name because the field is known here only as a QQuickItem. If the call fails,
        // `local` stays an empty rectangle.
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, local),
                                  Q_ARG(int, offset));
        // Goes from item to scene to screen coordinates, since accessibility clients expect screen
        // positions.
        const QRectF scene = field->mapRectToScene(local);
        return QRect(field->window()->mapToGlobal(scene.topLeft().toPoint()),
                     scene.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        QQuickItem* field = item();
        if (field == nullptr || field->window() == nullptr) return -1;
        const QPointF local = field->mapFromGlobal(QPointF(point));
        int offset = -1;
        QMetaObject::invokeMethod(field, "positionAt", Q_RETURN_ARG(int, offset),
                                  Q_ARG(qreal, local.x()), Q_ARG(qreal, local.y()));
        return offset;
    }
    void scrollToSubstring(int, int) override {}
    // Reports one run without attributes that spans the whole text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    // Gives 0 when the item is gone or the property is missing, so the counts, the cursor and the
    // mask then act as for an empty field.
    int number(const char* property) const {
        return item() != nullptr ? item()->property(property).toInt() : 0;
    }
    // A mask character for each character the field holds.
    QString masked() const {
        return item() != nullptr ? maskOf(*item(), characterCount()) : QString();
    }
};

// Qt calls this with the object's class name and then those of its base classes, so a type derived
// in QML still matches at QQuickTextField. Null leaves the object to other factories.
QAccessibleInterface* passwordFieldNode(const QString& className, QObject* object) {
    if (className != QLatin1String(AccessiblePasswordField::kQtClass)) return nullptr;
    auto* field = qobject_cast<QQuickItem*>(object);
    // A text field that does not declare `holdsSecret` reads as false here and keeps Qt's own
    // node.
    if (field == nullptr || !field->property("holdsSecret").toBool()) return nullptr;
    return new AccessiblePasswordField(field);
}

}  // namespace

void installPasswordFieldAccessibility() {
    // The static's initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(passwordFieldNode);
        return true;
    }();
    (void)installed;
}

void emptySecretField(QQuickItem* field) {
    // Read before the text is cleared, because the length is 0 afterwards and the removal event
    // still needs the count. `field` must not be null; takePassword checks that before calling.
    const int held = field->property("length").toInt();
    if (held == 0) return;
    // With no assistive technology active there is nobody to tell, so the role need not be
    // switched.
    if (!QAccessible::isActive()) {
        field->setProperty("text", QString());
        return;
    }
    // Qt tells a text set to the nearest object, the field or a container of it, whose
    // Accessible.role is EditableText; while the field is no such object, none of its
    // containers being one, it tells nobody.
    QQmlProperty role(field, QStringLiteral("Accessible.role"), qmlContext(field));
    // Kept so that the field gets back the role it had, whatever that was.
    const QVariant editable = role.read();
    role.write(QVariant::fromValue(QAccessible::NoRole));
    field->setProperty("text", QString());
    // Restored only after the text is set; any earlier and Qt would announce the replaced text.
    role.write(editable);
    // The cursor's move is told still, by the field's Accessible itself.
    QAccessibleTextRemoveEvent removed(field, 0, maskOf(*field, held));
    // For eight characters held, this tells of eight mask characters removed at position 0.
    QAccessible::updateAccessibility(&removed);
}

}  // namespace brenmoor::presentation

#include "password_field_accessibility.moc"
