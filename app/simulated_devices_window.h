#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "hid_backend.h"
#include "hotplug_monitor.h"
#include "sim_model.h"

namespace k5w {

class PostedNotificationSource;

// The "Simulated devices" window of --simulate: plugs and unplugs the cable and the receiver,
// chooses what answers behind the receiver, sets the battery level, sends reports, moves the
// mouse and arms a fault for the next command. Plugging sends the main window the notices a
// real device makes, one per interface, under the names the backend lists.
class SimulatedDevicesWindow final : public QWidget {
  Q_OBJECT

 public:
  SimulatedDevicesWindow(sim::SimModel& model, HidBackend& backend,
                         PostedNotificationSource& notices);

  // Shows the window to the right of the given one.
  void ShowBeside(const QWidget& mainWindow);

  // The user's actions, also for tests.
  void SetPlugged(sim::Unit unit, bool plugged);
  void SetBehind(sim::Behind behind);
  void SetBattery(int level);
  void SendPollingRateReport(uint8_t argument);
  void SendLinkReport(uint8_t argument);
  void SendIdentityReport(uint16_t productId);
  void MoveMouse();
  void ArmBusy();
  void ArmFailedTransfer();

 private:
  QWidget* BuildPlugging();
  QWidget* BuildMouse();
  QWidget* BuildReports();
  QWidget* BuildFaults();
  std::vector<std::string> InterfaceNames(sim::Unit unit);
  void Notify(DeviceChange kind, const std::vector<std::string>& names);
  // The unit the mouse's reports come from: the cable while it is plugged in.
  sim::Unit MouseUnit() const;

  sim::SimModel& m_model;
  HidBackend& m_backend;
  PostedNotificationSource& m_notices;
};

}  // namespace k5w
