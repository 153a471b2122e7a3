/*
 * Carries reports both ways between the shared SimModel and a kernel device made through
 * /dev/uhid. Plug opens the descriptors, plugs the unit into the model and builds the object,
 * whose constructor starts the Serve thread before Create registers the device. Serve answers
 * feature-report requests from the model, while input reports come through the observer that
 * Create sets. Both paths write to one uhid descriptor, so it stays open until the destructor has
 * joined the thread.
 */
#include "uhid_device.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "clock.h"
#include "uhid_descriptor.h"

namespace k5w::sim {

namespace {
// Creating the device, binding hid-generic and making the hidraw node take a few milliseconds
// on hardware and some hundreds under an emulator.
constexpr Millis kNodeWait{5000};
constexpr Millis kNodePoll{10};

struct UnitIdentity {
  uint16_t productId;
  const char* name;
  const char* shortName;
};

// Indexed by Unit's numeric value, so the order must follow the enumerators: WiredMouse is 0,
// Receiver is 1.
constexpr std::array<UnitIdentity, 2> kIdentities = {{
    {kWiredProductId, "K5w 4k Mouse (simulated)", "wired"},
    {kReceiverProductId, "K5w 4k Receiver (simulated)", "receiver"},
}};

const UnitIdentity& IdentityOf(Unit unit) {
  return kIdentities[static_cast<size_t>(unit)];
}

// Copies at most N - 1 bytes and writes no terminator itself: the field must be zeroed beforehand,
// as Create's event{} does. A 64-byte field takes up to 63 characters.
template <size_t N>
void CopyText(uint8_t (&field)[N], const std::string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The kernel takes each event whole or not at all.
bool WriteEvent(int fd, const uhid_event& event) {
  return write(fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

// Compares whole lines, so an ID ending in 1 does not match one ending in 12. A file that cannot
// be opened counts as having no such line.
bool FileHasLine(const std::filesystem::path& path, const std::string& line) {
  std::ifstream file(path);
  for (std::string read; std::getline(file, read);) {
    if (read == line) return true;
  }
  return false;
}
}  // namespace

std::unique_ptr<UhidDevice> UhidDevice::Plug(std::shared_ptr<SimModel> model, Unit unit,
                                             std::string& error) {
  const int uhidFd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (uhidFd < 0) {
    error = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
    return nullptr;
  }
  std::array<int, 2> wakePipe{};
  if (pipe2(wakePipe.data(), O_CLOEXEC) < 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(uhidFd);
    return nullptr;
  }
  // Must precede the constructor, which records the unit's generation for later model calls. From
  // the next line on, the destructor undoes this and closes the descriptors, so a failed step need
  // only return null.
  model->Plug(unit, true);
  std::unique_ptr<UhidDevice> device(new UhidDevice(std::move(model), unit, uhidFd, wakePipe));
  if (!device->Create(error) || !device->WaitForNode(error)) return nullptr;
  return device;
}

UhidDevice::UhidDevice(std::shared_ptr<SimModel> model, Unit unit, int uhidFd,
                       std::array<int, 2> wakePipe)
    : model_(std::move(model)),
      unit_(unit),
      generation_(model_->Generation(unit)),
      uhidFd_(uhidFd),
      wakePipe_(wakePipe),
      server_(&UhidDevice::Serve, this) {}

// The observer goes first because it captures this. The descriptors Serve uses are closed only
// after the join, and the unit leaves the model last.
UhidDevice::~UhidDevice() {
  model_->SetReportObserver(unit_, {});
  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  // Fails harmlessly when the device was never created.
  WriteEvent(uhidFd_, destroy);
  close(wakePipe_[1]);
  server_.join();
  close(wakePipe_[0]);
  close(uhidFd_);
  model_->Plug(unit_, false);
}

bool UhidDevice::Create(std::string& error) {
  const UnitIdentity& identity = IdentityOf(unit_);
  uhid_event event{};
  event.type = UHID_CREATE2;
  uhid_create2_req& create = event.u.create2;
  CopyText(create.name, identity.name);
  CopyText(create.phys, "k5w-sim");
  CopyText(create.uniq, Uniq());
  create.rd_size = static_cast<uint16_t>(kUhidReportDescriptor.size());
  create.bus = BUS_USB;
  create.vendor = kVendorId;
  create.product = identity.productId;
  std::ranges::copy(kUhidReportDescriptor, create.rd_data);
  // Set before the kernel device exists, so that no input report is missed once it does.
  model_->SetReportObserver(unit_, [this](std::span<const uint8_t> report) { SendInput(report); });
  if (WriteEvent(uhidFd_, event)) return true;
  error = std::string("cannot create the uhid device: ") + std::strerror(errno);
  return false;
}

// The node is found by the unique ID this device gave the kernel.
bool UhidDevice::WaitForNode(std::string& error) {
  const std::string uniqLine = "HID_UNIQ=" + Uniq();
  // Counts only the sleeps: 5000 ms in steps of 10 gives up to 500 scans, and the time they take
  // comes on top.
  for (Millis waited{0}; waited < kNodeWait; waited += kNodePoll) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw", ec)) {
      if (FileHasLine(entry.path() / "device" / "uevent", uniqLine)) {
        node_ = "/dev/" + entry.path().filename().string();
        // The sysfs entry can appear before its node in /dev, in which case the scan goes on.
        if (std::filesystem::exists(node_)) return true;
      }
    }
    GetClock().Sleep(kNodePoll);
  }
  error = "no hidraw node appeared for the " + std::string(IdentityOf(unit_).shortName);
  return false;
}

void UhidDevice::Serve() {
  std::array<pollfd, 2> fds = {{{uhidFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}}};
  auto event = std::make_unique<uhid_event>();
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Closing the pipe's write end raises POLLHUP here, which poll reports without being asked. An
    // error on the uhid descriptor without readable data also ends the thread.
    if (fds[1].revents != 0 || (fds[0].revents & POLLIN) == 0) return;
    if (read(uhidFd_, event.get(), sizeof *event) < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    // Other event types, such as the kernel's start and open notices, need no reply and are
    // dropped.
    if (event->type == UHID_GET_REPORT) {
      HandleGetReport(event->u.get_report.id, event->u.get_report.rnum, event->u.get_report.rtype);
    } else if (event->type == UHID_SET_REPORT) {
      const uhid_set_report_req& request = event->u.set_report;
      const size_t size = std::min<size_t>(request.size, sizeof request.data);
      HandleSetReport(request.id, request.rtype, std::span(request.data, size));
    }
  }
}

// The kernel asks by report number; the reply it wants, like the model's, starts with the ID.
void UhidDevice::HandleGetReport(uint32_t id, uint8_t reportId, uint8_t reportType) {
  auto reply = std::make_unique<uhid_event>();
  reply->type = UHID_GET_REPORT_REPLY;
  uhid_get_report_reply_req& answer = reply->u.get_report_reply;
  answer.id = id;
  // The error stands unless the model fills the report, so unknown IDs and other report types are
  // still answered; the kernel's requester waits for a reply with this id.
  answer.err = EIO;
  const bool known = reportId == kCommandReportId || reportId == kBlockReportId;
  if (reportType == UHID_FEATURE_REPORT && known) {
    const size_t size = reportId == kBlockReportId ? kBlockReportSize : kReportSize;
    const std::span report(answer.data, size);
    report[0] = reportId;
    if (model_->GetFeature(unit_, generation_, report) == hid_error::kOk) {
      answer.err = 0;
      answer.size = static_cast<uint16_t>(size);
    }
  }
  WriteEvent(uhidFd_, *reply);
}

// The data of a numbered report arrive with the report ID in byte 0, as the model takes them.
void UhidDevice::HandleSetReport(uint32_t id, uint8_t reportType, std::span<const uint8_t> data) {
  auto reply = std::make_unique<uhid_event>();
  reply->type = UHID_SET_REPORT_REPLY;
  reply->u.set_report_reply.id = id;
  // The type is tested first, so a report that is not a feature report never reaches the model.
  const bool done = reportType == UHID_FEATURE_REPORT &&
                    model_->SetFeature(unit_, generation_, data) == hid_error::kOk;
  reply->u.set_report_reply.err = done ? 0 : EIO;
  WriteEvent(uhidFd_, *reply);
}

// The write's result is ignored: a report sent while no kernel device exists is lost.
void UhidDevice::SendInput(std::span<const uint8_t> report) {
  auto event = std::make_unique<uhid_event>();
  event->type = UHID_INPUT2;
  event->u.input2.size = static_cast<uint16_t>(report.size());
  std::ranges::copy(report, event->u.input2.data);
  WriteEvent(uhidFd_, *event);
}

// Gives, for example, "k5w-sim-1234-wired-3". Create and WaitForNode must get the same text, which
// holds because generation_ is fixed at construction.
std::string UhidDevice::Uniq() const {
  return "k5w-sim-" + std::to_string(getpid()) + "-" + IdentityOf(unit_).shortName + "-" +
         std::to_string(generation_);
}

}  // namespace k5w::sim
