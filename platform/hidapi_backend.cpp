#include "hidapi_backend.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_lock.h"
#include "hid_error_map.h"
#include "system_hid_backend.h"

namespace k5w {

namespace {
// hidapi 0.13 has no call for the report descriptor; hidraw hands it out on a handle of its own.
std::vector<uint8_t> ReadReportDescriptor(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<uint8_t> bytes;
  int size = 0;
  hidraw_report_descriptor descriptor{};
  if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
    descriptor.size = static_cast<uint32_t>(size);
    if (ioctl(fd, HIDIOCGRDESC, &descriptor) == 0) {
      bytes.assign(descriptor.value, descriptor.value + size);
    }
  }
  close(fd);
  return bytes;
}

// One open hidraw node. hidapi keeps the handle in blocking mode, which Read relies on. The node
// is the one object that every program and every user of the device shares, so it is also what
// the device's lock is taken on.
class HidapiDevice final : public HidDevice {
 public:
  HidapiDevice(hid_device* device, const std::string& path)
      : device_(device), path_(path), lock_(path, FileLock::Kind::kDeviceNode) {}
  ~HidapiDevice() override { hid_close(device_); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  HidError SetFeature(std::span<const uint8_t> report) override {
    const int result = hid_send_feature_report(device_, report.data(), report.size());
    const int err = errno;
    return result < 0 ? HidErrorFromErrno(err) : hid_error::kOk;
  }

  HidError GetFeature(std::span<uint8_t> report) override {
    const int result = hid_get_feature_report(device_, report.data(), report.size());
    const int err = errno;
    return HidErrorFromFeatureReply(result, report.size(), err);
  }

  int Read(std::span<uint8_t> buffer) override {
    const int result = hid_read_timeout(device_, buffer.data(), buffer.size(),
                                        static_cast<int>(kReadWait.count()));
    return result < 0 ? -1 : result;
  }

  std::vector<uint8_t> ReportDescriptor() override { return ReadReportDescriptor(path_); }
  CrossProcessLock* Lock() override { return &lock_; }

 private:
  hid_device* device_;
  std::string path_;
  FileLock lock_;
};
}  // namespace

// hid_init cannot fail on hidraw, and every hidapi entry point initialises on demand anyway;
// calling it here only fixes when the work happens.
HidapiBackend::HidapiBackend() {
  hid_init();
}

HidapiBackend::~HidapiBackend() {
  hid_exit();
}

std::vector<HidInterfaceInfo> HidapiBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidInterfaceInfo> interfaces;
  hid_device_info* const list = hid_enumerate(vendorId, productId);
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    // A node without a path cannot be opened.
    if (info->path == nullptr) continue;
    interfaces.push_back(
        {info->path, info->vendor_id, info->product_id, info->usage_page, info->usage});
  }
  hid_free_enumeration(list);
  return interfaces;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const std::string& path, HidError& error) {
  hid_device* const device = hid_open_path(path.c_str());
  const int err = errno;
  if (device == nullptr) {
    error = HidErrorFromErrno(err);
    return nullptr;
  }
  error = hid_error::kOk;
  return std::make_unique<HidapiDevice>(device, path);
}

std::unique_ptr<HidBackend> MakeSystemHidBackend() {
  return std::make_unique<HidapiBackend>();
}

}  // namespace k5w
