#pragma once

#include <QColor>
#include <QLabel>

namespace k5w {

// A label that paints its whole area in one solid colour and nothing else. The owner sets
// m_backColor once while it initialises its page.
class CSkinStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CSkinStatic(QWidget* parent = nullptr);

  QColor m_backColor{240, 240, 240};

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace k5w
