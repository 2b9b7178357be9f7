/*
 * Builds an icon from a list of square PNGs without opening any of them up front. PngIcon gives a
 * QIcon an engine that starts with just sizes and paths. Painting goes through pixmap(), which
 * picks a picture with BestFor, reads it if it has not been tried yet, and then shrinks or
 * restyles a copy. Size queries use the same pick but answer from the listed sizes, so they touch
 * no file.
 */
#include "platform/PngIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <optional>
#include <vector>

namespace morvane::platform {

namespace {

QPixmap ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// As Qt's own pixmap engine picks and derives its pictures, only reading them late.
class PngIconEngine final : public QIconEngine {
public:
    PngIconEngine(const QString& pattern, std::initializer_list<int> sizes) {
        for (const int size : sizes)
            pictures_.push_back(Picture{QSize(size, size), pattern.arg(size), std::nullopt});
    }

    // Every picture serves both states.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        Picture* picture = BestFor(size);
        if (!picture) return {};
        // A failed read is stored too, as a null pixmap, so a missing file is tried once and not
        // at every request.
        if (!picture->pixmap) picture->pixmap = ReadPng(picture->path);
        QPixmap result = *picture->pixmap;
        if (result.width() > size.width() || result.height() > size.height())
            result = result.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Other modes are derived afresh from the copy, so the stored picture stays the normal
        // one.
        if (mode != QIcon::Normal) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            if (const QStyle* style = QApplication::style())
                result = style->generatedIconPixmap(mode, result, &option);
        }
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Asks in device pixels: a 16x16 rect at ratio 2 requests 32x32, which is then drawn into
        // the 16x16 rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const Picture* picture = BestFor(size);
        if (!picture) return {};
        QSize actual = picture->size;
        // Shrinks but never enlarges, matching pixmap(): with a single 32 picture, asking for 24
        // gives 24 and asking for 48 gives 32.
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal) return sizes;  // those are derived, as Qt's engine does
        for (const Picture& picture : pictures_) sizes.append(picture.size);
        return sizes;
    }

    QIconEngine* clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("MorvanePngIconEngine"); }
    bool isNull() override { return pictures_.empty(); }

private:
    struct Picture {
        QSize size;
        QString path;
        std::optional<QPixmap> pixmap;  // read at the first request
    };

    // The smallest picture at least as large as asked for, or else the largest.
    Picture* BestFor(const QSize& size) {
        const auto covers = [&](const Picture& p) {
            return p.size.width() >= size.width() && p.size.height() >= size.height();
        };
        const auto area = [](const Picture& p) { return p.size.width() * p.size.height(); };
        Picture* best = nullptr;
        for (Picture& p : pictures_) {
            // With 16, 32 and 64 listed, asking for 24 moves from 16 to 32 and stays there; asking
            // for 100 climbs to 64. On equal areas the earlier one stays.
            const bool better = !best || (covers(p) ? !covers(*best) || area(p) < area(*best)
                                                    : !covers(*best) && area(p) > area(*best));
            if (better) best = &p;
        }
        return best;
    }

    std::vector<Picture> pictures_;
};

}  // namespace

QIcon PngIcon(const QString& pattern, std::initializer_list<int> sizes) {
    // The QIcon takes ownership of the engine.
    return QIcon(new PngIconEngine(pattern, sizes));
}

}  // namespace morvane::platform
