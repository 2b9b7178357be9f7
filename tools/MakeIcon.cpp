// Draws the application icon, MAINICON: a 32 x 32 image in the standard 16 colours with a
// transparency mask, showing the emblem. Writes it as a Windows .ico file.
// Usage: MakeIcon OUTPUT.ico

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/Emblem.h"
#include "tools/LittleEndian.h"

namespace {

constexpr int kSize = 32;

// The standard 16-colour palette, as (blue, green, red) for the file.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};
constexpr int kBlack = 0, kDarkGreen = 2, kYellow = 11;

struct Pixel {
    int colour = kBlack;
    bool transparent = true;
};

std::vector<Pixel> Draw() {
    std::vector<Pixel> image(kSize * kSize);
    using namespace morvane::tools::emblem;
    const double centre = (kSize - 1) / 2.0, radius = kRadius;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double distance = std::sqrt(dx * dx + dy * dy);
            Pixel& p = image[static_cast<std::size_t>(y * kSize + x)];
            if (distance > radius) continue;
            p.transparent = false;
            if (distance > radius - kOutline) continue;  // the black outline
            const double curve = centre + CurveOffset(dy);
            p.colour = x < curve ? kYellow : kDarkGreen;
        }
    }
    return image;
}

std::vector<std::uint8_t> Encode(const std::vector<Pixel>& image) {
    constexpr std::uint32_t kXorBytes = kSize * kSize / 2;  // 4 bits a pixel, rows of 16 bytes
    constexpr std::uint32_t kAndBytes = kSize * 4;          // 1 bit a pixel, rows of 4 bytes
    constexpr std::uint32_t kImageBytes = 40 + 16 * 4 + kXorBytes + kAndBytes;
    std::vector<std::uint8_t> out;
    Put16(out, 0);  // icon directory: reserved, type 1 (icon), one image
    Put16(out, 1);
    Put16(out, 1);
    out.insert(out.end(), {kSize, kSize, 16, 0});  // width, height, colours, reserved
    Put16(out, 1);                                 // planes
    Put16(out, 4);                                 // bits a pixel
    Put32(out, kImageBytes);
    Put32(out, 6 + 16);  // offset of the image
    // BITMAPINFOHEADER: the height counts the image and its mask.
    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, kSize * 2);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);  // uncompressed
    Put32(out, kXorBytes + kAndBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 0);
    for (const auto& c : kPalette) out.insert(out.end(), {c[0], c[1], c[2], 0});
    for (int y = kSize - 1; y >= 0; --y)  // bottom-up
        for (int x = 0; x < kSize; x += 2) {
            const auto& a = image[static_cast<std::size_t>(y * kSize + x)];
            const auto& b = image[static_cast<std::size_t>(y * kSize + x + 1)];
            out.push_back(static_cast<std::uint8_t>((a.colour << 4) | b.colour));
        }
    for (int y = kSize - 1; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (image[static_cast<std::size_t>(y * kSize + byte * 8 + bit)].transparent)
                    bits |= static_cast<std::uint8_t>(0x80 >> bit);
            out.push_back(bits);
        }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: MakeIcon OUTPUT.ico\n";
        return 2;
    }
    const std::vector<Pixel> image = Draw();
    const std::vector<std::uint8_t> ico = Encode(image);
    std::ofstream icoFile(argv[1], std::ios::binary);
    icoFile.write(reinterpret_cast<const char*>(ico.data()),
                  static_cast<std::streamsize>(ico.size()));
    return icoFile ? 0 : 1;
}
