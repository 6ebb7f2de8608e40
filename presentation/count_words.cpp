/*
 * Chooses the Russian noun form from the last one and two digits.
 */
#include "presentation/count_words.h"

#include "presentation/screen_texts.h"
#include "presentation/screen_words.h"

namespace brenmoor::presentation {

QString volumeCountText(int count) {
    // Eleven to fourteen break the last-digit rule: 22 takes kVolumesFew, but 112, ending in 12,
    // takes kVolumesMany.
    const int lastTwo = count % 100;
    const int last = count % 10;
    const char* noun = texts::kVolumesMany;
    if (last == 1 && lastTwo != 11) {
        noun = texts::kVolumeOne;
    } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        noun = texts::kVolumesFew;
    }
    return QString::number(count) + text(noun);
}

}  // namespace brenmoor::presentation
