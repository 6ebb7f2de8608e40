#pragma once

#include <QString>
#include <QStringList>

namespace brenmoor::presentation {

// One notice of the licence page: the names it is listed under and its text.
struct LicenceEntry {
    QStringList packages;
    QString text;
};

}  // namespace brenmoor::presentation
