/*
 * Resource paths with the ":/" prefix, which Qt's own file classes resolve inside the program's
 * embedded resources rather than on disk.
 */
#include "assets/asset_paths.h"

namespace brenmoor::assets {

// A const pointer at namespace scope is local to its file by default; the extern declarations in
// the included header give these external linkage.
const char* const thirdPartyNotices = ":/assets/third_party_notices.txt";
const char* const robotoLicence = ":/assets/fonts/LICENSE.txt";
const char* const notoSymbolsLicence = ":/assets/fonts/NotoSymbols-LICENSE.txt";
const char* const qtLicence = ":/assets/notices/Qt-LGPL-3.0.txt";
const char* const materialIconsLicence = ":/assets/notices/MaterialIcons-LICENSE.txt";

// Plain strings the compiler cannot check: a mistyped path shows only when it is opened.
const char* const robotoRegular = ":/assets/fonts/Roboto-Regular.ttf";
const char* const robotoMedium = ":/assets/fonts/Roboto-Medium.ttf";
const char* const robotoBold = ":/assets/fonts/Roboto-Bold.ttf";
const char* const notoSansSymbols = ":/assets/fonts/NotoSansSymbols-Regular.ttf";
const char* const notoSansSymbols2 = ":/assets/fonts/NotoSansSymbols2-Regular.ttf";
const char* const materialIconsRound = ":/assets/icons/material-icons-round.ttf";
const char* const materialIconsOutlined = ":/assets/icons/material-icons-outlined.ttf";

}  // namespace brenmoor::assets
