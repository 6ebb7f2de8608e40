/*
 * Judges a drag by its URLs and gives the sentence for that verdict. The checks go from the
 * screen's state to the URL count, the place and the file itself, and the first that fails
 * decides.
 */
#include "presentation/drop_rules.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "domain/dialog_texts.h"
#include "presentation/screen_texts.h"
#include "presentation/screen_words.h"

namespace brenmoor::presentation {
namespace {

// Whether `name` is of the RAR type group, as the open dialog matches it.
bool ofTheRarGroup(const QString& name) {
    for (const QString& pattern :
         QString::fromUtf8(domain::texts::kRarEndings).split(u' ', Qt::SkipEmptyParts)) {
        // The converted pattern is anchored to the whole name: `*.rar` would match `A.RAR` but not
        // `a.rar.txt`.
        const QRegularExpression matches(QRegularExpression::wildcardToRegularExpression(pattern),
                                         QRegularExpression::CaseInsensitiveOption);
        if (matches.match(name).hasMatch()) return true;
    }
    return false;
}

}  // namespace

DropVerdict dropVerdict(const QList<QUrl>& urls, bool canChoose) {
    if (!canChoose) return DropVerdict::busy;
    // An empty list ends here too, so front() below has an element.
    if (urls.size() != 1) return DropVerdict::several;
    const QUrl& url = urls.front();
    // isLocalFile() looks only at the scheme, so a file URL naming another machine passes it; the
    // host tells the two apart.
    const bool here = url.host().isEmpty() || url.host() == QStringLiteral("localhost");
    if (!url.isLocalFile() || !here) return DropVerdict::notHere;
    const QFileInfo file(url.toLocalFile());
    // Comes before the name check, so a folder named `a.rar` is still refused as a folder.
    if (file.isDir()) return DropVerdict::folder;
    return ofTheRarGroup(file.fileName()) ? DropVerdict::take : DropVerdict::notArchive;
}

QString dropSentence(DropVerdict verdict) {
    switch (verdict) {
        case DropVerdict::take:
            return text(texts::kDropTake);
        case DropVerdict::busy:
            return text(texts::kDropBusy);
        case DropVerdict::several:
            return text(texts::kDropSeveral);
        case DropVerdict::notHere:
            return text(texts::kDropNotHere);
        case DropVerdict::folder:
            return text(texts::kDropFolder);
        case DropVerdict::notArchive:
            return text(texts::kDropNotArchive);
    }
    return {};
}

}  // namespace brenmoor::presentation
