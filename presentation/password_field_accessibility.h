#pragma once

class QQuickItem;

namespace brenmoor::presentation {

// Qt 6.4's node of a TextField tells assistive technology the field's text, as its value and
// through its text interface, whatever its echo mode: a password field would speak, and hand
// any program on the accessibility bus, the password. A TextField whose QML declares
// `holdsSecret: true` gets the node made here instead: its state, and one mask character for
// each character where Qt would give the text, also while the field shows the password on
// screen. Its name and description are the field's `spokenName` and `spokenDescription`: Qt
// 6.4's TextField writes its own (its placeholder, empty) over Accessible.name and
// Accessible.description as soon as assistive technology connects. Call once, before a screen
// is loaded.
void installPasswordFieldAccessibility();

// Empties such a field by setting its text, which gives up its undo steps too. Set so, Qt
// 6.4's TextInput hands assistive technology the text it replaced, whole (on Linux an AT-SPI
// text-changed event any program on the bus reads), whatever node the field has: here Qt
// tells nothing, and the field's node tells the same change with a mask character for each
// character removed.
void emptySecretField(QQuickItem* field);

}  // namespace brenmoor::presentation
