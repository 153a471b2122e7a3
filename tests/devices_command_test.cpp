/*
 * Runs the devices command in process and checks its text output, JSON output, exit code and error
 * text. RunDevices gathers one run into a Listing, and Parsed and DevicesOf turn the JSON form
 * into an array that a test can index. Most tests plug simulated units into the fixture's model,
 * which can be told to refuse an open. The last test swaps in a backend with a fixed list of
 * interfaces and has to put the fixture's own back at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device_ids.h"
#include "device_session.h"
#include "devices_command.h"
#include "json_parser.h"
#include "sim_fixture.h"
#include "status_text.h"

namespace k5w::cli {
namespace {

using sim::Unit;

// What one run left behind; exitCode holds -1 until Run has returned.
struct Listing {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Every call builds its own streams and its own command, so two runs in one test share nothing
// here but the simulated units and the backend.
Listing RunDevices(bool json = false) {
  std::ostringstream out;
  std::ostringstream err;
  CommandContext context{out, err, json};
  Listing listing;
  listing.exitCode = DevicesCommand().Run(context, {});
  listing.out = out.str();
  listing.err = err.str();
  return listing;
}

// A parse failure is recorded with EXPECT because the ASSERT macros need a function that returns
// void. The caller then gets a default JsonValue and carries on.
JsonValue Parsed(const std::string& text) {
  const JsonParseResult parsed = ParseJson(text);
  EXPECT_TRUE(parsed.value.has_value()) << parsed.error << " in " << text;
  return parsed.value.value_or(JsonValue());
}

// A missing or wrongly typed "devices" gives an empty array, so the caller's size check fails
// before anything is indexed. The default value that Parsed returns on failure is null, in which
// find yields end(), so it ends up here too.
JsonValue DevicesOf(const JsonValue& json) {
  const auto devices = json.find("devices");
  return devices != json.end() && devices->is_array() ? *devices : JsonValue::array();
}

// "the mouse on its cable, USB ID 1209:0001" with the IDs this build talks to.
std::string Heading(const char* description, uint16_t productId) {
  // Two four-digit hex numbers and a colon take 9 characters, 10 bytes with the terminator, so 16
  // bytes hold the text.
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", kVendorId, productId);
  return std::string(description) + ", USB ID " + ids;
}
// The IDs come from the same constants the program uses, so the expected headings follow when an
// ID changes.
const std::string kWired = Heading("the mouse on its cable", kWiredProductId);
const std::string kReceiverHeading = Heading("the receiver", kReceiverProductId);

class DevicesCommandTest : public test::SimFixture {};

TEST_F(DevicesCommandTest, ListsEveryNodeOfBothDevicesWithItsCollectionsAndAccess) {
  PlugWired();
  PlugReceiver();
  const Listing listing = RunDevices();
  EXPECT_EQ(listing.exitCode, kExitOk) << listing.err;
  EXPECT_EQ(listing.err, "");
  // The whole text is compared, so the order counts as well: the wired unit before the receiver,
  // and mouse, command, event within each. Only the command and event collections get a role after
  // the usage; the mouse collection has none.
  EXPECT_EQ(listing.out, "sim:wired/mouse  " + kWired +
                             "\n"
                             "  usage page 0x0001, usage 0x0002\n"
                             "  access: yes\n"
                             "sim:wired/command  " +
                             kWired +
                             "\n"
                             "  usage page 0xFF01, usage 0x0002: command collection\n"
                             "  access: yes\n"
                             "sim:wired/event  " +
                             kWired +
                             "\n"
                             "  usage page 0xFF02, usage 0x0001: event collection\n"
                             "  access: yes\n"
                             "sim:receiver/mouse  " +
                             kReceiverHeading +
                             "\n"
                             "  usage page 0x0001, usage 0x0002\n"
                             "  access: yes\n"
                             "sim:receiver/command  " +
                             kReceiverHeading +
                             "\n"
                             "  usage page 0xFF01, usage 0x0002: command collection\n"
                             "  access: yes\n"
                             "sim:receiver/event  " +
                             kReceiverHeading +
                             "\n"
                             "  usage page 0xFF02, usage 0x0001: event collection\n"
                             "  access: yes\n");
  // Listing opens nothing that stays open.
  EXPECT_EQ(model_->OpenReaders(), 0u);
}

// The advice in each system's words: no_access_text_test (the udev rule), win_no_access_text_test.
TEST_F(DevicesCommandTest, ANodeThisUserMayNotOpenCarriesTheSystemsAdvice) {
  PlugWired();
  PlugReceiver();
  // Only the receiver refuses to open. The wired command node must still say yes, so one refused
  // unit does not spoil the lines of another.
  model_->FailOpen(Unit::Receiver, hid_error::kAccessDenied);
  const Listing listing = RunDevices();
  // A refused open is a result to list, not a failure of the command, so the exit code stays
  // kExitOk.
  EXPECT_EQ(listing.exitCode, kExitOk);
  const std::string hint = NoAccessText(kReceiver.name, "sim:receiver/command");
  EXPECT_NE(listing.out.find("sim:receiver/command  " + kReceiverHeading +
                             "\n"
                             "  usage page 0xFF01, usage 0x0002: command collection\n"
                             "  access: no. " +
                             hint + "\n"),
            std::string::npos)
      << listing.out;
  EXPECT_NE(listing.out.find("sim:wired/command  " + kWired +
                             "\n"
                             "  usage page 0xFF01, usage 0x0002: command collection\n"
                             "  access: yes\n"),
            std::string::npos);

  const JsonValue json = Parsed(RunDevices(true).out);
  const JsonValue devices = DevicesOf(json);
  // Three nodes for each of two units. This has to be an ASSERT because entries 1 and 4 are read
  // next: 0 to 2 are the wired mouse, command and event nodes, 3 to 5 the receiver's.
  ASSERT_EQ(devices.size(), 6u);
  const JsonValue& wiredCommand = devices[1];
  const JsonValue& receiverCommand = devices[4];
  EXPECT_EQ(wiredCommand.at("node"), JsonValue("sim:wired/command"));
  EXPECT_EQ(wiredCommand.at("device"), JsonValue("wired"));
  EXPECT_EQ(wiredCommand.at("access"), JsonValue(true));
  // "problem" is present but null when access is granted, as at() throws for a missing key.
  EXPECT_TRUE(wiredCommand.at("problem").is_null());
  EXPECT_EQ(receiverCommand.at("device"), JsonValue("receiver"));
  EXPECT_EQ(receiverCommand.at("description"), JsonValue("the receiver"));
  EXPECT_EQ(receiverCommand.at("vendorId"), JsonValue(kVendorId));
  EXPECT_EQ(receiverCommand.at("productId"), JsonValue(kReceiverProductId));
  EXPECT_EQ(receiverCommand.at("access"), JsonValue(false));
  EXPECT_EQ(receiverCommand.at("problem"), JsonValue(hint));
  // Equality covers the whole array, so a second collection or an additional member in the object
  // would fail here.
  EXPECT_EQ(
      receiverCommand.at("collections"),
      JsonValue::array({JsonValue::object(
          {{"usagePage", kCommandUsagePage}, {"usage", kCommandUsage}, {"role", "command"}})}));
}

TEST_F(DevicesCommandTest, AnotherOpenErrorIsNamedInWords) {
  PlugWired();
  model_->FailOpen(Unit::WiredMouse, hid_error::kGenFailure);
  const Listing listing = RunDevices();
  EXPECT_EQ(listing.exitCode, kExitOk);
  // An error other than a refused access is given with the node's path, its number and its name,
  // and the exit code is still kExitOk.
  EXPECT_NE(listing.out.find("  access: no. Could not open sim:wired/event: error 31 (general "
                             "failure).\n"),
            std::string::npos)
      << listing.out;
}

TEST_F(DevicesCommandTest, NothingPluggedInExitsWith1AndTheNoMouseMessage) {
  // The JSON form prints no empty list either: in both forms the output stays empty and the
  // message goes to the error stream as plain text.
  for (bool json : {false, true}) {
    const Listing listing = RunDevices(json);
    EXPECT_EQ(listing.exitCode, kExitDeviceFailure);
    EXPECT_EQ(listing.out, "");
    EXPECT_EQ(listing.err, std::string("k5wctl: ") + kNoMouseFound + "\n");
  }
}

// An open interface that is never used: the listing only opens and closes.
class UnusedDevice final : public HidDevice {
 public:
  HidError SetFeature(std::span<const uint8_t>) override { return hid_error::kGenFailure; }
  HidError GetFeature(std::span<uint8_t>) override { return hid_error::kGenFailure; }
  int Read(std::span<uint8_t>) override { return -1; }
  std::vector<uint8_t> ReportDescriptor() override { return {}; }
  CrossProcessLock* Lock() override { return nullptr; }
};

// Interfaces as hidraw lists them: every collection of a node under the node's path. It lists
// all of them whatever IDs are asked for, so the listing must pick ours itself.
class ListedBackend final : public HidBackend {
 public:
  ListedBackend(std::vector<HidInterfaceInfo> interfaces, std::map<std::string, HidError> errors)
      : interfaces_(std::move(interfaces)), errors_(std::move(errors)) {}
  std::vector<HidInterfaceInfo> Enumerate(uint16_t, uint16_t) override { return interfaces_; }
  // A path without an entry in errors_ opens. Here /dev/hidraw3 gets kOk and a device, while
  // /dev/hidraw4 gets kAccessDenied and null.
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    const auto it = errors_.find(path);
    error = it == errors_.end() ? hid_error::kOk : it->second;
    return error == hid_error::kOk ? std::make_unique<UnusedDevice>() : nullptr;
  }

 private:
  std::vector<HidInterfaceInfo> interfaces_;
  std::map<std::string, HidError> errors_;
};

TEST_F(DevicesCommandTest, CollectionsOfOneNodeAreListedUnderItAndOnlyOurProductsCount) {
  // The nodes arrive with hidraw4 first, but the listing must begin with hidraw3. Within a node
  // the collections keep their given order, so the mouse collection of hidraw4 stays last. The
  // hidraw2 entry has our vendor ID but product 0x7F00, and must not appear.
  ListedBackend listed(
      {
          {"/dev/hidraw4", kVendorId, kReceiverProductId, kCommandUsagePage, kCommandUsage},
          {"/dev/hidraw4", kVendorId, kReceiverProductId, kEventUsagePage, kEventUsage},
          {"/dev/hidraw4", kVendorId, kReceiverProductId, kMouseUsagePage, kMouseUsage},
          {"/dev/hidraw2", kVendorId, 0x7F00, kCommandUsagePage, kCommandUsage},
          {"/dev/hidraw3", kVendorId, kWiredProductId, kMouseUsagePage, kMouseUsage},
          {"/dev/hidraw3", kVendorId, kWiredProductId, kCommandUsagePage, kCommandUsage},
      },
      {{"/dev/hidraw4", hid_error::kAccessDenied}});
  SetHidBackend(listed);
  const Listing listing = RunDevices();
  EXPECT_EQ(listing.exitCode, kExitOk);
  // The three entries of hidraw4 share one heading and one access line.
  EXPECT_EQ(listing.out, "/dev/hidraw3  " + kWired +
                             "\n"
                             "  usage page 0x0001, usage 0x0002\n"
                             "  usage page 0xFF01, usage 0x0002: command collection\n"
                             "  access: yes\n"
                             "/dev/hidraw4  " +
                             kReceiverHeading +
                             "\n"
                             "  usage page 0xFF01, usage 0x0002: command collection\n"
                             "  usage page 0xFF02, usage 0x0001: event collection\n"
                             "  usage page 0x0001, usage 0x0002\n"
                             "  access: no. " +
                             NoAccessText(kReceiver.name, "/dev/hidraw4") + "\n");
  // The local backend is destroyed when this body ends, so the fixture's must be in place again by
  // then. An ASSERT added above would return early and skip this line.
  SetHidBackend(backend_);
}

}  // namespace
}  // namespace k5w::cli
