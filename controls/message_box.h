#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace k5w {

// Every message of the tool goes through here: a modal box with an OK button, captioned with
// the executable's file name. While a MessageBoxSeam recorder lives, boxes are not shown;
// the recorder answers them at once and keeps their texts, questions' included.
void ShowMessageBox(QWidget* parent, const QString& text);
// The same box, opened without waiting for it: no event loop of its own runs inside the caller,
// so whatever arrives meanwhile is handled in its turn. closed (if any) runs once it is closed,
// or at once for a recorded box.
void OpenMessageBox(QWidget* parent, const QString& text, std::function<void()> closed = {});
// A question with "Yes" and "No", modal; true for "Yes". Only for the user's own actions: work the
// device queue hands over opens its boxes without waiting.
bool AskYesNo(QWidget* parent, const QString& text);
// Asks for a line of text, offering `text`; nullopt when the user cancels.
std::optional<QString> AskText(QWidget* parent, const QString& label, const QString& text = {});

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
    // The answers to the questions to come, in order: the text typed for AskText, "Yes" for
    // AskYesNo's "Yes"; nullopt cancels. A question without an answer left is cancelled.
    void Answer(std::optional<QString> answer) { m_answers.append(answer.value_or(QString())); }

   private:
    friend class MessageBoxSeam;
    friend void ShowMessageBox(QWidget* parent, const QString& text);
    friend void OpenMessageBox(QWidget* parent, const QString& text, std::function<void()> closed);
    friend bool AskYesNo(QWidget* parent, const QString& text);
    friend std::optional<QString> AskText(QWidget* parent, const QString& label,
                                          const QString& text);
    Recorder();
    // The next answer; a null text cancels.
    QString TakeAnswer(const QString& question);

    Recorder* m_previous;
    QStringList m_texts;
    QStringList m_answers;
    bool m_showOpened = false;
  };

  // Records until the returned recorder goes out of scope.
  [[nodiscard]] static Recorder Record() { return Recorder(); }
};

}  // namespace k5w
