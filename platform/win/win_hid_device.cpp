#include "win_hid_device.h"

#include <algorithm>
#include <utility>

#include "feature_report_buffer.h"

namespace k5w {

HidError LastHidError() {
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? hid_error::kGenFailure : error;
}

WinHidDevice::WinHidDevice(UniqueHandle handle, size_t inputReportLength,
                           size_t featureReportLength, const std::string& path,
                           std::vector<uint8_t> descriptor, FeatureCalls featureCalls)
    : handle_(std::move(handle)),
      readDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      inputReport_(inputReportLength),
      featureReportLength_(featureReportLength),
      featureCalls_(featureCalls),
      lock_(path, FileLock::Kind::kDeviceNode),
      descriptor_(std::move(descriptor)) {}

HidError WinHidDevice::SetFeature(std::span<const uint8_t> report) {
  std::vector<uint8_t> sent = FeatureReportBuffer(report, featureReportLength_);
  if (featureCalls_.set(handle_.get(), sent.data(), static_cast<ULONG>(sent.size()))) {
    return hid_error::kOk;
  }
  return LastHidError();
}

HidError WinHidDevice::GetFeature(std::span<uint8_t> report) {
  // The report ID goes in the buffer's first byte; the reply comes back in its place.
  std::vector<uint8_t> reply = FeatureReportBuffer(report, featureReportLength_);
  if (!featureCalls_.get(handle_.get(), reply.data(), static_cast<ULONG>(reply.size()))) {
    return LastHidError();
  }
  std::copy_n(reply.begin(), report.size(), report.begin());
  return hid_error::kOk;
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
