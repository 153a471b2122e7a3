/*
 * Checks that a mouse's status written as a JSON backup gives the same configuration block when
 * read back, and that a faulty backup is refused with an exact message. Status makes the sample,
 * and Backup wraps given members around its block, so a case spells out just what matters to it. A
 * last test covers the hex dump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backup_file.h"
#include "block_hex.h"
#include "factory_block.h"
#include "json_parser.h"

namespace k5w::cli {
namespace {

MouseStatus Status() {
  MouseStatus status;
  status.connection = Connection::Wireless;
  // The high byte is the number before the point and the low byte the two digits after it: 0x0103
  // is written as 1.03.
  status.mouseFirmware = 0x0103;
  status.receiverFirmware = 0x0105;
  status.block = sim::FactoryBlock();
  status.block[0x200] = 0xAB;  // a byte the tool only keeps
  return status;
}

// A backup whose members are as given; "BLOCK" stands for the hex of the status's block.
std::string Backup(std::string members) {
  const size_t at = members.find("BLOCK");
  // The five letters of the placeholder give way to 2048 hex digits, two for each of the block's
  // 1024 bytes. Members without the placeholder stay as given.
  if (at != std::string::npos) members.replace(at, 5, BlockToHex(Status().block));
  return "{" + members + "}";
}

TEST(BackupFileTest, WrittenBackupIsVersionedJsonAndReadsBackTheSameBlock) {
  const std::string text = FormatBackup(Status());
  const JsonParseResult json = ParseJson(text);
  ASSERT_TRUE(json.value.has_value()) << json.error;
  EXPECT_EQ(json.value->at("format"), "k5wctl-backup");
  EXPECT_EQ(json.value->at("version"), 1);
  EXPECT_EQ(json.value->at("mouseFirmware"), "1.03");
  EXPECT_EQ(json.value->at("receiverFirmware"), "1.05");
  EXPECT_EQ(json.value->at("connection"), "Wireless");
  // The members keep the order they were written in; sorted by name, "block" would come before
  // "format".
  EXPECT_EQ(json.value->begin().key(), "format");
  const Parsed<ConfigBlock> block = ReadBackup(text);
  // The text after the check is evaluated only if it fails, when there is an error to point to.
  ASSERT_EQ(ErrorOf(block), nullptr) << ErrorOf(block)->text;
  EXPECT_EQ(std::get<ConfigBlock>(block), Status().block);
}

TEST(BackupFileTest, OnlyFormatVersionAndBlockAreNeeded) {
  const Parsed<ConfigBlock> block =
      ReadBackup(Backup(R"("format":"k5wctl-backup","version":1,"block":"BLOCK")"));
  ASSERT_EQ(ErrorOf(block), nullptr) << ErrorOf(block)->text;
  EXPECT_EQ(std::get<ConfigBlock>(block), Status().block);
}

TEST(BackupFileTest, AnythingButAValidBackupOfThisVersionIsRefusedWithTheReason) {
  // Two values are wrong at once, because the message has to list both.
  ConfigBlock outOfRange = Status().block;
  outOfRange[0x23 + 1] = 0x30;  // level 1 X: 0x0130 = 304 CPI, not a step of 50
  outOfRange[0x0E] = 7;         // seven CPI levels
  const std::string head = R"("format":"k5wctl-backup","version":1,)";
  // The repeated member is reported at byte 2097: 47 characters come before the hex, then 2048
  // digits, a quote and a comma. Of the bad blocks, 2046 digits make 1023 bytes, 2049 are odd, and
  // "zz" with 2046 zeros has the right length, so only its characters are at fault. An escape
  // character in a member's name is shown as \x1b and not sent raw.
  const std::pair<std::string, std::string> cases[] = {
      {"not json", "not JSON: syntax error while parsing value - invalid literal at byte 1"},
      {Backup(R"("format":"k5wctl-backup","version":1,"block":"BLOCK","version":1)"),
       "not JSON: member \"version\" repeated at byte 2097"},
      {"[1]", "not a k5wctl backup (no JSON object)"},
      {Backup(R"("format":"other","version":1,"block":"BLOCK")"),
       "not a k5wctl backup (its \"format\" is not \"k5wctl-backup\")"},
      {Backup(R"("version":1,"block":"BLOCK")"),
       "not a k5wctl backup (its \"format\" is not \"k5wctl-backup\")"},
      {Backup(R"("format":"k5wctl-backup","version":2,"block":"BLOCK")"),
       "backup version 2 is not one k5wctl reads (it reads 1)"},
      {Backup(R"("format":"k5wctl-backup","version":"1","block":"BLOCK")"),
       "the backup has no version number"},
      {Backup(head + R"("block":"BLOCK","comment":"mine")"), "unknown member \"comment\""},
      {Backup(head + R"("block":"BLOCK","\u001b[2J":1)"), "unknown member \"\\x1b[2J\""},
      {Backup(head + R"("block":"BLOCK","mouseFirmware":103)"),
       "member \"mouseFirmware\" is neither text nor null"},
      {"{" + head + R"("block":42})", "the backup has no block"},
      {"{" + head + R"("block":")" + std::string(2046, '0') + "\"}",
       "the block is 1023 bytes, not 1024"},
      {"{" + head + R"("block":")" + std::string(2049, '0') + "\"}",
       "the block has an odd number of hex digits"},
      {"{" + head + R"("block":"zz)" + std::string(2046, '0') + "\"}",
       "the block holds a character that is no hex digit near byte 0"},
      {"{" + head + R"("block":")" + BlockToHex(outOfRange) + "\"}",
       "the block holds values outside the allowed ones: cpi-levels 7 (allowed 1..4), cpi1.x 304 "
       "(allowed 50..26000)"},
  };
  for (const auto& [text, message] : cases) {
    const Parsed<ConfigBlock> block = ReadBackup(text);
    ASSERT_NE(ErrorOf(block), nullptr) << "accepted: " << text.substr(0, 80);
    EXPECT_EQ(ErrorOf(block)->text, message);
  }
}

TEST(BackupFileTest, HexDumpShowsOffsetBytesAndCharacters) {
  ConfigBlock block{};
  // The cast keeps the low byte, so the values start over after 0xFF.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0x40 + i);
  const std::string dump = HexDump(block);
  EXPECT_EQ(dump.substr(0, dump.find('\n')),
            "0000  40 41 42 43 44 45 46 47  48 49 4a 4b 4c 4d 4e 4f  |@ABCDEFGHIJKLMNO|");
  // 1024 bytes at 16 a row make 64 rows.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 64);
  // The last row starts at 0x3f0, where 0x40 + 0x3f0 = 0x430 is cut down to 0x30.
  EXPECT_NE(dump.find("03f0  30 31"), std::string::npos);
  EXPECT_NE(dump.find("|................|"), std::string::npos);
}

}  // namespace
}  // namespace k5w::cli
