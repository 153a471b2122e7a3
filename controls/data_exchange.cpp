#include "data_exchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <limits>

#include "dialog.h"
#include "message_box.h"

namespace k5w {
namespace {

const QString kNotAPositiveInteger = QStringLiteral("Enter a positive integer.");
const QString kNotAByte = QStringLiteral("Enter an integer between 0 and 255.");
const QString kOutOfRange = QStringLiteral("Enter an integer between %1 and %2.");

// Decimal digits with optional blanks or tabs around them, at most limit.
std::optional<uint32_t> ParseUnsigned(const QString& text, uint32_t limit) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  uint64_t value = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c.unicode() - u'0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

void SetTextIfDiffers(QLineEdit& edit, const QString& text) {
  if (edit.text() != text) edit.setText(text);
}

}  // namespace

CDataExchange::CDataExchange(CDialog& dialog, bool saveAndValidate)
    : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

void CDataExchange::Text(int id, uint32_t& value, std::optional<Range> range) {
  Number(id, value, std::numeric_limits<uint32_t>::max(), kNotAPositiveInteger, range);
}

void CDataExchange::Text(int id, uint8_t& value, std::optional<Range> range) {
  uint32_t wide = value;
  Number(id, wide, std::numeric_limits<uint8_t>::max(), kNotAByte, range);
  value = static_cast<uint8_t>(wide);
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

void CDataExchange::Number(int id, uint32_t& value, uint32_t limit, const QString& parseMessage,
                           std::optional<Range> range) {
  if (m_failed) return;
  QLineEdit& edit = *m_dialog.Edit(id);
  if (!m_saveAndValidate) {
    SetTextIfDiffers(edit, QString::number(value));
    return;
  }
  const std::optional<uint32_t> parsed = ParseUnsigned(edit.text(), limit);
  if (!parsed) return Fail(edit, parseMessage);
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
