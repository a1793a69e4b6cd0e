#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

#include "platform/qt/QtPictureDecoder.h"

namespace ordalux {
namespace {

// A 200 × 100 picture: its left half red, its right half blue, half-transparent green in the
// bottom-right corner.
std::string writePicture(const QTemporaryDir& dir) {
    QImage image(200, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) image.setPixel(x, y, x < 100 ? 0xFFFF0000u : 0xFF0000FFu);
    for (int y = 90; y < 100; ++y)
        for (int x = 190; x < 200; ++x) image.setPixel(x, y, 0x8000FF00u);
    const std::string path = dir.filePath("picture.png").toStdString();
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

TEST(QtPictureDecoderTest, ScalesToFillAndCutsTheOverflowEvenly) {
    QTemporaryDir dir;
    const std::string path = writePicture(dir);
    QtPictureDecoder decoder;
    std::string error;

    // A square: the picture is scaled to 100 high (200 wide), then cut to its middle 100.
    auto square = decoder.decodeToFill(path, 100, 100, &error);
    ASSERT_TRUE(square) << error;
    ASSERT_EQ(square->argb.size(), 100u * 100u);
    auto at = [](const PicturePixels& p, int x, int y) {
        return p.argb[static_cast<std::size_t>(y * p.width + x)];
    };
    EXPECT_EQ(at(*square, 5, 50), 0xFFFF0000u);
    EXPECT_EQ(at(*square, 45, 50), 0xFFFF0000u);
    EXPECT_EQ(at(*square, 55, 50), 0xFF0000FFu);
    EXPECT_EQ(at(*square, 95, 50), 0xFF0000FFu);

    // Twice as wide and tall: scaled up, nothing cut; the transparent corner is darkened.
    auto large = decoder.decodeToFill(path, 400, 200, &error);
    ASSERT_TRUE(large) << error;
    EXPECT_EQ(at(*large, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(*large, 390, 10), 0xFF0000FFu);
    const std::uint32_t corner = at(*large, 395, 195);
    EXPECT_EQ(corner >> 24, 0xFFu);
    EXPECT_LT((corner >> 8) & 0xFF, 0xC0u);
    EXPECT_GT((corner >> 8) & 0xFF, 0x40u);
}

TEST(QtPictureDecoderTest, SaysWhyAFileIsNoPicture) {
    QTemporaryDir dir;
    const std::string text = dir.filePath("notes.png").toStdString();
    std::ofstream(text) << "not a picture";
    // A real picture cut short after its header: its size reads, its pixels do not.
    QImage big(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x)
            big.setPixel(x, y, static_cast<QRgb>(0xFF000000u | (x * 7919u + y * 104729u)));
    const std::string whole = dir.filePath("whole.png").toStdString();
    ASSERT_TRUE(big.save(QString::fromStdString(whole)));
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = dir.filePath("cut.png").toStdString();
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);

    QtPictureDecoder decoder;
    for (const std::string& path : {text, dir.filePath("missing.png").toStdString(), cut}) {
        std::string error;
        EXPECT_FALSE(decoder.decodeToFill(path, 100, 100, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        error.clear();
        EXPECT_FALSE(decoder.canDecode(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    std::string error;
    EXPECT_TRUE(decoder.canDecode(whole, &error)) << error;
    EXPECT_TRUE(decoder.canDecode(writePicture(dir), &error)) << error;
}

}  // namespace
}  // namespace ordalux
