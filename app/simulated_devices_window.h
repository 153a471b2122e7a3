#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "device_sequences.h"
#include "hid_backend.h"
#include "hotplug_monitor.h"
#include "shared_sim_state.h"
#include "sim_model.h"

namespace k5w {

class PostedNotificationSource;

// The "Simulated devices" window of --simulate: plugs and unplugs the cable and the receiver,
// chooses what answers behind the receiver, sets the battery level, sends reports, moves the
// mouse and arms a fault for the next command. Plugging sends the main window the notices a
// real device makes, one per interface, under the names the backend lists. Where other programs
// share the devices (shared), each change is made under their common lock.
class SimulatedDevicesWindow final : public QWidget {
  Q_OBJECT

 public:
  SimulatedDevicesWindow(sim::SimModel& model, HidBackend& backend,
                         PostedNotificationSource& notices, sim::SharedSimState* shared = nullptr);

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
  // A change of shared devices is still to be made.
  bool Busy() const { return m_changes.Busy(); }

 private:
  QWidget* BuildPlugging();
  QWidget* BuildMouse();
  QWidget* BuildReports();
  QWidget* BuildFaults();
  std::vector<std::string> InterfaceNames(sim::Unit unit);
  void Notify(DeviceChange kind, const std::vector<std::string>& names);
  // The unit the mouse's reports come from: the cable while it is plugged in.
  sim::Unit MouseUnit() const;
  // Makes a change of the devices' state, from the state that other programs left.
  void Change(std::function<void()> change);

  sim::SimModel& m_model;
  HidBackend& m_backend;
  PostedNotificationSource& m_notices;
  sim::SharedSimState* m_shared;
  // Where changes of shared devices are made, one after the other.
  DeviceSequences m_changes;
};

}  // namespace k5w
