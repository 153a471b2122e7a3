/*
 * Builds an editable table of hot keys from a set of rules and reads it back into rules. Show
 * rebuilds the rows through AddRow, and Collect walks the same m_rowList to write the keys. The
 * row with an empty profile name stands for the cycling key throughout. Nothing is saved or bound
 * here: the button only emits saveRequested.
 */
#include "keys_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "profile_automation.h"

namespace k5w {

namespace {
constexpr char kCycleCaption[] = "Next profile";
constexpr char kKeepText[] = "&Keep the profile on the mouse";
constexpr char kNotSaved[] = "not bound until saved";

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The first key of what was typed: a profile's key is one combination.
void KeepFirstKey(QKeySequenceEdit& edit) {
  // A sequence can hold several combinations: Ctrl+1, Ctrl+2 has a count of 2 and is cut to
  // Ctrl+1.
  const QKeySequence typed = edit.keySequence();
  if (typed.count() > 1) edit.setKeySequence(QKeySequence(typed[0]));
}
}  // namespace

QString ReachText(HotKeyReach reach) {
  switch (reach) {
    case HotKeyReach::kEverywhere:
      return QStringLiteral("whole desktop");
    case HotKeyReach::kThisApplication:
      return QStringLiteral("only in this application");
    case HotKeyReach::kHeldByAnother:
      return QStringLiteral("only in this application: another program holds it on the desktop");
    case HotKeyReach::kNone:
      // Leaves the switch for the text below, which also serves a value outside the enumeration.
      break;
  }
  return QStringLiteral("not bound: the key cannot be taken");
}

KeysTab::KeysTab()
    : m_keep(new QCheckBox(QString::fromUtf8(kKeepText))), m_save(new QPushButton("&Save")) {
  auto* layout = new QVBoxLayout(this);
  m_rowsHolder = new QWidget;
  layout->addWidget(m_rowsHolder);
  layout->addStretch();
  m_keep->setToolTip(
      "Applies the active profile again when the mouse arrives, wakes or the computer resumes, "
      "if the mouse holds something else.");
  layout->addWidget(m_keep);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  // In a dialog, Enter presses an auto-default button; with this off, Enter typed elsewhere in the
  // tab does not trigger Save that way.
  m_save->setAutoDefault(false);
  bottom->addWidget(m_save);
  layout->addLayout(bottom);
  connect(m_save, &QPushButton::clicked, this, &KeysTab::saveRequested);
}

void KeysTab::Show(const ProfileRules& rules, const QStringList& profiles,
                   const std::vector<BoundKey>& bound) {
  // The rows are made anew: the profiles may have changed.
  m_rowList.clear();
  // A widget takes no second layout while it has one, so the old one goes first. Deleting it
  // leaves the row widgets alive, hence the next line. On the first call there is no layout, and
  // deleting null does nothing. Pointers got earlier from KeyEdit or Reach are dead after this.
  delete m_rowsHolder->layout();
  qDeleteAll(m_rowsHolder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  m_rows = new QGridLayout(m_rowsHolder);
  QStringList names = profiles;
  for (const auto& [profile, key] : rules.profileKeys) {
    // A profile that has a key but is missing from the list still gets a row. Without it Collect,
    // which clears the map and refills it from the rows, would lose that key.
    if (!names.contains(Text(profile))) names << Text(profile);
  }
  for (const QString& name : names) {
    const auto key = rules.profileKeys.find(name.toStdString());
    AddRow(name, name, key != rules.profileKeys.end() ? Text(key->second) : QString(), bound);
  }
  AddRow({}, QString::fromUtf8(kCycleCaption), Text(rules.cycleKey.value_or("")), bound);
  m_keep->setChecked(rules.keepOnMouse);
}

void KeysTab::AddRow(const QString& profile, const QString& caption, const QString& key,
                     const std::vector<BoundKey>& bound) {
  // Read once for all three widgets: adding the caption raises rowCount(), and asking again would
  // put the editor a row lower.
  const int row = m_rows->rowCount();
  auto* edit = new QKeySequenceEdit(QKeySequence::fromString(key, QKeySequence::PortableText));
  edit->setClearButtonEnabled(true);
  const QString name =
      profile.isEmpty() ? QStringLiteral("Key for the next profile") : "Key for profile " + profile;
  edit->setAccessibleName(name);
  // The line inside takes the focus, and is what a screen reader names.
  if (auto* line = edit->findChild<QLineEdit*>()) line->setAccessibleName(name);
  auto* reach = new QLabel;
  // Profile and key must both match. If F8 is bound for a profile and the rules now say F9, the
  // row reads as not bound until saved; a row without a key or a match keeps an empty label.
  const auto held = std::ranges::find_if(
      bound, [&](const BoundKey& b) { return b.profile == profile && b.key == key; });
  if (held != bound.end()) {
    reach->setText(ReachText(held->hotKey->reach()));
  } else if (!key.isEmpty()) {
    reach->setText(QString::fromUtf8(kNotSaved));
  }
  connect(edit, &QKeySequenceEdit::editingFinished, edit, [edit] { KeepFirstKey(*edit); });
  m_rows->addWidget(new QLabel(caption), row, 0);
  m_rows->addWidget(edit, row, 1);
  m_rows->addWidget(reach, row, 2);
  m_rowList.push_back({profile, edit, reach});
}

void KeysTab::Collect(ProfileRules& rules) const {
  // Emptied first, so that a key cleared in its editor disappears from the rules instead of
  // keeping its old value.
  rules.profileKeys.clear();
  rules.cycleKey.reset();
  for (const Row& row : m_rowList) {
    // The same portable format AddRow parses, so the stored text does not depend on the user's
    // language.
    const QString key = row.edit->keySequence().toString(QKeySequence::PortableText);
    if (key.isEmpty()) continue;
    if (row.profile.isEmpty()) {
      rules.cycleKey = key.toStdString();
    } else {
      rules.profileKeys[row.profile.toStdString()] = key.toStdString();
    }
  }
  rules.keepOnMouse = m_keep->isChecked();
}

const KeysTab::Row* KeysTab::Find(const QString& profile) const {
  // An empty name finds the cycling row. The pointer returned goes into m_rowList and holds only
  // until the next Show.
  const auto found = std::ranges::find(m_rowList, profile, &Row::profile);
  return found != m_rowList.end() ? &*found : nullptr;
}

QKeySequenceEdit* KeysTab::KeyEdit(const QString& profile) const {
  const Row* row = Find(profile);
  return row != nullptr ? row->edit : nullptr;
}

QLabel* KeysTab::Reach(const QString& profile) const {
  const Row* row = Find(profile);
  return row != nullptr ? row->reach : nullptr;
}

}  // namespace k5w
