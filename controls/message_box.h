#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace k5w {

// Every message of the tool goes through here: a modal box with an OK button, captioned with
// the executable's file name. While a MessageBoxSeam recorder lives, boxes are not shown;
// the recorder answers them at once and keeps their texts.
void ShowMessageBox(QWidget* parent, const QString& text);

class MessageBoxSeam {
 public:
  class Recorder {
   public:
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    const QStringList& Texts() const { return m_texts; }

   private:
    friend class MessageBoxSeam;
    friend void ShowMessageBox(QWidget* parent, const QString& text);
    Recorder();

    Recorder* m_previous;
    QStringList m_texts;
  };

  // Records until the returned recorder goes out of scope.
  [[nodiscard]] static Recorder Record() { return Recorder(); }
};

}  // namespace k5w
