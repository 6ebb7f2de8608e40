#pragma once

namespace brenmoor::presentation {

class LicenceRegistry;

// Registers the notices of what ships with Brenmoor: libarchive and zlib, the fonts, then Qt and
// the icon font. Nothing is read here.
void registerBrenmoorNotices(LicenceRegistry& registry);

}  // namespace brenmoor::presentation
