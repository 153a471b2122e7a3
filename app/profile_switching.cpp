/*
 * Applies, saves, renames, deletes and lists the stored profiles. Apply loads a profile and hands
 * its record to the window's WriteProfile, whose result comes back to Report; good or failed, a
 * switch finishes in End, which emits switchEnded and then calls done. Saving runs the other way:
 * the mouse is read first, and its answer goes to the store. The store is opened anew for each
 * operation, and profilesChanged tells listeners that an earlier List may be out of date.
 */
#include "profile_switching.h"

#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>

#include "backup_file.h"
#include "message_box.h"
#include "quoted_text.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr char kNoFolder[] =
    "No folder for profiles: the environment names no configuration folder.";
constexpr char kSavePrompt[] = "Save the mouse's current settings as profile:";

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The store's words as a message box's sentence: "Cannot rename profile "A": ... already."
QString Sentence(const InputError& error) {
  QString text = QString::fromStdString(error.text);
  // An empty text has no first letter to raise and becomes "."; a text that ends in a full stop
  // gets no second one.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  if (!text.endsWith('.')) text += '.';
  return text;
}

std::string Quote(const QString& name) {
  return Quoted(name.toStdString());
}

// " Written: sensor. Not written: general, buttons."
std::string GroupsTaken(const ProfileWrite& write) {
  const std::span<const SettingGroup> groups = write.groups;
  // The groups are written in order, so the count splits them: with sensor, general and buttons
  // and a count of 1, first(1) is the sensor and subspan(1) the other two. The count must not
  // exceed the number of groups, or both calls are undefined.
  const std::span<const SettingGroup> written = groups.first(write.written);
  return " Written: " + (written.empty() ? std::string("none") : GroupList(written)) +
         ". Not written: " + GroupList(groups.subspan(write.written)) + ".";
}

// What a write that did not end well says; empty for one that did.
std::string FailureText(const QString& name, const ProfileWrite& write) {
  switch (write.end) {
    case ProfileWrite::End::kNoMouse:
      return "Profile " + Quote(name) + " was not applied: no mouse is connected.";
    case ProfileWrite::End::kRefused:
      return "The mouse did not take profile " + Quote(name) + "." + GroupsTaken(write);
    case ProfileWrite::End::kHeld:
      return "Profile " + Quote(name) + " was not applied: " + write.holder + "." +
             GroupsTaken(write);
    case ProfileWrite::End::kEqual:
    case ProfileWrite::End::kWritten:
      break;
  }
  return {};
}

// The window when it is shown; a hidden window in the tray leaves the box on its own.
QWidget* BoxParent(CUpdaterDlg& window) {
  return window.isVisible() ? &window : nullptr;
}
}  // namespace

ProfileSwitching::ProfileSwitching(CUpdaterDlg& window) : m_window(window) {
  // Passed on because List marks the profiles the mouse holds, and a change of its settings can
  // move those marks.
  connect(&m_window, &CUpdaterDlg::mouseSettingsChanged, this, &ProfileSwitching::profilesChanged);
}

// Sets error only when it returns no store; Save relies on error staying empty otherwise.
std::optional<ProfileStore> ProfileSwitching::Store(QString& error) const {
  const std::optional<std::filesystem::path> folder = ProfileFolder();
  if (!folder) {
    error = QString::fromUtf8(kNoFolder);
    return std::nullopt;
  }
  return ProfileStore(*folder);
}

// A missing folder or an unreadable profile fails before the mouse is touched, and done then runs
// before Apply returns. Otherwise done waits for the write, whose callback uses this object, so
// the object must outlive it.
void ProfileSwitching::Apply(const QString& name, std::function<void(const SwitchOutcome&)> done) {
  QString error;
  const std::optional<ProfileStore> store = Store(error);
  if (!store) return Fail(name, error, done);
  const Parsed<ConfigBlock> block = store->Load(name.toStdString());
  if (const InputError* fault = ErrorOf(block)) return Fail(name, Sentence(*fault), done);
  SettingsRecord profile;
  ParseBlock(std::get<ConfigBlock>(block), profile);
  m_window.WriteProfile(profile, [this, name, done = std::move(done)](const ProfileWrite& write) {
    Report(name, write, done);
  });
}

void ProfileSwitching::Report(const QString& name, const ProfileWrite& write,
                              const std::function<void(const SwitchOutcome&)>& done) {
  // Sent for a failed write too: a refused one may have changed some groups already, and with them
  // which profiles the mouse holds.
  emit profilesChanged();
  if (const std::string failure = FailureText(name, write); !failure.empty()) {
    return Fail(name, Text(failure), done);
  }
  const SwitchOutcome::Result result = write.end == ProfileWrite::End::kEqual
                                           ? SwitchOutcome::Result::kEqual
                                           : SwitchOutcome::Result::kApplied;
  End(name, {result, {}}, done);
}

// Opened without waiting: the failure may be handed over by the device queue.
void ProfileSwitching::Fail(const QString& name, const QString& text,
                            const std::function<void(const SwitchOutcome&)>& done) {
  OpenMessageBox(BoxParent(m_window), text);
  End(name, {SwitchOutcome::Result::kFailed, text}, done);
}

void ProfileSwitching::End(const QString& name, const SwitchOutcome& outcome,
                           const std::function<void(const SwitchOutcome&)>& done) {
  // The signal goes first, so a directly connected slot such as ProfileAutomation's OnSwitched has
  // dealt with the outcome by the time done runs.
  emit switchEnded(name, outcome);
  if (done) done(outcome);
}

void ProfileSwitching::AskAndSave(QWidget* parent) {
  const std::optional<QString> name = AskText(parent, QString::fromUtf8(kSavePrompt));
  if (!name) return;
  QString error;
  const std::optional<ProfileStore> store = Store(error);
  if (!store) return ShowMessageBox(parent, error);
  // The name is checked before the question about replacing, so the user is not asked to confirm a
  // name the store refuses.
  if (std::optional<InputError> refused = store->CheckName(name->toStdString())) {
    return ShowMessageBox(parent, Sentence(*refused));
  }
  const ProfileList list = List();
  const bool exists = std::ranges::any_of(
      list.profiles, [&name](const ListedProfile& profile) { return profile.name == *name; });
  if (exists &&
      !AskYesNo(parent, "A profile named " + Text(Quote(*name)) + " exists already. Replace it?")) {
    return;
  }
  Save(*name);
}

// As k5wctl's save: what the mouse holds now is read, not what the window last read.
void ProfileSwitching::Save(const QString& name) {
  // The answer comes through a callback, so the name is captured by value and the store is opened
  // only once there is something to save.
  m_window.ReadMouseStatus([this, name](const std::optional<MouseStatus>& status) {
    if (!status) {
      OpenMessageBox(BoxParent(m_window),
                     Text("Profile " + Quote(name) + " was not saved: no mouse answered."));
      return;
    }
    QString error;
    const std::optional<ProfileStore> store = Store(error);
    std::optional<InputError> refused;
    if (store) refused = store->Save(name.toStdString(), FormatBackup(*status));
    if (refused) error = Sentence(*refused);
    // One test covers both failures: error is filled by Store when there is no folder, or from the
    // store's refusal, and is empty after a good save.
    if (!error.isEmpty()) OpenMessageBox(BoxParent(m_window), error);
    emit profilesChanged();
  });
}

// Returns the text of the failure, or nothing on success. No box is opened here, unlike in Apply:
// showing the text is left to the caller. Listeners hear only of a rename that took place.
std::optional<QString> ProfileSwitching::Rename(const QString& from, const QString& to) {
  QString error;
  const std::optional<ProfileStore> store = Store(error);
  if (!store) return error;
  const std::optional<InputError> refused = store->Rename(from.toStdString(), to.toStdString());
  if (refused) return Sentence(*refused);
  emit profilesChanged();
  return std::nullopt;
}

// Reports as Rename does. Only the stored profile goes; nothing is written to the mouse.
std::optional<QString> ProfileSwitching::Delete(const QString& name) {
  QString error;
  const std::optional<ProfileStore> store = Store(error);
  if (!store) return error;
  if (const std::optional<InputError> refused = store->Delete(name.toStdString())) {
    return Sentence(*refused);
  }
  emit profilesChanged();
  return std::nullopt;
}

ProfileList ProfileSwitching::List() const {
  ProfileList list;
  const std::optional<ProfileStore> store = Store(list.error);
  if (!store) return list;
  const Parsed<std::vector<ProfileEntry>> entries = store->List();
  if (const InputError* error = ErrorOf(entries)) {
    list.error = Text(error->text);
    return list;
  }
  // Taken once, so all entries are compared with the same settings. Without a mouse no entry is
  // marked.
  const std::optional<CUpdaterDlg::MouseSettings> mouse = m_window.ShownMouseSettings();
  for (const ProfileEntry& entry : std::get<std::vector<ProfileEntry>>(entries)) {
    ListedProfile listed{Text(entry.name), {}, false};
    // A profile that cannot be read stays in the list with its fault and without the mark, and
    // does not keep the others from being listed. Only a missing folder or a failed listing sets
    // the error of the whole list.
    if (const InputError* fault = ErrorOf(entry.block)) {
      listed.fault = Text(fault->text);
    } else if (mouse) {
      SettingsRecord profile;
      ParseBlock(std::get<ConfigBlock>(entry.block), profile);
      listed.onMouse = HoldsProfile(mouse->held, mouse->connection, profile);
    }
    list.profiles.push_back(std::move(listed));
  }
  return list;
}

}  // namespace k5w
