// The icon files the build draws: every PNG at its size, sharp where it should be, with the
// badge and both arrows where they belong, and an ICO file whose entries are those pictures.

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>
#include <vector>

#include "assets/palette.h"

using namespace brenmoor;

namespace {

const QRgb badge = palette::coral;
const QRgb ink = palette::onCoral;

QString pngPath(int size) {
    return QStringLiteral(ICON_DIR "/brenmoor-%1.png").arg(size);
}

QImage loadIcon(int size) {
    QImage image(pngPath(size));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The vertical runs of ink in one column, each as [first row, last row].
std::vector<std::pair<int, int>> inkRuns(const QImage& image, int x) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != ink) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    return runs;
}

// The column of `rows` that holds the most ink: where an arrow's head is.
int headColumn(const QImage& image, int firstRow, int endRow) {
    int best = -1;
    int bestCount = -1;
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = firstRow; y < endRow; ++y)
            count += image.pixel(x, y) == ink ? 1 : 0;
        if (count > bestCount) {
            bestCount = count;
            best = x;
        }
    }
    return best;
}

struct IcoEntry {
    int width = 0;
    int height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    QByteArray data;
};

// Reads the directory and the pictures; an entry that points outside the file comes back empty,
// and a directory longer than the file as no entries at all.
std::vector<IcoEntry> readIco(const QByteArray& file, int* type) {
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    *type = qFromLittleEndian<quint16>(bytes + 2);
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    std::vector<IcoEntry> entries;
    if (6 + 16 * count > file.size()) return entries;
    for (int i = 0; i < count; ++i) {
        const uchar* entry = bytes + 6 + 16 * i;
        IcoEntry read;
        read.width = entry[0] == 0 ? 256 : entry[0];
        read.height = entry[1] == 0 ? 256 : entry[1];
        read.planes = qFromLittleEndian<quint16>(entry + 4);
        read.bitsPerPixel = qFromLittleEndian<quint16>(entry + 6);
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        if (quint64{offset} + length <= static_cast<quint64>(file.size()))
            read.data = file.mid(offset, length);
        entries.push_back(read);
    }
    return entries;
}

}  // namespace

class IconImagesTest : public QObject {
    Q_OBJECT

  private slots:
    void pictures_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d px", size) << size;
    }

    // Outside the badge is transparent; the badge's corners are rounded, its edges sharp.
    void pictures() {
        QFETCH(int, size);
        const QImage image = loadIcon(size);
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(QImage(pngPath(size)).hasAlphaChannel());
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);

        const int middle = size / 2;
        int top = 0;
        while (top < size && qAlpha(image.pixel(middle, top)) == 0)
            ++top;
        QVERIFY2(top > 0 && top < size / 8, "the badge keeps a small margin");
        QCOMPARE(image.pixel(middle, top), badge);
        QCOMPARE(image.pixel(top, middle), badge);
        QVERIFY2(qAlpha(image.pixel(top, top)) < 255, "the badge's corner is rounded");
    }

    // Down the middle, both shafts cross: only badge and ink, no blended rows, at every size.
    void sharpShafts_data() { pictures_data(); }
    void sharpShafts() {
        QFETCH(int, size);
        const QImage image = loadIcon(size);
        const int middle = size / 2;
        for (int y = 0; y < size; ++y) {
            const QRgb pixel = image.pixel(middle, y);
            if (qAlpha(pixel) == 0) continue;
            QVERIFY2(pixel == badge || pixel == ink,
                     qPrintable(QStringLiteral("blended pixel at row %1").arg(y)));
        }
        const auto runs = inkRuns(image, middle);
        QCOMPARE(runs.size(), std::size_t{2});
        const int upper = runs[0].second - runs[0].first + 1;
        const int lower = runs[1].second - runs[1].first + 1;
        QCOMPARE(lower, upper);
        QVERIFY(upper >= 2);
        QVERIFY2(runs[0].second < middle && runs[1].first >= middle, "one arrow in each half");
    }

    // The upper arrow points right and the lower one left.
    void arrowsPointApart_data() { pictures_data(); }
    void arrowsPointApart() {
        QFETCH(int, size);
        const QImage image = loadIcon(size);
        QVERIFY(headColumn(image, 0, size / 2) > size / 2);
        QVERIFY(headColumn(image, size / 2, size) < size / 2);
    }

    // The Windows icon holds the 16 to 256 px pictures in 32-bit colour, as the PNG files.
    void icoFile() {
        QFile file(QStringLiteral(ICON_DIR "/brenmoor.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 6);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData()), quint16{0});
        int type = 0;
        const auto entries = readIco(bytes, &type);
        QCOMPARE(type, 1);
        const std::vector<int> sizes{16, 32, 64, 128, 256};
        QCOMPARE(entries.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const IcoEntry& entry = entries[i];
            QCOMPARE(entry.width, sizes[i]);
            QCOMPARE(entry.height, sizes[i]);
            QCOMPARE(entry.planes, 1);
            QCOMPARE(entry.bitsPerPixel, 32);
            QVERIFY2(entry.data.startsWith("\x89PNG\r\n\x1a\n"), "a PNG picture inside");
            QFile png(pngPath(sizes[i]));
            QVERIFY(png.open(QIODevice::ReadOnly));
            QCOMPARE(entry.data, png.readAll());
        }
    }
};

QTEST_GUILESS_MAIN(IconImagesTest)
#include "icon_images_test.moc"
