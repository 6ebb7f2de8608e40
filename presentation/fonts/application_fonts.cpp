#include "presentation/fonts/application_fonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QtDebug>
#include <initializer_list>

#include "assets/asset_paths.h"

namespace brenmoor::presentation {
namespace {

// Adds the font files and gives the family name they carry; empty when none could be added.
QString addFamily(std::initializer_list<const char*> paths) {
    QString family;
    for (const char* path : paths) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning() << "Cannot load the font" << path;
            continue;
        }
        family = families.first();
    }
    return family;
}

// Qt has no family aliases; a substitution list, tried in order, serves as one.
void alias(const QString& name, QStringList families) {
    families.removeAll(QString());
    QFont::insertSubstitutions(name, families);
}

void registerOnce() {
    // Bold before Medium: Qt gives a weight halfway between two styles, such as 600, to the style
    // added first, and 600 is meant to render Bold.
    const QString sans =
        addFamily({assets::robotoRegular, assets::robotoBold, assets::robotoMedium});
    const QString symbols = addFamily({assets::notoSansSymbols});
    const QString symbols2 = addFamily({assets::notoSansSymbols2});
    const QString iconsRound = addFamily({assets::materialIconsRound});
    const QString iconsOutlined = addFamily({assets::materialIconsOutlined});

    // The symbol fonts follow in BrenmoorSans itself, so a QML text that names only that family
    // still falls back to them, and to them alone, before any system font.
    alias(QStringLiteral("BrenmoorSans"), {sans, symbols, symbols2});
    alias(QStringLiteral("BrenmoorSymbols"), {symbols});
    alias(QStringLiteral("BrenmoorSymbols2"), {symbols2});
    alias(QStringLiteral("MaterialIconsRound"), {iconsRound});
    alias(QStringLiteral("MaterialIconsOutlined"), {iconsOutlined});
}

}  // namespace

void registerApplicationFonts() {
    static const bool registered = [] {
        registerOnce();
        return true;
    }();
    Q_UNUSED(registered);
}

QFont applicationFont() {
    QFont font;
    font.setFamilies({QStringLiteral("BrenmoorSans"), QStringLiteral("BrenmoorSymbols"),
                      QStringLiteral("BrenmoorSymbols2")});
    font.setPixelSize(14);
    return font;
}

}  // namespace brenmoor::presentation
