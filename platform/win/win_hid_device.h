#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "file_lock.h"
#include "hid_backend.h"
#include "hid_headers.h"
#include "unique_handle.h"

namespace k5w {

// One open top-level HID collection, on a handle opened for overlapped I/O: feature reports go
// through hid.dll, input reports come from an overlapped ReadFile. Failures give Windows' own
// error numbers, which are the numbers the transport's retry rule is written in. Programs of ours
// that open the same collection share a lock on its path.
class WinHidDevice final : public HidDevice {
 public:
  // hid.dll's calls that move a feature report; tests put a stand-in for the driver there.
  struct FeatureCalls {
    BOOLEAN(NTAPI* set)(HANDLE, PVOID, ULONG);
    BOOLEAN(NTAPI* get)(HANDLE, PVOID, ULONG);
  };
  static constexpr FeatureCalls kHidFeatureCalls = {HidD_SetFeature, HidD_GetFeature};

  // The lengths are the collection's input and feature report sizes as Windows gives them
  // (HIDP_CAPS), report ID included; 0 where it has no such report.
  // descriptor: the collection's own (CollectionDescriptor), since Windows hands out none.
  WinHidDevice(UniqueHandle handle, size_t inputReportLength, size_t featureReportLength,
               const std::string& path, std::vector<uint8_t> descriptor,
               FeatureCalls featureCalls = kHidFeatureCalls);

  HidError SetFeature(std::span<const uint8_t> report) override;
  HidError GetFeature(std::span<uint8_t> report) override;
  // Returns the report cut to the buffer, as hidraw does.
  int Read(std::span<uint8_t> buffer) override;
  std::vector<uint8_t> ReportDescriptor() override { return descriptor_; }
  CrossProcessLock* Lock() override { return &lock_; }

 private:
  UniqueHandle handle_;
  UniqueHandle readDone_;  // set when the read in flight completes
  std::vector<uint8_t> inputReport_;
  size_t featureReportLength_;
  FeatureCalls featureCalls_;
  FileLock lock_;
  std::vector<uint8_t> descriptor_;
};

// The calling thread's last Windows error; a failure that left none counts as a general failure,
// so that it can never read as success.
HidError LastHidError();

}  // namespace k5w
