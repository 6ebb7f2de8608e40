#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace brenmoor::presentation {

// What a drop on the window would do: choose the one archive it carries, or nothing, for a
// reason the screen says in one sentence while the drag is over it.
enum class DropVerdict {
    take,        // one local file the open dialog would offer
    busy,        // an archive cannot be chosen now (a dialog, a conversion or a save is running)
    several,     // more than one file, or none
    notHere,     // not a file of this machine (a web address, another machine's file)
    folder,      // a folder, not an archive
    notArchive,  // a file outside the open dialog's type group
};

// The rule, the same as the open dialog's: one file at a time, of the RAR type group, by its
// name's ending in any letter case. `canChoose` is whether an archive may be chosen now.
DropVerdict dropVerdict(const QList<QUrl>& urls, bool canChoose);

// The sentence said while a drag of that verdict is over the window.
QString dropSentence(DropVerdict verdict);

}  // namespace brenmoor::presentation
