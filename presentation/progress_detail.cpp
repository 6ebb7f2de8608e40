/*
 * Builds the Russian status text for a running job from byte counts and an estimate in seconds.
 * progressDetail extends shareDetail, which takes its number from runningPercent, and timeLeftText
 * words the remaining time. Nothing is stored between calls.
 */
#include "presentation/progress_detail.h"

#include <algorithm>
#include <cmath>

#include "presentation/screen_texts.h"
#include "presentation/screen_words.h"
#include "texts/progress_estimate.h"

namespace brenmoor::presentation {
namespace {

namespace words = texts;

// `value` rounded to the nearest multiple of `step`, at least `step`.
qint64 roundedTo(double value, qint64 step) {
    // llround goes to the nearest step: 23 s at step 5 is 4.6 steps, so 25. The lower bound keeps
    // a small value from becoming 0.
    return std::max<qint64>(step, std::llround(value / static_cast<double>(step)) * step);
}

QString about(qint64 amount, const char* unit) {
    return text(words::kLeftAbout) + QString::number(amount) + text(unit);
}

QString aboutHours(qint64 minutes) {
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    QString said = about(hours, words::kHoursUnit);
    // 80 minutes gives 1 hour and 20 minutes; 120 gives 2 hours with no minutes part.
    if (rest != 0) said += QLatin1Char(' ') + QString::number(rest) + text(words::kMinutesUnit);
    return said;
}

}  // namespace

QString timeLeftText(double seconds) {
    // NaN, infinity and negative estimates end here too.
    if (!std::isfinite(seconds) || seconds < 10) return text(words::kLeftFewSeconds);
    // The limit is where rounding would reach 60: 57.4 s still gives 55, while 57.5 s passes on as
    // 0.96 min and gives 1.
    if (seconds < 57.5) return about(roundedTo(seconds, 5), words::kSecondsUnit);
    const double minutes = seconds / 60;
    if (minutes < 9.5) return about(roundedTo(minutes, 1), words::kMinutesUnit);
    if (minutes < 57.5) return about(roundedTo(minutes, 5), words::kMinutesUnit);
    return aboutHours(roundedTo(minutes, 10));
}

std::optional<int> runningPercent(qint64 done, qint64 total) {
    const std::optional<int> whole = brenmoor::texts::whole_percent(
        static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total));
    return whole ? std::optional(std::min(*whole, 99)) : std::nullopt;
}

QString shareDetail(qint64 done, qint64 total) {
    QString detail = bytesText(std::min(done, total)) + text(words::kOf) + bytesText(total);
    if (const std::optional<int> percent = runningPercent(done, total)) {
        detail += text(words::kSeparator) + QString::number(*percent) + text(words::kPercent);
    }
    return detail;
}

QString progressDetail(qint64 done, qint64 total, std::optional<double> secondsLeft) {
    QString detail = shareDetail(done, total);
    // Without the total > 0 test, an undeclared size of 0 would count as fully read.
    if (total > 0 && done >= total) {
        detail += text(words::kSeparator) + text(words::kFinishingZip);
    } else if (secondsLeft) {
        detail += text(words::kSeparator) + timeLeftText(*secondsLeft);
    }
    return detail;
}

}  // namespace brenmoor::presentation
