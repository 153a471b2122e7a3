#include "message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace k5w {
namespace {

MessageBoxSeam::Recorder* g_recorder = nullptr;

QString Caption() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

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
  QMessageBox box(QMessageBox::NoIcon, Caption(), text, QMessageBox::Ok, parent);
  box.exec();
}

void OpenMessageBox(QWidget* parent, const QString& text, std::function<void()> closed) {
  if (g_recorder != nullptr) {
    g_recorder->m_texts.append(text);
    if (!g_recorder->m_showOpened) {
      if (closed) closed();
      return;
    }
  }
  auto* box = new QMessageBox(QMessageBox::NoIcon, Caption(), text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (closed) QObject::connect(box, &QMessageBox::finished, box, [closed] { closed(); });
  box->open();
}

}  // namespace k5w
