/*
 * Shows and edits the motion sync, filter flag, polling rate and click filter settings of
 * g_settings. LoadFromSettings fills the controls from the record; each handler writes its change
 * straight back and refreshes the apply button, and StoreToSettings collects all controls at once.
 * A click filter is held in four places, its slider, its box, m_clickFilter and the record, which
 * the handlers bring into step. kFilters ties these together, and its index is the `filter`
 * argument used throughout. UpdateData(false) shows the members in the controls, so members must
 * be set before it runs.
 */
#include "advanced_settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <iterator>

#include "connection.h"
#include "dialog_templates.h"
#include "leading_number.h"
#include "settings_record.h"

namespace k5w {
namespace {

constexpr int kMotionSyncBox = 1028;
constexpr int kPollingList = 1061;
constexpr int kSlamclickBox = 1029;
constexpr int kJitterBox = 1030;
constexpr int kNoList = 0;

// One multiclick filter: its slider, its box, its record slot and, for the left and right
// buttons, the SPDT list that can take the button out of filtering.
struct FilterControls {
  int slider;
  int box;
  size_t slot;
  int spdtList;
};

// In page order; the record orders the back button before the forward button.
constexpr FilterControls kFilters[] = {
    {1066, 1068, kSlotLeft, 1062},      {1067, 1069, kSlotRight, 1063},
    {1033, 1070, kSlotMiddle, kNoList}, {1035, 1071, kSlotForward, kNoList},
    {1037, 1024, kSlotBack, kNoList},
};

constexpr uint8_t kMaxClickFilter = 25;
constexpr uint8_t kInitialClickFilter = 8;  // also what a filter shows in an SPDT mode
constexpr size_t kLeftFilter = 0;           // the one box whose read-back checks 0..25

// SPDT list entries after "OFF", by list index - 1.
constexpr uint8_t kSpdtCodes[] = {kSpdtSpeedMode, kSpdtSafeMode};
// Also serves as the mode of buttons without an SPDT list, so that they take the plain filter
// path.
constexpr int kSpdtOff = 0;

// Polling list entries by index; an unknown index or code means the last entry.
constexpr uint8_t kPollingCodes[] = {kPollingRate1000, kPollingRate2000, kPollingRate4000};
constexpr int kLastPollingIndex = static_cast<int>(std::size(kPollingCodes)) - 1;

// An index of -1, which a combo box gives when nothing is selected, also ends up as the 4000
// entry.
uint8_t PollingCodeAt(int index) {
  return index >= 0 && index <= kLastPollingIndex ? kPollingCodes[index] : kPollingRate4000;
}

int PollingIndexOf(uint8_t code) {
  for (int index = 0; index <= kLastPollingIndex; ++index) {
    if (kPollingCodes[index] == code) return index;
  }
  return kLastPollingIndex;
}

// The SPDT codes share the clickFilter byte with plain filter values, so a value that matches no
// code means "OFF". kSpdtSafeMode, at position 1 of the codes, gives list index 2.
int SpdtIndexOf(uint8_t clickFilter) {
  for (int index = 0; index < static_cast<int>(std::size(kSpdtCodes)); ++index) {
    if (kSpdtCodes[index] == clickFilter) return index + 1;
  }
  return kSpdtOff;
}

// A stored filter the page does not know shows as the initial one.
uint8_t ShownFilter(uint8_t clickFilter) {
  return clickFilter <= kMaxClickFilter ? clickFilter : kInitialClickFilter;
}

uint8_t FilterFlagsOf(bool slamclick, bool jitter) {
  return static_cast<uint8_t>((slamclick ? kSlamclickFilterBit : 0) |
                              (jitter ? kJitterFilterBit : 0));
}

// The member pointer chooses which column of kFilters is searched. The ID must be that of a real
// control: 0 in the spdtList column would match the first button without a list.
std::optional<size_t> FilterOf(int id, int FilterControls::*control) {
  for (size_t filter = 0; filter < std::size(kFilters); ++filter) {
    if (kFilters[filter].*control == id) return filter;
  }
  return std::nullopt;
}

// Returns a reference into g_settings, so assigning to the result edits the record itself.
uint8_t& ClickFilterOf(size_t filter) {
  return g_settings.buttons[kFilters[filter].slot].clickFilter;
}

}  // namespace

CSupportDlg::CSupportDlg() : CDialog(Template140()) {
  // The loops use kFilterCount to index both kFilters and m_clickFilter, so a row added to one
  // without the other has to stop the build.
  static_assert(std::size(kFilters) == kFilterCount);
}

void CSupportDlg::OnInitDialog() {
  for (const FilterControls& filter : kFilters) {
    if (filter.spdtList != kNoList) Combo(filter.spdtList)->setCurrentIndex(kSpdtOff);
    QSlider& slider = *Slider(filter.slider);
    slider.setRange(0, kMaxClickFilter);
    slider.setTickInterval(1);
    slider.setValue(kInitialClickFilter);
  }
  CheckBox(kSlamclickBox)->setChecked(true);
  UpdateData(false);
}

void CSupportDlg::DoDataExchange(CDataExchange& dx) {
  for (size_t filter = 0; filter < kFilterCount; ++filter) {
    if (filter == kLeftFilter) {
      dx.Text(kFilters[filter].box, m_clickFilter[filter],
              CDataExchange::Range{0, kMaxClickFilter});
    } else {
      dx.Text(kFilters[filter].box, m_clickFilter[filter]);
    }
  }
  dx.Check(kMotionSyncBox, m_motionSync);
}

void CSupportDlg::LoadFromSettings() {
  m_motionSync = g_settings.motionSync == 1 ? 1 : 0;  // the write-out shows it
  CheckBox(kSlamclickBox)->setChecked((g_settings.filterFlags & kSlamclickFilterBit) != 0);
  CheckBox(kJitterBox)->setChecked((g_settings.filterFlags & kJitterFilterBit) != 0);
  LoadPollingRate();
  for (size_t filter = 0; filter < kFilterCount; ++filter) LoadFilter(filter);
  UpdateData(false);
}

void CSupportDlg::LoadPollingRate() {
  QComboBox& list = *Combo(kPollingList);
  // Over the cable the list shows the 1000 entry, locked, while the record keeps its wireless
  // rate. With any other connection value the list and m_cableRateShown stay as they were.
  if (m_connection == Connection::Wired) {
    list.setCurrentIndex(PollingIndexOf(kPollingRate1000));
    list.setEnabled(false);
    m_cableRateShown = true;
  } else if (m_connection == Connection::Wireless) {
    list.setEnabled(true);
    list.setCurrentIndex(PollingIndexOf(g_settings.pollingRate));
    m_cableRateShown = false;
  }
}

// An SPDT mode leaves the filter's member and slider as they are, only disabled.
void CSupportDlg::LoadFilter(size_t filter) {
  // A stored 12 sets the list to "OFF" and the slider to 12. For the middle button, which has no
  // list, a stored 40 is above 25 and shows as 8.
  const uint8_t stored = ClickFilterOf(filter);
  const int list = kFilters[filter].spdtList;
  if (list != kNoList) {
    const int mode = SpdtIndexOf(stored);
    Combo(list)->setCurrentIndex(mode);
    SetFilterEnabled(filter, mode == kSpdtOff);
    if (mode != kSpdtOff) return;
  }
  m_clickFilter[filter] = ShownFilter(stored);
  Slider(kFilters[filter].slider)->setValue(m_clickFilter[filter]);
}

void CSupportDlg::StoreToSettings() {
  UpdateData(true);
  g_settings.motionSync = CheckBox(kMotionSyncBox)->isChecked() ? 1 : 0;
  g_settings.filterFlags =
      FilterFlagsOf(CheckBox(kSlamclickBox)->isChecked(), CheckBox(kJitterBox)->isChecked());
  // The cable's fixed rate is no choice of the user: the stored wireless rate stays.
  if (!m_cableRateShown)
    g_settings.pollingRate = PollingCodeAt(Combo(kPollingList)->currentIndex());
  for (size_t filter = 0; filter < kFilterCount; ++filter) {
    // The slider is the source here, not the box text, so its range keeps the stored value within
    // 0 to 25.
    const auto position = static_cast<uint8_t>(Slider(kFilters[filter].slider)->value());
    const int list = kFilters[filter].spdtList;
    // A list with nothing selected gives -1, which matches neither branch below and leaves the
    // record's value alone. Mode 2 stores kSpdtCodes[1].
    const int mode = list == kNoList ? kSpdtOff : Combo(list)->currentIndex();
    if (mode == kSpdtOff) {
      ClickFilterOf(filter) = position;
    } else if (mode > kSpdtOff) {
      ClickFilterOf(filter) = kSpdtCodes[mode - 1];
    }
  }
}

// Sets every control alike, including filters disabled by an SPDT mode and a polling list locked
// by the cable. LoadFromSettings sets those states again from the record and the connection.
void CSupportDlg::EnableControls(bool enable) {
  for (int id : {kMotionSyncBox, kPollingList, kSlamclickBox, kJitterBox}) {
    Control(id)->setEnabled(enable);
  }
  for (const FilterControls& filter : kFilters) {
    for (int id : {filter.slider, filter.box, filter.spdtList}) {
      // Rows without an SPDT list carry kNoList, which is no control to look up.
      if (id != kNoList) Control(id)->setEnabled(enable);
    }
  }
}

// Turns the box text into a number and gives it to the member, the slider and the box. The record
// is not written here directly: it follows through OnBoxChange when ShowInBox has to alter the
// text.
void CSupportDlg::CommitFilterBox(size_t filter) {
  const uint8_t value =
      static_cast<uint8_t>(LeadingNumber(Edit(kFilters[filter].box)->text(), kMaxClickFilter));
  m_clickFilter[filter] = value;
  Slider(kFilters[filter].slider)->setValue(value);
  ShowInBox(filter, value);
}

// An emptied box is left alone: the user is about to type.
void CSupportDlg::OnBoxChange(size_t filter) {
  const QString text = Edit(kFilters[filter].box)->text();
  if (text.isEmpty()) return;
  const auto value = static_cast<uint8_t>(LeadingNumber(text, kMaxClickFilter));
  // Set before UpdateData(false) below, which writes the members to the boxes and would otherwise
  // put the old number over the typed one.
  m_clickFilter[filter] = value;
  ClickFilterOf(filter) = value;
  Slider(kFilters[filter].slider)->setValue(value);
  UpdateData(false);
  RefreshApplyButton();
}

// A switch mode takes the button out of filtering: its filter shows 8, disabled.
void CSupportDlg::OnSpdtChange(size_t filter) {
  const int mode = Combo(kFilters[filter].spdtList)->currentIndex();
  QSlider& slider = *Slider(kFilters[filter].slider);
  if (mode == kSpdtOff) {
    SetFilterEnabled(filter, true);
    // Back in "OFF" the record still holds an SPDT code, so the slider's position replaces it as
    // the filter value.
    ClickFilterOf(filter) = static_cast<uint8_t>(slider.value());
  } else {
    slider.setValue(kInitialClickFilter);
    m_clickFilter[filter] = kInitialClickFilter;
    ShowInBox(filter, kInitialClickFilter);
    SetFilterEnabled(filter, false);
    // Has to come after ShowInBox: changing the box text runs OnBoxChange, which stores 8 in this
    // same field and would overwrite the code.
    ClickFilterOf(filter) = kSpdtCodes[mode - 1];
  }
  RefreshApplyButton();
}

void CSupportDlg::OnEditChange(int id) {
  if (const auto filter = FilterOf(id, &FilterControls::box)) OnBoxChange(*filter);
}

void CSupportDlg::OnEditSetFocus(int id) {
  if (const auto filter = FilterOf(id, &FilterControls::box)) CommitFilterBox(*filter);
}

// A box the user emptied and left gets a number again here, since OnBoxChange ignores empty text.
void CSupportDlg::OnEditKillFocus(int id) {
  if (const auto filter = FilterOf(id, &FilterControls::box)) CommitFilterBox(*filter);
}

void CSupportDlg::OnClicked(int id) {
  if (id == kMotionSyncBox) {
    // Brings m_motionSync up to date with the box; without it the line below would store the state
    // from before the click.
    UpdateData(true);
    g_settings.motionSync = m_motionSync != 0 ? 1 : 0;
    RefreshApplyButton();
  } else if (id == kSlamclickBox || id == kJitterBox) {
    // Built from both boxes, so a click on one keeps the other's bit.
    g_settings.filterFlags =
        FilterFlagsOf(CheckBox(kSlamclickBox)->isChecked(), CheckBox(kJitterBox)->isChecked());
    RefreshApplyButton();
  }
}

void CSupportDlg::OnSelChange(int id) {
  if (id == kPollingList) {
    g_settings.pollingRate = PollingCodeAt(Combo(id)->currentIndex());
    // m_cableRateShown is not touched here; only LoadPollingRate decides whether StoreToSettings
    // may take the rate from this list.
    RefreshApplyButton();
  } else if (const auto filter = FilterOf(id, &FilterControls::spdtList)) {
    OnSpdtChange(*filter);
  }
}

void CSupportDlg::OnHScroll(int id) {
  const auto filter = FilterOf(id, &FilterControls::slider);
  if (!filter) return;
  const auto position = static_cast<uint8_t>(Slider(id)->value());
  // The member goes first, so that UpdateData(false) at the end shows the new slider position in
  // the box.
  m_clickFilter[*filter] = position;
  ClickFilterOf(*filter) = position;
  RefreshApplyButton();
  UpdateData(false);
}

// A click on the page's background need not take the focus from a box, so its text is committed
// here as well.
void CSupportDlg::OnLButtonDown(const QPoint&) {
  if (const auto filter = FocusedBox()) CommitFilterBox(*filter);
}

bool CSupportDlg::PreTranslateKey(QKeyEvent& event) {
  if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  if (const auto filter = FocusedBox()) CommitFilterBox(*filter);
  // Returned after a commit too, so Enter is not reported as handled and the caller can go on with
  // it.
  return false;
}

// Setting the text is a box change, so the value also goes into the record.
void CSupportDlg::ShowInBox(size_t filter, uint8_t value) {
  QLineEdit& box = *Edit(kFilters[filter].box);
  const QString text = QString::number(value);
  // Text that already matches is not set again, which avoids another pass through OnBoxChange. A
  // box reading "07" with the value 7 is rewritten as "7".
  if (box.text() != text) box.setText(text);
}

// Leaves the SPDT list itself alone, so that the user can still switch back to "OFF".
void CSupportDlg::SetFilterEnabled(size_t filter, bool enable) {
  Slider(kFilters[filter].slider)->setEnabled(enable);
  Edit(kFilters[filter].box)->setEnabled(enable);
}

// Gives nothing when the focus is on another control or on no widget at all, and the callers then
// commit nothing.
std::optional<size_t> CSupportDlg::FocusedBox() const {
  const QWidget* focus = QApplication::focusWidget();
  for (size_t filter = 0; filter < kFilterCount; ++filter) {
    if (focus == Edit(kFilters[filter].box)) return filter;
  }
  return std::nullopt;
}

}  // namespace k5w
