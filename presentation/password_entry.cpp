#include "presentation/password_entry.h"

#include <QQuickItem>
#include <QVariant>

namespace brenmoor::presentation {

archive_core::PasswordText takePassword(QQuickItem* field) {
    if (field == nullptr) return {};
    QString typed = field->property("text").toString();
    // Emptied by its text property, the field drops its reference and its undo steps: the
    // buffer is this one's alone then.
    field->setProperty("text", QString());
    return archive_core::PasswordText(std::move(typed));
}

}  // namespace brenmoor::presentation
