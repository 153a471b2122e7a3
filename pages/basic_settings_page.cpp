/*
 * Shows the four CPI levels and sensor switches of g_settings and writes edits back to it. Typing,
 * slider moves and commits first change the level members. The record then follows, either
 * directly from a slider move or through the box's change notification. WriteOut pushes the
 * members into the boxes with m_writingOut set, so the notifications it triggers do not read
 * half-updated boxes back. While X and Y are linked, an edit to one row also goes to its partner
 * on the same level.
 */
#include "basic_settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <limits>

#include "cpi_rounding.h"
#include "dialog_templates.h"
#include "leading_number.h"
#include "skin_static.h"

namespace k5w {
namespace {

constexpr int kLodList = 1024;
constexpr int kLevelCountList = 1019;
constexpr int kXySettingsBox = 1063;
constexpr int kAngleSnappingBox = 1064;
constexpr int kRippleControlBox = 1065;
constexpr int kDisableLedBox = 1066;

struct LevelControls {
  int nameLabel;
  int marker;
  int xLabel;
  int yLabel;
  int xSlider;
  int ySlider;
  int xBox;
  int yBox;
  QRgb markerColour;
};

constexpr int kMaxLevelCount = static_cast<int>(kCpiLevelCount);

// Indexed by CpiRow::level, so the row order decides which level a control edits. The ids follow
// no arithmetic pattern (the last yBox is 1042, the last ySlider 1041), so look them up here
// rather than compute them.
constexpr LevelControls kLevels[kCpiLevelCount] = {
    {1033, 1039, 1044, 1045, 1029, 1037, 1020, 1025, qRgb(0, 0, 255)},
    {1034, 1043, 1046, 1047, 1030, 1038, 1021, 1026, qRgb(0, 255, 0)},
    {1035, 1052, 1048, 1049, 1031, 1040, 1022, 1027, qRgb(255, 255, 0)},
    {1036, 1053, 1050, 1051, 1032, 1041, 1023, 1042, qRgb(255, 0, 0)},
};

// Slider position p stands for p * kCpiStep CPI.
constexpr int kMinSliderPosition = static_cast<int>(kMinCpi / kCpiStep);
constexpr int kMaxSliderPosition = static_cast<int>(kMaxCpi / kCpiStep);
// A box's leading digits are read as a signed 32-bit number; larger ones read as its maximum.
constexpr uint32_t kBoxNumberLimit = std::numeric_limits<int32_t>::max();

// The sensor switches. Each box stands for the value 1 of its field, or for anything else.
struct SwitchBox {
  int id;
  uint8_t SettingsRecord::*field;
  bool checkedMeansOne;
};

// Load, store and click all use this table, so the polarity cannot differ between them. For the
// LED box, ticked gives true == false, so 0 is stored; loading 0 gives (0 == 1) == false, so the
// box is ticked again.
constexpr SwitchBox kSwitches[] = {
    {kAngleSnappingBox, &SettingsRecord::angleSnapping, true},
    {kRippleControlBox, &SettingsRecord::rippleControl, true},
    {kDisableLedBox, &SettingsRecord::liftOffLed, false},  // liftOffLed 1 keeps the LED lit
};

// Lift-off distance codes by "LOD:" entry.
constexpr uint8_t kLiftOff1mm = 1;
constexpr uint8_t kLiftOff2mm = 2;

// Integer division: a CPI between two steps lands on the lower position.
int SliderPosition(uint32_t cpi) {
  return static_cast<int>(cpi / kCpiStep);
}

int SliderId(CpiRow row) {
  return row.axis == CpiAxis::kX ? kLevels[row.level].xSlider : kLevels[row.level].ySlider;
}

int BoxId(CpiRow row) {
  return row.axis == CpiAxis::kX ? kLevels[row.level].xBox : kLevels[row.level].yBox;
}

CpiRow Partner(CpiRow row) {
  return {row.level, row.axis == CpiAxis::kX ? CpiAxis::kY : CpiAxis::kX};
}

// The row whose control (found by idOf) has this id.
std::optional<CpiRow> RowOf(int id, int (*idOf)(CpiRow)) {
  // Searches both axes of the four levels. Passing SliderId or BoxId limits the match to that kind
  // of control, and any other id gives nullopt, which the handlers ignore.
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    for (CpiAxis axis : {CpiAxis::kX, CpiAxis::kY}) {
      if (idOf({level, axis}) == id) return CpiRow{level, axis};
    }
  }
  return std::nullopt;
}

}  // namespace

CSensorDlg::CSensorDlg() : CDialog(Template135()) {}

void CSensorDlg::OnInitDialog() {
  Combo(kLevelCountList)->setCurrentIndex(kMaxLevelCount - 1);
  Combo(kLodList)->setCurrentIndex(0);
  for (const LevelControls& level : kLevels) {
    ColourLabel(level.marker)->m_backColor = QColor(level.markerColour);
  }
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    for (CpiAxis axis : {CpiAxis::kX, CpiAxis::kY}) {
      QSlider& slider = SliderOf({level, axis});
      // The range must come before the value, because QSlider clamps setValue to the range it has
      // at that moment.
      slider.setRange(kMinSliderPosition, kMaxSliderPosition);
      slider.setTickInterval(1);
      slider.setValue(SliderPosition(Member({level, axis})));
    }
  }
  WriteOut();
}

// Out-of-range numbers are never refused: one too large reads as the largest, which rounds to
// the largest CPI like any value above it.
void CSensorDlg::DoDataExchange(CDataExchange& dx) {
  // Runs in both directions: UpdateData(true) reads the boxes into the members, UpdateData(false)
  // writes them out. The X boxes are handled before the Y boxes, so during a write-out the later
  // ones still show old text.
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    dx.SaturatedText(kLevels[level].xBox, m_levelX[level], kBoxNumberLimit);
  }
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    dx.SaturatedText(kLevels[level].yBox, m_levelY[level], kBoxNumberLimit);
  }
  dx.Check(kXySettingsBox, m_xyMode);
}

void CSensorDlg::LoadFromSettings() {
  for (const SwitchBox& box : kSwitches) {
    CheckBox(box.id)->setChecked((g_settings.*box.field == 1) == box.checkedMeansOne);
  }
  Combo(kLodList)->setCurrentIndex(g_settings.liftOffDistance == kLiftOff2mm ? 1 : 0);
  const int count = g_settings.cpiLevelCount;
  // The list needs a valid entry even for an unknown count: 2 selects index 1, while 0 or 7 falls
  // back to index 3. ShowLevels below gets the raw count and applies the same fallback by showing
  // all levels.
  const bool knownCount = count >= 1 && count <= kMaxLevelCount;
  Combo(kLevelCountList)->setCurrentIndex((knownCount ? count : kMaxLevelCount) - 1);
  // The first level alone decides whether the page opens linked. The check box itself changes only
  // in the WriteOut at the end.
  m_xyMode = g_settings.cpiLevels[0].xyDiffer != 0 ? 1 : 0;
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    m_levelX[level] = RoundCpi(g_settings.cpiLevels[level].cpiX);
    m_levelY[level] = RoundCpi(g_settings.cpiLevels[level].cpiY);
    SliderOf({level, CpiAxis::kX}).setValue(SliderPosition(m_levelX[level]));
    SliderOf({level, CpiAxis::kY}).setValue(SliderPosition(m_levelY[level]));
  }
  ShowLevels(count);
  WriteOut();
}

void CSensorDlg::StoreToSettings() {
  UpdateData(true);
  g_settings.liftOffDistance = Combo(kLodList)->currentIndex() == 1 ? kLiftOff2mm : kLiftOff1mm;
  for (const SwitchBox& box : kSwitches) {
    g_settings.*box.field = CheckBox(box.id)->isChecked() == box.checkedMeansOne ? 1 : 0;
  }
  const int index = Combo(kLevelCountList)->currentIndex();
  // A combo box without a selection reports -1; the stored count is then kept.
  if (index >= 0) g_settings.cpiLevelCount = static_cast<uint8_t>(index + 1);
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    CpiLevel& stored = g_settings.cpiLevels[level];
    stored.cpiX = static_cast<uint16_t>(m_levelX[level]);
    stored.cpiY = static_cast<uint16_t>(m_levelY[level]);
    // The flag is derived from the numbers, not from the check box: 800 and 800 store 0, 800 and
    // 1600 store 1.
    stored.xyDiffer = m_levelX[level] != m_levelY[level] ? 1 : 0;
  }
}

// Hidden levels are switched as well, so they are in the right state when a larger count shows
// them. Labels and colour markers are left alone.
void CSensorDlg::EnableControls(bool enable) {
  for (int id : {kLodList, kLevelCountList, kAngleSnappingBox, kDisableLedBox, kRippleControlBox,
                 kXySettingsBox}) {
    Control(id)->setEnabled(enable);
  }
  for (const LevelControls& level : kLevels) {
    for (int id : {level.xSlider, level.ySlider, level.xBox, level.yBox}) {
      Control(id)->setEnabled(enable);
    }
  }
}

// Level 1 is never hidden; a count outside 1 to 4 shows every level.
void CSensorDlg::ShowLevels(int n) {
  const bool showAll = n < 1 || n > kMaxLevelCount;
  // The index is zero-based and n is a count: with n = 2, index 1 stays visible (1 < 2) and
  // indexes 2 and 3 are hidden.
  for (size_t level = 1; level < kCpiLevelCount; ++level) {
    const LevelControls& c = kLevels[level];
    const bool shown = showAll || static_cast<int>(level) < n;
    for (int id :
         {c.nameLabel, c.marker, c.xLabel, c.yLabel, c.xSlider, c.ySlider, c.xBox, c.yBox}) {
      Control(id)->setVisible(shown);
    }
  }
}

// Does not write the record itself. Changing a box's text triggers OnBoxChange, which stores the
// rounded value; if the text is already right, the notification from typing it has done so.
void CSensorDlg::CommitCpiBox(CpiRow row, PartnerText partnerText) {
  QLineEdit& box = BoxOf(row);
  // An empty box reads as 0, which rounds to the smallest CPI.
  const uint32_t cpi = RoundCpi(LeadingNumber(box.text(), kBoxNumberLimit));
  Member(row) = cpi;
  SliderOf(row).setValue(SliderPosition(cpi));
  const QString text = QString::number(cpi);
  // Rewriting only a differing text avoids a needless change notification and keeps the cursor
  // where it is.
  if (box.text() != text) box.setText(text);
  if (!Linked()) return;
  const CpiRow partner = Partner(row);
  // Must come after the setText above: its notification reads all the boxes back, and the
  // partner's box still holds the old number, which would overwrite this value.
  Member(partner) = cpi;
  if (partnerText == PartnerText::kNow && BoxOf(partner).text() != text) {
    BoxOf(partner).setText(text);
  }
  SliderOf(partner).setValue(SliderPosition(cpi));
}

// The record follows the rounded value at once; the box keeps what the user typed.
void CSensorDlg::OnBoxChange(CpiRow row) {
  // During a write-out the member is newer than the boxes, so only the rounding and the record
  // update run.
  if (!m_writingOut) UpdateData(true);
  Member(row) = RoundCpi(Member(row));
  RecordField(row) = static_cast<uint16_t>(Member(row));
  RefreshApplyButton();
}

// A position is a whole number of steps within the slider's range, so no rounding is needed. Both
// rows' members must be set before the final WriteOut, which brings the box texts up to date.
void CSensorDlg::OnSliderMove(CpiRow row) {
  const int position = SliderOf(row).value();
  const auto cpi = static_cast<uint32_t>(position) * kCpiStep;
  Member(row) = cpi;
  RecordField(row) = static_cast<uint16_t>(cpi);
  if (Linked()) {
    const CpiRow partner = Partner(row);
    Member(partner) = cpi;
    SliderOf(partner).setValue(position);
    RecordField(partner) = static_cast<uint16_t>(cpi);
  }
  RefreshApplyButton();
  WriteOut();
}

// Going back to linked mode copies every level's X value to its Y row, hidden levels too.
void CSensorDlg::OnXyToggle() {
  // Brings the new check state into m_xyMode. Ticking the box changes no value, as the rows merely
  // become independent.
  UpdateData(true);
  if (m_xyMode == 1) return;
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    SliderOf({level, CpiAxis::kY}).setValue(SliderOf({level, CpiAxis::kX}).value());
    m_levelY[level] = m_levelX[level];
  }
  // The record's Y values follow from here: each Y box whose text changes notifies OnBoxChange,
  // which stores its member.
  WriteOut();
}

void CSensorDlg::OnEditChange(int id) {
  if (const auto row = RowOf(id, &BoxId)) OnBoxChange(*row);
}

void CSensorDlg::OnEditSetFocus(int id) {
  if (const auto row = RowOf(id, &BoxId)) CommitCpiBox(*row, PartnerText::kNow);
}

void CSensorDlg::OnEditKillFocus(int id) {
  if (const auto row = RowOf(id, &BoxId)) CommitCpiBox(*row, PartnerText::kNow);
}

void CSensorDlg::OnClicked(int id) {
  // Not part of kSwitches, because this box has no record field of its own; StoreToSettings
  // derives xyDiffer from the values.
  if (id == kXySettingsBox) return OnXyToggle();
  for (const SwitchBox& box : kSwitches) {
    if (box.id != id) continue;
    g_settings.*box.field = CheckBox(id)->isChecked() == box.checkedMeansOne ? 1 : 0;
    RefreshApplyButton();
  }
}

void CSensorDlg::OnSelChange(int id) {
  const int index = Combo(id)->currentIndex();
  if (id == kLevelCountList) {
    ShowLevels(index + 1);
    g_settings.cpiLevelCount = static_cast<uint8_t>(index + 1);
    RefreshApplyButton();
  } else if (id == kLodList) {
    // Without a selection the index is -1, matches neither line and leaves the stored distance
    // alone.
    if (index == 0) g_settings.liftOffDistance = kLiftOff1mm;
    if (index == 1) g_settings.liftOffDistance = kLiftOff2mm;
    RefreshApplyButton();
  }
}

void CSensorDlg::OnHScroll(int id) {
  if (const auto row = RowOf(id, &SliderId)) OnSliderMove(*row);
}

void CSensorDlg::OnLButtonDown(const QPoint&) {
  // Commit first, so that the write-out shows the rounded number instead of the one from the last
  // exchange.
  if (const auto row = FocusedBox()) CommitCpiBox(*row, PartnerText::kNow);
  WriteOut();
}

// Enter commits the box being edited; the write-out then shows the partner's new value. The
// key goes on to the dialog, whose OK does nothing on a page.
bool CSensorDlg::PreTranslateKey(QKeyEvent& event) {
  if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  if (const auto row = FocusedBox()) CommitCpiBox(*row, PartnerText::kByWriteOut);
  WriteOut();
  return false;
}

void CSensorDlg::WriteOut() {
  // The previous value is restored rather than false, so a nested write-out does not lift the
  // guard while the outer one is still running.
  const bool outer = m_writingOut;
  m_writingOut = true;
  UpdateData(false);
  m_writingOut = outer;
}

// Asks the check box rather than m_xyMode, which only catches up at the next exchange.
bool CSensorDlg::Linked() const {
  return !CheckBox(kXySettingsBox)->isChecked();
}

std::optional<CpiRow> CSensorDlg::FocusedBox() const {
  // May be null when no widget has the focus; no box address equals null, so the result is then
  // nullopt.
  const QWidget* focus = QApplication::focusWidget();
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    for (CpiAxis axis : {CpiAxis::kX, CpiAxis::kY}) {
      if (focus == &BoxOf({level, axis})) return CpiRow{level, axis};
    }
  }
  return std::nullopt;
}

uint32_t& CSensorDlg::Member(CpiRow row) {
  return row.axis == CpiAxis::kX ? m_levelX[row.level] : m_levelY[row.level];
}

// Refers straight into g_settings, so an assignment changes the record at once. The field is 16
// bits wide while the members have 32, hence the casts at the callers.
uint16_t& CSensorDlg::RecordField(CpiRow row) {
  CpiLevel& level = g_settings.cpiLevels[row.level];
  return row.axis == CpiAxis::kX ? level.cpiX : level.cpiY;
}

QSlider& CSensorDlg::SliderOf(CpiRow row) const {
  return *Slider(SliderId(row));
}

QLineEdit& CSensorDlg::BoxOf(CpiRow row) const {
  return *Edit(BoxId(row));
}

}  // namespace k5w
