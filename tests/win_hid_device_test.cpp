#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "device_ids.h"
#include "hid_report_descriptor.h"
#include "transport.h"
#include "uhid_descriptor.h"
#include "unique_handle.h"
#include "win_hid_device.h"

namespace k5w {
namespace {

using Bytes = std::array<uint8_t, 8>;
// The path the device is locked by; the pipes stand in for one collection after another.
constexpr char kPipeName[] = R"(\\.\pipe\k5w-win-hid-device)";

// A message-mode pipe stands in for an input collection: each message arrives whole, as a
// report does. The test writes reports at the server end; the device reads the client end.
class PipeCollection {
 public:
  PipeCollection() {
    static std::atomic<int> count{0};
    const std::wstring name = L"\\\\.\\pipe\\k5w-win-hid-device-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(count++);
    server_ = UniqueHandle(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                            1, 64, 64, 0, nullptr));
    client_ = UniqueHandle(CreateFileW(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    DWORD mode = PIPE_READMODE_MESSAGE;
    EXPECT_TRUE(SetNamedPipeHandleState(client_.get(), &mode, nullptr, nullptr));
  }

  UniqueHandle TakeClient() { return std::move(client_); }

  bool Send(const Bytes& report) {
    DWORD written = 0;
    return WriteFile(server_.get(), report.data(), static_cast<DWORD>(report.size()), &written,
                     nullptr) &&
           written == report.size();
  }

  void Unplug() { server_ = UniqueHandle(); }

  // The error the server meets when it reads: ERROR_BROKEN_PIPE once the client end is closed.
  DWORD ReadError() {
    Bytes buffer{};
    DWORD read = 0;
    return ReadFile(server_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)
               ? ERROR_SUCCESS
               : GetLastError();
  }

 private:
  UniqueHandle server_;
  UniqueHandle client_;
};

TEST(WinHidDeviceTest, ReadWaitsForTheNextReportAndGivesItWholeOrCutToTheBuffer) {
  PipeCollection pipe;
  WinHidDevice device(pipe.TakeClient(), sizeof(Bytes), 0, kPipeName, {});
  Bytes first{};
  std::array<uint8_t, 4> second{};
  int firstLength = 0;
  int secondLength = 0;
  std::thread reader([&] {
    firstLength = device.Read(first);
    secondLength = device.Read(second);
  });
  const Bytes battery = {0x05, 0xB4, 0x00, 0x55, 0x00, 0x00, 0x00, 0x00};
  const Bytes polling = {0x05, 0x06, 0x01, 0xA0, 0x0F, 0x00, 0x00, 0x00};
  EXPECT_TRUE(pipe.Send(battery));
  EXPECT_TRUE(pipe.Send(polling));
  reader.join();
  EXPECT_EQ(firstLength, 8);
  EXPECT_EQ(first, battery);
  EXPECT_EQ(secondLength, 4);
  EXPECT_EQ(second, (std::array<uint8_t, 4>{0x05, 0x06, 0x01, 0xA0}));
}

TEST(WinHidDeviceTest, AReadEndsWithMinusOneWhenTheDeviceGoesAway) {
  PipeCollection pipe;
  WinHidDevice device(pipe.TakeClient(), sizeof(Bytes), 0, kPipeName, {});
  Bytes report{};
  int length = 0;
  std::thread reader([&] { length = device.Read(report); });
  pipe.Unplug();
  reader.join();
  EXPECT_EQ(length, -1);
}

TEST(WinHidDeviceTest, ACollectionWithoutInputReportsGivesNothingToRead) {
  PipeCollection pipe;
  WinHidDevice device(pipe.TakeClient(), 0, 0, kPipeName, {});
  Bytes report{};
  EXPECT_EQ(device.Read(report), -1);
}

TEST(WinHidDeviceTest, DestroyingTheDeviceClosesItsHandle) {
  PipeCollection pipe;
  std::make_unique<WinHidDevice>(pipe.TakeClient(), sizeof(Bytes), 0, kPipeName,
                                 std::vector<uint8_t>{})
      .reset();
  EXPECT_EQ(pipe.ReadError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
}

// Stands in for Windows' HID class driver, which takes a feature report only in a buffer of the
// collection's feature report length: it keeps the buffer it was given and answers a read with
// the reply set, filling the whole buffer.
struct ClassDriver {
  static inline size_t length = 0;
  static inline std::vector<uint8_t> given;
  static inline std::vector<uint8_t> reply;

  static BOOLEAN NTAPI Take(PVOID buffer, ULONG size) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    given.assign(bytes, bytes + size);
    if (size == length) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static BOOLEAN NTAPI Set(HANDLE, PVOID buffer, ULONG size) { return Take(buffer, size); }
  static BOOLEAN NTAPI Get(HANDLE, PVOID buffer, ULONG size) {
    if (!Take(buffer, size)) return FALSE;
    std::ranges::copy(reply, static_cast<uint8_t*>(buffer));
    return TRUE;
  }
};

std::vector<uint8_t> Numbered(size_t length, uint8_t reportId) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  bytes[0] = reportId;
  return bytes;
}

// The command collection declares the 64-byte request and the 1041-byte block, so Windows
// moves both in 1041 bytes.
TEST(WinHidDeviceTest, FeatureReportsGoInBuffersOfTheCollectionsLongestFeatureReport) {
  ClassDriver::length =
      FeatureReportByteLength(sim::kUhidReportDescriptor, kCommandUsagePage, kCommandUsage);
  ASSERT_EQ(ClassDriver::length, kBlockReportSize);
  WinHidDevice device(UniqueHandle(), 0, ClassDriver::length, kPipeName, {},
                      {ClassDriver::Set, ClassDriver::Get});

  const std::vector<uint8_t> request = Numbered(kReportSize, kCommandReportId);
  EXPECT_EQ(device.SetFeature(request), hid_error::kOk);
  std::vector<uint8_t> padded = request;
  padded.resize(kBlockReportSize);
  EXPECT_EQ(ClassDriver::given, padded);

  ClassDriver::reply = Numbered(kBlockReportSize, kCommandReportId);
  Report reply{};
  reply[0] = kCommandReportId;
  EXPECT_EQ(device.GetFeature(reply), hid_error::kOk);
  ASSERT_EQ(ClassDriver::given.size(), kBlockReportSize);
  EXPECT_EQ(ClassDriver::given[0], kCommandReportId);
  EXPECT_TRUE(std::ranges::equal(reply, std::span(ClassDriver::reply).first(kReportSize)));

  const std::vector<uint8_t> block = Numbered(kBlockReportSize, kBlockReportId);
  EXPECT_EQ(device.SetFeature(block), hid_error::kOk);
  EXPECT_EQ(ClassDriver::given, block);
}

TEST(WinHidDeviceTest, AFeatureReportTheDriverRefusesGivesWindowsError) {
  ClassDriver::length = kBlockReportSize;
  // A collection that said its feature reports were shorter than they are.
  WinHidDevice device(UniqueHandle(), 0, kReportSize, kPipeName, {},
                      {ClassDriver::Set, ClassDriver::Get});
  Report report{};
  report[0] = kCommandReportId;
  EXPECT_EQ(device.SetFeature(report), static_cast<HidError>(ERROR_INVALID_PARAMETER));
  report[1] = 0x42;
  EXPECT_EQ(device.GetFeature(report), static_cast<HidError>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(report[1], 0x42);
}

}  // namespace
}  // namespace k5w
