/*
 * Keeps each axis's resolution in step in a member, a slider and a number box. Typed text is
 * parsed, rounded and written back when a box gains or loses focus, on a click or on Enter; a
 * slider move sets the member and refreshes the boxes through UpdateData(false). While the axes
 * are linked, a change to one is copied to the other. The globals are written only by the OK
 * button, so a cancelled dialog leaves the earlier results in them.
 */
#include "fixed_cpi_dialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <iterator>
#include <limits>

#include "cpi_rounding.h"
#include "dialog_templates.h"
#include "leading_number.h"

namespace k5w {
namespace {

constexpr int kXyModeBox = 1063;
constexpr int kOkButton = 1039;
constexpr uint32_t kOpeningCpi = 400;

// The sliders count in CPI steps: position p stands for p x 50 CPI.
constexpr int kFirstPosition = static_cast<int>(kMinCpi / kCpiStep);
constexpr int kLastPosition = static_cast<int>(kMaxCpi / kCpiStep);

// Division rounds down: with steps of 50, both 400 and 449 give position 8.
int PositionOf(uint32_t cpi) {
  return static_cast<int>(cpi / kCpiStep);
}

// An empty box stands for 50; otherwise its leading digits, saturating at the largest signed
// 32-bit number.
uint32_t ParseCpiText(const QString& text) {
  if (text.isEmpty()) return kMinCpi;
  return LeadingNumber(text, std::numeric_limits<int32_t>::max());
}

}  // namespace

// X must stay first: DoDataExchange and OnXyModeClicked pick the axes by index.
const CFixedCPI::CpiBox CFixedCPI::kCpiBoxes[2] = {
    {1078, 1077, &CFixedCPI::m_cpiX},
    {1079, 1080, &CFixedCPI::m_cpiY},
};

CFixedCPI::CFixedCPI(QWidget* owner) : CDialog(Template150(), owner) {}

void CFixedCPI::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const CpiBox& box : kCpiBoxes) {
    QSlider* slider = Slider(box.sliderId);
    slider->setRange(kFirstPosition, kLastPosition);
    slider->setValue(PositionOf(kOpeningCpi));
  }
  // Whatever the button held, the dialog opens at 400 / 400.
  m_cpiX = m_cpiY = kOpeningCpi;
  // m_xyMode is still 0 in a new dialog, so the axes start linked.
  UpdateData(false);
}

void CFixedCPI::DoDataExchange(CDataExchange& dx) {
  dx.Check(kXyModeBox, m_xyMode);
  dx.Text(kCpiBoxes[0].editId, m_cpiX);
  dx.Text(kCpiBoxes[1].editId, m_cpiY);
}

const CFixedCPI::CpiBox* CFixedCPI::BoxWithEdit(int editId) {
  const auto* box = std::ranges::find(kCpiBoxes, editId, &CpiBox::editId);
  return box == std::end(kCpiBoxes) ? nullptr : box;
}

const CFixedCPI::CpiBox* CFixedCPI::BoxWithSlider(int sliderId) {
  const auto* box = std::ranges::find(kCpiBoxes, sliderId, &CpiBox::sliderId);
  return box == std::end(kCpiBoxes) ? nullptr : box;
}

// Compares addresses, so box must be an element of kCpiBoxes, not a copy.
const CFixedCPI::CpiBox& CFixedCPI::Partner(const CpiBox& box) {
  return &box == &kCpiBoxes[0] ? kCpiBoxes[1] : kCpiBoxes[0];
}

const CFixedCPI::CpiBox* CFixedCPI::FocusedBox() const {
  const auto* box = std::ranges::find_if(
      kCpiBoxes, [this](const CpiBox& b) { return Edit(b.editId)->hasFocus(); });
  return box == std::end(kCpiBoxes) ? nullptr : box;
}

// Asks the control itself, since m_xyMode follows it only after UpdateData(true).
bool CFixedCPI::Linked() const {
  return !CheckBox(kXyModeBox)->isChecked();
}

void CFixedCPI::CommitCpiBox(const CpiBox& box) {
  const uint32_t cpi = RoundCpi(ParseCpiText(Edit(box.editId)->text()));
  ShowCpi(box, cpi);
  if (Linked()) ShowCpi(Partner(box), cpi);
}

// Sets one axis directly instead of calling UpdateData, so text still being typed for the other
// axis is neither parsed nor overwritten.
void CFixedCPI::ShowCpi(const CpiBox& box, uint32_t cpi) {
  this->*box.member = cpi;
  Slider(box.sliderId)->setValue(PositionOf(cpi));
  Edit(box.editId)->setText(QString::number(cpi));
}

void CFixedCPI::OnEditSetFocus(int id) {
  if (const CpiBox* box = BoxWithEdit(id)) CommitCpiBox(*box);
}

void CFixedCPI::OnEditKillFocus(int id) {
  if (const CpiBox* box = BoxWithEdit(id)) CommitCpiBox(*box);
}

// A click that leaves the focus in a number box causes no focus change, so the text is committed
// here.
void CFixedCPI::OnLButtonDown(const QPoint&) {
  if (const CpiBox* box = FocusedBox()) CommitCpiBox(*box);
}

bool CFixedCPI::PreTranslateKey(QKeyEvent& event) {
  if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  if (const CpiBox* box = FocusedBox()) CommitCpiBox(*box);
  UpdateData(false);
  // The key goes on to normal handling even after a commit; the empty OnOK keeps Enter from
  // closing the dialog.
  return false;
}

void CFixedCPI::OnHScroll(int id) {
  if (const CpiBox* moved = BoxWithSlider(id)) {
    const int position = Slider(id)->value();
    // Position 8 gives 400; whole steps need no RoundCpi.
    const auto cpi = static_cast<uint32_t>(position) * kCpiStep;
    if (Linked()) {
      m_cpiX = m_cpiY = cpi;
      Slider(Partner(*moved).sliderId)->setValue(position);
    } else {
      this->*moved->member = cpi;
    }
  }
  UpdateData(false);
}

void CFixedCPI::OnClicked(int id) {
  if (id == kXyModeBox) OnXyModeClicked();
  if (id == kOkButton) OnOkClicked();
}

// Linking the axes again copies X onto Y; separating them keeps both.
void CFixedCPI::OnXyModeClicked() {
  if (!UpdateData(true) || m_xyMode != 0) return;
  Slider(kCpiBoxes[1].sliderId)->setValue(Slider(kCpiBoxes[0].sliderId)->value());
  m_cpiY = m_cpiX;
  UpdateData(false);
}

void CFixedCPI::OnOkClicked() {
  // A failed exchange keeps the dialog open and both globals unchanged.
  if (!UpdateData(true)) return;
  g_fixedCpiX = static_cast<int>(m_cpiX);
  g_fixedCpiY = static_cast<int>(m_cpiY);
  // Calls the base directly because this class's own OnOK does nothing.
  CDialog::OnOK();
}

}  // namespace k5w
