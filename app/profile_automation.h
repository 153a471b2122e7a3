#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "focus_rest.h"
#include "focus_source_factory.h"
#include "global_hot_key.h"
#include "profile_rules.h"

namespace k5w {

class CUpdaterDlg;
class ResumeNotifier;
struct SwitchOutcome;

// A key the rules file binds, as far as it reaches.
struct BoundKey {
  QString key;      // Qt's portable text ("Ctrl+Alt+1")
  QString profile;  // empty for the cycling key
  GlobalHotKey* hotKey = nullptr;
};

// Switches profiles by themselves: by the rules once the focus rests on a program, by the keys
// of the rules file, and back to the active profile when the mouse may have lost it. Every switch
// goes through the window's ProfileSwitching; each good one is recorded as the active profile.
// Owned by the window, tray or not; lives on the user-interface thread.
class ProfileAutomation final : public QObject {
  Q_OBJECT

 public:
  explicit ProfileAutomation(CUpdaterDlg& window);
  ~ProfileAutomation() override;

  // Follows the program in front and hears wake-ups. KWin's source calls back under the window's
  // bus name: the caller owns it before. resumes may be null.
  void Start(FocusSourceOrReason focus, std::unique_ptr<ResumeNotifier> resumes);

  // Reads the rules file again and binds its keys anew.
  void ReloadRules();

  const ProfileRules& Rules() const { return m_rules; }
  // Why the rules file cannot be read; empty when it can (or there is none).
  const QString& RulesFault() const { return m_rulesFault; }
  // The focus source in use, or why the rules stay inactive, in words for the user.
  QString FocusState() const;
  const std::vector<BoundKey>& Keys() const { return m_keys; }

  // The rest is over when its timer fires; tests call it after moving their clock on.
  void RestOver();
  const QTimer& RestTimer() const { return m_restTimer; }

 signals:
  // The rules, and so the keys, were read again.
  void rulesChanged();

 private:
  void OnFocused(const FocusedProgram& program);
  void ArmRestTimer();
  // A switch by the rules or a key; none while the window shows no mouse.
  void Switch(const QString& name);
  void OnSwitched(const QString& name, const SwitchOutcome& outcome);
  void BindKeys();
  void CycleProfile();
  void KeepOnMouse();
  void OnMouseSettingsChanged();
  // The active profile while the mouse holds it, as the window knows the mouse.
  std::optional<std::string> ActiveOnMouse() const;

  CUpdaterDlg& m_window;
  ProfileRules m_rules;
  QString m_rulesFault;
  FocusRest m_rest;
  QTimer m_restTimer;
  std::unique_ptr<FocusSource> m_focus;
  QString m_focusState;
  std::unique_ptr<ResumeNotifier> m_resumes;
  std::vector<BoundKey> m_keys;
  bool m_mouseShown = false;
};

}  // namespace k5w
