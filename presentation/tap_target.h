#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QQuickItem>
#include <QString>

namespace brenmoor::presentation {

// The tap area of a card or of the core: click, Space while it holds keyboard focus, or the
// press action of assistive technology. It is one accessible button named `accessibleName`
// that reports itself disabled while the item is disabled (Qt 6.4's own Quick items do not).
// Focus comes only from the keyboard, so a click leaves no focus ring behind.
class TapTarget : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY
                   accessibleNameChanged)
    // Said after the name: the card's footnote, such as its size.
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription WRITE
                   setAccessibleDescription NOTIFY accessibleDescriptionChanged)
    Q_PROPERTY(bool down READ down NOTIFY downChanged)
    Q_PROPERTY(bool keyboardFocus READ keyboardFocus NOTIFY keyboardFocusChanged)

  public:
    explicit TapTarget(QQuickItem* parent = nullptr);

    QString accessibleName() const { return accessibleName_; }
    void setAccessibleName(const QString& name);
    QString accessibleDescription() const { return accessibleDescription_; }
    void setAccessibleDescription(const QString& description);
    bool down() const { return down_; }
    bool keyboardFocus() const { return keyboardFocus_; }

    // What a click, Space or the accessible press action do.
    Q_INVOKABLE void activate();

  signals:
    void accessibleNameChanged();
    void accessibleDescriptionChanged();
    void downChanged();
    void keyboardFocusChanged();
    void pressed(QPointF point);
    void released();
    void activated();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

  private:
    void setDown(bool down);
    void setKeyboardFocus(bool focus);

    QString accessibleName_;
    QString accessibleDescription_;
    bool down_ = false;
    bool keyboardFocus_ = false;
};

// Gives TapTarget its accessible button; call once before any TapTarget is made.
void installTapTargetAccessibility();

}  // namespace brenmoor::presentation
