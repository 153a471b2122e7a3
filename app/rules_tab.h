#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

#include "profile_rules.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStyledItemDelegate;
class QTableWidget;

namespace k5w {

// The "Rules" tab of the "Profiles" dialog: which profile goes with which program, in order,
// and the default profile; with the focus source in use, or why the rules stay inactive.
// Lives on the user-interface thread.
class RulesTab final : public QWidget {
  Q_OBJECT

 public:
  RulesTab();

  // Shows the rules, with profiles to choose from, and says how the program in front is known.
  void Show(const ProfileRules& rules, const QStringList& profiles, const QString& focusState);
  // The rules and the default profile as the tab shows them into rules; a rule without a
  // program is left out.
  void Collect(ProfileRules& rules) const;

  QTableWidget* Table() const { return m_table; }
  QPushButton* AddButton() const { return m_add; }
  QPushButton* RemoveButton() const { return m_remove; }
  QPushButton* UpButton() const { return m_up; }
  QPushButton* DownButton() const { return m_down; }
  QComboBox* DefaultProfile() const { return m_default; }
  QLabel* FocusLine() const { return m_focus; }
  QPushButton* SaveButton() const { return m_save; }

 signals:
  void saveRequested();

 private:
  std::vector<ProfileRule> Rules() const;
  void ShowRules(const std::vector<ProfileRule>& rules);
  void SetRow(int row, const ProfileRule& rule);
  void AddRule();
  void RemoveRule();
  // Moves the selected rule by step rows, up for -1.
  void MoveRule(int step);
  void EnableButtons();

  QStringList m_profiles;
  // The profile column's editor, which offers m_profiles.
  QStyledItemDelegate* m_profileChoices = nullptr;
  QTableWidget* m_table;
  QPushButton* m_add;
  QPushButton* m_remove;
  QPushButton* m_up;
  QPushButton* m_down;
  QComboBox* m_default;
  QLabel* m_focus;
  QPushButton* m_save;
};

}  // namespace k5w
