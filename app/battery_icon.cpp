/*
 * Paints the gauge once for each listed size and gathers the pictures in one icon. The shapes are
 * laid out in canvas units and the painter scales them, so one set of coordinates serves every
 * size. Draw layers them from back to front: rim, outline, bars, then the flash.
 */
#include "battery_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace k5w {

namespace {
// Drawn on a 64-unit square, scaled to each size.
constexpr int kCanvas = 64;
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};

const QRectF kBody(4, 15, 50, 34);
const QRectF kTerminal(54, 25, 6, 14);
constexpr qreal kCornerRadius = 4;
constexpr qreal kBarInset = 6;
constexpr qreal kBarGap = 2;
constexpr qreal kRimWidth = 7;
constexpr qreal kOutlineWidth = 3;

const QColor kRim(0x20, 0x20, 0x20);
const QColor kOutline(0xf2, 0xf2, 0xf2);
const QColor kBar(0x43, 0xa0, 0x47);
const QColor kLowBar(0xe5, 0x39, 0x35);
const QColor kFlash(0xfd, 0xd8, 0x35);
// Without a mouse the battery is a shadow of itself.
constexpr qreal kAbsentOpacity = 0.4;

QPainterPath BatteryOutline() {
  QPainterPath path;
  path.addRoundedRect(kBody, kCornerRadius, kCornerRadius);
  path.addRect(kTerminal);
  return path;
}

void DrawBars(QPainter& painter, const BatteryGauge& gauge) {
  const QRectF inner = kBody.adjusted(kBarInset, kBarInset, -kBarInset, -kBarInset);
  // The inner area is 38 units wide, so four bars with three gaps of 2 are (38 - 6) / 4 = 8 wide.
  // They start at 10, 20, 30 and 40, and the last ends at 48, the inner edge.
  const qreal width = (inner.width() - (kGaugeBars - 1) * kBarGap) / kGaugeBars;
  for (int bar = 0; bar < gauge.bars; ++bar) {
    const QRectF rect(inner.left() + bar * (width + kBarGap), inner.top(), width, inner.height());
    painter.fillRect(rect, gauge.low ? kLowBar : kBar);
  }
}

// A lightning flash across the body.
void DrawFlash(QPainter& painter) {
  const QPolygonF flash({{34, 10}, {20, 35}, {29, 35}, {25, 54}, {41, 27}, {31, 27}, {36, 10}});
  painter.setPen(QPen(kRim, kOutlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(kFlash);
  painter.drawPolygon(flash);
}

QPixmap Draw(const BatteryGauge& gauge, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(qreal(size) / kCanvas, qreal(size) / kCanvas);
  if (!gauge.connected) painter.setOpacity(kAbsentOpacity);
  const QPainterPath outline = BatteryOutline();
  // Both strokes are centred on the same path, so the 7-unit rim shows 2 units of dark on either
  // side of the 3-unit outline. The rim has to go first or it would cover the outline.
  painter.strokePath(outline, QPen(kRim, kRimWidth));
  painter.strokePath(outline, QPen(kOutline, kOutlineWidth));
  DrawBars(painter, gauge);
  if (gauge.charging) DrawFlash(painter);
  return pixmap;
}
}  // namespace

QIcon BatteryIcon(const BatteryGauge& gauge) {
  QIcon icon;
  for (int size : kSizes) icon.addPixmap(Draw(gauge, size));
  return icon;
}

}  // namespace k5w
