#include "presentation/password_entry.h"

#include <QQuickItem>
#include <QVariant>

#include "presentation/password_field_accessibility.h"

namespace brenmoor::presentation {

archive_core::PasswordText takePassword(QQuickItem* field) {
    if (field == nullptr) return {};
    QString typed = field->property("text").toString();
    // Emptied by its text property, the field drops its reference and its undo steps: the
    // buffer is this one's alone then.
    emptySecretField(field);
    return archive_core::PasswordText(std::move(typed));
}

}  // namespace brenmoor::presentation
