/*
 * Checks that text is drawn in the fonts the application embeds, with the right fallback, weight
 * and icon glyphs. The fonts are registered once at the start. Most tests then lay a text out
 * through Qt and take the fonts of the resulting glyph runs. They compare these with the same font
 * files loaded directly from the resources, which gives a reference that does not depend on the
 * font matching under test.
 */
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "assets/asset_paths.h"
#include "presentation/fonts/application_fonts.h"

using brenmoor::presentation::applicationFont;
using brenmoor::presentation::registerApplicationFonts;
namespace assets = brenmoor::assets;

namespace {

// Loads the font straight from its file, past the font database, so that no substitution can take
// place. A missing file ends the whole run, since there would be nothing to compare against. The
// size does not affect what the tests read from it: names and character coverage.
QRawFont embedded(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) qFatal("Cannot read %s", path);
    return QRawFont(file.readAll(), 14);
}

// The glyph runs Qt lays the text out in.
QList<QGlyphRun> layOut(const QString& text, const QFont& font) {
    // No width is set on the one line, so it takes the whole text and nothing is lost to wrapping.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// Works on a copy of the font. The size is that of the default font, which theDefaultFont checks.
QFont sized(QFont font) {
    font.setPixelSize(14);
    return font;
}

QString character(char32_t codePoint) {
    return QString::fromUcs4(&codePoint, 1);
}

}  // namespace

class ApplicationFontsTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this before the first test and its data function, so the families named below
    // are already known when the rows are built.
    void initTestCase() { registerApplicationFonts(); }

    void theDefaultFont() {
        const QFont font = applicationFont();
        // The order of the families is the order of fallback, so it is compared exactly.
        QCOMPARE(font.families(),
                 QStringList({"BrenmoorSans", "BrenmoorSymbols", "BrenmoorSymbols2"}));
        QCOMPARE(font.pixelSize(), 14);
    }

    // Each character is drawn by the first font of the order that has it, also where a system
    // font such as DejaVu Sans has it as well.
    void charactersFallBackInOrder_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fontPath");

        // The second font names BrenmoorSans only. Its symbol rows therefore pass only if the
        // symbol fonts are reached from that family without being listed.
        const QList<std::pair<const char*, QFont>> fonts = {
            {"default font", applicationFont()},
            {"BrenmoorSans alone", sized(QFont("BrenmoorSans"))},
        };
        for (const auto& [fontName, font] : fonts) {
            // Fills the first column and hands the row back, so that each call below appends just
            // the text and the font path.
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::addRow("%s, %s", fontName, what) << font;
            };
            row("Latin") << "Brenmoor / 0.2.0" << QString(assets::robotoRegular);
            row("Cyrillic") << "Другой формат. 12,5 МиБ · записей"
                            << QString(assets::robotoRegular);
            row("rightwards arrow") << character(U'\u2192') << QString(assets::notoSansSymbols);
            row("diameter sign") << character(U'\u2300') << QString(assets::notoSansSymbols);
            // In both symbol fonts: the first one wins.
            row("software-function symbol")
                << character(U'\u2394') << QString(assets::notoSansSymbols);
            row("white chess king") << character(U'\u2654') << QString(assets::notoSansSymbols2);
            row("black star") << character(U'\u2605') << QString(assets::notoSansSymbols2);
        }
        // Here the symbol families are asked for by name, not reached through fallback.
        QTest::newRow("BrenmoorSymbols, rightwards arrow")
            << sized(QFont("BrenmoorSymbols")) << character(U'\u2192')
            << QString(assets::notoSansSymbols);
        QTest::newRow("BrenmoorSymbols2, white chess king")
            << sized(QFont("BrenmoorSymbols2")) << character(U'\u2654')
            << QString(assets::notoSansSymbols2);
    }

    void charactersFallBackInOrder() {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        QFETCH(QString, fontPath);
        // The expected font has every character and no font before it in the order has any.
        const QList<const char*> order = {assets::robotoRegular, assets::notoSansSymbols,
                                          assets::notoSansSymbols2};
        // For the white chess king this is 2, so fonts 0 and 1 must lack U+2654 and font 2 must
        // have it. This checks the table's own premise: without it a row could pass without any
        // fallback being needed.
        const qsizetype expected = order.indexOf(fontPath);
        for (char32_t c : text.toUcs4()) {
            if (QChar::isSpace(c)) continue;
            for (qsizetype i = 0; i < expected; ++i)
                QVERIFY(!embedded(order[i]).supportsCharacter(c));
            QVERIFY(embedded(order[expected]).supportsCharacter(c));
        }

        const QString family = embedded(fontPath.toLatin1().constData()).familyName();
        const QList<QGlyphRun> runs = layOut(text, font);
        // Without this check a layout that produced no runs would pass, as the loop below would
        // have nothing to compare.
        QVERIFY(!runs.isEmpty());
        // All runs are checked, because a single character taken from another font would show up
        // in a run of its own.
        for (const QGlyphRun& run : runs) {
            QVERIFY2(run.rawFont().familyName().compare(family, Qt::CaseInsensitive) == 0,
                     qPrintable(run.rawFont().familyName()));
        }
    }

    void aMixedLineUsesBothFonts() {
        QStringList families;
        for (const QGlyphRun& run : layOut("RAR  \u2192  ZIP", applicationFont())) {
            families.append(run.rawFont().familyName().toLower());
        }
        // How many runs there are, and in what order, does not matter, only which families occur.
        // The expected list has to be written in sorted order, the symbol font first.
        families.removeDuplicates();
        families.sort();
        QCOMPARE(families, QStringList({embedded(assets::notoSansSymbols).familyName().toLower(),
                                        embedded(assets::robotoRegular).familyName().toLower()}));
    }

    // Roboto ships Regular, Medium and Bold; 600 lies halfway and is drawn Bold.
    void weightsUseTheEmbeddedStyles_data() {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("fontPath");
        QTest::newRow("400") << 400 << QString(assets::robotoRegular);
        QTest::newRow("500") << 500 << QString(assets::robotoMedium);
        QTest::newRow("600") << 600 << QString(assets::robotoBold);
        QTest::newRow("700") << 700 << QString(assets::robotoBold);
    }

    void weightsUseTheEmbeddedStyles() {
        QFETCH(int, weight);
        QFETCH(QString, fontPath);
        QFont font = applicationFont();
        font.setWeight(static_cast<QFont::Weight>(weight));
        const QList<QGlyphRun> runs = layOut(QStringLiteral("Brenmoor"), font);
        QCOMPARE(runs.size(), 1);
        // The style name tells the Regular, Medium and Bold files apart.
        QCOMPARE(runs.first().rawFont().styleName(),
                 embedded(fontPath.toLatin1().constData()).styleName());
    }

    void iconNamesBecomeOneGlyph_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("fontPath");
        QTest::addColumn<QString>("name");
        // The icons the screen shows, each in the style it is shown in.
        for (const char* name :
             {"swap_horiz", "check_circle_outline", "info_outline", "lock_outline", "north_east",
              "south", "add", "check", "arrow_forward"}) {
            QTest::addRow("round %s", name)
                << "MaterialIconsRound" << QString(assets::materialIconsRound) << name;
        }
        for (const char* name : {"shield", "inventory_2"}) {
            QTest::addRow("outlined %s", name)
                << "MaterialIconsOutlined" << QString(assets::materialIconsOutlined) << name;
        }
    }

    // The icon fonts replace the letters of a whole name by one glyph: the three letters of "add"
    // must come out as a single one. Glyph 0 stands for a missing character, so the count alone
    // would not be enough, and the family shows that the glyph comes from the expected font.
    void iconNamesBecomeOneGlyph() {
        QFETCH(QString, family);
        QFETCH(QString, fontPath);
        QFETCH(QString, name);
        const QList<QGlyphRun> runs = layOut(name, sized(QFont(family)));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().glyphIndexes().size(), 1);
        QVERIFY(runs.first().glyphIndexes().first() != 0);
        const QString expected = embedded(fontPath.toLatin1().constData()).familyName();
        QCOMPARE(runs.first().rawFont().familyName().toLower(), expected.toLower());
    }

    void aWordThatNamesNoIconStaysLetters() {
        // The word starts with the icon name swap_horiz but goes on, so it must not shrink to that
        // one icon. Glyphs are summed over the runs, as the text may be split into several.
        const QList<QGlyphRun> runs =
            layOut(QStringLiteral("swap_horizontal"), sized(QFont("MaterialIconsRound")));
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : runs)
            glyphs += run.glyphIndexes().size();
        QVERIFY(glyphs > 1);
    }
};

// Fonts and text layout need a GUI application object, which this main function creates.
QTEST_MAIN(ApplicationFontsTest)
#include "application_fonts_test.moc"
