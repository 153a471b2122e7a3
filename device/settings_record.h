#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace k5w {

inline constexpr size_t kConfigBlockSize = 1024;
inline constexpr size_t kSensorPayloadSize = 28;
inline constexpr size_t kGeneralPayloadSize = 10;
inline constexpr size_t kButtonPayloadSize = 56;
inline constexpr size_t kCompareSize = 114;
inline constexpr size_t kCpiLevelCount = 4;
inline constexpr size_t kButtonSlotCount = 8;

using ConfigBlock = std::array<uint8_t, kConfigBlockSize>;
using SensorPayload = std::array<uint8_t, kSensorPayloadSize>;
using GeneralPayload = std::array<uint8_t, kGeneralPayloadSize>;
using ButtonPayload = std::array<uint8_t, kButtonPayloadSize>;
using CompareEncoding = std::array<uint8_t, kCompareSize>;

struct CpiLevel {
  uint8_t xyDiffer = 0;  // 1 when X and Y differ
  uint16_t cpiX = 0;
  uint16_t cpiY = 0;
  bool operator==(const CpiLevel&) const = default;
};

struct ButtonAssignment {
  uint8_t action = 0;
  uint8_t code = 0;
  uint16_t param1 = 0;
  uint16_t param2 = 0;
  uint8_t clickFilter = 0;  // multiclick filter in ms (0-25), or a switch-mode code
  bool operator==(const ButtonAssignment&) const = default;
};

// Button slots in the record's order.
enum ButtonSlot : size_t {
  kSlotLeft = 0,
  kSlotRight = 1,
  kSlotMiddle = 2,
  kSlotBack = 3,
  kSlotForward = 4,
  kSlotHidden = 5,
  kSlotWheelUp = 6,
  kSlotWheelDown = 7,
};

inline constexpr uint8_t kPollingRate1000 = 8;
inline constexpr uint8_t kPollingRate2000 = 4;
inline constexpr uint8_t kPollingRate4000 = 2;
inline constexpr uint8_t kPollingRateMask = 0x0F;
inline constexpr uint8_t kFeatureOffBit = 0x80;  // in powerSaving and deepSleep
inline constexpr uint8_t kMinutesMask = 0x7F;
inline constexpr uint8_t kSlamclickFilterBit = 0x01;
inline constexpr uint8_t kJitterFilterBit = 0x10;
inline constexpr uint8_t kSpdtSpeedMode = 0xF1;
inline constexpr uint8_t kSpdtSafeMode = 0xF0;

struct SettingsRecord {
  uint8_t header = 0;
  uint8_t pollingRate = 0;  // bits 0-3 rate code, bits 4-6 sensor power mode
  uint8_t powerSaving = 0;  // bits 0-6 minutes, bit 7 set: off
  uint8_t deepSleep = 0;    // bits 0-6 minutes, bit 7 set: off
  uint8_t filterFlags = 0;
  uint8_t preserved0D = 0;
  uint8_t cpiLevelCount = 0;
  uint8_t preserved07 = 0;
  uint8_t angleSnapping = 0;
  uint8_t rippleControl = 0;
  uint8_t motionSync = 0;
  uint8_t liftOffLed = 0;  // 1: the LED stays lit on lift-off
  uint8_t liftOffDistance = 0;
  std::array<CpiLevel, kCpiLevelCount> cpiLevels{};
  std::array<ButtonAssignment, kButtonSlotCount> buttons{};
  std::array<uint8_t, 20> preserved0F{};
  bool operator==(const SettingsRecord&) const = default;
};

// The block as last read from the device, the working copy the pages edit, and the snapshot
// of what the device holds as far as the tool knows. In the window the two records belong to the
// user-interface thread, where the pages edit them; its device thread works on copies and never
// touches them (nor g_configBlock: it reads into a block of its own).
inline ConfigBlock g_configBlock{};
inline SettingsRecord g_settings;
inline SettingsRecord g_appliedSettings;

void ParseConfigBlock(SettingsRecord& record);  // from g_configBlock
void ParseBlock(const ConfigBlock& block, SettingsRecord& record);
void SetDefaultSettings(SettingsRecord& record);  // leaves preserved0F as it is
void CopyToApplied();

SensorPayload PackSensorPayload(const SettingsRecord& record);
GeneralPayload PackGeneralPayload(const SettingsRecord& record);
ButtonPayload PackButtonPayload(const SettingsRecord& record);
CompareEncoding EncodeForCompare(const SettingsRecord& record);

// Writes every interpreted field of the record into a block in its layout; other bytes stay.
void WriteRecordToBlock(const SettingsRecord& record, ConfigBlock& block);

// What each write does to the device's block: the fields its payload carries, nothing else.
// A button chunk (1 or 2) carries slots 0-3 or 4-7.
void ApplySensorPayload(std::span<const uint8_t> payload, ConfigBlock& block);
void ApplyGeneralPayload(std::span<const uint8_t> payload, ConfigBlock& block);
void ApplyButtonChunk(uint8_t chunk, std::span<const uint8_t> payload, ConfigBlock& block);

// Copies into `to` exactly the fields that a write of `from`'s group carries.
void CopySensorGroup(const SettingsRecord& from, SettingsRecord& to);
void CopyGeneralGroup(const SettingsRecord& from, SettingsRecord& to);

// Enables "APPLY" exactly while g_settings and g_appliedSettings encode differently. The
// window installs the function that sets the button; without one the call only compares.
void RefreshApplyButton();
void SetApplyButtonHandler(std::function<void(bool enable)> handler);

}  // namespace k5w
