#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace k5w {

// Every message of the tool goes through here: a modal box with an OK button, captioned with
// the executable's file name. While a MessageBoxSeam recorder lives, boxes are not shown;
// the recorder answers them at once and keeps their texts.
void ShowMessageBox(QWidget* parent, const QString& text);
// The same box, opened without waiting for it: no event loop of its own runs inside the caller,
// so whatever arrives meanwhile is handled in its turn. closed (if any) runs once it is closed,
// or at once for a recorded box.
void OpenMessageBox(QWidget* parent, const QString& text, std::function<void()> closed = {});

class MessageBoxSeam {
 public:
  class Recorder {
   public:
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    const QStringList& Texts() const { return m_texts; }
    // Boxes opened without waiting are also shown, and left open for the test to close.
    void ShowOpened() { m_showOpened = true; }

   private:
    friend class MessageBoxSeam;
    friend void ShowMessageBox(QWidget* parent, const QString& text);
    friend void OpenMessageBox(QWidget* parent, const QString& text, std::function<void()> closed);
    Recorder();

    Recorder* m_previous;
    QStringList m_texts;
    bool m_showOpened = false;
  };

  // Records until the returned recorder goes out of scope.
  [[nodiscard]] static Recorder Record() { return Recorder(); }
};

}  // namespace k5w
