#include "win_hid_device.h"

#include <algorithm>
#include <utility>

#include "hid_headers.h"

namespace k5w {

HidError LastHidError() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? hid_error::kGenFailure : error;
}

WinHidDevice::WinHidDevice(UniqueHandle handle, size_t inputReportLength, const std::string& path,
                           std::vector<uint8_t> descriptor)
    : handle_(std::move(handle)),
      readDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      inputReport_(inputReportLength),
      lock_(path, FileLock::Kind::kDeviceNode),
      descriptor_(std::move(descriptor)) {}

HidError WinHidDevice::SetFeature(std::span<const uint8_t> report) {
  // HidD_SetFeature asks for a writable buffer, though it only reads it.
  std::vector<uint8_t> sent(report.begin(), report.end());
  if (HidD_SetFeature(handle_.get(), sent.data(), static_cast<ULONG>(sent.size()))) {
    return hid_error::kOk;
  }
  return LastHidError();
}

HidError WinHidDevice::GetFeature(std::span<uint8_t> report) {
  if (HidD_GetFeature(handle_.get(), report.data(), static_cast<ULONG>(report.size()))) {
    return hid_error::kOk;
  }
  return LastHidError();
}

int WinHidDevice::Read(std::span<uint8_t> buffer) {
  // Windows hands out input reports only whole, into a buffer of the collection's report size.
  if (inputReport_.empty() || !readDone_) return -1;
  OVERLAPPED overlapped{};
  overlapped.hEvent = readDone_.get();
  const BOOL done = ReadFile(handle_.get(), inputReport_.data(),
                             static_cast<DWORD>(inputReport_.size()), nullptr, &overlapped);
  if (!done && GetLastError() != ERROR_IO_PENDING) return -1;
  // Waits for the next report; a device that goes away ends the read with an error.
  DWORD length = 0;
  if (!GetOverlappedResult(handle_.get(), &overlapped, &length, TRUE)) return -1;
  const size_t copied = std::min<size_t>(length, buffer.size());
  std::copy_n(inputReport_.begin(), copied, buffer.begin());
  return static_cast<int>(copied);
}

}  // namespace k5w
