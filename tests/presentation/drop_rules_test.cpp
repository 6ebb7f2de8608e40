// What a drop on the window does: the open dialog's rule (one file of the RAR type group, by its
// ending in any letter case) and the one sentence a refused drag is told with.

#include <QTemporaryDir>
#include <QtTest>

#include "presentation/drop_rules.h"

using brenmoor::presentation::dropSentence;
using brenmoor::presentation::DropVerdict;
using brenmoor::presentation::dropVerdict;

// Runs a table of drags through dropVerdict, then checks the sentences dropSentence gives. The
// rows hold strings that the test body turns into URLs: text with "://" is parsed as written, the
// rest becomes a local file path. The folder row depends on the directory initTestCase makes
// before any row runs. Declaring the verdict as a metatype lets it travel through the table's
// columns.
Q_DECLARE_METATYPE(DropVerdict)

class DropRulesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The name ends in .rar, so the ending alone cannot tell it from an archive; the folder
        // has to exist on disk.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("Папка.rar")));
    }

    void eachDragIsTakenOrToldWhy_data() {
        QTest::addColumn<QStringList>("dragged");  // paths here, or URLs
        QTest::addColumn<bool>("canChoose");
        QTest::addColumn<DropVerdict>("verdict");
        const auto row = [](const char* name, QStringList dragged, bool canChoose,
                            DropVerdict verdict) {
            QTest::newRow(name) << dragged << canChoose << verdict;
        };
        using V = DropVerdict;
        row("a RAR", {"/data/Backup.rar"}, true, V::take);
        row("in capitals", {"/data/BACKUP.RAR"}, true, V::take);
        row("mixed case", {"/data/Backup.Rar"}, true, V::take);
        row("a later volume", {"/data/backup.r00"}, true, V::take);
        row("the last old volume", {"/data/backup.Z99"}, true, V::take);
        row("a set's part", {"/data/Film.part2.rar"}, true, V::take);
        row("Cyrillic", {"/data/Отчёт 2026.rar"}, true, V::take);
        row("a picture", {"/data/picture.png"}, true, V::notArchive);
        row("a ZIP", {"/data/Backup.zip"}, true, V::notArchive);
        row("a RAR's name without the dot", {"/data/rar"}, true, V::notArchive);
        row("RAR inside the name", {"/data/x.rar.txt"}, true, V::notArchive);
        // With .r00 and .Z99 taken above, this row makes r the first letter of an old volume, and
        // the next one allows exactly two digits.
        row("too early a letter", {"/data/backup.q00"}, true, V::notArchive);
        row("three digits", {"/data/backup.r001"}, true, V::notArchive);
        row("a folder named like a RAR", {"Папка.rar"}, true, V::folder);
        row("two files", {"/data/a.rar", "/data/b.rar"}, true, V::several);
        // No file is judged like two: the rule is exactly one.
        row("nothing", {}, true, V::several);
        row("a web address", {"https://example.org/a.rar"}, true, V::notHere);
        // QUrl counts any file URL as a local file, host or not, so checking the scheme alone
        // would let this one through.
        row("another machine's file", {"file://host/a.rar"}, true, V::notHere);
        row("this machine by name", {"file://localhost/data/a.rar"}, true, V::take);
        row("a RAR while busy", {"/data/a.rar"}, false, V::busy);
        // These two would also fail as several and as pictures, so busy has to be decided before
        // the other rules.
        row("anything while busy", {"/data/a.png", "/data/b.png"}, false, V::busy);
    }

    void eachDragIsTakenOrToldWhy() {
        QFETCH(QStringList, dragged);
        QFETCH(bool, canChoose);
        QFETCH(DropVerdict, verdict);
        QList<QUrl> urls;
        for (const QString& item : dragged) {
            if (item.contains(QStringLiteral("://"))) {
                urls << QUrl(item);
            } else {
                // absoluteFilePath leaves /data/a.rar as it is and puts the bare folder name under
                // the temporary directory.
                urls << QUrl::fromLocalFile(QDir(dir_.path()).absoluteFilePath(item));
            }
        }
        QCOMPARE(dropVerdict(urls, canChoose), verdict);
    }

    // One sentence each, all different, and only the one that takes says so.
    void everyRefusalHasItsOwnSentence() {
        QStringList said;
        // Listed by hand, so a verdict added to the enum is checked only once it is added here
        // too.
        for (DropVerdict verdict :
             {DropVerdict::take, DropVerdict::busy, DropVerdict::several, DropVerdict::notHere,
              DropVerdict::folder, DropVerdict::notArchive}) {
            said << dropSentence(verdict);
            QVERIFY(!said.back().isEmpty());
        }
        // A set drops repeats: two equal sentences among the six would give five against six.
        QCOMPARE(QSet<QString>(said.begin(), said.end()).size(), said.size());
        QCOMPARE(dropSentence(DropVerdict::take),
                 QStringLiteral("Отпустите, чтобы добавить архив"));
        QCOMPARE(dropSentence(DropVerdict::several),
                 QStringLiteral("Перетащите один архив: по одному за раз."));
    }

  private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(DropRulesTest)
#include "drop_rules_test.moc"
