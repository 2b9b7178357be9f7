// Draws the emblem of MAINICON for the icon themes of Linux desktops: PNG images at the hicolor
// theme's sizes, each drawn for its size (sharp at every size, no scaling), and a scalable SVG.
// Usage: MakeThemeIcons FOLDER   (writes FOLDER/NxN.png and FOLDER/scalable.svg)

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

#include "tools/Emblem.h"

namespace {

using namespace morvane::tools::emblem;

// Renders the emblem from one set of design-unit measures, as pixels in Draw and as markup in Svg.
// Both stack a black disc, a smaller yellow disc and the shape from GreenPart, so the two forms
// agree. main writes the PNG images first, then the SVG; a failed write does not stop the later
// ones but makes the exit code 1.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kCurveSteps = 64;

// The green part, in design units: right of the curve, inside the disc's inner edge.
QPainterPath GreenPart() {
    const double c = kDesignSize / 2;
    QPainterPath right;
    right.moveTo(c + CurveOffset(-c), 0);
    // The bound is inclusive: step 64 lands exactly on y = kDesignSize, so the curve reaches the
    // bottom edge.
    for (int i = 0; i <= kCurveSteps; ++i) {
        const double y = kDesignSize * i / kCurveSteps;
        right.lineTo(c + CurveOffset(y - c), y);
    }
    right.lineTo(kDesignSize, kDesignSize);
    right.lineTo(kDesignSize, 0);
    right.closeSubpath();
    QPainterPath inner;
    const double r = kRadius - kOutline;
    inner.addEllipse(QPointF(c, c), r, r);
    // Until here the shape runs out to the square's right edge; the intersection trims it so that
    // the black outline stays uncovered.
    return right.intersected(inner);
}

QImage Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and the corners outside the disc are never painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kDesignSize, size / kDesignSize);
    const double c = kDesignSize / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(c, c), kRadius, kRadius);
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(QPointF(c, c), kRadius - kOutline, kRadius - kOutline);
    p.setBrush(QColor(0, 128, 0));
    p.drawPath(GreenPart());
    return image;
}

QString Svg() {
    const double c = kDesignSize / 2;
    QString points;
    const QPainterPath green = GreenPart();
    // An SVG polygon takes only points, so the arc is flattened to short straight segments.
    for (const QPolygonF& polygon : green.toSubpathPolygons())
        for (const QPointF& point : polygon)
            points += QStringLiteral("%1,%2 ").arg(point.x(), 0, 'f', 3).arg(point.y(), 0, 'f', 3);
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
               "viewBox=\"0 0 32 32\">\n"
               "  <circle cx=\"%1\" cy=\"%1\" r=\"%2\" fill=\"#000000\"/>\n"
               "  <circle cx=\"%1\" cy=\"%1\" r=\"%3\" fill=\"#FFFF00\"/>\n"
               "  <polygon fill=\"#008000\" points=\"%4\"/>\n"
               "</svg>\n")
        .arg(c)
        .arg(kRadius)
        .arg(kRadius - kOutline)
        .arg(points.trimmed());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: MakeThemeIcons FOLDER\n", stderr);
        return 2;
    }
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const int size : kSizes) {
        QImageWriter writer(folder.filePath(QStringLiteral("%1x%1.png").arg(size)), "png");
        // The write stands left of && so that it runs even after an earlier failure.
        ok = writer.write(Draw(size)) && ok;
    }
    QFile svg(folder.filePath(QStringLiteral("scalable.svg")));
    ok = svg.open(QIODevice::WriteOnly) && svg.write(Svg().toUtf8()) > 0 && ok;
    return ok ? 0 : 1;
}
