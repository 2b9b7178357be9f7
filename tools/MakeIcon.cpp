// Draws the application icon, MAINICON: a 32 x 32 image in the standard 16 colours with a
// transparency mask, a circular emblem outlined in black and divided by a curve into a bright
// yellow and a dark green part. Writes it as a Windows .ico file and, for the icon themes of
// Linux desktops, as an XPM image.
// Usage: MakeIcon OUTPUT.ico OUTPUT.xpm

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "LittleEndian.h"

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
    const double centre = (kSize - 1) / 2.0, radius = 15.4;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double distance = std::sqrt(dx * dx + dy * dy);
            Pixel& p = image[static_cast<std::size_t>(y * kSize + x)];
            if (distance > radius) continue;
            p.transparent = false;
            if (distance > radius - 1.6) continue;  // the black outline
            // An S-shaped curve through the centre parts yellow (left) from green (right).
            const double curve = centre + 6.0 * std::sin(dy / radius * 3.14159265358979);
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

std::string EncodeXpm(const std::vector<Pixel>& image) {
    std::string out = "/* XPM */\nstatic const char *morvane[] = {\n\"32 32 17 1\",\n";
    out += "\"  c None\",\n";
    static constexpr char kKeys[] = "0123456789abcdef";
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", kPalette[i][2], kPalette[i][1],
                      kPalette[i][0]);
        out += std::string("\"") + kKeys[i] + "  c " + colour + "\",\n";
    }
    for (int y = 0; y < kSize; ++y) {
        out += '"';
        for (int x = 0; x < kSize; ++x) {
            const Pixel& p = image[static_cast<std::size_t>(y * kSize + x)];
            out += p.transparent ? ' ' : kKeys[p.colour];
        }
        out += y + 1 < kSize ? "\",\n" : "\"\n";
    }
    return out + "};\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: MakeIcon OUTPUT.ico OUTPUT.xpm\n";
        return 2;
    }
    const std::vector<Pixel> image = Draw();
    const std::vector<std::uint8_t> ico = Encode(image);
    std::ofstream icoFile(argv[1], std::ios::binary);
    icoFile.write(reinterpret_cast<const char*>(ico.data()),
                  static_cast<std::streamsize>(ico.size()));
    std::ofstream xpmFile(argv[2], std::ios::binary);
    xpmFile << EncodeXpm(image);
    return icoFile && xpmFile ? 0 : 1;
}
