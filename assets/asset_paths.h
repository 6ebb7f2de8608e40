#pragma once

namespace brenmoor::assets {

// Resource paths of the files the build embeds (see CMakeLists.txt beside this file).

// Licence notices.
extern const char* const thirdPartyNotices;  // libarchive, zlib and libunarr
extern const char* const robotoLicence;
extern const char* const notoSymbolsLicence;
extern const char* const qtLicence;
extern const char* const materialIconsLicence;

// Fonts.
extern const char* const robotoRegular;
extern const char* const robotoMedium;
extern const char* const robotoBold;
extern const char* const notoSansSymbols;
extern const char* const notoSansSymbols2;
extern const char* const materialIconsRound;
extern const char* const materialIconsOutlined;

}  // namespace brenmoor::assets
