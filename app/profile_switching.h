#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "profile_store.h"
#include "profile_write.h"

class QWidget;

namespace k5w {

class CUpdaterDlg;

// How a switch to a profile ended.
struct SwitchOutcome {
  enum class Result {
    kApplied,  // the groups that differed were written
    kEqual,    // the mouse held the profile already: nothing written
    kFailed,   // see message
  };
  Result result = Result::kFailed;
  // For kFailed: what went wrong, as the message box said it.
  QString message;
};

// A profile as the lists show it.
struct ListedProfile {
  QString name;
  // Why its file cannot be read as a profile; empty for a good one, which alone can be applied.
  QString fault;
  // The mouse, as the window knows it, holds it now.
  bool onMouse = false;
};

struct ProfileList {
  std::vector<ListedProfile> profiles;
  // Why the folder cannot be listed; empty when it can.
  QString error;
};

// The window's profiles: applies one by name, saves what the mouse holds as one, renames and
// deletes them, and lists them with the one the mouse holds. Whatever switches profiles (the
// "Profiles" dialog, the tray, hot keys, rules) goes through Apply. Lives on the user-interface
// thread; the device work runs on the window's device thread.
class ProfileSwitching final : public QObject {
  Q_OBJECT

 public:
  explicit ProfileSwitching(CUpdaterDlg& window);

  // Writes the groups (sensor, general, buttons) in which the profile differs from what the
  // mouse holds, nothing when none does; on the cable the mouse keeps its polling rate. A failure
  // is said in a message box, naming the groups the mouse took. done, if given, runs on the
  // user-interface thread once the switch has ended.
  void Apply(const QString& name, std::function<void(const SwitchOutcome&)> done = {});
  // Asks a name and saves what the mouse holds under it: a refused name gets the store's message,
  // an existing one is replaced only when the user agrees.
  void AskAndSave(QWidget* parent);
  // Reads the mouse and saves what it holds as the profile, replacing one of that name.
  void Save(const QString& name);
  // Each returns why it was refused, or nullopt.
  std::optional<QString> Rename(const QString& from, const QString& to);
  std::optional<QString> Delete(const QString& name);

  ProfileList List() const;

 signals:
  // A profile was applied, saved, renamed or deleted, or what the mouse holds may have changed:
  // the lists may show something else.
  void profilesChanged();
  // A switch by Apply has ended, however it was asked for.
  void switchEnded(const QString& name, const SwitchOutcome& outcome);

 private:
  // The store, or why there is none.
  std::optional<ProfileStore> Store(QString& error) const;
  void Report(const QString& name, const ProfileWrite& write,
              const std::function<void(const SwitchOutcome&)>& done);
  void Fail(const QString& name, const QString& text,
            const std::function<void(const SwitchOutcome&)>& done);
  void End(const QString& name, const SwitchOutcome& outcome,
           const std::function<void(const SwitchOutcome&)>& done);

  CUpdaterDlg& m_window;
};

}  // namespace k5w
