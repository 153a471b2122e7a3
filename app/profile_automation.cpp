/*
 * Turns a focus that has rested, a bound key, a wake-up or a mouse's arrival into a profile
 * switch. Focus changes go into m_rest, whose deadline arms the timer; when that fires, the
 * profile m_rest yields goes to Switch. ProfileSwitching answers through switchEnded, and
 * OnSwitched then tells m_rest the result and records a good switch as active. The constructor
 * loads the rules and binds the keys, so both are in place before Start adds the focus source and
 * the wake-ups.
 */
#include "profile_automation.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "active_profile.h"
#include "clock.h"
#include "profile_cycle.h"
#include "profile_rules_file.h"
#include "profile_store.h"
#include "profile_switching.h"
#include "resume_notifier.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr char kNotFollowed[] =
    "The program in front is not followed: profile rules stay inactive.";
constexpr char kInactiveAfter[] = " Profile rules stay inactive.";
constexpr char kFollowedThrough[] = "The program in front is followed through ";

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

std::optional<std::string> ActiveProfile() {
  const std::optional<std::filesystem::path> path = ActiveProfilePath();
  if (!path) return std::nullopt;
  return ReadActiveProfile(*path);
}
}  // namespace

ProfileAutomation::ProfileAutomation(CUpdaterDlg& window)
    : m_window(window), m_focusState(QString::fromUtf8(kNotFollowed)) {
  // Each deadline fires once; RestOver arms the timer again if a deadline remains.
  m_restTimer.setSingleShot(true);
  connect(&m_restTimer, &QTimer::timeout, this, &ProfileAutomation::RestOver);
  connect(&m_window.Profiles(), &ProfileSwitching::switchEnded, this,
          &ProfileAutomation::OnSwitched);
  connect(&m_window, &CUpdaterDlg::mouseSettingsChanged, this,
          &ProfileAutomation::OnMouseSettingsChanged);
  ReloadRules();
}

ProfileAutomation::~ProfileAutomation() = default;

void ProfileAutomation::Start(FocusSourceOrReason focus, std::unique_ptr<ResumeNotifier> resumes) {
  m_resumes = std::move(resumes);
  // Connected ahead of the focus source, since both early returns below must leave the wake-ups
  // working: keeping the profile on the mouse does not depend on the focus.
  if (m_resumes) {
    connect(m_resumes.get(), &ResumeNotifier::resumed, this, &ProfileAutomation::KeepOnMouse);
  }
  if (!focus.source) {
    m_focusState = Text(focus.reason);
    return;
  }
  m_focus = std::move(focus.source);
  const std::optional<std::string> refused =
      m_focus->Start([this](const FocusedProgram& program) { OnFocused(program); });
  // A text returned by Start is a refusal. The source is dropped, so afterwards m_focus is either
  // a started source or null.
  if (refused) {
    m_focusState = Text(*refused) + QString::fromUtf8(kInactiveAfter);
    m_focus.reset();
    return;
  }
  m_focusState = QString::fromUtf8(kFollowedThrough) + Text(std::string(m_focus->Name())) + '.';
}

QString ProfileAutomation::FocusState() const {
  return m_focusState;
}

void ProfileAutomation::ReloadRules() {
  // Emptied first: without a rules path, or with a file that cannot be read, no old rule or key
  // stays in force. The signal goes out last, when the rules, the fault and the keys agree.
  m_rules = {};
  m_rulesFault.clear();
  if (const std::optional<std::filesystem::path> path = ProfileRulesPath()) {
    Parsed<ProfileRules> loaded = ProfileRulesFile(*path).Load();
    if (const InputError* fault = ErrorOf(loaded)) {
      m_rulesFault = Text(fault->text);
    } else {
      m_rules = std::move(std::get<ProfileRules>(loaded));
    }
  }
  m_rest.SetRules(m_rules);
  BindKeys();
  emit rulesChanged();
}

void ProfileAutomation::OnFocused(const FocusedProgram& program) {
  m_rest.Focused(program.appId, program.ours, GetClock().Now());
  ArmRestTimer();
}

// One timer for the one switch that may wait.
void ProfileAutomation::ArmRestTimer() {
  const std::optional<Millis> deadline = m_rest.Deadline();
  if (!deadline) {
    m_restTimer.stop();
    return;
  }
  // A deadline already past must not give a negative interval: with a deadline of 1000 and a clock
  // at 1200, -200 becomes 0, and the timer fires on the next turn of the event loop.
  const Millis left = std::max(Millis{0}, *deadline - GetClock().Now());
  m_restTimer.start(left);
}

void ProfileAutomation::RestOver() {
  // Expire may yield nothing, for instance when no rule asks for a switch any more; the timer is
  // then armed by whatever deadline is left.
  const std::optional<std::string> profile = m_rest.Expire(GetClock().Now());
  if (profile) Switch(Text(*profile));
  ArmRestTimer();
}

// Without a mouse there is nothing to switch, and no message box for it: the mouse's arrival
// applies the active profile where the user keeps it on the mouse.
void ProfileAutomation::Switch(const QString& name) {
  if (!m_window.ShownMouseSettings()) {
    m_rest.SwitchedTo(std::nullopt);
    return;
  }
  m_window.Profiles().Apply(name);
}

// Whoever switched, the rest learns what the mouse holds, and a good switch is the active one.
void ProfileAutomation::OnSwitched(const QString& name, const SwitchOutcome& outcome) {
  if (outcome.result == SwitchOutcome::Result::kFailed) {
    m_rest.SwitchedTo(std::nullopt);
    return;
  }
  m_rest.SwitchedTo(name.toStdString());
  if (const std::optional<std::filesystem::path> path = ActiveProfilePath()) {
    // A record that cannot be written costs only the next keep-on-the-mouse.
    static_cast<void>(RecordActiveProfile(*path, name.toStdString()));
  }
}

void ProfileAutomation::BindKeys() {
  // The old keys go before the new ones are made, so a key that stays in the rules is not bound
  // twice.
  for (const BoundKey& bound : m_keys) delete bound.hotKey;
  m_keys.clear();
  for (const auto& [profile, key] : m_rules.profileKeys) {
    auto* hotKey = new GlobalHotKey(&m_window, Text(key));
    // The lambda keeps its own copy of the name: profile refers into m_rules, which the next
    // reload replaces.
    const QString name = Text(profile);
    connect(hotKey, &GlobalHotKey::activated, this, [this, name] { Switch(name); });
    m_keys.push_back({Text(key), name, hotKey});
  }
  if (m_rules.cycleKey) {
    auto* hotKey = new GlobalHotKey(&m_window, Text(*m_rules.cycleKey));
    connect(hotKey, &GlobalHotKey::activated, this, &ProfileAutomation::CycleProfile);
    m_keys.push_back({Text(*m_rules.cycleKey), {}, hotKey});
  }
}

void ProfileAutomation::CycleProfile() {
  const std::optional<std::filesystem::path> folder = ProfileFolder();
  if (!folder) return;
  const Parsed<std::vector<ProfileEntry>> profiles = ProfileStore(*folder).List();
  if (ErrorOf(profiles) != nullptr) return;
  // The next profile is counted from the recorded active one, not from what the mouse holds. No
  // folder, an unreadable list or no next profile ends the key press without a message.
  const std::optional<std::string> next =
      NextProfile(std::get<std::vector<ProfileEntry>>(profiles), ActiveProfile());
  if (next) Switch(Text(*next));
}

// ProfileSwitching writes nothing when the mouse holds the profile already.
void ProfileAutomation::KeepOnMouse() {
  if (!m_rules.keepOnMouse) return;
  if (const std::optional<std::string> active = ActiveProfile()) Switch(Text(*active));
}

// The mouse arrives when the window comes to show one: plugged in, woken, paired. Whatever
// wrote to it, k5wctl's announced writes included, the rules learn whether it holds the active
// profile.
void ProfileAutomation::OnMouseSettingsChanged() {
  const bool shown = m_window.ShownMouseSettings().has_value();
  // Only the step from no mouse to a mouse counts as an arrival. If later changes counted too,
  // each new setting the user applies would be overwritten by the active profile.
  const bool arrived = shown && !m_mouseShown;
  m_mouseShown = shown;
  m_rest.SwitchedTo(ActiveOnMouse());
  if (arrived) KeepOnMouse();
}

std::optional<std::string> ProfileAutomation::ActiveOnMouse() const {
  const std::optional<std::string> active = ActiveProfile();
  if (!active) return std::nullopt;
  const ProfileList list = m_window.Profiles().List();
  // The name is compared as well as the mark, since several profiles with equal settings can be
  // marked as on the mouse at once.
  const bool held = std::ranges::any_of(list.profiles, [&active](const ListedProfile& profile) {
    return profile.onMouse && profile.name.toStdString() == *active;
  });
  return held ? active : std::nullopt;
}

}  // namespace k5w
