/*
 * Converts settings between SettingsRecord and the byte layouts around it: the configuration
 * block, the three write payloads and the encoding used for comparison. The Pack functions build
 * payloads from a record, and the Apply functions replay such a payload on a block, so each pair
 * must agree on byte positions. CopyGroup chains both with ParseBlock to copy one group of fields
 * between records. ParseConfigBlock and CopyToApplied use the global block and records without
 * locking; the other functions work on their arguments alone.
 */
#include <algorithm>

#include "byte_io.h"
#include "settings_record.h"

namespace k5w {

namespace {
// Positions of the record's fields in the configuration block.
namespace at {
constexpr size_t kHeader = 0x00;
constexpr size_t kDeepSleep = 0x03;
constexpr size_t kPowerSaving = 0x04;
constexpr size_t kPollingRate = 0x05;
constexpr size_t kFilterFlags = 0x06;
constexpr size_t kPreserved07 = 0x07;
constexpr size_t kLiftOffLed = 0x08;
constexpr size_t kLiftOffDistance = 0x09;
constexpr size_t kAngleSnapping = 0x0A;
constexpr size_t kRippleControl = 0x0B;
constexpr size_t kMotionSync = 0x0C;
constexpr size_t kPreserved0D = 0x0D;
constexpr size_t kCpiLevelCount = 0x0E;
constexpr size_t kPreserved0F = 0x0F;
constexpr size_t kCpiLevels = 0x23;
constexpr size_t kButtons = 0x37;
constexpr size_t kEnd = 0x6F;
}  // namespace at

constexpr size_t kCpiLevelBytes = 5;
constexpr size_t kButtonBytes = 7;
// These checks tie the positions to the sizes: 0x23 plus 4 levels of 5 bytes is 0x37, and 0x37
// plus 8 buttons of 7 bytes is 0x6F. Changing a count or an entry size without moving the
// positions stops the build.
static_assert(at::kCpiLevels + kCpiLevelCount * kCpiLevelBytes == at::kButtons);
static_assert(at::kButtons + kButtonSlotCount * kButtonBytes == at::kEnd);
static_assert(kSensorPayloadSize == 8 + kCpiLevelCount * kCpiLevelBytes);
static_assert(kButtonPayloadSize == kButtonSlotCount * kButtonBytes);
static_assert(kCompareSize >= at::kEnd);

// The byte order within an entry must mirror GetLevel, and likewise PutButton must mirror
// GetButton, or a record would not survive being written and parsed again.
void PutLevel(std::span<uint8_t> out, const CpiLevel& level) {
  out[0] = level.xyDiffer;
  PutU16(out, 1, level.cpiX);
  PutU16(out, 3, level.cpiY);
}

CpiLevel GetLevel(std::span<const uint8_t> in) {
  return {in[0], GetU16(in, 1), GetU16(in, 3)};
}

void PutButton(std::span<uint8_t> out, const ButtonAssignment& button) {
  out[0] = button.action;
  out[1] = button.code;
  PutU16(out, 2, button.param1);
  PutU16(out, 4, button.param2);
  out[6] = button.clickFilter;
}

ButtonAssignment GetButton(std::span<const uint8_t> in) {
  return {in[0], in[1], GetU16(in, 2), GetU16(in, 4), in[6]};
}

// Used for the block and for the sensor payload alike: out starts at the first level, wherever
// that lies in the target.
void PutLevels(std::span<uint8_t> out, const SettingsRecord& record) {
  for (size_t i = 0; i < kCpiLevelCount; ++i) {
    PutLevel(out.subspan(i * kCpiLevelBytes, kCpiLevelBytes), record.cpiLevels[i]);
  }
}

void PutButtons(std::span<uint8_t> out, const SettingsRecord& record) {
  for (size_t j = 0; j < kButtonSlotCount; ++j) {
    PutButton(out.subspan(j * kButtonBytes, kButtonBytes), record.buttons[j]);
  }
}

// Writes the record in block layout over bytes 0x00-0x6E of out; bytes 0x01-0x02 stay.
void PutRecord(std::span<uint8_t> out, const SettingsRecord& record) {
  out[at::kHeader] = record.header;
  out[at::kDeepSleep] = record.deepSleep;
  out[at::kPowerSaving] = record.powerSaving;
  out[at::kPollingRate] = record.pollingRate;
  out[at::kFilterFlags] = record.filterFlags;
  out[at::kPreserved07] = record.preserved07;
  out[at::kLiftOffLed] = record.liftOffLed;
  out[at::kLiftOffDistance] = record.liftOffDistance;
  out[at::kAngleSnapping] = record.angleSnapping;
  out[at::kRippleControl] = record.rippleControl;
  out[at::kMotionSync] = record.motionSync;
  out[at::kPreserved0D] = record.preserved0D;
  out[at::kCpiLevelCount] = record.cpiLevelCount;
  // Twenty bytes, 0x0F to 0x22, end right before the first CPI level at 0x23. They are carried
  // through uninterpreted.
  std::ranges::copy(record.preserved0F, out.begin() + at::kPreserved0F);
  PutLevels(out.subspan(at::kCpiLevels), record);
  PutButtons(out.subspan(at::kButtons), record);
}
}  // namespace

// Overwrites every field of the record. Bytes 0x01-0x02 and those from 0x6F on have no field, so a
// record alone cannot rebuild the block it came from.
void ParseBlock(const ConfigBlock& block, SettingsRecord& record) {
  const std::span<const uint8_t> in(block);
  record.header = in[at::kHeader];
  record.deepSleep = in[at::kDeepSleep];
  record.powerSaving = in[at::kPowerSaving];
  record.pollingRate = in[at::kPollingRate];
  record.filterFlags = in[at::kFilterFlags];
  record.preserved07 = in[at::kPreserved07];
  record.liftOffLed = in[at::kLiftOffLed];
  record.liftOffDistance = in[at::kLiftOffDistance];
  record.angleSnapping = in[at::kAngleSnapping];
  record.rippleControl = in[at::kRippleControl];
  record.motionSync = in[at::kMotionSync];
  record.preserved0D = in[at::kPreserved0D];
  record.cpiLevelCount = in[at::kCpiLevelCount];
  std::copy_n(in.begin() + at::kPreserved0F, record.preserved0F.size(), record.preserved0F.begin());
  for (size_t i = 0; i < kCpiLevelCount; ++i) {
    // The span runs on to the end of the block, but GetLevel reads just its first five bytes;
    // GetButton below likewise reads seven.
    record.cpiLevels[i] = GetLevel(in.subspan(at::kCpiLevels + i * kCpiLevelBytes));
  }
  for (size_t j = 0; j < kButtonSlotCount; ++j) {
    record.buttons[j] = GetButton(in.subspan(at::kButtons + j * kButtonBytes));
  }
}

void ParseConfigBlock(SettingsRecord& record) {
  ParseBlock(g_configBlock, record);
}

void SetDefaultSettings(SettingsRecord& record) {
  record.header = 0;
  // Assigns the whole byte, so the sensor power mode in bits 4-6 becomes 0 as well.
  record.pollingRate = kPollingRate4000;
  // Bit 7 is clear in this value and in deepSleep, so both features are on, after 1 and 3 minutes.
  record.powerSaving = 0x01;
  record.deepSleep = 0x03;
  record.filterFlags = kSlamclickFilterBit | kJitterFilterBit;
  record.preserved0D = 0x02;
  record.cpiLevelCount = 4;
  record.preserved07 = 0;
  record.angleSnapping = 0;
  record.rippleControl = 0;
  record.motionSync = 0;
  record.liftOffLed = 1;
  record.liftOffDistance = 1;
  record.cpiLevels = {CpiLevel{0, 400, 400}, CpiLevel{0, 800, 800}, CpiLevel{0, 1600, 1600},
                      CpiLevel{0, 3200, 3200}};
  constexpr uint8_t kDefaultFilter = 8;
  record.buttons = {
      ButtonAssignment{0x00, 0x01, 0, 0, kDefaultFilter},
      ButtonAssignment{0x00, 0x02, 0, 0, kDefaultFilter},
      ButtonAssignment{0x00, 0x04, 0, 0, kDefaultFilter},
      ButtonAssignment{0x00, 0x08, 0, 0, kDefaultFilter},
      ButtonAssignment{0x00, 0x10, 0, 0, kDefaultFilter},
      ButtonAssignment{0x09, 0xF1, 0, 0, kDefaultFilter},
      ButtonAssignment{0x01, 0x01, 0, 0, kDefaultFilter},
      ButtonAssignment{0x01, 0xFF, 0, 0, kDefaultFilter},
  };
}

// Belongs after the device has taken the settings: from then on both records encode alike until
// one of them is changed.
void CopyToApplied() {
  g_appliedSettings = g_settings;
}

SensorPayload PackSensorPayload(const SettingsRecord& record) {
  SensorPayload payload{};
  payload[0] = record.preserved07;
  payload[1] = record.liftOffLed;
  payload[2] = record.liftOffDistance;
  payload[3] = record.angleSnapping;
  payload[4] = record.rippleControl;
  // This place would be motionSync's in the block's order, but that field travels in the general
  // payload. ApplySensorPayload skips the byte, so the 0 never reaches the block.
  payload[5] = 0;
  // The device wants the level count before preserved0D: the reverse of the block's order.
  payload[6] = record.cpiLevelCount;
  payload[7] = record.preserved0D;
  PutLevels(std::span(payload).subspan(8), record);
  return payload;
}

// The order here is the payload's own, not the block's, and ApplyGeneralPayload relies on it. Of
// the buttons it carries the click filters of slots 0-4 alone; those of slots 5-7 go out with the
// button payload.
GeneralPayload PackGeneralPayload(const SettingsRecord& record) {
  return {record.motionSync,
          record.pollingRate,
          record.filterFlags,
          record.powerSaving,
          record.buttons[kSlotLeft].clickFilter,
          record.buttons[kSlotRight].clickFilter,
          record.buttons[kSlotMiddle].clickFilter,
          record.buttons[kSlotBack].clickFilter,
          record.buttons[kSlotForward].clickFilter,
          record.deepSleep};
}

ButtonPayload PackButtonPayload(const SettingsRecord& record) {
  ButtonPayload payload{};
  PutButtons(payload, record);
  return payload;
}

// The array starts zeroed, so bytes without a field, 0x01-0x02 and 0x6F-0x71, are equal in every
// encoding and cannot make two records seem different.
CompareEncoding EncodeForCompare(const SettingsRecord& record) {
  CompareEncoding encoding{};
  PutRecord(encoding, record);
  return encoding;
}

void WriteRecordToBlock(const SettingsRecord& record, ConfigBlock& block) {
  PutRecord(block, record);
}

// Expects a full sensor payload of 28 bytes; the length is not checked.
void ApplySensorPayload(std::span<const uint8_t> payload, ConfigBlock& block) {
  // 0x0C - 0x07 gives 5: payload bytes 0-4 match block bytes 0x07-0x0B in order and can be copied
  // in one go. The next ones differ in order and are placed singly.
  constexpr size_t kSwitches = at::kMotionSync - at::kPreserved07;  // preserved07 to ripple
  std::copy_n(payload.begin(), kSwitches, block.begin() + at::kPreserved07);
  block[at::kCpiLevelCount] = payload[6];
  block[at::kPreserved0D] = payload[7];
  std::copy_n(payload.begin() + 8, kCpiLevelCount * kCpiLevelBytes, block.begin() + at::kCpiLevels);
}

void ApplyGeneralPayload(std::span<const uint8_t> payload, ConfigBlock& block) {
  constexpr size_t kClickFilterInSlot = 6;
  block[at::kMotionSync] = payload[0];
  block[at::kPollingRate] = payload[1];
  block[at::kFilterFlags] = payload[2];
  block[at::kPowerSaving] = payload[3];
  for (size_t slot = kSlotLeft; slot <= kSlotForward; ++slot) {
    // Changes one byte per slot and leaves the assignment alone. For slot 3 payload[7] goes to
    // 0x37 + 3 * 7 + 6 = 0x52.
    block[at::kButtons + slot * kButtonBytes + kClickFilterInSlot] = payload[4 + slot];
  }
  block[at::kDeepSleep] = payload[9];
}

// The payload holds this chunk's 28 bytes alone, read from its start. Chunk 2 lands at 0x37 + 28 =
// 0x53, where slot 4 begins; any other number is treated as chunk 1.
void ApplyButtonChunk(uint8_t chunk, std::span<const uint8_t> payload, ConfigBlock& block) {
  constexpr size_t kChunkBytes = kButtonPayloadSize / 2;
  std::copy_n(payload.begin(), kChunkBytes,
              block.begin() + at::kButtons + (chunk == 2 ? kChunkBytes : 0));
}

namespace {
// Puts `to` into a block, lets the write of `from` change it as the device would, and reads it
// back, so that a group means the same fields here as in the payloads.
template <typename Apply>
void CopyGroup(const SettingsRecord& from, SettingsRecord& to, Apply apply) {
  ConfigBlock block{};
  // Must come before apply: ParseBlock rewrites all of `to`, so fields outside the group keep
  // their values only because they were put into the block first.
  WriteRecordToBlock(to, block);
  apply(from, block);
  ParseBlock(block, to);
}
}  // namespace

// Leaves motionSync, the polling rate and the buttons of `to` as they were, since the sensor
// payload does not carry them.
void CopySensorGroup(const SettingsRecord& from, SettingsRecord& to) {
  CopyGroup(from, to, [](const SettingsRecord& r, ConfigBlock& b) {
    ApplySensorPayload(PackSensorPayload(r), b);
  });
}

// Takes over the click filters of slots 0-4 too, while the actions and codes of those buttons in
// `to` stay.
void CopyGeneralGroup(const SettingsRecord& from, SettingsRecord& to) {
  CopyGroup(from, to, [](const SettingsRecord& r, ConfigBlock& b) {
    ApplyGeneralPayload(PackGeneralPayload(r), b);
  });
}

}  // namespace k5w
