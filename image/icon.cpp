// The program's icon for the desktop menu: the logo's emblem (two opposed
// arcs with the detection zone between them) on a rounded slate tile, drawn
// anew for every size so that small icons stay crisp.
#include "icon.h"

#include "canvas.h"

#include <QPainter>

namespace velt {

QImage drawIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal s = size;

  // The tile.
  const qreal inset = s / 32.0;
  const QRectF tile(inset, inset, s - 2 * inset, s - 2 * inset);
  p.setBrush(vertical(tile.top(), tile.bottom(), tone::slateMid, tone::slate));
  p.drawRoundedRect(tile, s * 0.18, s * 0.18);

  // The zone between the pair: a lens in the accent green.
  const QPointF c(s / 2.0, s / 2.0);
  QPainterPath zone;
  zone.moveTo(c.x() - s * 0.27, c.y());
  zone.quadTo(c.x(), c.y() - s * 0.17, c.x() + s * 0.27, c.y());
  zone.quadTo(c.x(), c.y() + s * 0.17, c.x() - s * 0.27, c.y());
  zone.closeSubpath();
  p.fillPath(zone, vertical(c.y() - s * 0.1, c.y() + s * 0.1, mix(tone::green, Qt::white, 0.35), tone::green));

  // "(" and ")": transmitter and receiver facing each other.
  const qreal r = s * 0.36;
  const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
  const auto arc = [&](qreal start, qreal span) {
    QPainterPath a;
    a.arcMoveTo(box, start);
    a.arcTo(box, start, span);
    return strokeOf(a, std::max(1.5, s * 0.09));
  };
  QPainterPath pair = arc(132, 96);
  pair.addPath(arc(-48, 96));
  p.fillPath(pair.simplified(), QColor(0xF2, 0xF4, 0xF6));
  p.end();
  return img;
}

}  // namespace velt
