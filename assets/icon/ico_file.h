#pragma once

#include <QByteArray>
#include <vector>

namespace brenmoor::icon {

// One picture of an icon file: its edge in pixels (1 to 256) and its 32-bit PNG encoding.
struct IcoImage {
    int size = 0;
    QByteArray png;
};

// A Windows icon file whose entries are the given PNG pictures, in the given order.
QByteArray icoFile(const std::vector<IcoImage>& images);

}  // namespace brenmoor::icon
