/*
 * Small drawing helpers the picture generators share: a filled premultiplied canvas, colour
 * blends, gradient and stroke builders, an emboss fill and a star outline. Each returns a new
 * value and keeps no state; only embossed paints, into the caller's painter.
 */
#include "canvas.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>
#include <numbers>

namespace velt {

QImage canvas(int w, int h, const QColor& fill) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

QColor mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](int x, int y) {
    // Each channel is rounded separately; blending 0 and 255 at t = 0.5 gives lround(127.5) = 128.
    return static_cast<int>(std::lround(x + (y - x) * t));
  };
  return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()),
                lerp(a.blue(), b.blue()), lerp(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

QLinearGradient vertical(qreal y0, qreal y1, const QColor& top, const QColor& bottom) {
  QLinearGradient g(0, y0, 0, y1);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

QPainterPath strokeOf(const QPainterPath& path, qreal width, Qt::PenCapStyle cap,
                      Qt::PenJoinStyle join) {
  QPainterPathStroker s;
  s.setWidth(width);
  s.setCapStyle(cap);
  s.setJoinStyle(join);
  // simplified() merges the overlapping pieces of the stroke outline into one area, so later fills
  // and unions see no inner edges.
  return s.createStroke(path).simplified();
}

void embossed(QPainter& p, const QPainterPath& shape, const QBrush& brush, qreal drop) {
  // The light copy is painted first and the shape on top, so only the strip shifted down by `drop`
  // stays visible.
  p.fillPath(shape.translated(0, drop), tone::highlight);
  p.fillPath(shape, brush);
}

QPainterPath star(QPointF c, qreal r, qreal angleDeg) {
  const qreal inner = r * 0.382;
  QPainterPath path;
  // Ten vertices 36 degrees apart, even ones on the outer radius and odd ones on the inner; with
  // the default -90 the first point is straight above the centre, at (c.x, c.y - r).
  for (int i = 0; i < 10; ++i) {
    const qreal a = (angleDeg + i * 36.0) * std::numbers::pi / 180.0;
    const qreal rr = (i % 2 == 0) ? r : inner;
    const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

}  // namespace velt
