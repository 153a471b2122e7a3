/*
 * Moves numbers and check marks between a dialog's controls and its members, in the direction
 * fixed when the exchange is constructed. Text and SaturatedText both go through Number and differ
 * in the limit, the message and what a number above the limit means. The first refused box sets
 * m_failed, which makes each later binding return at once, so one pass shows at most one message.
 */
#include "data_exchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "dialog.h"
#include "message_box.h"

namespace k5w {
namespace {

const QString kNotAPositiveInteger = QStringLiteral("Enter a positive integer.");
const QString kNotAByte = QStringLiteral("Enter an integer between 0 and 255.");
const QString kOutOfRange = QStringLiteral("Enter an integer between %1 and %2.");

// Decimal digits with optional blanks or tabs around them; nullopt when there are none, or
// when they are more than limit and that is refused.
std::optional<uint32_t> ParseUnsigned(const QString& text, uint32_t limit, bool readAsLimit) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  // Computed in 64 bits because limit may be the largest 32-bit value. Holding the running value
  // at this mark prevents overflow however many digits follow: with limit 255, "99999" runs
  // through 9, 99, 256, 256, 256 and is still known to be too large.
  const uint64_t aboveLimit = uint64_t{limit} + 1;
  uint64_t value = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = std::min(value * 10 + static_cast<uint64_t>(c.unicode() - u'0'), aboveLimit);
  }
  if (value <= limit) return static_cast<uint32_t>(value);
  if (readAsLimit) return limit;
  return std::nullopt;
}

void SetTextIfDiffers(QLineEdit& edit, const QString& text) {
  if (edit.text() != text) edit.setText(text);
}

}  // namespace

CDataExchange::CDataExchange(CDialog& dialog, bool saveAndValidate)
    : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

void CDataExchange::Text(int id, uint32_t& value, std::optional<Range> range) {
  Number(id, value, std::numeric_limits<uint32_t>::max(), TooLarge::kRefused, kNotAPositiveInteger,
         range);
}

void CDataExchange::Text(int id, uint8_t& value, std::optional<Range> range) {
  // Number works on 32 bits, so the byte goes through a wider copy. If the box is refused, wide
  // still holds the old value and copying it back changes nothing; the limit of 255 keeps the cast
  // exact.
  uint32_t wide = value;
  Number(id, wide, std::numeric_limits<uint8_t>::max(), TooLarge::kRefused, kNotAByte, range);
  value = static_cast<uint8_t>(wide);
}

void CDataExchange::SaturatedText(int id, uint32_t& value, uint32_t limit) {
  Number(id, value, limit, TooLarge::kReadsAsLimit, kNotAPositiveInteger, std::nullopt);
}

void CDataExchange::Check(int id, int& value) {
  if (m_failed) return;
  QCheckBox& box = *m_dialog.CheckBox(id);
  if (m_saveAndValidate) {
    value = box.isChecked() ? 1 : 0;
  } else {
    box.setChecked(value != 0);
  }
}

void CDataExchange::Number(int id, uint32_t& value, uint32_t limit, TooLarge tooLarge,
                           const QString& parseMessage, std::optional<Range> range) {
  if (m_failed) return;
  QLineEdit& edit = *m_dialog.Edit(id);
  if (!m_saveAndValidate) {
    SetTextIfDiffers(edit, QString::number(value));
    return;
  }
  const std::optional<uint32_t> parsed =
      ParseUnsigned(edit.text(), limit, tooLarge == TooLarge::kReadsAsLimit);
  if (!parsed) return Fail(edit, parseMessage);
  // Both ends of the range are allowed. The member is assigned only after this test, and write-out
  // does not apply the range at all.
  if (range && (*parsed < range->min || *parsed > range->max)) {
    return Fail(edit, kOutOfRange.arg(range->min).arg(range->max));
  }
  value = *parsed;
}

void CDataExchange::Fail(QLineEdit& edit, const QString& message) {
  m_failed = true;
  ShowMessageBox(&m_dialog, message);
  edit.setFocus();
  edit.selectAll();
}

}  // namespace k5w
