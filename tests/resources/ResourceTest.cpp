// The pictures built into the program, read from their files, and their generators.

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kRegenerate =
    "regenerate the committed files with: cmake --build build/default --target resources";

Bytes Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t U16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

using Rgb = std::array<std::uint8_t, 3>;

// The About picture as Qt reads it, and its header's own account of the format.
struct Picture {
    QImage image;
    std::uint32_t bitsPerPixel, compression, paletteSize;
    Rgb At(int x, int y) const {
        const QRgb c = image.pixel(x, y);
        return {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                static_cast<std::uint8_t>(qBlue(c))};
    }
};

Picture ReadAboutPicture() {
    const char* const path = MORVANE_RESOURCES "/About.bmp";
    const Bytes b = Read(path);
    EXPECT_EQ(b.at(0), 'B');
    EXPECT_EQ(b.at(1), 'M');
    Picture p{QImage(QString::fromUtf8(path)), U16(b, 28), U32(b, 30), U32(b, 46)};
    EXPECT_FALSE(p.image.isNull()) << "Qt cannot read " << path;
    return p;
}

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kPaleYellow{255, 255, 204};
constexpr Rgb kTeal{0, 128, 128}, kGreen{0, 128, 0};

TEST(AboutPicture, FormatAndColours) {
    const Picture p = ReadAboutPicture();
    EXPECT_EQ(p.image.width(), 256);
    EXPECT_EQ(p.image.height(), 333);
    EXPECT_EQ(p.image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(p.bitsPerPixel, 8u);
    EXPECT_EQ(p.compression, 0u);
    EXPECT_EQ(p.paletteSize, 256u);
    EXPECT_EQ(p.image.colorCount(), 256);
    std::set<Rgb> used;
    for (int y = 0; y < 333; ++y)
        for (int x = 0; x < 256; ++x) used.insert(p.At(x, y));
    const std::set<Rgb> eight{kWhite, kPaleYellow,     kGreen,      kTeal,
                              kBlack, {192, 192, 192}, {0, 0, 255}, {128, 128, 128}};
    EXPECT_EQ(used, eight);
}

TEST(AboutPicture, EmblemAboveCreditPanelBelow) {
    const Picture p = ReadAboutPicture();
    std::set<Rgb> emblem;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) emblem.insert(p.At(x, y));
    EXPECT_EQ(emblem, (std::set<Rgb>{kWhite, kTeal, kGreen}));
    EXPECT_EQ(p.At(0, 0), kWhite);
    // The panel: rows 257 to 328, a one-pixel black border, white margins of 8 pixels.
    for (int x = 8; x <= 247; ++x) {
        EXPECT_EQ(p.At(x, 257), kBlack) << x;
        EXPECT_EQ(p.At(x, 328), kBlack) << x;
        EXPECT_EQ(p.At(x, 256), kWhite) << x;
        EXPECT_EQ(p.At(x, 329), kWhite) << x;
    }
    for (int y = 257; y <= 328; ++y) {
        EXPECT_EQ(p.At(8, y), kBlack) << y;
        EXPECT_EQ(p.At(247, y), kBlack) << y;
        for (int x : {0, 7, 248, 255}) EXPECT_EQ(p.At(x, y), kWhite) << x << "," << y;
        EXPECT_EQ(p.At(9, y) == kPaleYellow || y == 257 || y == 328, true) << y;
    }
    // A drawn button of about 46 x 22 at the bottom centre, framed in black.
    int left = 255, right = 0, top = 333, bottom = 0;
    for (int y = 258; y < 328; ++y)
        for (int x = 9; x < 247; ++x)
            if (p.At(x, y) == Rgb{192, 192, 192}) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(right - left + 3, 46, 2);
    EXPECT_NEAR(bottom - top + 3, 22, 2);
    EXPECT_NEAR((left + right) / 2, 128, 2);
}

TEST(ApplicationIcon, OneSixteenColourImageWithAMask) {
    const Bytes b = Read(MORVANE_RESOURCES "/MAINICON.ico");
    ASSERT_GE(b.size(), 6u + 16 + 40 + 64 + 512 + 128);
    EXPECT_EQ(U16(b, 2), 1u);  // an icon
    EXPECT_EQ(U16(b, 4), 1u);  // one image
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 16);
    const std::size_t header = U32(b, 18);
    EXPECT_EQ(U32(b, header + 4), 32u);
    EXPECT_EQ(U32(b, header + 8), 64u);  // image and mask
    EXPECT_EQ(U16(b, header + 14), 4u);  // 4 bits a pixel
    // The standard 16-colour palette: black, maroon, green, olive, navy, purple, teal,
    // silver, grey, red, lime, yellow, blue, fuchsia, aqua, white.
    const std::array<Rgb, 16> standard{{{0, 0, 0},
                                        {128, 0, 0},
                                        {0, 128, 0},
                                        {128, 128, 0},
                                        {0, 0, 128},
                                        {128, 0, 128},
                                        {0, 128, 128},
                                        {192, 192, 192},
                                        {128, 128, 128},
                                        {255, 0, 0},
                                        {0, 255, 0},
                                        {255, 255, 0},
                                        {0, 0, 255},
                                        {255, 0, 255},
                                        {0, 255, 255},
                                        {255, 255, 255}}};
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = header + 40 + 4 * i;
        EXPECT_EQ((Rgb{b[at + 2], b[at + 1], b[at]}), standard[i]) << i;
    }
    // Corners are transparent in the mask (rows bottom-up, 4 bytes a row), the centre opaque.
    const std::size_t mask = header + 40 + 64 + 512;
    EXPECT_EQ(b[mask] & 0x80, 0x80);
    EXPECT_EQ(b[mask + 16 * 4 + 2] & 0x80, 0);
    // Yellow (11) and dark green (2) fill the emblem.
    std::set<int> colours;
    for (std::size_t i = header + 40 + 64; i < mask; ++i) colours.insert({b[i] >> 4, b[i] & 15});
    EXPECT_EQ(colours, (std::set<int>{0, 2, 11}));
}

// The generators that are integer code alone write the same bytes on every machine.
TEST(Generators, ReproduceTheCommittedFiles) {
    const morvane::test::TemporaryFolder out;
    ASSERT_EQ(morvane::test::Run({MAKE_ICON, (out.path() / "i.ico").string()}), 0);
    ASSERT_EQ(morvane::test::Run({MAKE_ABOUT_PICTURE, (out.path() / "a.bmp").string()}), 0);
    EXPECT_EQ(Read(out.path() / "i.ico"), Read(MORVANE_RESOURCES "/MAINICON.ico")) << kRegenerate;
    EXPECT_EQ(Read(out.path() / "a.bmp"), Read(MORVANE_RESOURCES "/About.bmp")) << kRegenerate;
}

}  // namespace
