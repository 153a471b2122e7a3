#include "skin_static.h"

#include <QPainter>

namespace k5w {

CSkinStatic::CSkinStatic(QWidget* parent) : QLabel(parent) {
  // The fill covers every pixel, so nothing underneath needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSkinStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_backColor);
}

}  // namespace k5w
