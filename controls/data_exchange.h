#pragma once

#include <cstdint>
#include <optional>

class QLineEdit;
class QString;

namespace k5w {

class CDialog;

// One pass of a dialog's data exchange. A dialog's DoDataExchange names its bindings in a
// fixed order; the same list serves both directions:
// - write-out puts each member into its control; a box's text is replaced only when it differs,
//   so a box whose text stays the same sends no change notification;
// - read-back parses the boxes in order and stops at the first that does not hold a valid
//   number: the message appears, the box gets the focus with its whole text selected, and that
//   member and every later one keep their values.
class CDataExchange {
 public:
  struct Range {
    uint32_t min;
    uint32_t max;
  };

  CDataExchange(CDialog& dialog, bool saveAndValidate);

  bool SaveAndValidate() const { return m_saveAndValidate; }
  bool Failed() const { return m_failed; }

  // An edit box as an unsigned decimal number, optionally limited to a range.
  void Text(int id, uint32_t& value, std::optional<Range> range = std::nullopt);
  void Text(int id, uint8_t& value, std::optional<Range> range = std::nullopt);
  // An edit box as an unsigned decimal number where a number above limit reads as limit: only
  // a box that holds no number is refused.
  void SaturatedText(int id, uint32_t& value, uint32_t limit);
  // A check box as 0 (clear) or 1 (ticked).
  void Check(int id, int& value);

 private:
  enum class TooLarge { kRefused, kReadsAsLimit };

  // Reads a box into value (write-out: shows it) after the range check; parseMessage is shown
  // for text that is not a number, and for a number above limit unless that reads as limit.
  void Number(int id, uint32_t& value, uint32_t limit, TooLarge tooLarge,
              const QString& parseMessage, std::optional<Range> range);
  void Fail(QLineEdit& edit, const QString& message);

  CDialog& m_dialog;
  bool m_saveAndValidate;
  bool m_failed = false;
};

}  // namespace k5w
