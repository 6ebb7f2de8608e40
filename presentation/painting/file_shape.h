#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace brenmoor::presentation {

// The outline of an archive card: a sheet with its top-right corner folded away and the other
// three corners rounded.
class FileShape {
  public:
    static QPainterPath outline(const QSizeF& size);
};

}  // namespace brenmoor::presentation
