#pragma once

#include <QString>

namespace brenmoor::presentation {

// A count of a set's volumes as Russian says it, the noun agreeing with the number:
// "1 том", "3 тома", "7 томов", "21 том", "112 томов".
QString volumeCountText(int count);

}  // namespace brenmoor::presentation
