/*
 * Builds a dialog of three tabs over two services it does not own, one that handles profiles and
 * one that holds the switching rules. On the first tab a button or an activated row takes the name
 * stored in the selected item and passes it on; the list is read afresh when the service signals a
 * change. The two rule tabs are filled together from the automation, and a save from either
 * collects both into one record, writes the file and has the automation reload it. Showing the
 * dialog reloads both halves.
 */
#include "profiles_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "keys_tab.h"
#include "message_box.h"
#include "profile_automation.h"
#include "profile_rules_file.h"
#include "profile_switching.h"
#include "quoted_text.h"
#include "rules_tab.h"

namespace k5w {

namespace {
constexpr char kTitle[] = "Profiles";
constexpr char kProfilesTab[] = "Profiles";
constexpr char kRulesTab[] = "Rules";
constexpr char kKeysTab[] = "Keys";
constexpr char kNoRulesFile[] =
    "No place for the rules: the environment names no configuration folder.";
// Alt+P stays the global key of the Pairing page.
constexpr char kListCaption[] = "Sa&ved profiles:";
// A list box, unlike a combo box, takes no caption's name: it is named itself.
constexpr char kListName[] = "Saved profiles";
constexpr char kOnMouse[] = " (on the mouse)";
// A profile's row carries its bare name and its fault beside the text shown, which may have a
// suffix: "Desktop (on the mouse)" still yields "Desktop" to the buttons.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFaultRole = Qt::UserRole + 1;

QString Quote(const QString& name) {
  return QString::fromStdString(Quoted(name.toStdString()));
}

// "Desktop (on the mouse)", "Old (cannot be read: not JSON)"
QString ItemText(const ListedProfile& profile) {
  // The fault is tested first, so an unreadable profile does not show the on-mouse mark.
  if (!profile.fault.isEmpty()) return profile.name + " (cannot be read: " + profile.fault + ")";
  return profile.onMouse ? profile.name + QString::fromUtf8(kOnMouse) : profile.name;
}

QPushButton* AddButton(QBoxLayout& layout, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  // In a QDialog a push button is auto-default unless told otherwise, and Enter in the list could
  // then press one as well as activate the row.
  button->setAutoDefault(false);
  layout.addWidget(button);
  return button;
}
}  // namespace

// The widgets made in the initializer list have no parent yet; the tab widget and the layout take
// them over, so they are deleted with the dialog. The profiles page is built in the body because
// it fills m_list and button members that start as null.
ProfilesDialog::ProfilesDialog(ProfileSwitching& switching, ProfileAutomation& automation,
                               QWidget* parent)
    : QDialog(parent),
      m_switching(switching),
      m_automation(automation),
      m_sections(new QTabWidget),
      m_rulesTab(new RulesTab),
      m_keysTab(new KeysTab) {
  setWindowTitle(QString::fromUtf8(kTitle));
  m_sections->addTab(BuildProfilesPage(), QString::fromUtf8(kProfilesTab));
  m_sections->addTab(m_rulesTab, QString::fromUtf8(kRulesTab));
  m_sections->addTab(m_keysTab, QString::fromUtf8(kKeysTab));
  connect(m_rulesTab, &RulesTab::saveRequested, this, &ProfilesDialog::SaveRules);
  connect(m_keysTab, &KeysTab::saveRequested, this, &ProfilesDialog::SaveRules);
  connect(&m_automation, &ProfileAutomation::rulesChanged, this, &ProfilesDialog::ShowRules);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_sections);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch();
  m_close = AddButton(*closeRow, "&Close");
  layout->addLayout(closeRow);
  connect(m_close, &QPushButton::clicked, this, &QDialog::close);
  // A hidden dialog skips the folder read, since showEvent does it anyway.
  connect(&m_switching, &ProfileSwitching::profilesChanged, this, [this] {
    if (isVisible()) Refresh();
  });
}

QWidget* ProfilesDialog::BuildProfilesPage() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  m_list = new QListWidget;
  m_list->setAccessibleName(QString::fromUtf8(kListName));
  auto* caption = new QLabel(QString::fromUtf8(kListCaption));
  caption->setBuddy(m_list);
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(caption);
  listColumn->addWidget(m_list);
  layout->addLayout(listColumn, 1);
  auto* buttons = new QVBoxLayout;
  m_apply = AddButton(*buttons, "&Apply");
  m_save = AddButton(*buttons, "&Save current settings as…");
  m_rename = AddButton(*buttons, "&Rename…");
  m_delete = AddButton(*buttons, "&Delete");
  buttons->addStretch();
  layout->addLayout(buttons);
  // Connected once the buttons exist, because EnableButtons reaches them through the members.
  connect(m_list, &QListWidget::currentRowChanged, this, &ProfilesDialog::EnableButtons);
  connect(m_list, &QListWidget::itemActivated, this, &ProfilesDialog::ApplySelected);
  connect(m_apply, &QPushButton::clicked, this, &ProfilesDialog::ApplySelected);
  connect(m_save, &QPushButton::clicked, this, [this] { m_switching.AskAndSave(this); });
  connect(m_rename, &QPushButton::clicked, this, &ProfilesDialog::RenameSelected);
  connect(m_delete, &QPushButton::clicked, this, &ProfilesDialog::DeleteSelected);
  return page;
}

void ProfilesDialog::showEvent(QShowEvent* event) {
  Refresh();
  ShowRules();
  QDialog::showEvent(event);
}

void ProfilesDialog::Refresh() {
  // The name is copied out before clear() deletes the items.
  const std::optional<QString> selected = Selected();
  const ProfileList list = m_switching.List();
  m_list->clear();
  for (const ListedProfile& profile : list.profiles) {
    auto* item = new QListWidgetItem(ItemText(profile), m_list);
    // Both roles are set before the item can become current, because that change runs
    // EnableButtons, which reads them.
    item->setData(kNameRole, profile.name);
    item->setData(kFaultRole, profile.fault);
    if (profile.name == selected) m_list->setCurrentItem(item);
  }
  // The error row carries no name, so Selected returns nullopt on it and the buttons that need a
  // profile stay off.
  if (!list.error.isEmpty()) new QListWidgetItem(list.error, m_list);
  // A selected profile that was renamed or deleted finds no match, and the first profile is
  // selected instead.
  if (m_list->currentRow() < 0 && !list.profiles.empty()) m_list->setCurrentRow(0);
  // A list that was empty and stays empty signals no row change, so the buttons are set here too.
  EnableButtons();
}

std::optional<QString> ProfilesDialog::Selected() const {
  const QListWidgetItem* item = m_list->currentItem();
  if (item == nullptr || !item->data(kNameRole).isValid()) return std::nullopt;
  return item->data(kNameRole).toString();
}

void ProfilesDialog::EnableButtons() {
  const bool selected = Selected().has_value();
  // The && keeps a null current item from being dereferenced. A faulty file can still be renamed
  // or deleted, but not applied.
  const bool readable = selected && m_list->currentItem()->data(kFaultRole).toString().isEmpty();
  m_apply->setEnabled(readable);
  m_rename->setEnabled(selected);
  m_delete->setEnabled(selected);
}

void ProfilesDialog::ApplySelected() {
  const std::optional<QString> name = Selected();
  // An activated row gets here without the button, so the button's state is what stops an
  // unreadable profile.
  if (!name || !m_apply->isEnabled()) return;
  m_switching.Apply(*name);
}

void ProfilesDialog::RenameSelected() {
  const std::optional<QString> name = Selected();
  if (!name) return;
  const std::optional<QString> to =
      AskText(this, "New name for profile " + Quote(*name) + ":", *name);
  if (!to || *to == *name) return;
  // Only a refusal is handled here: after a success profilesChanged refreshes the list.
  if (const std::optional<QString> refused = m_switching.Rename(*name, *to)) {
    ShowMessageBox(this, *refused);
  }
}

void ProfilesDialog::DeleteSelected() {
  const std::optional<QString> name = Selected();
  if (!name || !AskYesNo(this, "Delete profile " + Quote(*name) + "?")) return;
  if (const std::optional<QString> refused = m_switching.Delete(*name)) {
    ShowMessageBox(this, *refused);
  }
}

void ProfilesDialog::ShowRules() {
  QStringList profiles;
  // The loop keeps the temporary list alive, because its member is bound directly. Only readable
  // profiles are offered to the tabs.
  for (const ListedProfile& profile : m_switching.List().profiles) {
    if (profile.fault.isEmpty()) profiles << profile.name;
  }
  const ProfileRules& rules = m_automation.Rules();
  QString focusState = m_automation.FocusState();
  if (!m_automation.RulesFault().isEmpty()) {
    focusState =
        "The rules file cannot be read, and no rule is in use: " + m_automation.RulesFault() +
        "\n" + focusState;
  }
  m_rulesTab->Show(rules, profiles, focusState);
  m_keysTab->Show(rules, profiles, m_automation.Keys());
}

void ProfilesDialog::SaveRules() {
  // One record takes both tabs, so a save asked for in one also writes the unsaved edits of the
  // other.
  ProfileRules rules;
  m_rulesTab->Collect(rules);
  m_keysTab->Collect(rules);
  const std::optional<std::filesystem::path> path = ProfileRulesPath();
  if (!path) return ShowMessageBox(this, QString::fromUtf8(kNoRulesFile));
  const ProfileRulesFile file(*path);
  std::optional<InputError> refused;
  // The file is loaded only to learn whether it can be read; the rules found in it are not used
  // here.
  if (const Parsed<ProfileRules> now = file.Load(); const InputError* fault = ErrorOf(now)) {
    if (!AskYesNo(this, QString::fromStdString(fault->text) +
                            "\nReplace the rules file with the rules shown here?")) {
      return;
    }
    refused = file.Replace(rules);
  } else {
    refused = file.Save(rules);
  }
  // Leaving before the reload keeps the edits in the tabs, so the user can try again.
  if (refused) return ShowMessageBox(this, QString::fromStdString(refused->text));
  m_automation.ReloadRules();
}

}  // namespace k5w
