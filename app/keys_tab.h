#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

#include "global_hot_key.h"
#include "profile_rules.h"

class QCheckBox;
class QGridLayout;
class QKeySequenceEdit;
class QLabel;
class QPushButton;

namespace k5w {

struct BoundKey;

// The "Keys" tab of the "Profiles" dialog: a key for each profile and one for the next profile,
// how far each bound key reaches, and whether the active profile is kept on the mouse.
// Lives on the user-interface thread.
class KeysTab final : public QWidget {
  Q_OBJECT

 public:
  KeysTab();

  // Shows the keys of the rules for the profiles, with the reach of those bound.
  void Show(const ProfileRules& rules, const QStringList& profiles,
            const std::vector<BoundKey>& bound);
  // The keys and keep-on-the-mouse as the tab shows them into rules.
  void Collect(ProfileRules& rules) const;

  // The editor of a profile's key; the cycling key's for an empty name. Null for no such row.
  QKeySequenceEdit* KeyEdit(const QString& profile) const;
  // What the row says of its key's reach.
  QLabel* Reach(const QString& profile) const;
  QCheckBox* KeepOnMouse() const { return m_keep; }
  QPushButton* SaveButton() const { return m_save; }

 signals:
  void saveRequested();

 private:
  struct Row {
    QString profile;  // empty for the cycling key
    QKeySequenceEdit* edit;
    QLabel* reach;
  };
  void AddRow(const QString& profile, const QString& caption, const QString& key,
              const std::vector<BoundKey>& bound);
  const Row* Find(const QString& profile) const;

  QWidget* m_rowsHolder = nullptr;
  QGridLayout* m_rows = nullptr;
  std::vector<Row> m_rowList;
  QCheckBox* m_keep;
  QPushButton* m_save;
};

// What the window says of a bound key's reach.
QString ReachText(HotKeyReach reach);

}  // namespace k5w
