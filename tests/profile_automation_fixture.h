#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "active_profile.h"
#include "backup_file.h"
#include "config_home.h"
#include "focus_source.h"
#include "main_window_fixture.h"
#include "profile_rules_file.h"
#include "profile_store.h"
#include "profile_switching.h"
#include "settings_record.h"

namespace k5w::test {

// Tells the programs a test brings in front, as a desktop would.
class FakeFocusSource final : public FocusSource {
 public:
  std::string_view Name() const override { return "fake desktop"; }
  std::optional<std::string> Start(Listener listener) override {
    *listener_ = std::move(listener);
    return std::nullopt;
  }
  // Stays with the test once the source is handed over.
  std::shared_ptr<Listener> listener() const { return listener_; }

 private:
  std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

// A fresh XDG_STATE_HOME while it lives, for the record of the active profile.
class PrivateStateHome {
 public:
  std::filesystem::path ActiveProfile() const {
    return dir_.path() / "k5w-config" / "active-profile";
  }

 private:
  TempDir dir_{"k5w-state-home"};
  ScopedVariable variable_{"XDG_STATE_HOME", dir_.path().c_str()};
};

// The main window with profiles, a rules file and the active profile's record of its own.
class ProfileAutomationFixture : public MainWindowFixture {
 protected:
  std::filesystem::path Folder() const { return configHome_.Dir() / "k5w-config" / "profiles"; }
  std::filesystem::path RulesPath() const {
    return configHome_.Dir() / "k5w-config" / "profile-rules.json";
  }
  ProfileRulesFile RulesFile() const { return ProfileRulesFile(RulesPath()); }
  SettingsRecord Held() {
    SettingsRecord held;
    ParseBlock(model_->Mouse().block, held);
    return held;
  }
  // Saves what the mouse holds, changed by change, as the profile.
  void SaveProfile(const std::string& name, void (*change)(SettingsRecord&)) {
    MouseStatus status;
    status.block = model_->Mouse().block;
    SettingsRecord record;
    ParseBlock(status.block, record);
    change(record);
    WriteRecordToBlock(record, status.block);
    ASSERT_EQ(ProfileStore(Folder()).Save(name, FormatBackup(status)), std::nullopt);
  }
  // Whether the mouse holds the profile, as the window knows it.
  bool OnMouse(const QString& name) {
    Settle();
    for (const ListedProfile& profile : Window().Profiles().List().profiles) {
      if (profile.name == name) return profile.onMouse;
    }
    ADD_FAILURE() << "no profile " << name.toStdString();
    return false;
  }
  std::optional<std::string> Active() const {
    return ReadActiveProfile(stateHome_.ActiveProfile());
  }

  PrivateConfigHome configHome_;
  PrivateStateHome stateHome_;
};

}  // namespace k5w::test
