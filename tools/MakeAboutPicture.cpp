// Draws the About picture: 256 x 333 pixels, 8 bits a pixel with a 256-entry palette, in eight
// colours. The upper 256 rows hold a circular emblem of small teal and green squares on white;
// rows 257 to 328 a pale yellow credit panel with a black border, the credits and a drawn OK
// button. Writes it as an uncompressed Windows .bmp file.
// Usage: MakeAboutPicture OUTPUT.bmp

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/LittleEndian.h"

namespace {

// Builds the whole picture in memory as one palette index per pixel, then turns it into file bytes
// in a single pass. The main function runs the stages in order: the two drawing steps paint the
// same canvas, the encoder reads it, and the result is written in one call. Drawing goes through
// the canvas's bounds-checked pixel setter, and colours stay indices until the encoder writes the
// palette. Emblem and panel cover separate rows, so only encoding has to come last.
constexpr int kWidth = 256, kHeight = 333;

// The values are the pixel bytes in the file and the positions in kRgb, so both lists must keep
// the same order. White must stay 0, because unused palette entries copy entry 0.
enum Colour : std::uint8_t { White, PaleYellow, Green, Teal, Black, LightGrey, Blue, DarkGrey };
constexpr std::array<std::array<std::uint8_t, 3>, 8> kRgb{{
    {255, 255, 255},
    {255, 255, 204},
    {0, 128, 0},
    {0, 128, 128},
    {0, 0, 0},
    {192, 192, 192},
    {0, 0, 255},
    {128, 128, 128},
}};

// Row 0 is the top here; the encoder does the flipping. Pixels start white, so the drawing code
// leaves the background alone.
struct Canvas {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, White);
    // Points outside the picture are dropped, so shapes and text may overhang an edge without
    // writing outside the vector.
    void Set(int x, int y, Colour c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            pixels[static_cast<std::size_t>(y * kWidth + x)] = c;
    }
    void Fill(int x0, int y0, int x1, int y1, Colour c) {  // inclusive
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, Colour c) {
        Fill(x0, y0, x1, y0, c);
        Fill(x0, y1, x1, y1, c);
        Fill(x0, y0, x0, y1, c);
        Fill(x1, y0, x1, y1, c);
    }
};

// A 5 x 8 pixel face (the last row for descenders) for the few characters the credits use;
// each row is 5 bits, left first.
struct Glyph {
    char c;
    std::array<std::uint8_t, 8> rows;
};
constexpr Glyph kFont[] = {
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0x00}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0x00}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F, 0x00}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0x00}},
    {'g', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11, 0x00}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0x00}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E, 0x00}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00}},
    {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x00}},
    {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
};

// A character takes 6 columns, 5 of glyph and 1 of gap, and the last gap is not counted: "OK" is 2
// * 6 - 1 = 11 wide.
int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * 6 - 1; }

void DrawText(Canvas& canvas, std::string_view text, int x, int y, Colour c) {
    for (const char ch : text) {
        for (const Glyph& g : kFont) {
            // A character with no glyph draws nothing but still advances x, leaving a blank; new
            // text may need new kFont entries.
            if (g.c != ch) continue;
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[static_cast<std::size_t>(row)] & (0x10 >> col))
                        canvas.Set(x + col, y + row, c);
        }
        x += 6;
    }
}

void DrawCentred(Canvas& canvas, std::string_view text, int y, Colour c) {
    DrawText(canvas, text, (kWidth - TextWidth(text)) / 2, y, c);
}

// A ring of small squares, teal outside and green inside, around a solid centre.
void DrawEmblem(Canvas& canvas) {
    constexpr int kCell = 8, kGap = 2;
    const double centre = 128.0, outer = 120.0;
    for (int cy = 0; cy < 256 / kCell; ++cy) {
        for (int cx = 0; cx < kWidth / kCell; ++cx) {
            // Distance is taken from the cell's middle, so a cell is drawn whole or not at all and
            // the rim is stepped.
            const double dx = cx * kCell + kCell / 2.0 - centre,
                         dy = cy * kCell + kCell / 2.0 - centre;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > outer) continue;
            // Bands are 24 pixels wide and alternate from teal at the centre. Cell (16, 16) has dx
            // = dy = 4, r about 5.7, band 0, teal; cell (20, 16) has dx = 36, r about 36.2, band
            // 1, green.
            const int band = static_cast<int>(r / 24.0);
            const Colour c = band % 2 == 0 ? Teal : Green;
            // Insetting by 1 on each side leaves a 6 x 6 square, with 2 white pixels between
            // neighbours.
            canvas.Fill(cx * kCell + kGap / 2, cy * kCell + kGap / 2,
                        cx * kCell + kCell - 1 - kGap / 2, cy * kCell + kCell - 1 - kGap / 2, c);
        }
    }
}

void DrawPanel(Canvas& canvas) {
    constexpr int kLeft = 8, kRight = kWidth - 9, kTop = 257, kBottom = 328;
    canvas.Fill(kLeft, kTop, kRight, kBottom, PaleYellow);
    canvas.Frame(kLeft, kTop, kRight, kBottom, Black);
    DrawCentred(canvas, "The Morvane developers", kTop + 9, Black);
    DrawCentred(canvas, "morvane@example.org", kTop + 22, Blue);
    // The OK button: 46 x 22, raised, at the bottom centre of the panel.
    constexpr int kButtonWidth = 46, kButtonHeight = 22;
    // Gives x 105 to 150 and y 301 to 322, leaving five clear rows above the panel's bottom
    // border.
    const int x0 = (kWidth - kButtonWidth) / 2, y0 = kBottom - 6 - kButtonHeight + 1;
    const int x1 = x0 + kButtonWidth - 1, y1 = y0 + kButtonHeight - 1;
    canvas.Fill(x0, y0, x1, y1, LightGrey);
    canvas.Frame(x0, y0, x1, y1, Black);
    canvas.Fill(x0 + 1, y0 + 1, x1 - 1, y0 + 1, White);
    canvas.Fill(x0 + 1, y0 + 1, x0 + 1, y1 - 1, White);
    // Drawn after the white edges, so dark grey takes the two corners they share, top right and
    // bottom left.
    canvas.Fill(x0 + 1, y1 - 1, x1 - 1, y1 - 1, DarkGrey);
    canvas.Fill(x1 - 1, y0 + 1, x1 - 1, y1 - 1, DarkGrey);
    DrawText(canvas, "OK", x0 + (kButtonWidth - TextWidth("OK")) / 2, y0 + 7, Black);
}

std::vector<std::uint8_t> Encode(const Canvas& canvas) {
    // Rows are padded to a multiple of 4 bytes, as the format requires; at width 256 no padding is
    // added.
    constexpr std::uint32_t kRowBytes = (kWidth + 3) / 4 * 4;
    constexpr std::uint32_t kPaletteBytes = 256 * 4;
    // File header, info header and palette: 14 + 40 + 1024 = 1078, where the pixels begin. The
    // pushes below must keep this order and these sizes.
    constexpr std::uint32_t kOffset = 14 + 40 + kPaletteBytes;
    constexpr std::uint32_t kImageBytes = kRowBytes * kHeight;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, kOffset + kImageBytes);
    Put32(out, 0);
    Put32(out, kOffset);
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, kWidth);
    Put32(out, kHeight);  // positive: rows bottom-up
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);  // BI_RGB, uncompressed
    Put32(out, kImageBytes);
    Put32(out, 3780);  // 96 dots per inch
    Put32(out, 3780);
    Put32(out, 256);
    Put32(out, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        const auto& rgb = kRgb[i < kRgb.size() ? i : 0];  // the unused entries repeat white
        // Palette entries are stored blue, green, red, then a zero byte, the reverse of kRgb.
        out.insert(out.end(), {rgb[2], rgb[1], rgb[0], 0});
    }
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x)
            out.push_back(canvas.pixels[static_cast<std::size_t>(y * kWidth + x)]);
        for (std::uint32_t pad = kWidth; pad < kRowBytes; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: MakeAboutPicture OUTPUT.bmp\n";
        return 2;
    }
    Canvas canvas;
    DrawEmblem(canvas);
    DrawPanel(canvas);
    const std::vector<std::uint8_t> bytes = Encode(canvas);
    // Binary mode keeps bytes equal to a newline from being translated on Windows. If opening
    // fails, the write does nothing and the exit code is 1.
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
