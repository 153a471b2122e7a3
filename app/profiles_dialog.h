#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QListWidget;
class QPushButton;
class QTabWidget;

namespace k5w {

class KeysTab;
class ProfileAutomation;
class ProfileSwitching;
class RulesTab;
struct ListedProfile;

// The "Profiles" dialog: the profiles in the folder, the one the mouse holds marked and a file
// that cannot be read listed with its fault, and the buttons that apply, save, rename and delete
// them. The profiles are one tab of the dialog's sections; the rules that switch profiles and
// their keys go beside it as tabs of their own. Lives on the user-interface thread.
class ProfilesDialog final : public QDialog {
  Q_OBJECT

 public:
  ProfilesDialog(ProfileSwitching& switching, ProfileAutomation& automation, QWidget* parent);

  // Reads the folder again and shows it, keeping the selected profile selected.
  void Refresh();

  QListWidget* List() const { return m_list; }
  QPushButton* ApplyButton() const { return m_apply; }
  QPushButton* SaveButton() const { return m_save; }
  QPushButton* RenameButton() const { return m_rename; }
  QPushButton* DeleteButton() const { return m_delete; }
  QPushButton* CloseButton() const { return m_close; }
  QTabWidget* Sections() const { return m_sections; }
  RulesTab* Rules() const { return m_rulesTab; }
  KeysTab* Keys() const { return m_keysTab; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildProfilesPage();
  // The name of the selected profile, if any.
  std::optional<QString> Selected() const;
  void EnableButtons();
  void ApplySelected();
  void RenameSelected();
  void DeleteSelected();
  // Shows the rules file anew in the "Rules" and "Keys" tabs, dropping edits not saved.
  void ShowRules();
  // Saves what both tabs show as the rules file: a file that cannot be read is replaced only
  // when the user agrees.
  void SaveRules();

  ProfileSwitching& m_switching;
  ProfileAutomation& m_automation;
  QTabWidget* m_sections;
  RulesTab* m_rulesTab;
  KeysTab* m_keysTab;
  QListWidget* m_list = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_rename = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_close;
};

}  // namespace k5w
