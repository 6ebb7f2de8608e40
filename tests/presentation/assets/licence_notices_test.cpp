/*
 * Checks the licence notices from the shipped texts up to the list shown to the user. Producers
 * pair package names with the path of a text and read it on demand; a registry collects the
 * producers, and the model runs them on load and sorts the packages into rows. Several tests pass
 * in a reader that records each path, and can refuse some, to see what is read, when, and what a
 * failure stops. Others compare the shipped texts with licence files on the build machine.
 */
#include <QtTest>
#include <functional>
#include <optional>

#include "assets/asset_paths.h"
#include "presentation/notices/brenmoor_notices.h"
#include "presentation/notices/licence_model.h"
#include "presentation/notices/licence_registry.h"
#include "presentation/notices/resource_text.h"

using brenmoor::presentation::LicenceEntry;
using brenmoor::presentation::LicenceLoadError;
using brenmoor::presentation::LicenceModel;
using brenmoor::presentation::LicenceProducer;
using brenmoor::presentation::LicenceRegistry;
using brenmoor::presentation::LicenceTextReader;
using brenmoor::presentation::readResourceText;
using brenmoor::presentation::registerBrenmoorNotices;
namespace assets = brenmoor::assets;

namespace {

// Reads through `read` and remembers every path asked for, in order.
struct RecordingReader {
    // Refused paths are recorded too, so the list shows attempts and not only successes.
    QStringList reads;
    // Looked up at each read, so it may be filled before or after reader() is called.
    QStringList refused;

    // The returned function points back to this recorder, which must outlive the producer or
    // registry that holds the function. The tests declare the recorder first, so it is destroyed
    // last.
    LicenceTextReader reader(LicenceTextReader read = readResourceText) {
        return [this, read](const QString& path) -> std::optional<QString> {
            reads.append(path);
            if (refused.contains(path)) return std::nullopt;
            return read(path);
        };
    }
};

// Stands in for the resource reader: it succeeds for every path, and the text shows which path was
// asked for.
std::optional<QString> textNamedAfterPath(const QString& path) {
    return "text of " + path;
}

QString text(const char* path) {
    // value() throws if the resource is missing, so that an expected text is never silently empty.
    return readResourceText(QString::fromLatin1(path)).value();
}

// Keeps the order of the rows, so comparing the result checks the sorting as well.
QStringList names(const LicenceModel& model) {
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.append(model.data(model.index(row), LicenceModel::PackageNameRole).toString());
    }
    return result;
}

// The notice texts of a package, looked up by role name as the QML page does.
QStringList textsOf(const LicenceModel& model, const QString& name) {
    // key() looks the role number up by its name, the reverse of the usual access to this hash.
    const int namesRole = model.roleNames().key("packageName");
    const int textsRole = model.roleNames().key("noticeTexts");
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), namesRole).toString() == name) {
            return model.data(model.index(row), textsRole).toStringList();
        }
    }
    // An unknown package gives an empty list. Comparing two packages with each other therefore
    // proves something only once one of them has been compared with a real text.
    return {};
}

// In the order in which the registered producers read them; the tests compare this list with the
// recorded reads element by element.
QStringList allNotices() {
    return {assets::thirdPartyNotices, assets::robotoLicence, assets::notoSymbolsLicence,
            assets::qtLicence, assets::materialIconsLicence};
}

// A licence text as the notices carry it: no blanks at line ends, no empty lines around it.
QString normalized(const QString& text) {
    // Takes blanks only where a line or the text ends. With the trimming, "a  \n b \n" becomes
    // "a\n b": the indentation of the second line stays. The first line of the text does lose its
    // indentation, which is harmless when the result is searched for inside a longer text.
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t]+(?=\\n|$)"));
    return QString(text).remove(trailingBlanks).trimmed();
}

QString sourceText(const QString& path) {
    QFile file(path);
    // Going on with an empty text would hide the problem, since every string contains the empty
    // one.
    if (!file.open(QIODevice::ReadOnly)) qFatal("Cannot read %s", qPrintable(path));
    return normalized(QString::fromUtf8(file.readAll()));
}

}  // namespace

class LicenceNoticesTest : public QObject {
    Q_OBJECT

  private slots:
    // The phrases must occur word for word in the notice. The whole sources are files whose
    // complete text must be found in it, apart from blanks at line ends and around the text.
    void everyNoticeIsTheRealLicence_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QStringList>("wholeSources");

        const QString licences = BRENMOOR_COMMON_LICENSES_DIR;
        QTest::newRow("libarchive, zlib and libunarr")
            << QString(assets::thirdPartyNotices)
            << QStringList({"Copyright (c) 2003-2018 Tim Kientzle",
                            "Redistribution and use in source and binary forms",
                            "Copyright 1995-2013 Jean-loup Gailly and Mark Adler",
                            "This software is provided 'as-is'",
                            "Copyright 2015, the unarr project authors"})
            << QStringList({licences + "/LGPL-3", licences + "/Apache-2.0"});
        QTest::newRow("Roboto") << QString(assets::robotoLicence)
                                << QStringList({"Copyright 2015, Google Inc.", "Apache License",
                                                "Version 2.0, January 2004"})
                                << QStringList{licences + "/Apache-2.0"};
        // This row names no whole source, so the phrases alone identify the licence.
        QTest::newRow("Noto Sans Symbols")
            << QString(assets::notoSymbolsLicence)
            << QStringList({"Google Inc.", "SIL Open Font License", "Version 1.1",
                            "Reserved Font Name", "THE FONT SOFTWARE IS PROVIDED \"AS IS\""})
            << QStringList{};
        QTest::newRow("Qt") << QString(assets::qtLicence)
                            << QStringList({"The Qt Company Ltd.",
                                            "GNU LESSER GENERAL PUBLIC LICENSE",
                                            "GNU GENERAL PUBLIC LICENSE"})
                            << QStringList({licences + "/LGPL-3", licences + "/GPL-3"});
        QTest::newRow("Material Icons")
            << QString(assets::materialIconsLicence) << QStringList{"Apache License"}
            << QStringList{BRENMOOR_MATERIAL_ICONS_DIR "/LICENSE"};
    }

    // The libraries' notices are their holders and licences, as a reader wants them: not the
    // copyright files' own bookkeeping, and not who packaged them for Debian.
    void libraryNoticesAreReadable() {
        const std::optional<QString> shipped = readResourceText(assets::thirdPartyNotices);
        QVERIFY(shipped.has_value());
        for (const QString& line : shipped->split(u'\n')) {
            for (const char* field : {"Format:", "Files:", "Files-Excluded:", "Upstream-Contact:",
                                      "Upstream-Name:", "Source:", "Comment:", "License:"}) {
                QVERIFY2(!line.startsWith(QString::fromLatin1(field)), qPrintable(line));
            }
        }
        for (const char* packager : {"Mark Brown", "Alec Leamas"}) {
            QVERIFY2(!shipped->contains(QString::fromLatin1(packager)), packager);
        }
    }

    void everyNoticeIsTheRealLicence() {
        QFETCH(QString, notice);
        QFETCH(QStringList, phrases);
        QFETCH(QStringList, wholeSources);
        const std::optional<QString> shipped = readResourceText(notice);
        QVERIFY(shipped.has_value());
        for (const QString& phrase : phrases) {
            // Searched in the text as shipped, without normalizing, so a phrase has to stand on
            // one line there.
            QVERIFY2(shipped->contains(phrase), qPrintable(phrase));
        }
        for (const QString& source : wholeSources) {
            // Contained rather than equal, because one notice may carry several licences: that of
            // the libraries must include both LGPL-3 and Apache-2.0.
            QVERIFY2(normalized(*shipped).contains(sourceText(source)), qPrintable(source));
        }
    }

    void aProducerReadsEachTextJustBeforeYieldingIt() {
        RecordingReader recorder;
        LicenceProducer producer({{{"a", "b"}, "first"}, {{"c"}, "second"}},
                                 recorder.reader(textNamedAfterPath));
        // Constructing the producer reads nothing. Each next() below then adds exactly one path to
        // the record.
        QVERIFY(recorder.reads.isEmpty());

        QVERIFY(!producer.atEnd());
        const LicenceEntry first = producer.next();
        QCOMPARE(first.packages, QStringList({"a", "b"}));
        QCOMPARE(first.text, "text of first");
        QCOMPARE(recorder.reads, QStringList{"first"});

        const LicenceEntry second = producer.next();
        QCOMPARE(second.packages, QStringList{"c"});
        QCOMPARE(second.text, "text of second");
        QCOMPARE(recorder.reads, QStringList({"first", "second"}));
        // The end is known without a further read: the record was compared just above and holds
        // two paths.
        QVERIFY(producer.atEnd());
    }

    void aProducerEndsAtTheTextItCannotRead() {
        RecordingReader recorder;
        recorder.refused = {"second"};
        LicenceProducer producer({{{"a"}, "first"}, {{"b"}, "second"}, {{"c"}, "third"}},
                                 recorder.reader(textNamedAfterPath));
        // The entry itself is of no interest here; the call moves the producer on to the text it
        // cannot read.
        producer.next();
        try {
            producer.next();
            // QFAIL leaves the test by returning, so the handler below does not catch it.
            QFAIL("the unreadable text was yielded");
        } catch (const LicenceLoadError& error) {
            QCOMPARE(error.path(), "second");
        }
        // The failure ends the producer although "third" is still waiting, and the record shows
        // that this path is never asked for.
        QVERIFY(producer.atEnd());
        QCOMPARE(recorder.reads, QStringList({"first", "second"}));
    }

    void nothingIsReadBeforeLoad() {
        RecordingReader recorder;
        LicenceRegistry registry(recorder.reader());
        registerBrenmoorNotices(registry);
        LicenceModel model(&registry);
        // Created before load(), so that it sees the signal which load() sends.
        QSignalSpy loaded(&model, &LicenceModel::loadedChanged);

        // Neither registering the notices nor building the model on top of the registry may touch
        // a text.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.loaded());
        QVERIFY(recorder.reads.isEmpty());

        model.load();
        QCOMPARE(recorder.reads, allNotices());
        QVERIFY(model.loaded());
        QCOMPARE(loaded.count(), 1);
        QVERIFY(model.errorText().isEmpty());

        model.load();  // once is enough
        QCOMPARE(recorder.reads, allNotices());
        // Five texts give eight rows: three packages share the libraries' notice, two share the
        // Noto one, and Roboto, Qt and Material Icons have one each. A second load that added its
        // entries again would show up here.
        QCOMPARE(model.rowCount(), 8);
        QCOMPARE(loaded.count(), 1);
    }

    void everyPackageIsListedWithItsNotice() {
        LicenceRegistry registry;
        registerBrenmoorNotices(registry);
        LicenceModel model(&registry);
        model.load();

        QCOMPARE(names(model),
                 QStringList({"libarchive", "libunarr", "Material Icons", "Noto Sans Symbols",
                              "Noto Sans Symbols 2", "Qt", "Roboto", "zlib"}));
        QCOMPARE(textsOf(model, "libarchive"), QStringList{text(assets::thirdPartyNotices)});
        // The line above compared libarchive with the real text, so this equality cannot come from
        // two empty lists.
        QCOMPARE(textsOf(model, "zlib"), textsOf(model, "libarchive"));
        QCOMPARE(textsOf(model, "libunarr"), textsOf(model, "libarchive"));
        QCOMPARE(textsOf(model, "Roboto"), QStringList{text(assets::robotoLicence)});
        QCOMPARE(textsOf(model, "Noto Sans Symbols"),
                 QStringList{text(assets::notoSymbolsLicence)});
        QCOMPARE(textsOf(model, "Noto Sans Symbols 2"), textsOf(model, "Noto Sans Symbols"));
        QCOMPARE(textsOf(model, "Qt"), QStringList{text(assets::qtLicence)});
        QCOMPARE(textsOf(model, "Material Icons"), QStringList{text(assets::materialIconsLicence)});
    }

    void rowsAreSortedWithoutRegardToCaseAndGatherEveryText() {
        LicenceRegistry registry(textNamedAfterPath);
        // "beta" is named again by the second producer below. It must still get one row, with its
        // texts in the order in which the producers were added.
        registry.addProducer({{{"zeta", "Alpha"}, "one"}, {{"beta"}, "two"}});
        registry.addProducer({{{"Gamma", "beta"}, "three"}});
        LicenceModel model(&registry);
        model.load();

        // A comparison by character code would put both capitals first: Alpha, Gamma, beta, zeta.
        QCOMPARE(names(model), QStringList({"Alpha", "beta", "Gamma", "zeta"}));
        QCOMPARE(textsOf(model, "beta"), QStringList({"text of two", "text of three"}));
        QCOMPARE(textsOf(model, "zeta"), QStringList{"text of one"});
    }

    // The rows follow from two producers: one reads the libraries, Roboto and Noto texts in that
    // order, the other Qt and then Material Icons. If Roboto cannot be read, Noto is not tried,
    // the libraries read before it stay listed, and the second producer runs in full. Moving a
    // notice to another producer, or changing the order, changes this table.
    void anUnreadableNoticeStopsOnlyItsProducer_data() {
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("read");

        const QString third = assets::thirdPartyNotices;
        const QString roboto = assets::robotoLicence;
        const QString noto = assets::notoSymbolsLicence;
        const QString qt = assets::qtLicence;
        const QString icons = assets::materialIconsLicence;
        QTest::newRow("libraries")
            << third << QStringList({"Material Icons", "Qt"}) << QStringList({third, qt, icons});
        QTest::newRow("Roboto") << roboto
                                << QStringList(
                                       {"libarchive", "libunarr", "Material Icons", "Qt", "zlib"})
                                << QStringList({third, roboto, qt, icons});
        // Noto is the last text of its producer, so its failure stops no other read and all five
        // paths are recorded.
        QTest::newRow("Noto") << noto
                              << QStringList({"libarchive", "libunarr", "Material Icons", "Qt",
                                              "Roboto", "zlib"})
                              << allNotices();
        // Material Icons is missing from both lists because it comes after Qt in the same
        // producer.
        QTest::newRow("Qt") << qt
                            << QStringList({"libarchive", "libunarr", "Noto Sans Symbols",
                                            "Noto Sans Symbols 2", "Roboto", "zlib"})
                            << QStringList({third, roboto, noto, qt});
    }

    void anUnreadableNoticeStopsOnlyItsProducer() {
        QFETCH(QString, unreadable);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, read);
        RecordingReader recorder;
        recorder.refused = {unreadable};
        LicenceRegistry registry(recorder.reader());
        registerBrenmoorNotices(registry);
        LicenceModel model(&registry);
        QSignalSpy error(&model, &LicenceModel::errorTextChanged);

        model.load();
        // Loading counts as finished even when a notice failed; the failure is told by the error
        // text alone.
        QVERIFY(model.loaded());
        QCOMPARE(names(model), listed);
        QCOMPARE(recorder.reads, read);
        // One failure changes the error text once, and the text ends with the path that could not
        // be read.
        QCOMPARE(error.count(), 1);
        QVERIFY2(model.errorText().endsWith(unreadable), qPrintable(model.errorText()));
    }

    // Uses the real resource reader, where the tests above had the recorder refuse a path. "After"
    // names a text that exists, but it follows the missing one in the same producer and so gets no
    // row.
    void aMissingResourceCannotBeRead() {
        LicenceRegistry registry;
        registry.addProducer({{{"Present"}, assets::robotoLicence},
                              {{"Missing"}, ":/assets/no-such-notice.txt"},
                              {{"After"}, assets::qtLicence}});
        LicenceModel model(&registry);
        model.load();

        QCOMPARE(names(model), QStringList{"Present"});
        QVERIFY2(model.errorText().contains(":/assets/no-such-notice.txt"),
                 qPrintable(model.errorText()));
    }
};

// Reading resources and filling the model need no window system, so a core application object is
// enough.
QTEST_GUILESS_MAIN(LicenceNoticesTest)
#include "licence_notices_test.moc"
