#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "settings_record.h"

namespace k5w {

// The status byte every command returns: 1 success, 3 busy, other device values passed
// through; 2, 0 and 0xFF are made on the host when a write or a read failed.
using CommandStatus = uint8_t;

namespace command_code {
inline constexpr uint8_t kGetDongleInfo = 0x0D;
inline constexpr uint8_t kGetMouseInfo = 0x0E;
inline constexpr uint8_t kLinkCheck = 0x0F;
inline constexpr uint8_t kReadConfigBlock = 0x12;
inline constexpr uint8_t kFactoryReset = 0x13;
inline constexpr uint8_t kWriteSensorSettings = 0x14;
inline constexpr uint8_t kWriteGeneralSettings = 0x15;
inline constexpr uint8_t kWriteButtonMap = 0x16;
inline constexpr uint8_t kPairDongle = 0x70;
inline constexpr uint8_t kPairDefault = 0x71;
inline constexpr uint8_t kGetPairData = 0x72;
inline constexpr uint8_t kGetBatteryLevel = 0xB4;
}  // namespace command_code

// Parameter byte of the link checks.
inline constexpr uint8_t kLinkCheckParam = 0x01;
inline constexpr uint8_t kLinkCheckAltParam = 0x0F;
// Parameter byte of the three writes.
inline constexpr uint8_t kWriteParam = 0x0F;

// Request layout.
inline constexpr size_t kRequestLengthAt = 3;
inline constexpr size_t kRequestChunkAt = 6;
inline constexpr size_t kPayloadAt = 16;  // in requests and replies alike

inline constexpr uint8_t kStatusLinkAlt8 = 0x08;
inline constexpr uint8_t kStatusLinkAlt11 = 0x11;

using InfoReply = std::array<uint8_t, 14>;  // reply bytes 16-29
using PairData = std::array<uint8_t, 16>;   // reply bytes 16-31

CommandStatus LinkCheck();
CommandStatus LinkCheckAlt();
CommandStatus GetDongleInfo(InfoReply& out);
CommandStatus GetMouseInfo(InfoReply& out, uint16_t delay);
CommandStatus GetBatteryLevel(uint16_t delay, uint8_t& level);
// On success keeps the block in g_configBlock and parses it into g_settings.
CommandStatus ReadConfigBlock(uint16_t delay);
// The same read into a block of the caller's, touching no global: for a thread that does not
// own the records.
CommandStatus ReadConfigBlockInto(uint16_t delay, ConfigBlock& block);
CommandStatus WriteSensorSettings(const SettingsRecord& record, uint16_t delay);
CommandStatus WriteGeneralSettings(const SettingsRecord& record, uint16_t delay);
// Returns the status of the last chunk whose reply was read, 0 when neither could be read.
CommandStatus WriteButtonMap(const SettingsRecord& record, uint16_t delay);
// The same write, also giving each chunk's own status: its reply's status byte, 0 when its
// reply could not be read, 2 when its write failed or it was never sent. Chunk 1 carries slots
// 0-3, chunk 2 slots 4-7.
inline constexpr size_t kButtonMapChunks = 2;
using ButtonMapChunkStatus = std::array<CommandStatus, kButtonMapChunks>;
CommandStatus WriteButtonMap(const SettingsRecord& record, uint16_t delay,
                             ButtonMapChunkStatus& chunks);
CommandStatus FactoryReset(uint16_t delay);
CommandStatus PairDongle();
CommandStatus PairDefault();
CommandStatus GetPairData(PairData& out);

// The link check made before commands through the receiver: LinkCheck, then LinkCheckAlt if
// the first did not pass, with the device claimed for both. Returns 1 when either passed, else
// LinkCheckAlt's status.
CommandStatus CheckLink();
// The link check and the command it guards, with the device claimed for both, so that no other
// program comes between them: the link check's status when it failed, else the command's.
CommandStatus CheckLinkThen(const std::function<CommandStatus()>& command);

// Called after every command with its code, parameter byte and status, on the thread that ran
// it: the trace of the device traffic records the results. Empty for none.
using CommandResultHook = std::function<void(uint8_t code, uint8_t param, CommandStatus status)>;
void SetCommandResultHook(CommandResultHook hook);

// Fields of the info replies (offsets within the 14 bytes copied out).
uint16_t MouseProductId(const InfoReply& mouseInfo);       // reply bytes 18-19
uint16_t MouseFirmwareWord(const InfoReply& mouseInfo);    // reply bytes 23-24
uint16_t DongleFirmwareWord(const InfoReply& dongleInfo);  // reply bytes 17-18

}  // namespace k5w
