#include "message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace k5w {
namespace {

MessageBoxSeam::Recorder* g_recorder = nullptr;

}  // namespace

MessageBoxSeam::Recorder::Recorder() : m_previous(g_recorder) {
  g_recorder = this;
}

MessageBoxSeam::Recorder::~Recorder() {
  g_recorder = m_previous;
}

void ShowMessageBox(QWidget* parent, const QString& text) {
  if (g_recorder != nullptr) {
    g_recorder->m_texts.append(text);
    return;
  }
  const QString caption = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace k5w
