// The share and the time left of a running conversion, as the status detail says them.

#include <QtTest>
#include <limits>
#include <optional>

#include "presentation/progress_detail.h"

using brenmoor::presentation::progressDetail;
using brenmoor::presentation::timeLeftText;

// Checks the rounding and wording of the time left, and the line that joins amounts, share and
// time, by comparing whole strings. Each function under test has a table and a body that runs once
// per row. Many time rows stand on either side of a point where the unit or the step changes, so a
// moved threshold fails a named row. No application object is created.
class ProgressDetailTest : public QObject {
    Q_OBJECT

  private slots:
    void timeLeftReadsAtAGlance_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("the very end") << 3.0 << "осталось несколько секунд";
        QTest::newRow("just under ten") << 9.9 << "осталось несколько секунд";
        // Ten itself already gets a number; the vague wording ends just below it.
        QTest::newRow("ten") << 10.0 << "осталось около 10 с";
        // Rounded to the nearest five: 22.4 / 5 is 4.48, so 4 steps or 20; 22.6 / 5 is 4.52, so
        // 25.
        QTest::newRow("to five seconds, down") << 22.4 << "осталось около 20 с";
        QTest::newRow("to five seconds, up") << 22.6 << "осталось около 25 с";
        QTest::newRow("last seconds step") << 57.4 << "осталось около 55 с";
        // 58 rounds to 60 seconds, which has to be told in the next unit.
        QTest::newRow("a minute, not 60 s") << 58.0 << "осталось около 1 мин";
        QTest::newRow("to the minute") << 200.0 << "осталось около 3 мин";
        // 569 s is 9.48 minutes and gives 9; 571 s is 9.52 and gives 10.
        QTest::newRow("last whole minute") << 9 * 60 + 29.0 << "осталось около 9 мин";
        QTest::newRow("to five minutes") << 9 * 60 + 31.0 << "осталось около 10 мин";
        QTest::newRow("to five minutes, up") << 23 * 60.0 << "осталось около 25 мин";
        QTest::newRow("an hour, not 60 min") << 58 * 60.0 << "осталось около 1 ч";
        QTest::newRow("hours to ten minutes") << 83 * 60.0 << "осталось около 1 ч 20 мин";
        // 124 minutes round to 120 in steps of ten, and the zero minutes are left out.
        QTest::newRow("whole hours") << 2 * 3600 + 240.0 << "осталось около 2 ч";
        // Ordering comparisons with NaN are false, so a plain check for small values would miss
        // it.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                      << "осталось несколько секунд";
    }

    void timeLeftReadsAtAGlance() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(timeLeftText(seconds), text);
    }

    void theDetailTellsTheShareAndTheTimeLeft_data() {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<std::optional<double>>("left");
        QTest::addColumn<QString>("text");
        constexpr qint64 kGiB = qint64(1) << 30;
        // The + 9 rounds the division up to 1288490189 bytes; rounded down, the share would be
        // just under 30 %.
        QTest::newRow("settled") << (4 * kGiB * 3 + 9) / 10 << 4 * kGiB << std::optional(20.0)
                                 << "1,20 ГиБ из 4,00 ГиБ · 30 % · осталось около 20 с";
        QTest::newRow("not yet settled") << qint64(512) << qint64(2048) << std::optional<double>()
                                         << "512 Б из 2,0 КиБ · 25 %";
        // 2047 bytes are 1.999 KiB and read as 2,0, while 99.95 % stays at 99.
        QTest::newRow("the last byte to read")
            << qint64(2047) << qint64(2048) << std::optional(0.5)
            << "2,0 КиБ из 2,0 КиБ · 99 % · осталось несколько секунд";
        // All read, the ZIP still being finished: neither 100 % nor a time the reading's pace
        // cannot tell.
        QTest::newRow("all read") << qint64(2048) << qint64(2048) << std::optional(0.0)
                                  << "2,0 КиБ из 2,0 КиБ · 99 % · дописываем ZIP";
        // More read than declared (a header that undercounts): never past the whole.
        QTest::newRow("past the total") << qint64(3000) << qint64(2048) << std::optional<double>()
                                        << "2,0 КиБ из 2,0 КиБ · 99 % · дописываем ZIP";
    }

    void theDetailTellsTheShareAndTheTimeLeft() {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(std::optional<double>, left);
        QFETCH(QString, text);
        QCOMPARE(progressDetail(done, total, left), text);
    }
};

QTEST_APPLESS_MAIN(ProgressDetailTest)
#include "progress_detail_test.moc"
