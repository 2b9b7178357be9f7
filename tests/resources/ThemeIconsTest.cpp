// The theme icons are drawn by Qt's antialiasing rasteriser, whose edge pixels may differ by a
// unit or two between processors; they are compared as decoded pixels within a tolerance.
// The SVG is written as text and stays byte-exact.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/Process.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// Units out of 255 that a channel may differ: above the rasteriser's rounding, far below a
// visible change.
constexpr int kTolerance = 4;

constexpr const char* kRegenerate =
    "regenerate the committed files with: cmake --build build/default --target resources";

std::string Rgba(QRgb p) {
    std::ostringstream s;
    s << '(' << qRed(p) << ',' << qGreen(p) << ',' << qBlue(p) << ',' << qAlpha(p) << ')';
    return s.str();
}

// Why two pictures differ, or nothing when they agree within the tolerance.
std::optional<std::string> Difference(const QImage& drawn, const QImage& committed) {
    if (drawn.size() != committed.size()) {
        std::ostringstream s;
        s << "size " << drawn.width() << 'x' << drawn.height() << " drawn, " << committed.width()
          << 'x' << committed.height() << " committed";
        return s.str();
    }
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = committed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const bool near = std::abs(qRed(p) - qRed(q)) <= kTolerance &&
                              std::abs(qGreen(p) - qGreen(q)) <= kTolerance &&
                              std::abs(qBlue(p) - qBlue(q)) <= kTolerance &&
                              std::abs(qAlpha(p) - qAlpha(q)) <= kTolerance;
            if (!near) {
                std::ostringstream s;
                s << "pixel (" << x << ',' << y << ") is " << Rgba(p) << " drawn and " << Rgba(q)
                  << " committed (RGBA; tolerance " << kTolerance << " a channel)";
                return s.str();
            }
        }
    return std::nullopt;
}

QImage Load(const std::filesystem::path& path) {
    return QImage(QString::fromStdString(path.string()), "PNG");
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ThemeIcons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new morvane::test::TemporaryFolder;
        status_ = morvane::test::Run({MAKE_THEME_ICONS, folder_->path().string()});
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static inline morvane::test::TemporaryFolder* folder_ = nullptr;
    static inline int status_ = -1;
};

TEST_F(ThemeIcons, PicturesMatchTheCommittedOnes) {
    ASSERT_EQ(status_, 0);
    for (const char* name : {"16x16.png", "24x24.png", "32x32.png", "48x48.png", "64x64.png",
                             "128x128.png", "256x256.png"}) {
        const std::filesystem::path committed = std::string(MORVANE_RESOURCES "/icons/") + name;
        const QImage drawn = Load(folder_->path() / name), kept = Load(committed);
        ASSERT_FALSE(drawn.isNull()) << name << ": the generator wrote no readable PNG";
        ASSERT_FALSE(kept.isNull()) << committed << " is not a readable PNG";
        if (const auto why = Difference(drawn, kept))
            ADD_FAILURE() << name << ": " << *why << "; " << kRegenerate;
    }
}

TEST_F(ThemeIcons, ScalableIconIsTheCommittedText) {
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(ReadText(folder_->path() / "scalable.svg"),
              ReadText(MORVANE_RESOURCES "/icons/scalable.svg"))
        << kRegenerate;
}

// The comparison itself: a pixel changed by more than the tolerance is found and named.
TEST(ThemeIconComparison, NamesTheFirstPixelBeyondTheTolerance) {
    QImage a(4, 3, QImage::Format_ARGB32);
    a.fill(qRgba(42, 42, 0, 252));
    QImage b = a;
    b.setPixel(3, 1, qRgba(42 + kTolerance, 42, 0, 252));
    EXPECT_EQ(Difference(a, b), std::nullopt);
    b.setPixel(2, 2, qRgba(52, 42, 0, 252));
    EXPECT_EQ(Difference(a, b),
              "pixel (2,2) is (42,42,0,252) drawn and (52,42,0,252) committed "
              "(RGBA; tolerance 4 a channel)");
    EXPECT_EQ(Difference(a, QImage(4, 4, QImage::Format_ARGB32)), "size 4x3 drawn, 4x4 committed");
}

}  // namespace
