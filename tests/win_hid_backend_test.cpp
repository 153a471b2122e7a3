#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clock.h"
#include "device_globals.h"
#include "device_ids.h"
#include "temp_dir.h"
#include "transport.h"
#include "win_hid_backend.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;

// Wine presents a virtual mouse and keyboard as HID collections of vendor 0x845E, which give
// these tests real collections to work on. Windows has no collection known to be there.
constexpr uint16_t kWineVendor = 0x845E;

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

struct KnownCollection {
  uint16_t productId;
  uint16_t usagePage;
  uint16_t usage;
  const char* pathPart;
};
// Generic desktop page: usage 2 is a mouse, usage 6 a keyboard.
constexpr KnownCollection kWineCollections[] = {
    {0x0001, 0x01, 0x02, "vid_845e&pid_0001"},
    {0x0002, 0x01, 0x06, "vid_845e&pid_0002"},
};

// The Windows backend as the program's backend, on a virtual clock.
class WinHidBackendTest : public ::testing::Test {
 protected:
  WinHidBackendTest() {
    ResetDeviceGlobals();
    SetClock(clock_);
    SetHidBackend(backend_);
  }
  ~WinHidBackendTest() override { ResetDeviceGlobals(); }

  HidInterfaceInfo WineMouse() {
    const std::vector<HidInterfaceInfo> mice = backend_.Enumerate(kWineVendor, 0x0001);
    EXPECT_EQ(mice.size(), 1u);
    return mice.empty() ? HidInterfaceInfo{} : mice.front();
  }

  VirtualClock clock_;
  WinHidBackend backend_;
};

TEST_F(WinHidBackendTest, FindsNoAbsentDevice) {
  EXPECT_TRUE(backend_.Enumerate(kVendorId, kWiredProductId).empty());
  EXPECT_TRUE(backend_.Enumerate(kVendorId, kReceiverProductId).empty());
  EXPECT_FALSE(OpenDevice(kVendorId, kWiredProductId));
  EXPECT_EQ(g_lastOpenError, hid_error::kOk);
}

TEST_F(WinHidBackendTest, ListsEachCollectionWithItsIdentityAndUsage) {
  if (!UnderWine()) GTEST_SKIP() << "needs Wine's virtual mouse and keyboard";
  EXPECT_EQ(backend_.Enumerate(kWineVendor, 0).size(), std::size(kWineCollections));
  for (const KnownCollection& known : kWineCollections) {
    const std::vector<HidInterfaceInfo> found = backend_.Enumerate(kWineVendor, known.productId);
    ASSERT_EQ(found.size(), 1u) << known.pathPart;
    EXPECT_EQ(found[0].vendorId, kWineVendor);
    EXPECT_EQ(found[0].productId, known.productId);
    EXPECT_EQ(found[0].usagePage, known.usagePage);
    EXPECT_EQ(found[0].usage, known.usage);
    EXPECT_NE(Lower(found[0].path).find(known.pathPart), std::string::npos) << found[0].path;
  }
}

// A mouse collection has no feature reports, so Windows fails every transfer with
// ERROR_INVALID_PARAMETER (87): one of the errors the transport retries.
TEST_F(WinHidBackendTest, FailedTransfersGiveWindowsErrorNumbersAndTheTransportsRetries) {
  if (!UnderWine()) GTEST_SKIP() << "needs Wine's virtual mouse";
  HidError error = hid_error::kGenFailure;
  g_deviceHandle = backend_.Open(WineMouse().path, error);
  ASSERT_NE(g_deviceHandle, nullptr);
  EXPECT_EQ(error, hid_error::kOk);

  Report report{kCommandReportId, 0x0F, 0x01};
  EXPECT_EQ(g_deviceHandle->SetFeature(report), hid_error::kInvalidParameter);
  EXPECT_EQ(g_deviceHandle->GetFeature(report), hid_error::kInvalidParameter);

  clock_.ClearSleeps();
  EXPECT_FALSE(WriteFeature(report));
  EXPECT_EQ(clock_.Sleeps(), (std::vector<Millis>{Millis{50}, Millis{50}, Millis{50}}));
  clock_.ClearSleeps();
  EXPECT_FALSE(ReadFeature(100, report));
  EXPECT_EQ(clock_.Sleeps(), (std::vector<Millis>{Millis{50}, Millis{50}, Millis{50}}));
}

TEST_F(WinHidBackendTest, OpeningAMissingCollectionGivesFileNotFound) {
  HidError error = hid_error::kOk;
  EXPECT_EQ(
      backend_.Open(
          R"(\\?\hid#vid_1209&pid_0001#k5w-absent#{4d1e55b2-f16f-11cf-88cb-001111000030})", error),
      nullptr);
  EXPECT_EQ(error, hid_error::kFileNotFound);
}

// Windows will not delete a file that is still open, so the removal shows the handle was closed.
TEST_F(WinHidBackendTest, AFileThatIsNoHidCollectionDoesNotOpenAndIsLeftClosed) {
  const test::TempDir dir("k5w-win-hid");
  const fs::path file = dir.path() / "not-a-collection";
  std::ofstream(file) << "plain text";
  HidError error = hid_error::kOk;
  EXPECT_EQ(backend_.Open(file.string(), error), nullptr);
  EXPECT_NE(error, hid_error::kOk);
  std::error_code removal;
  EXPECT_TRUE(fs::remove(file, removal)) << removal.message();
}

}  // namespace
}  // namespace k5w
