#pragma once

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "sim_model.h"

namespace k5w::sim {

// One simulated unit plugged in as a kernel HID device through /dev/uhid: hidraw, hidapi and
// libudev see it as they would the real one. It answers the kernel's feature-report requests
// from the model and hands the model's input reports to the kernel. Its life is the plug-in:
// creating one plugs the unit into the model, destroying it removes the kernel device and then
// unplugs the unit. Waits go through the clock, which must be a real one.
class UhidDevice {
 public:
  // Plugs the unit in and waits until its hidraw node exists. On failure returns null, with
  // the unit unplugged again and the reason in error.
  static std::unique_ptr<UhidDevice> Plug(std::shared_ptr<SimModel> model, Unit unit,
                                          std::string& error);
  ~UhidDevice();
  UhidDevice(const UhidDevice&) = delete;
  UhidDevice& operator=(const UhidDevice&) = delete;

  // The device node, e.g. "/dev/hidraw0".
  const std::string& Node() const { return node_; }

 private:
  UhidDevice(std::shared_ptr<SimModel> model, Unit unit, int uhidFd, std::array<int, 2> wakePipe);

  bool Create(std::string& error);
  bool WaitForNode(std::string& error);
  void Serve();
  void HandleGetReport(uint32_t id, uint8_t reportId, uint8_t reportType);
  void HandleSetReport(uint32_t id, uint8_t reportType, std::span<const uint8_t> data);
  void SendInput(std::span<const uint8_t> report);
  std::string Uniq() const;

  std::shared_ptr<SimModel> model_;
  Unit unit_;
  uint32_t generation_;
  int uhidFd_;
  // Closing the write end wakes Serve and ends it.
  std::array<int, 2> wakePipe_;
  std::thread server_;
  std::string node_;
};

}  // namespace k5w::sim
