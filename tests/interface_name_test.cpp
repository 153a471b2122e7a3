#include "interface_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace k5w {
namespace {

struct MatchCase {
  const char* name;
  const char* text;
  bool matches;
};

TEST(InterfaceNameTest, TextMatchesAnywhereButAtTheFirstCharacter) {
  const MatchCase cases[] = {
      {"/sys/devices/pci0000:00/usb1/1-2/1-2:1.0/0003:1209:0002.0004/hidraw/hidraw3", "1209", true},
      {"/sys/devices/pci0000:00/usb1/1-2/1-2:1.0/0003:1209:0002.0004/hidraw/hidraw3", "0002", true},
      {"1209:0002", "1209", false},
      {"1209/0003:1209:0002", "1209", true},
      {"x1209", "1209", true},
      {"1209", "1209", false},
      {"0003:ABCD:0002", "abcd", false},
      {"0003:abcd:0002", "ABCD", false},
      {"0003:1209:0002", "0001", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " / " << c.text);
    EXPECT_EQ(NameMatches(c.name, c.text), c.matches);
  }
}

TEST(InterfaceNameTest, IdTextIsFourUpperCaseHexDigits) {
  const std::pair<uint16_t, const char*> cases[] = {
      {0x1209, "1209"}, {0xABCD, "ABCD"}, {0x00F1, "00F1"}, {0x0000, "0000"}, {0xFFFF, "FFFF"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(DeviceIdText(id), text);
}

TEST(InterfaceNameTest, PathsSysfsDoesNotKnowStayAsTheyAre) {
  EXPECT_EQ(InterfaceNameOf("sim:receiver/mouse"), "sim:receiver/mouse");
  EXPECT_EQ(InterfaceNameOf("/dev/hidraw-none"), "/dev/hidraw-none");
}

TEST(InterfaceNameTest, HidrawNodeNamesItsSysfsDirectory) {
  const std::filesystem::path classDir = "/sys/class/hidraw";
  std::error_code error;
  std::filesystem::directory_iterator nodes(classDir, error);
  if (error || nodes == std::filesystem::directory_iterator()) {
    GTEST_SKIP() << "no hidraw node on this machine";
  }
  const std::string node = nodes->path().filename().string();
  const std::string name = InterfaceNameOf("/dev/" + node);
  EXPECT_TRUE(name.starts_with("/sys/devices/")) << name;
  EXPECT_TRUE(name.ends_with("/hidraw/" + node)) << name;
}

}  // namespace
}  // namespace k5w
