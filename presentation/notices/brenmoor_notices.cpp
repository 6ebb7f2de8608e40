/*
 * Pairs package names with the asset that holds their licence text and hands the pairs to the
 * registry in two groups.
 */
#include "presentation/notices/brenmoor_notices.h"

#include "assets/asset_paths.h"
#include "presentation/notices/licence_registry.h"

namespace brenmoor::presentation {

void registerBrenmoorNotices(LicenceRegistry& registry) {
    // Several names may share one text, as these three do.
    registry.addProducer({
        {{"libarchive", "zlib", "libunarr"}, assets::thirdPartyNotices},
        {{"Roboto"}, assets::robotoLicence},
        {{"Noto Sans Symbols", "Noto Sans Symbols 2"}, assets::notoSymbolsLicence},
    });
    registry.addProducer({
        {{"Qt"}, assets::qtLicence},
        {{"Material Icons"}, assets::materialIconsLicence},
    });
}

}  // namespace brenmoor::presentation
