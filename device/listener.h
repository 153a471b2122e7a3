#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "hid_backend.h"

namespace k5w {

// Bytes 1-7 of an unsolicited 8-byte input report (byte 0 is the report ID).
struct DeviceEvent {
  std::array<uint8_t, 7> bytes{};
  uint8_t Code() const { return bytes[0]; }
  uint8_t Argument() const { return bytes[1]; }
  uint16_t Value() const { return static_cast<uint16_t>(bytes[2] | bytes[3] << 8); }
};

namespace event_code {
inline constexpr uint8_t kPollingRate = 0x06;
inline constexpr uint8_t kIdentity = 0x0E;
inline constexpr uint8_t kLink = 0xB1;
inline constexpr uint8_t kBattery = 0xB4;
}  // namespace event_code

inline constexpr size_t kInputReportSize = 8;

inline constexpr uint8_t kListenerStarted = 5;
inline constexpr uint8_t kListenerOpenFailed = 0xFF;
inline constexpr uint8_t kListenerThreadFailed = 19;

// 1: reports are handed on; 0: they are read and dropped.
inline std::atomic<uint8_t> g_listenerActive{0};

// Opens the event collection of the device that ConnectionState names and starts a thread
// that reads it; retires the listener that ran before.
uint8_t StartListener();

// Hands an event on to the sink when reports are active and flag is not 0; returns 1.
uint8_t OnListenerReport(uint8_t flag, const DeviceEvent& event);

// The front end's hand-over: called on the listener thread, in read order, for each event
// that counts. The window posts to its user-interface thread; k5wctl prints.
void SetListenerEventSink(std::function<void(const DeviceEvent&)> sink);

// Listener threads still running, retired ones included.
int ListenerThreadCount();

// Retires the current listener without starting another: its reports are dropped from now on
// and its thread ends (closing its device) when its read next returns.
void RetireListener();

// Retires the current listener and waits until every listener thread has ended, so that no
// report reaches its sink afterwards. Not from a listener thread, nor from a sink.
void StopListener();

}  // namespace k5w
