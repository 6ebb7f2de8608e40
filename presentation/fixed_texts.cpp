/*
 * Fills the fixed texts once, at construction, by converting UTF-8 constants to QString; nothing
 * here changes them afterwards.
 */
#include "presentation/fixed_texts.h"

#include "generated/version.h"
#include "presentation/screen_texts.h"

namespace brenmoor::presentation {
namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

// The version is read as Latin-1, unlike the other constants, and versionButton_ is joined from
// two members already set, giving the brand, " / " and the version.
FixedTexts::FixedTexts(QObject* parent)
    : QObject(parent),
      brand_(text(texts::kBrand)),
      kicker_(text(texts::kKicker)),
      headlineFirst_(text(texts::kHeadlineFirst)),
      headlineSecond_(text(texts::kHeadlineSecond)),
      formats_(text(texts::kFormats)),
      cancel_(text(texts::kCancel)),
      privacyNote_(text(texts::kPrivacyNote)),
      version_(QString::fromLatin1(kVersion)),
      versionButton_(brand_ + QStringLiteral(" / ") + version_),
      aboutLegal_(text(texts::kAboutLegal)),
      aboutCredits_(text(texts::kAboutCredits)),
      aboutLimits_(text(texts::kAboutLimits)),
      viewLicences_(text(texts::kViewLicences)),
      close_(text(texts::kClose)),
      licences_(text(texts::kLicences)) {}

}  // namespace brenmoor::presentation
