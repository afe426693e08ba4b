// Shared drawing helpers and the palette of veltimagegen.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QString>

#include <vector>

class QPainter;

namespace velt {

// One finished picture: file name inside image/ and its pixels.
struct Picture {
  QString name;
  QImage image;
};
using Pictures = std::vector<Picture>;

// Calm "brushed aluminium" palette: soft greys, slate, and a few muted accents.
namespace tone {
inline const QColor background{0xE6, 0xE8, 0xEB};  // button face the glyphs sit on
inline const QColor border{0x9A, 0xA1, 0xA8};      // soft grey frame of the flags
inline const QColor slate{0x2F, 0x3A, 0x46};       // dark slate (text, symbols)
inline const QColor slateMid{0x56, 0x62, 0x6F};
inline const QColor slateLight{0x8A, 0x96, 0xA3};  // rims
inline const QColor mutedGrey{0x8C, 0x95, 0x9E};
inline const QColor highlight{0xFF, 0xFF, 0xFF, 150};  // emboss light below shapes
inline const QColor green{0x03, 0xA6, 0x4A};
inline const QColor red{0xD0, 0x30, 0x30};
inline const QColor mutedRed{0xB8, 0x3A, 0x32};
inline const QColor blue{0x2F, 0x6F, 0xA8};
inline const QColor teal{0x2A, 0x7F, 0x86};
inline const QColor amber{0xE0, 0xA2, 0x2A};
}  // namespace tone

// A w x h ARGB32 premultiplied image filled with `fill` (drawing surface; the
// generator converts to RGB888 when saving).
QImage canvas(int w, int h, const QColor& fill = tone::background);

// Linear blend a -> b (t = 0 gives a, t = 1 gives b), alpha included.
QColor mix(const QColor& a, const QColor& b, double t);

// Same colour with another alpha (0..255).
QColor withAlpha(QColor c, int alpha);

// Vertical gradient from `top` at y0 to `bottom` at y1.
QLinearGradient vertical(qreal y0, qreal y1, const QColor& top, const QColor& bottom);

// The outline of `path` stroked with a pen of the given width, as a fillable path.
QPainterPath strokeOf(const QPainterPath& path, qreal width,
                      Qt::PenCapStyle cap = Qt::RoundCap,
                      Qt::PenJoinStyle join = Qt::RoundJoin);

// Fills `shape` with `brush` over a faint light copy shifted down by `drop`
// pixels: the engraved look of symbols on a metal face.
void embossed(QPainter& p, const QPainterPath& shape, const QBrush& brush,
              qreal drop = 1.0);

// A five-pointed star centred on `c` with outer radius `r`, one point in
// direction `angleDeg` (screen degrees, 0 = right, -90 = up).
QPainterPath star(QPointF c, qreal r, qreal angleDeg = -90.0);

Pictures drawFlags();
Pictures drawGlyphs();
Pictures drawMeter();
Pictures drawLogo();

}  // namespace velt
