// Run with LANG=C.UTF-8 and no LANGUAGE, LC_ALL or LC_MESSAGES, as a desktop session without a
// language of its own starts the program.

#include <libintl.h>

#include <QtTest>
#include <clocale>
#include <cstring>

#include "platform/toolkit_language.h"

class ToolkitLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void gtkSpeaksRussianTheLogStaysEnglishAndProgramsStartedKeepTheUsersLanguage() {
        QCOMPARE(qgetenv("LANG"), QByteArray("C.UTF-8"));
        QVERIFY(!qEnvironmentVariableIsSet("LANGUAGE"));
        brenmoor::platform::speakTheProgramsLanguageInToolkits();
        // As GTK does when Qt's platform theme starts it.
        QVERIFY(std::setlocale(LC_ALL, "") != nullptr);

        // GTK's own catalogue (its chooser's "Other Locations"), in the program's language.
        QCOMPARE(QString::fromUtf8(dgettext("gtk30", "Other Locations")),
                 QStringLiteral("Другие места"));
        // The C library's error texts, which reach the log, in English.
        QCOMPARE(QString::fromUtf8(std::strerror(ENOENT)),
                 QStringLiteral("No such file or directory"));

        const QProcessEnvironment users = brenmoor::platform::usersEnvironment();
        QVERIFY(!users.contains(QStringLiteral("LANGUAGE")));
        QVERIFY(!users.contains(QStringLiteral("LC_MESSAGES")));
        QCOMPARE(users.value(QStringLiteral("LANG")), QStringLiteral("C.UTF-8"));
    }
};

QTEST_GUILESS_MAIN(ToolkitLanguageTest)
#include "toolkit_language_test.moc"
