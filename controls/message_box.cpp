/*
 * Shows messages and questions as Qt boxes, unless a recorder is registered in g_recorder. Each
 * function checks that pointer first; with a recorder, texts go into its list and questions take
 * their answers from its queue, so no event loop runs.
 */
#include "message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace k5w {
namespace {

MessageBoxSeam::Recorder* g_recorder = nullptr;

QString Caption() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace

// Recorders nest: each remembers the one it replaces and its destructor puts that one back, so
// they must end in reverse order of creation.
MessageBoxSeam::Recorder::Recorder() : m_previous(g_recorder) {
  g_recorder = this;
}

MessageBoxSeam::Recorder::~Recorder() {
  g_recorder = m_previous;
}

QString MessageBoxSeam::Recorder::TakeAnswer(const QString& question) {
  m_texts.append(question);
  // A null string stands for cancel, so AskYesNo reads it as "No" and AskText as nullopt.
  if (m_answers.isEmpty()) return {};
  return m_answers.takeFirst();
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
    // With m_showOpened set, the text is recorded and the real box still opens below.
    if (!g_recorder->m_showOpened) {
      if (closed) closed();
      return;
    }
  }
  auto* box = new QMessageBox(QMessageBox::NoIcon, Caption(), text, QMessageBox::Ok, parent);
  // open() returns at once, so the box lives on the heap and deletes itself when closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (closed) QObject::connect(box, &QMessageBox::finished, box, [closed] { closed(); });
  box->open();
}

bool AskYesNo(QWidget* parent, const QString& text) {
  if (g_recorder != nullptr) return g_recorder->TakeAnswer(text) == QStringLiteral("Yes");
  QMessageBox box(QMessageBox::Question, Caption(), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> AskText(QWidget* parent, const QString& label, const QString& text) {
  if (g_recorder != nullptr) {
    QString answer = g_recorder->TakeAnswer(label);
    // Tests for null, not empty: an empty but non-null answer counts as text entered.
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
  bool ok = false;
  QString answer = QInputDialog::getText(parent, Caption(), label, QLineEdit::Normal, text, &ok);
  if (!ok) return std::nullopt;
  return answer;
}

}  // namespace k5w
