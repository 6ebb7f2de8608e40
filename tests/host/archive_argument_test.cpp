/*
 * Runs archiveArgument on whole argument lists, program name first, and compares the path it
 * finds. Qt Test calls the slot ending in _data for the rows, then runs the slot of the same name
 * once per row.
 */
#include <QDir>
#include <QtTest>

#include "host/archive_argument.h"

using brenmoor::host::archiveArgument;

class ArchiveArgumentTest : public QObject {
    Q_OBJECT

  private slots:
    void theFirstArgumentIsTheArchive_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("archive");  // null: none
        const QString here = QDir::currentPath();
        QTest::newRow("none") << QStringList{"brenmoor"} << QString();
        QTest::newRow("empty") << QStringList{"brenmoor", ""} << QString();
        QTest::newRow("absolute") << QStringList{"brenmoor", "/data/Фото 2026.rar"}
                                  << QStringLiteral("/data/Фото 2026.rar");
        // The expected path is built from the current directory, so the row holds wherever the
        // test is started.
        QTest::newRow("relative") << QStringList{"brenmoor", "sub/a.rar"}
                                  << here + QStringLiteral("/sub/a.rar");
        QTest::newRow("further ignored")
            << QStringList{"brenmoor", "/a.rar", "/b.rar", "--x"} << QStringLiteral("/a.rar");
        QTest::newRow("file URL") << QStringList{"brenmoor", "file:///data/x%20y.rar"}
                                  << QStringLiteral("/data/x y.rar");
        QTest::newRow("remote URL") << QStringList{"brenmoor", "file://host/x.rar"} << QString();
    }

    void theFirstArgumentIsTheArchive() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, archive);
        const std::optional<QString> found = archiveArgument(arguments);
        // Null, not merely empty, marks a row without a result, so such rows must use QString()
        // and not "".
        QCOMPARE(found.has_value(), !archive.isNull());
        if (found) QCOMPARE(*found, archive);
    }
};

QTEST_GUILESS_MAIN(ArchiveArgumentTest)
#include "archive_argument_test.moc"
