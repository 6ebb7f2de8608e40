// A password's characters are overwritten where it lets go of them: the whole buffer it alone
// holds, what Qt left there of characters removed before too, and never a buffer another string
// shares.

#include <QtTest>

#include "archive_core/password_text.h"

using brenmoor::archive_core::overwrite;
using brenmoor::archive_core::PasswordText;

namespace {

// Every character of the buffer `text` holds, before and after those it shows.
QString wholeBuffer(QString& text) {
    QString::DataPointer& data = text.data_ptr();
    const char16_t* first = data.data() - data.freeSpaceAtBegin();
    return QString(reinterpret_cast<const QChar*>(first),
                   data.freeSpaceAtBegin() + data.size + data.freeSpaceAtEnd());
}

}  // namespace

class PasswordTextTest : public QObject {
    Q_OBJECT

  private slots:
    // A password edited as a person edits one: characters removed at both ends are still in
    // the buffer until it is overwritten.
    void theWholeBufferIsOverwritten() {
        QString typed;
        typed.reserve(64);
        typed.append(QString::fromUtf8("xxпароль-старыйzz"));
        typed.remove(0, 2);
        typed.chop(2);
        QVERIFY(wholeBuffer(typed).contains(QStringLiteral("xx")));
        QVERIFY(wholeBuffer(typed).contains(u'z'));  // the first is the terminator now
        const qsizetype size = typed.size();
        overwrite(typed);
        QCOMPARE(typed.size(), size);
        const QString after = wholeBuffer(typed);
        QVERIFY(after.size() >= 64);
        QCOMPARE(after, QString(after.size(), QChar(0)));
    }

    // Another string's characters are not this one's to overwrite, nor are a literal's.
    void aSharedBufferIsLeftAlone() {
        const QString kept = QString::fromUtf8("общий");
        QString copy = kept;
        overwrite(copy);
        QCOMPARE(kept, QStringLiteral("общий"));
        QCOMPARE(copy, QStringLiteral("общий"));
        QVERIFY(!PasswordText(kept).ownsItsCharacters());
        QVERIFY(!PasswordText(QStringLiteral("буквально")).ownsItsCharacters());
    }

    void theUtf8IsWhatTheCoreGets() {
        PasswordText password(QString::fromUtf8("ключ №1"));
        QVERIFY(password.ownsItsCharacters());
        const QByteArray seen =
            password.withUtf8([](const char* utf8) { return QByteArray(utf8); });
        QCOMPARE(seen, QByteArray("ключ №1"));
        QCOMPARE(password.length(), 7);
    }

    // One owner at a time: a move leaves nothing behind, a clear leaves nothing either.
    void movedAndCleared() {
        PasswordText first(QString::fromUtf8("секрет"));
        PasswordText second = std::move(first);
        QVERIFY(first.isEmpty());  // NOLINT(bugprone-use-after-move): moved from on purpose
        QVERIFY(second.ownsItsCharacters());
        PasswordText third(QString::fromUtf8("другой"));
        third = std::move(second);
        QCOMPARE(third.length(), 6);
        third.clear();
        QVERIFY(third.isEmpty());
        QVERIFY(!third.ownsItsCharacters());
    }
};

QTEST_GUILESS_MAIN(PasswordTextTest)
#include "password_text_test.moc"
