/*
 * Runs readCommandLine over a table of argument lists and compares the request, the archive and
 * the unknown option it returns. Qt Test calls the _data slot first to fill the table, then the
 * slot of the same name once for each row. The two share nothing but the columns, so names and
 * types must match in both. Together the rows fix an order of precedence: help, then version, then
 * an unknown option, then opening the window, with options counted only before "--".
 */
#include <QDir>
#include <QtTest>

#include "host/command_line.h"

using brenmoor::host::CommandLine;
using brenmoor::host::readCommandLine;
using Request = CommandLine::Request;

// Table cells are kept as QVariant, which needs Request to be a known metatype. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Request)

class CommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    // What is left once Qt has taken its own options.
    void eachRequestAndItsArchive_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        QTest::addColumn<QString>("archive");  // null: none
        QTest::addColumn<QString>("unknown");
        // Relative names are expected under the current folder, so the rows hold wherever the test
        // is started.
        const QString here = QDir::currentPath();
        const auto open = Request::openWindow;
        QTest::newRow("none") << QStringList{"brenmoor"} << open << QString() << QString();
        // An empty argument counts as no archive, not as the current folder.
        QTest::newRow("empty") << QStringList{"brenmoor", ""} << open << QString() << QString();
        QTest::newRow("absolute") << QStringList{"brenmoor", "/data/Фото 2026.rar"} << open
                                  << QStringLiteral("/data/Фото 2026.rar") << QString();
        QTest::newRow("relative") << QStringList{"brenmoor", "sub/a.rar"} << open
                                  << here + QStringLiteral("/sub/a.rar") << QString();
        QTest::newRow("further ignored") << QStringList{"brenmoor", "/a.rar", "/b.rar"} << open
                                         << QStringLiteral("/a.rar") << QString();
        QTest::newRow("file URL") << QStringList{"brenmoor", "file:///data/x%20y.rar"} << open
                                  << QStringLiteral("/data/x y.rar") << QString();
        // A file URL with a host has no local path: the window still opens, without an archive and
        // without an error.
        QTest::newRow("remote URL")
            << QStringList{"brenmoor", "file://host/x.rar"} << open << QString() << QString();
        QTest::newRow("a lone dash is a name")
            << QStringList{"brenmoor", "-"} << open << here + QStringLiteral("/-") << QString();
        // Past "--" even "--help" is a file name; "-v" is then a second name and is ignored.
        QTest::newRow("after the end of options")
            << QStringList{"brenmoor", "--", "--help", "-v"} << open
            << here + QStringLiteral("/--help") << QString();
        QTest::newRow("help") << QStringList{"brenmoor", "--help"} << Request::help << QString()
                              << QString();
        // The archive stays null for any request but opening the window, even when its name comes
        // first.
        QTest::newRow("short help")
            << QStringList{"brenmoor", "a.rar", "-h"} << Request::help << QString() << QString();
        QTest::newRow("version") << QStringList{"brenmoor", "--version"} << Request::version
                                 << QString() << QString();
        QTest::newRow("short version")
            << QStringList{"brenmoor", "-v", "a.rar"} << Request::version << QString() << QString();
        QTest::newRow("help before the version") << QStringList{"brenmoor", "--version", "--help"}
                                                 << Request::help << QString() << QString();
        QTest::newRow("unknown") << QStringList{"brenmoor", "--bogus", "a.rar"}
                                 << Request::usageError << QString() << QStringLiteral("--bogus");
        QTest::newRow("the first unknown is named")
            << QStringList{"brenmoor", "a.rar", "-x", "--y"} << Request::usageError << QString()
            << QStringLiteral("-x");
        QTest::newRow("help past an unknown one") << QStringList{"brenmoor", "--bogus", "--help"}
                                                  << Request::help << QString() << QString();
        QTest::newRow("version past an unknown one")
            << QStringList{"brenmoor", "--bogus", "--version"} << Request::version << QString()
            << QString();
        QTest::newRow("help past the end of options is a name")
            << QStringList{"brenmoor", "--bogus", "--", "--help"} << Request::usageError
            << QString() << QStringLiteral("--bogus");
    }

    void eachRequestAndItsArchive() {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QFETCH(QString, archive);
        QFETCH(QString, unknown);
        const CommandLine line = readCommandLine(arguments);
        QCOMPARE(line.request, request);
        // Presence is compared first, since a null and an empty QString are equal to QCOMPARE.
        QCOMPARE(line.archive.has_value(), !archive.isNull());
        if (line.archive) QCOMPARE(*line.archive, archive);
        QCOMPARE(line.unknownOption, unknown);
    }
};

// Only a QCoreApplication is created, so the test needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
