// The maker's logo: an emblem of two opposed arcs (a transmitter and a
// receiver facing each other across their detection zone) and the name.
#include "canvas.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace velt {
namespace {

QImage logo() {
  QImage img = canvas(140, 38);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);

  // Emblem, centred on (18, 19).
  const QPointF c(18, 19);
  // The zone between the pair: a flat lens in the accent green.
  QPainterPath zone;
  zone.moveTo(c.x() - 8.5, c.y());
  zone.quadTo(c.x(), c.y() - 5.0, c.x() + 8.5, c.y());
  zone.quadTo(c.x(), c.y() + 5.0, c.x() - 8.5, c.y());
  zone.closeSubpath();
  p.fillPath(zone, vertical(c.y() - 3, c.y() + 3, mix(tone::green, Qt::white, 0.3), tone::green));

  const qreal r = 15.0;
  auto arc = [&](QPointF centre, qreal start, qreal span) {
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainterPath a;
    a.arcMoveTo(box, start);
    a.arcTo(box, start, span);
    return strokeOf(a, 3.4);
  };
  // "(" on the left, ")" on the right: vertices at x = 3 and x = 33.
  QPainterPath pair = arc(c, 132, 96);
  pair.addPath(arc(c, -48, 96));
  embossed(p, pair.simplified(), vertical(6, 32, tone::slateMid, tone::slate));

  // The name.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  const QFontInfo info(font);
  if (info.family() != QLatin1String("DejaVu Sans"))
    throw std::runtime_error("font \"DejaVu Sans\" not available (got \"" +
                             info.family().toStdString() + "\")");
  const QString name = QStringLiteral("VELTRANA");
  const qreal left = 41.0, room = 140.0 - left - 2.0;
  int px = 24;
  for (; px > 8; --px) {
    font.setPixelSize(px);
    if (QFontMetricsF(font).horizontalAdvance(name) - 0.6 <= room) break;
  }
  font.setPixelSize(px);
  const QFontMetricsF fm(font);
  const qreal width = fm.horizontalAdvance(name) - 0.6;
  const qreal x = left + (room - width) / 2.0;
  const qreal baseline = std::round(19.0 + fm.capHeight() / 2.0);
  QPainterPath text;
  text.addText(QPointF(x, baseline), font, name);
  embossed(p, text, tone::slate);
  p.end();
  return img;
}

}  // namespace

Pictures drawLogo() { return {{"logo.bmp", logo()}}; }

}  // namespace velt
