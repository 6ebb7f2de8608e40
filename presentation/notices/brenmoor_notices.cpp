#include "brenmoor_notices.h"

#include "asset_paths.h"
#include "licence_registry.h"

namespace brenmoor::presentation {

void registerBrenmoorNotices(LicenceRegistry& registry) {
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
