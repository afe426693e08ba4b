// Simplified national flags, 28 x 20 with a 1-pixel soft grey frame.
//
// Each field (26 x 18) is painted four times larger and reduced with area
// averaging, so small emblems stay smooth while stripe edges that fall on
// whole pixels stay crisp. Colours are the usual ones, slightly softened.
#include "canvas.h"

#include <QPainter>

#include <cmath>
#include <functional>
#include <numbers>

namespace velt {
namespace {

constexpr int kW = 26;  // field size inside the frame
constexpr int kH = 18;
constexpr int kScale = 4;

using FieldPainter = std::function<void(QPainter&)>;

const QColor kWhite{0xF6, 0xF6, 0xF4};

// Each factor x factor block of `big` becomes one pixel: the mean of the block.
QImage boxReduce(const QImage& big, int factor) {
  const QImage src = big.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(src.width() / factor, src.height() / factor, QImage::Format_ARGB32_Premultiplied);
  const int n = factor * factor;
  for (int y = 0; y < out.height(); ++y) {
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      int a = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < factor; ++dy) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y * factor + dy));
        for (int dx = 0; dx < factor; ++dx) {
          const QRgb px = row[x * factor + dx];
          a += qAlpha(px);
          r += qRed(px);
          g += qGreen(px);
          b += qBlue(px);
        }
      }
      dst[x] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n);
    }
  }
  return out;
}

QImage flag(const FieldPainter& paintField) {
  QImage big = canvas(kW * kScale, kH * kScale, kWhite);
  {
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    p.setPen(Qt::NoPen);
    p.setClipRect(QRectF(0, 0, kW, kH));
    paintField(p);
  }
  const QImage field = boxReduce(big, kScale);

  QImage img = canvas(kW + 2, kH + 2, tone::border);
  QPainter p(&img);
  p.drawImage(1, 1, field);
  // A quiet sheen, as if the flag were printed on a slightly curved plate.
  QLinearGradient sheen(0, 1, 0, kH + 1);
  sheen.setColorAt(0.0, QColor(255, 255, 255, 40));
  sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
  sheen.setColorAt(1.0, QColor(0, 0, 0, 22));
  p.fillRect(QRect(1, 1, kW, kH), sheen);
  return img;
}

void hStripes(QPainter& p, std::initializer_list<std::pair<QColor, int>> stripes) {
  int y = 0;
  for (const auto& [c, h] : stripes) {
    p.fillRect(QRect(0, y, kW, h), c);
    y += h;
  }
}

void vStripes(QPainter& p, std::initializer_list<std::pair<QColor, int>> stripes) {
  int x = 0;
  for (const auto& [c, w] : stripes) {
    p.fillRect(QRect(x, 0, w, kH), c);
    x += w;
  }
}

QImage russia() {
  return flag([](QPainter& p) {
    hStripes(p, {{kWhite, 6}, {QColor(0x1F, 0x45, 0x9A), 6}, {QColor(0xCC, 0x2D, 0x26), 6}});
  });
}

QImage germany() {
  return flag([](QPainter& p) {
    hStripes(p, {{QColor(0x22, 0x22, 0x24), 6},
                 {QColor(0xCC, 0x1E, 0x1E), 6},
                 {QColor(0xF2, 0xC2, 0x12), 6}});
  });
}

QImage france() {
  return flag([](QPainter& p) {
    vStripes(p, {{QColor(0x1C, 0x4E, 0x9A), 9}, {kWhite, 8}, {QColor(0xDC, 0x3D, 0x33), 9}});
  });
}

QImage italy() {
  return flag([](QPainter& p) {
    vStripes(p, {{QColor(0x12, 0x8A, 0x48), 9}, {kWhite, 8}, {QColor(0xC8, 0x2E, 0x38), 9}});
  });
}

QImage spain() {
  return flag([](QPainter& p) {
    const QColor red(0xC4, 0x1E, 0x24), yellow(0xF2, 0xC0, 0x1E);
    hStripes(p, {{red, 4}, {yellow, 10}, {red, 4}});
    // The coat of arms, reduced to a crowned shield left of centre.
    const QColor crown(0xB0, 0x80, 0x1C);
    p.setBrush(crown);
    p.drawRoundedRect(QRectF(6.4, 5.6, 4.2, 1.4), 0.5, 0.5);
    QPainterPath shield;
    shield.moveTo(6.6, 7.2);
    shield.lineTo(10.4, 7.2);
    shield.lineTo(10.4, 10.6);
    shield.quadTo(10.4, 12.6, 8.5, 12.8);
    shield.quadTo(6.6, 12.6, 6.6, 10.6);
    shield.closeSubpath();
    p.fillPath(shield, QColor(0xA8, 0x2A, 0x22));
    p.fillRect(QRectF(8.5, 7.2, 1.9, 2.6), QColor(0xE8, 0xD8, 0xA8));
    p.fillRect(QRectF(6.6, 9.8, 1.9, 2.2), QColor(0xE8, 0xD8, 0xA8));
    // The two pillars either side.
    p.fillRect(QRectF(5.0, 7.0, 0.9, 5.4), QColor(0xC8, 0xC0, 0xB0));
    p.fillRect(QRectF(11.1, 7.0, 0.9, 5.4), QColor(0xC8, 0xC0, 0xB0));
  });
}

QImage portugal() {
  return flag([](QPainter& p) {
    vStripes(p, {{QColor(0x0B, 0x66, 0x3A), 10}, {QColor(0xCF, 0x2A, 0x22), 16}});
    // Armillary sphere on the boundary, with the shield in front of it.
    const QPointF c(10, 9);
    const QColor gold(0xF0, 0xCC, 0x2A);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 1.1));
    p.drawEllipse(c, 4.3, 4.3);
    p.setPen(QPen(gold, 0.7));
    p.drawEllipse(c, 4.3, 1.6);
    p.setPen(Qt::NoPen);
    QPainterPath shield;
    shield.moveTo(8.2, 6.6);
    shield.lineTo(11.8, 6.6);
    shield.lineTo(11.8, 9.8);
    shield.quadTo(11.8, 11.7, 10.0, 11.9);
    shield.quadTo(8.2, 11.7, 8.2, 9.8);
    shield.closeSubpath();
    p.fillPath(shield, QColor(0xD8, 0x2C, 0x24));
    QPainterPath inner;
    inner.moveTo(8.9, 7.3);
    inner.lineTo(11.1, 7.3);
    inner.lineTo(11.1, 9.7);
    inner.quadTo(11.1, 11.0, 10.0, 11.1);
    inner.quadTo(8.9, 11.0, 8.9, 9.7);
    inner.closeSubpath();
    p.fillPath(inner, kWhite);
    p.setBrush(QColor(0x1E, 0x3C, 0x8C));
    for (QPointF q : {QPointF(10, 8.1), QPointF(9.4, 9.2), QPointF(10, 9.2),
                      QPointF(10.6, 9.2), QPointF(10, 10.3)})
      p.drawEllipse(q, 0.32, 0.32);
  });
}

QImage china() {
  return flag([](QPainter& p) {
    p.fillRect(QRectF(0, 0, kW, kH), QColor(0xD2, 0x2B, 0x1F));
    const QColor yellow(0xF7, 0xD1, 0x17);
    // The usual 30 x 20 construction grid, scaled onto the field.
    const qreal ux = kW / 30.0, uy = kH / 20.0;
    auto at = [&](qreal gx, qreal gy) { return QPointF(gx * ux, gy * uy); };
    const QPointF big = at(5, 5);
    p.fillPath(star(big, 3.2), yellow);
    for (QPointF g : {QPointF(10, 2), QPointF(12, 4), QPointF(12, 7), QPointF(10, 9)}) {
      const QPointF c = at(g.x(), g.y());
      const qreal toBig =
          std::atan2(big.y() - c.y(), big.x() - c.x()) * 180.0 / std::numbers::pi;
      p.fillPath(star(c, 1.5, toBig), yellow);
    }
  });
}

QImage southKorea() {
  return flag([](QPainter& p) {
    p.fillRect(QRectF(0, 0, kW, kH), QColor(0xF8, 0xF8, 0xF6));
    const QColor red(0xCD, 0x2E, 0x3A), blue(0x1A, 0x47, 0x8A), black(0x26, 0x26, 0x28);
    const QPointF c(kW / 2.0, kH / 2.0);
    const qreal diag = std::atan2(qreal(kH), qreal(kW)) * 180.0 / std::numbers::pi;
    const qreal r = kH / 4.0;

    // Taegeuk: red above the hoist-to-fly diagonal, blue below, each with its
    // small round head (red on the hoist side, blue on the fly side).
    p.save();
    p.translate(c);
    p.rotate(diag);
    const QRectF disc(-r, -r, 2 * r, 2 * r);
    p.setBrush(red);
    p.drawPie(disc, 0, 180 * 16);
    p.setBrush(blue);
    p.drawPie(disc, 180 * 16, 180 * 16);
    p.setBrush(red);
    p.drawEllipse(QPointF(-r / 2, 0), r / 2, r / 2);
    p.setBrush(blue);
    p.drawEllipse(QPointF(r / 2, 0), r / 2, r / 2);
    p.restore();

    // Trigrams on the diagonals; `true` is a whole bar, `false` a broken one.
    struct Trigram { qreal angle; bool bars[3]; };
    const Trigram trigrams[] = {
        {180 + diag, {true, true, true}},      // upper hoist
        {diag, {false, false, false}},         // lower fly
        {-diag, {false, true, false}},         // upper fly
        {180 - diag, {true, false, true}},     // lower hoist
    };
    const qreal dist = 10.0, barT = 0.85, gap = 0.95, len = 4.2, split = 1.0;
    p.setBrush(black);
    for (const Trigram& t : trigrams) {
      p.save();
      p.translate(c);
      p.rotate(t.angle);
      for (int i = 0; i < 3; ++i) {
        const qreal x = dist + (i - 1) * (barT + gap) - barT / 2;
        if (t.bars[i]) {
          p.drawRect(QRectF(x, -len / 2, barT, len));
        } else {
          const qreal half = (len - split) / 2;
          p.drawRect(QRectF(x, -len / 2, barT, half));
          p.drawRect(QRectF(x, split / 2, barT, half));
        }
      }
      p.restore();
    }
  });
}

QImage czech() {
  return flag([](QPainter& p) {
    hStripes(p, {{kWhite, 9}, {QColor(0xD0, 0x1E, 0x24), 9}});
    QPainterPath wedge;
    wedge.moveTo(0, 0);
    wedge.lineTo(kW / 2.0, kH / 2.0);
    wedge.lineTo(0, kH);
    wedge.closeSubpath();
    p.fillPath(wedge, QColor(0x15, 0x46, 0x7E));
  });
}

QImage serbia() {
  return flag([](QPainter& p) {
    hStripes(p, {{QColor(0xC6, 0x36, 0x3C), 6}, {QColor(0x13, 0x40, 0x76), 6}, {kWhite, 6}});
    // The arms, reduced to a crowned red shield with a white cross, set
    // towards the hoist.
    const qreal cx = 9.0;
    const QColor gold(0xDC, 0xB0, 0x3A);
    QPainterPath crown;
    crown.moveTo(cx - 2.4, 5.2);
    crown.lineTo(cx - 2.6, 2.8);
    crown.lineTo(cx - 1.2, 3.9);
    crown.lineTo(cx, 2.3);
    crown.lineTo(cx + 1.2, 3.9);
    crown.lineTo(cx + 2.6, 2.8);
    crown.lineTo(cx + 2.4, 5.2);
    crown.closeSubpath();
    p.fillPath(crown, gold);
    QPainterPath shield;
    shield.moveTo(cx - 2.9, 5.4);
    shield.lineTo(cx + 2.9, 5.4);
    shield.lineTo(cx + 2.9, 10.8);
    shield.quadTo(cx + 2.9, 13.6, cx, 14.0);
    shield.quadTo(cx - 2.9, 13.6, cx - 2.9, 10.8);
    shield.closeSubpath();
    p.fillPath(shield, QColor(0xF2, 0xEE, 0xE4));  // pale rim
    QPainterPath field;
    field.moveTo(cx - 2.2, 6.1);
    field.lineTo(cx + 2.2, 6.1);
    field.lineTo(cx + 2.2, 10.7);
    field.quadTo(cx + 2.2, 12.8, cx, 13.2);
    field.quadTo(cx - 2.2, 12.8, cx - 2.2, 10.7);
    field.closeSubpath();
    p.fillPath(field, QColor(0xC6, 0x36, 0x3C));
    p.fillRect(QRectF(cx - 0.45, 6.8, 0.9, 5.6), kWhite);
    p.fillRect(QRectF(cx - 1.7, 8.6, 3.4, 0.9), kWhite);
  });
}

QImage croatia() {
  return flag([](QPainter& p) {
    const QColor red(0xD0, 0x1C, 0x1F), blue(0x17, 0x22, 0x96);
    hStripes(p, {{red, 6}, {kWhite, 6}, {blue, 6}});
    // Chequered shield (red first) under a row of small blue crown shields.
    const int x0 = 10, y0 = 4, cols = 6, rows = 8;
    p.fillRect(QRect(x0 - 1, y0 - 1, cols + 2, rows + 1), kWhite);  // thin pale outline
    p.fillRect(QRect(x0, y0 + rows, cols, 1), kWhite);
    p.fillRect(QRect(x0 + 1, y0 + rows + 1, cols - 2, 1), kWhite);
    for (int r = 0; r < rows + 1; ++r) {
      for (int col = 0; col < cols; ++col) {
        if (r == rows && (col == 0 || col == cols - 1)) continue;  // rounded foot
        p.fillRect(QRect(x0 + col, y0 + r, 1, 1), (r + col) % 2 == 0 ? red : kWhite);
      }
    }
    const QColor crownLight(0x3D, 0x8B, 0xD0), crownDark(0x17, 0x22, 0x96);
    for (int i = 0; i < 5; ++i) {
      const QRectF cell(x0 - 0.6 + i * 1.44, y0 - 2.6, 1.3, 1.8);
      p.fillRect(cell, i % 2 == 0 ? crownLight : crownDark);
    }
  });
}

QImage sweden() {
  return flag([](QPainter& p) {
    p.fillRect(QRectF(0, 0, kW, kH), QColor(0x0E, 0x5F, 0x9A));
    const QColor yellow(0xF4, 0xC4, 0x18);
    p.fillRect(QRect(8, 0, 4, kH), yellow);
    p.fillRect(QRect(0, 7, kW, 4), yellow);
  });
}

QImage greatBritain() {
  return flag([](QPainter& p) {
    const QColor blue(0x1B, 0x2F, 0x6B), red(0xC4, 0x22, 0x34);
    p.fillRect(QRectF(0, 0, kW, kH), blue);
    const QPointF c(kW / 2.0, kH / 2.0);
    const qreal len = std::hypot(c.x(), c.y());

    // Saltires, arm by arm. The red one is shifted off the middle of the
    // white one so that the broad white lies uppermost on the hoist side.
    struct Arm { QPointF corner; QPointF redSide; QRectF quarter; };
    const Arm arms[] = {
        {{0, 0}, {-c.y(), c.x()}, {0, 0, c.x(), c.y()}},              // upper hoist
        {{kW, kH}, {c.y(), -c.x()}, {c.x(), c.y(), c.x(), c.y()}},     // lower fly
        {{kW, 0}, {-c.y(), -c.x()}, {c.x(), 0, c.x(), c.y()}},         // upper fly
        {{0, kH}, {c.y(), c.x()}, {0, c.y(), c.x(), c.y()}},           // lower hoist
    };
    const qreal white = 3.6, redW = 1.35, shift = 0.62;
    for (const Arm& a : arms) {
      p.save();
      p.setClipRect(a.quarter, Qt::IntersectClip);
      const QPointF dir = (a.corner - c) / len;
      const QPointF far = a.corner + dir * 4.0;
      const QPointF off = a.redSide / len * shift;
      p.setPen(QPen(kWhite, white, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(c, far);
      p.setPen(QPen(red, redW, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(c + off, far + off);
      p.restore();
    }
    p.setPen(Qt::NoPen);
    // St George's cross with its white edging.
    p.fillRect(QRect(10, 0, 6, kH), kWhite);
    p.fillRect(QRect(0, 6, kW, 6), kWhite);
    p.fillRect(QRect(11, 0, 4, kH), red);
    p.fillRect(QRect(0, 7, kW, 4), red);
  });
}

}  // namespace

Pictures drawFlags() {
  return {
      {"28flag_russia.bmp", russia()},
      {"28flag_great_britain.bmp", greatBritain()},
      {"28flag_germany.bmp", germany()},
      {"28flag_france.bmp", france()},
      {"28flag_spain.bmp", spain()},
      {"28flag_portugal.bmp", portugal()},
      {"28flag_china.bmp", china()},
      {"28flag_south_korea.bmp", southKorea()},
      {"28flag_czech.bmp", czech()},
      {"28flag_serbia.bmp", serbia()},
      {"28flag_italy.bmp", italy()},
      {"flag_croatia.bmp", croatia()},
      {"flag_sweden.bmp", sweden()},
  };
}

}  // namespace velt
