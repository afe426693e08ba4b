// Pieces of the level meters: markers, ticks, the threshold line and the
// alignment scale, band and pointer that sit under and over the staircase of
// 80 level bars (each bar 5 px wide plus a 1 px gap).
#include "canvas.h"

#include <QPainter>

namespace velt {
namespace {

constexpr int kBars = 80;
constexpr int kPitch = 6;       // 5 px bar + 1 px gap
constexpr int kThresholdBar = 72;
constexpr int kScaleW = 482;    // 80 * 6 + 2

// x of the boundary before bar k (k = 0..80): one pixel margin, then 6 px per bar.
constexpr int barEdge(int k) { return 1 + k * kPitch; }

struct Surface {
  QImage img;
  QPainter p;
  explicit Surface(int w, int h) : img(canvas(w, h)), p(&img) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
  }
  QImage done() {
    p.end();
    return img;
  }
};

// The threshold slider: a right-pointing arrow in the 3 px left of the
// gauge and a little over it, and a thin line on across the whole gauge.
QImage slider() {
  Surface s(103, 18);
  QPainterPath tri;
  tri.moveTo(0.5, 2.0);
  tri.lineTo(13.0, 9.0);
  tri.lineTo(0.5, 16.0);
  tri.closeSubpath();
  s.p.fillRect(QRectF(10.0, 8.0, 93.0, 2.0), tone::slate);
  s.p.fillRect(QRectF(10.0, 10.0, 93.0, 1.0), mix(tone::background, Qt::white, 0.55));
  s.p.fillPath(tri.translated(0, 0.8), tone::highlight);
  s.p.fillPath(tri, tone::slateLight);  // rim
  QPainterPath inner;
  inner.moveTo(1.7, 4.0);
  inner.lineTo(10.6, 9.0);
  inner.lineTo(1.7, 14.0);
  inner.closeSubpath();
  s.p.fillPath(inner, vertical(4, 14, tone::slateMid, tone::slate));
  return s.done();
}

// One stretch of the scale between two percent figures: a vertical rule at
// the right with a tick at each end; it is also a handle for the slider.
QImage scaleMark() {
  QImage img = canvas(7, 62);
  QPainter p(&img);
  p.fillRect(QRect(4, 0, 2, 62), tone::slateMid);
  p.fillRect(QRect(0, 0, 7, 2), tone::slateMid);
  p.fillRect(QRect(0, 60, 7, 2), tone::slateMid);
  p.fillRect(QRect(6, 0, 1, 62), mix(tone::background, Qt::white, 0.55));
  p.end();
  return img;
}

// Red threshold line, 3 px high, with an arrow head at the left.
QImage thresholdLine() {
  Surface s(72, 7);
  s.p.fillRect(QRect(5, 2, 67, 3), tone::red);
  QPainterPath head;
  head.moveTo(0.0, 3.5);
  head.lineTo(7.0, 0.0);
  head.lineTo(7.0, 7.0);
  head.closeSubpath();
  s.p.fillPath(head, tone::red);
  return s.done();
}

// Ruler under the staircase: a tinted band (green up to the threshold bar,
// red above), a base line and ticks on every bar edge.
QImage ustScale() {
  QImage img = canvas(kScaleW, 24);
  QPainter p(&img);
  const int xThr = barEdge(kThresholdBar), xEnd = barEdge(kBars);
  const QColor red = tone::red;

  // Faint tint behind the ticks, stronger band along the top.
  p.fillRect(QRect(barEdge(0), 6, xThr - barEdge(0), 12), mix(tone::background, tone::green, 0.10));
  p.fillRect(QRect(xThr, 6, xEnd - xThr + 1, 12), mix(tone::background, red, 0.10));
  p.fillRect(QRect(barEdge(0), 1, xThr - barEdge(0), 4),
             vertical(1, 5, mix(tone::green, Qt::white, 0.25), tone::green));
  p.fillRect(QRect(xThr, 1, xEnd - xThr + 1, 4),
             vertical(1, 5, mix(red, Qt::white, 0.25), red));

  // Base line and ticks.
  p.fillRect(QRect(barEdge(0), 5, xEnd - barEdge(0) + 1, 1), tone::slate);
  for (int k = 0; k <= kBars; ++k) {
    const int len = (k % 10 == 0) ? 11 : (k % 5 == 0) ? 7 : 4;
    const QColor c = (k % 10 == 0) ? tone::slate : tone::slateMid;
    p.fillRect(QRect(barEdge(k), 6, 1, len), c);
    p.fillRect(QRect(barEdge(k) + 1, 6, 1, len), mix(tone::background, Qt::white, 0.5));
  }
  p.end();
  return img;
}

// Smooth colour band over the staircase: grey, then green, then red at the end.
QImage ustBand() {
  Surface s(kScaleW, 18);
  const QRectF band(0.5, 2.5, kScaleW - 1.0, 13.0);
  QLinearGradient g(band.left(), 0, band.right(), 0);
  const double thr = double(kThresholdBar) / kBars;
  g.setColorAt(0.00, QColor(0xB4, 0xBA, 0xC1));
  g.setColorAt(0.30, QColor(0x9F, 0xB5, 0xA8));
  g.setColorAt(0.62, tone::green);
  g.setColorAt(thr - 0.04, tone::green);
  g.setColorAt(thr + 0.02, QColor(0xE2, 0xB0, 0x2E));
  g.setColorAt(1.00, tone::red);
  QPainterPath shape;
  shape.addRoundedRect(band, 3.5, 3.5);
  s.p.fillPath(shape.translated(0, 1), tone::highlight);
  s.p.fillPath(shape, g);
  // Gloss: light along the top, slight shade at the bottom.
  QLinearGradient gloss(0, band.top(), 0, band.bottom());
  gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
  gloss.setColorAt(0.45, QColor(255, 255, 255, 20));
  gloss.setColorAt(0.55, QColor(0, 0, 0, 0));
  gloss.setColorAt(1.0, QColor(0, 0, 0, 30));
  s.p.fillPath(shape, gloss);
  s.p.setPen(QPen(withAlpha(tone::slateMid, 150), 1.0));
  s.p.setBrush(Qt::NoBrush);
  s.p.drawPath(shape);
  return s.done();
}

// Pointer above the scale, pointing down.
QImage ustSlider() {
  Surface s(20, 30);
  QPainterPath outer;
  outer.moveTo(3.0, 1.0);
  outer.lineTo(17.0, 1.0);
  outer.quadTo(19.0, 1.0, 19.0, 3.0);
  outer.lineTo(19.0, 17.0);
  outer.lineTo(10.0, 29.0);
  outer.lineTo(1.0, 17.0);
  outer.lineTo(1.0, 3.0);
  outer.quadTo(1.0, 1.0, 3.0, 1.0);
  outer.closeSubpath();
  s.p.fillPath(outer, tone::slateLight);  // rim
  QPainterPath inner;
  inner.moveTo(3.6, 2.2);
  inner.lineTo(16.4, 2.2);
  inner.quadTo(17.8, 2.2, 17.8, 3.6);
  inner.lineTo(17.8, 16.6);
  inner.lineTo(10.0, 27.0);
  inner.lineTo(2.2, 16.6);
  inner.lineTo(2.2, 3.6);
  inner.quadTo(2.2, 2.2, 3.6, 2.2);
  inner.closeSubpath();
  s.p.fillPath(inner, vertical(2, 27, tone::slateMid, tone::slate));
  // Grip groove down the middle.
  s.p.fillRect(QRectF(9.0, 5.0, 1.0, 10.0), QColor(0x22, 0x2A, 0x33));
  s.p.fillRect(QRectF(10.0, 5.0, 1.0, 10.0), QColor(0x7C, 0x88, 0x95));
  return s.done();
}

}  // namespace

Pictures drawMeter() {
  return {
      {"slider.bmp", slider()},
      {"scale_mark.bmp", scaleMark()},
      {"threshold_line.bmp", thresholdLine()},
      {"ust_scale.bmp", ustScale()},
      {"ust_band.bmp", ustBand()},
      {"ust_slider.bmp", ustSlider()},
  };
}

}  // namespace velt
