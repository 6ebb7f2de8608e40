// The ICO container: a directory of 16-byte entries followed by the pictures. Windows Vista and
// later read PNG-compressed entries of any size, which keeps the 256 px picture small.

#include "assets/icon/ico_file.h"

#include <QBuffer>
#include <QDataStream>

namespace brenmoor::icon {
namespace {

constexpr quint16 iconType = 1;
constexpr quint32 headerBytes = 6;
constexpr quint32 entryBytes = 16;
constexpr quint16 bitsPerPixel = 32;

// The directory stores an edge of 256 as 0.
quint8 edgeByte(int size) {
    return static_cast<quint8>(size % 256);
}

void writeEntry(QDataStream& out, const IcoImage& image, quint32 offset) {
    out << edgeByte(image.size) << edgeByte(image.size);
    out << quint8(0) << quint8(0);  // no palette, reserved
    out << quint16(1) << bitsPerPixel;
    out << static_cast<quint32>(image.png.size()) << offset;
}

}  // namespace

QByteArray icoFile(const std::vector<IcoImage>& images) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << iconType << static_cast<quint16>(images.size());
    quint32 offset = headerBytes + entryBytes * static_cast<quint32>(images.size());
    for (const IcoImage& image : images) {
        writeEntry(out, image, offset);
        offset += static_cast<quint32>(image.png.size());
    }
    for (const IcoImage& image : images)
        out.writeRawData(image.png.constData(), static_cast<int>(image.png.size()));
    return bytes;
}

}  // namespace brenmoor::icon
