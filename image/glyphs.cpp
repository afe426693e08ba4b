// Speed-button glyphs (28 x 28) and small button glyphs (16 x 16), drawn on
// the button face colour so they blend into a grey button. Symbols are dark
// slate with one accent each and a faint light edge below (engraved look).
#include "canvas.h"

#include <QPainter>

#include <cmath>

namespace velt {
namespace {

// The image is declared before the painter, so it is constructed first and the painter opens on a
// ready image.
struct Surface {
  QImage img;
  QPainter p;
  explicit Surface(int w, int h) : img(canvas(w, h)), p(&img) {
    // Shapes are only filled, never outlined; strokes reach the painter as filled paths made by
    // strokeOf.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
  }
  QImage done() {
    // The painter is ended before the image is returned, so every drawing call has reached img.
    p.end();
    return img;
  }
};

QLinearGradient metalSlate(qreal y0, qreal y1) {
  // Lighter slate at y0 fading to the dark slate at y1, the metal look of most symbols.
  return vertical(y0, y1, tone::slateMid, tone::slate);
}

QPainterPath speaker() {
  QPainterPath body;
  body.addRoundedRect(QRectF(3.5, 10.5, 5.5, 7.0), 1.0, 1.0);
  QPainterPath cone;
  cone.moveTo(8.0, 10.5);
  cone.lineTo(14.5, 5.0);
  cone.quadTo(15.5, 4.6, 15.5, 5.8);
  cone.lineTo(15.5, 22.2);
  cone.quadTo(15.5, 23.4, 14.5, 23.0);
  cone.lineTo(8.0, 17.5);
  cone.closeSubpath();
  // The cone overlaps the body near x = 8; united() turns both into one outline, so the fill and
  // its emboss copy have no seam.
  return body.united(cone);
}

QImage musicOn() {
  Surface s(28, 28);
  embossed(s.p, speaker(), metalSlate(5, 23));
  // Sound waves: three arcs about the cone mouth, in the accent green.
  QPainterPath waves;
  const QPointF c(15.0, 14.0);
  for (qreal r : {4.2, 7.6, 11.0}) {
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath arc;
    // arcMoveTo places the start on the arc; without it the path would begin at the origin and
    // draw a line to the arc.
    arc.arcMoveTo(box, -42);
    // Qt angles run counter-clockwise from 3 o'clock: each arc starts 42 degrees below the
    // horizontal and sweeps 84 degrees on the right of the cone.
    arc.arcTo(box, -42, 84);
    waves.addPath(strokeOf(arc, 1.9));
  }
  embossed(s.p, waves, QColor(0x1F, 0x9A, 0x55));
  return s.done();
}

QImage musicOff() {
  Surface s(28, 28);
  // The same speaker in pale greys, the silent counterpart of musicOn.
  embossed(s.p, speaker(), vertical(5, 23, QColor(0xA3, 0xAB, 0xB4), tone::mutedGrey));
  QPainterPath cross;
  // Two separate strokes crossing at (21.75, 14) form the X to the right of the cone.
  cross.moveTo(18.5, 10.0);
  cross.lineTo(25.0, 18.0);
  cross.moveTo(25.0, 10.0);
  cross.lineTo(18.5, 18.0);
  embossed(s.p, strokeOf(cross, 2.3), tone::mutedRed);
  return s.done();
}

QImage about() {
  Surface s(28, 28);
  QPainterPath disc;
  disc.addEllipse(QPointF(14, 14), 11.5, 11.5);
  // The outer disc of radius 11.5 is the dark rim; the face of radius 10.6 on top leaves a
  // 0.9-pixel ring.
  embossed(s.p, disc, QColor(0x23, 0x50, 0x7E));
  QPainterPath face;
  face.addEllipse(QPointF(14, 14), 10.6, 10.6);
  s.p.fillPath(face, vertical(3, 25, QColor(0x5A, 0x93, 0xC6), tone::blue));
  const QColor white(0xF6, 0xF7, 0xF9);
  s.p.setBrush(white);
  s.p.drawEllipse(QPointF(14, 8.4), 1.75, 1.75);
  QPainterPath stem;
  stem.addRoundedRect(QRectF(12.6, 11.4, 2.8, 9.6), 0.8, 0.8);
  stem.addRect(QRectF(11.2, 19.6, 5.6, 1.4));  // foot
  stem.addRect(QRectF(11.6, 11.4, 2.0, 1.3));  // head serif
  // The stem, foot and serif overlap; without simplified() the default odd-even fill would leave
  // the overlaps empty.
  s.p.fillPath(stem.simplified(), white);
  return s.done();
}

QImage power() {
  Surface s(28, 28);
  // Power symbol: a ring open at the top with a bar through the gap.
  const QPointF c(14, 15);
  const qreal r = 8.4;
  const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
  QPainterPath ring;
  ring.arcMoveTo(box, 58);
  ring.arcTo(box, 58, 304);
  QPainterPath bar;
  bar.moveTo(14, 4.2);
  bar.lineTo(14, 13.6);
  // Both strokes are united so their crossing becomes one area for the fill and the emboss copy.
  QPainterPath symbol = strokeOf(ring, 2.6).united(strokeOf(bar, 2.6));
  embossed(s.p, symbol, vertical(4, 24, QColor(0xCC, 0x52, 0x48), tone::mutedRed));
  return s.done();
}

// A four-pointed sparkle with concave sides.
QPainterPath sparkle(QPointF c, qreal r) {
  // Pulling the control points to within k of the centre bends each side inwards; r = 5.6 gives k
  // of about 1.23.
  const qreal k = r * 0.22;
  QPainterPath path;
  path.moveTo(c.x(), c.y() - r);
  path.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
  path.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
  path.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
  path.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
  path.closeSubpath();
  return path;
}

QImage wizard() {
  Surface s(28, 28);
  // A wand from the lower left towards the upper right, with a light tip.
  QPainterPath wand;
  wand.moveTo(4.5, 23.5);
  wand.lineTo(16.0, 12.0);
  const QPainterPath wandShape = strokeOf(wand, 3.2, Qt::RoundCap);
  embossed(s.p, wandShape, metalSlate(12, 24));
  QPainterPath tip;
  // The tip is the wand's last 1.8 pixels along each axis, drawn after the emboss with the same
  // width and cap so it covers the wand end.
  tip.moveTo(14.2, 13.8);
  tip.lineTo(16.0, 12.0);
  s.p.fillPath(strokeOf(tip, 3.2, Qt::RoundCap), QColor(0xF2, 0xF3, 0xF5));
  // Sparkles in amber.
  QPainterPath stars = sparkle(QPointF(19.5, 8.5), 5.6);
  stars.addPath(sparkle(QPointF(24.2, 15.5), 2.5));
  stars.addPath(sparkle(QPointF(11.5, 4.2), 2.3));
  // simplified() joins the three sparkles into one path before the single emboss fill.
  embossed(s.p, stars.simplified(), vertical(2, 18, QColor(0xF0, 0xBE, 0x4A), tone::amber));
  return s.done();
}

QImage manual() {
  Surface s(28, 28);
  // An open book seen from the front: cover behind, two pages, text lines.
  QPainterPath cover;
  cover.moveTo(1.8, 8.0);
  // Top and bottom edges dip towards the spine at x = 14, giving the open-book curve.
  cover.quadTo(8.0, 7.0, 14.0, 9.6);
  cover.quadTo(20.0, 7.0, 26.2, 8.0);
  cover.lineTo(26.2, 23.2);
  cover.quadTo(20.0, 22.4, 14.0, 25.0);
  cover.quadTo(8.0, 22.4, 1.8, 23.2);
  cover.closeSubpath();
  embossed(s.p, cover, vertical(7, 25, QColor(0x3C, 0x98, 0xA0), tone::teal));

  const QColor page(0xF7, 0xF8, 0xFA), pageShade(0xDC, 0xE0, 0xE5);
  QPainterPath left;
  left.moveTo(3.2, 6.4);
  left.quadTo(8.4, 5.4, 13.4, 8.2);
  left.lineTo(13.4, 22.4);
  left.quadTo(8.4, 20.0, 3.2, 21.0);
  left.closeSubpath();
  QPainterPath right;
  right.moveTo(14.6, 8.2);
  right.quadTo(19.6, 5.4, 24.8, 6.4);
  right.lineTo(24.8, 21.0);
  right.quadTo(19.6, 20.0, 14.6, 22.4);
  right.closeSubpath();
  // The gradient is built in a lambda called at once; the left page stays plain to 80% of its
  // width and shades towards the spine.
  s.p.fillPath(left, [&] {
    QLinearGradient g(3, 0, 13.4, 0);
    g.setColorAt(0, page);
    g.setColorAt(0.8, page);
    g.setColorAt(1, pageShade);
    return g;
  }());
  // The right page mirrors the left: shade at the spine, plain from 20% on.
  s.p.fillPath(right, [&] {
    QLinearGradient g(14.6, 0, 24.8, 0);
    g.setColorAt(0, pageShade);
    g.setColorAt(0.2, page);
    g.setColorAt(1, page);
    return g;
  }());
  // Text lines, following the curve of the pages.
  s.p.setPen(QPen(QColor(0xA0, 0xA8, 0xB2), 0.9, Qt::SolidLine, Qt::RoundCap));
  // From here the pen draws open paths; with no brush they are stroked, not filled.
  s.p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 4; ++i) {
    // Four rows at y = 10, 12.8, 15.6 and 18.4, each pair curving with its page.
    const qreal y = 10.0 + i * 2.8;
    QPainterPath l;
    l.moveTo(5.0, y - 1.0);
    l.quadTo(8.5, y - 1.5, 11.8, y + 0.3);
    QPainterPath r;
    r.moveTo(16.2, y + 0.3);
    r.quadTo(19.5, y - 1.5, 23.0, y - 1.0);
    s.p.drawPath(l);
    s.p.drawPath(r);
  }
  return s.done();
}

// --- 16 x 16 -----------------------------------------------------------

QImage plus() {
  Surface s(16, 16);
  QPainterPath path;
  path.addRect(QRectF(3, 7, 10, 2));
  path.addRect(QRectF(7, 3, 2, 10));
  // The two bars cross; simplified() merges them, since with the default odd-even fill the centre
  // square would otherwise stay empty.
  embossed(s.p, path.simplified(), tone::slate);
  return s.done();
}

QImage minus() {
  Surface s(16, 16);
  QPainterPath path;
  path.addRect(QRectF(3, 7, 10, 2));
  embossed(s.p, path, tone::slate);
  return s.done();
}

QImage triangle(bool upwards) {
  Surface s(16, 16);
  QPainterPath path;
  // Both triangles are 11 pixels wide and 7 tall: up has its apex at (8, 4) over a base at y = 11,
  // down its base at y = 5 over the apex at (8, 12).
  if (upwards) {
    path.moveTo(8, 4);
    path.lineTo(13.5, 11);
    path.lineTo(2.5, 11);
  } else {
    path.moveTo(2.5, 5);
    path.lineTo(13.5, 5);
    path.lineTo(8, 12);
  }
  path.closeSubpath();
  embossed(s.p, path, metalSlate(4, 12));
  return s.done();
}

// Frame log: a sheet of lines, arrows out and in at its left.
QImage frameLog() {
  Surface s(28, 28);
  QPainterPath sheet;
  sheet.addRoundedRect(QRectF(4.5, 3.5, 19.0, 21.0), 2.0, 2.0);
  embossed(s.p, sheet, metalSlate(3, 25));
  QPainterPath face;
  face.addRoundedRect(QRectF(6.0, 5.0, 16.0, 18.0), 1.2, 1.2);
  s.p.fillPath(face, QColor(0xF4, 0xF5, 0xF7));
  QPainterPath lines;
  // Lines start at x = 12, leaving the left of the sheet free for the two arrow heads.
  for (qreal y : {8.5, 12.5, 16.5, 20.0}) {
    lines.moveTo(12.0, y);
    lines.lineTo(20.0, y);
  }
  s.p.fillPath(strokeOf(lines, 1.4), tone::slate);
  QPainterPath out;   // right-pointing, then left-pointing arrow head
  out.moveTo(7.6, 6.9); out.lineTo(10.6, 8.5); out.lineTo(7.6, 10.1); out.closeSubpath();
  s.p.fillPath(out, QColor(0x1F, 0x9A, 0x55));
  QPainterPath in;
  in.moveTo(10.6, 10.9); in.lineTo(7.6, 12.5); in.lineTo(10.6, 14.1); in.closeSubpath();
  s.p.fillPath(in, tone::blue);
  return s.done();
}

// Signal history: axes with a line that crosses a red threshold.
QImage history() {
  Surface s(28, 28);
  QPainterPath axes;
  axes.moveTo(5.0, 4.0);
  axes.lineTo(5.0, 23.0);
  axes.lineTo(24.5, 23.0);
  embossed(s.p, strokeOf(axes, 2.0), metalSlate(4, 23));
  QPainterPath threshold;
  threshold.moveTo(7.0, 11.0);
  threshold.lineTo(24.0, 11.0);
  s.p.fillPath(strokeOf(threshold, 1.3), tone::mutedRed);
  QPainterPath signal;
  signal.moveTo(7.0, 19.5);
  signal.lineTo(11.0, 17.0);
  signal.lineTo(14.0, 18.5);
  // The peak at y = 7 rises above the threshold drawn at y = 11.
  signal.lineTo(17.5, 7.0);
  signal.lineTo(20.5, 16.0);
  signal.lineTo(24.0, 14.5);
  embossed(s.p, strokeOf(signal, 2.0), QColor(0x1F, 0x9A, 0x55));
  return s.done();
}

// Line overview: a block of sensor lamps, one of them in alarm.
QImage overview() {
  Surface s(28, 28);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      QPainterPath lamp;
      // A 3 x 3 grid of 6-pixel lamps on a 7-pixel pitch from x and y = 4, so the lamps span 4 to
      // 24.
      lamp.addRoundedRect(QRectF(4.0 + col * 7.0, 4.0 + row * 7.0, 6.0, 6.0), 1.0, 1.0);
      // Only the lamp in the middle row, right column, is drawn in red.
      const bool alarm = row == 1 && col == 2;
      embossed(s.p, lamp, alarm ? tone::mutedRed : QColor(0x1F, 0x9A, 0x55));
    }
  return s.done();
}

}  // namespace

Pictures drawGlyphs() {
  // File names pick the pictures, so "28close.bmp" gets the power symbol; the order does not
  // matter, since generate matches each name against its table.
  return {
      {"28music_on.bmp", musicOn()},
      {"28music_off.bmp", musicOff()},
      {"28about.bmp", about()},
      {"28close.bmp", power()},
      {"28wizard.bmp", wizard()},
      {"28manual.bmp", manual()},
      {"28framelog.bmp", frameLog()},
      {"28history.bmp", history()},
      {"28overview.bmp", overview()},
      {"plus.bmp", plus()},
      {"minus.bmp", minus()},
      {"up.bmp", triangle(true)},
      {"down.bmp", triangle(false)},
  };
}

}  // namespace velt
