// Renders the application icon when the project is built: brenmoor-<N>.png for every PNG size
// and brenmoor.ico with the ICO sizes, all into one folder. The same sizes always give the same
// bytes. Needs no display and no application object: it only paints into images.
//
// Usage: brenmoor_render_icon OUTPUT_FOLDER PNG_SIZES ICO_SIZES   (sizes comma-separated)

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "assets/icon/brenmoor_icon.h"
#include "assets/icon/ico_file.h"

namespace {

using brenmoor::icon::IcoImage;

constexpr int usageError = 64;
constexpr int largestIcoEdge = 256;

std::optional<std::vector<int>> parseSizes(const QString& text) {
    std::vector<int> sizes;
    for (const QString& item : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int size = item.toInt(&ok);
        if (!ok || size < 1 || size > largestIcoEdge) return std::nullopt;
        sizes.push_back(size);
    }
    return sizes;
}

std::optional<QByteArray> pngOfSize(int size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (brenmoor::icon::drawBrenmoorIcon(size).save(&buffer, "PNG")) return bytes;
    std::fprintf(stderr, "brenmoor_render_icon: cannot encode the %d px picture\n", size);
    return std::nullopt;
}

// Written through a temporary file, so a failed run leaves no half-written icon behind.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "brenmoor_render_icon: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
}

bool writePngs(const QDir& folder, const std::vector<int>& sizes) {
    for (int size : sizes) {
        const auto png = pngOfSize(size);
        const QString name = QStringLiteral("brenmoor-%1.png").arg(size);
        if (!png || !writeFile(folder.filePath(name), *png)) return false;
    }
    return true;
}

bool writeIco(const QDir& folder, const std::vector<int>& sizes) {
    std::vector<IcoImage> images;
    for (int size : sizes) {
        auto png = pngOfSize(size);
        if (!png) return false;
        images.push_back(IcoImage{size, std::move(*png)});
    }
    return writeFile(folder.filePath(QStringLiteral("brenmoor.ico")),
                     brenmoor::icon::icoFile(images));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Usage: brenmoor_render_icon OUTPUT_FOLDER PNG_SIZES ICO_SIZES\n", stderr);
        return usageError;
    }
    const auto pngSizes = parseSizes(QString::fromLocal8Bit(argv[2]));
    const auto icoSizes = parseSizes(QString::fromLocal8Bit(argv[3]));
    if (!pngSizes || !icoSizes) {
        std::fputs("brenmoor_render_icon: sizes are whole numbers from 1 to 256, comma-separated\n",
                   stderr);
        return usageError;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "brenmoor_render_icon: cannot create %s\n", argv[1]);
        return 1;
    }
    return writePngs(folder, *pngSizes) && writeIco(folder, *icoSizes) ? 0 : 1;
}
