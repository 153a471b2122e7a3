/*
 * Checks how a sysfs path is matched against vendor and product IDs, how an ID is written as text,
 * and how a hidraw node gets its sysfs path. The parts belong together: DeviceIdText writes IDs in
 * the form NamesDevice compares, and InterfaceNameOf gives the kind of path it reads.
 */
#include "interface_name.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace k5w {
namespace {

struct NameCase {
  const char* name;
  const char* product;  // vendor 1209
  bool names;
};

TEST(InterfaceNameTest, NameMatchesBusVendorAndProductOfTheInnermostHidDevice) {
  // A HID device's directory is named bus:vendor:product.sequence, with bus 0003 for USB and 0005
  // for Bluetooth. Here the product is 0002 and the sequence number 0001.
  const char* const receiver =
      "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:1209:0002.0001/hidraw/hidraw0";
  // The directory name must fit as a whole: a sequence number of four or five digits passes, while
  // three digits or a letter after them do not.
  const NameCase cases[] = {
      // The sequence number 0001 is no product ID.
      {receiver, "0002", true},
      {receiver, "0001", false},
      {"/sys/devices/virtual/misc/uhid/0003:1209:0001.0002/hidraw/hidraw1", "0001", true},
      {"/sys/devices/virtual/misc/uhid/0003:1209:0001.0002/hidraw/hidraw1", "0002", false},
      // The kernel writes the sequence number with more digits after 0xFFFF devices.
      {"/sys/devices/virtual/misc/uhid/0003:1209:0001.10000/hidraw/hidraw1", "0001", true},
      // Bluetooth, another vendor, lower-case digits.
      {"/sys/devices/virtual/misc/uhid/0005:1209:0001.0003/hidraw/hidraw1", "0001", false},
      {"/sys/devices/virtual/misc/uhid/0003:1D09:0001.0003/hidraw/hidraw1", "0001", false},
      {"/sys/devices/virtual/misc/uhid/0003:1209:000a.0003/hidraw/hidraw1", "000a", false},
      // A device of another vendor paired to our receiver: the node is that device's.
      {"/sys/devices/usb1/1-2/1-2:1.2/0003:1209:0002.0004/0003:046D:0002.0005/hidraw/hidraw6",
       "0002", false},
      // Names of no HID device directory, though they hold the IDs.
      {"/sys/devices/x/0003:1209:0001/hidraw/hidraw1", "0001", false},
      {"/sys/devices/x/1209:0001.0002/hidraw/hidraw1", "0001", false},
      {"/sys/devices/x/0003:1209:0001.002/hidraw/hidraw1", "0001", false},
      {"/sys/devices/x/0003-1209-0001.0002/hidraw/hidraw1", "0001", false},
      {"/sys/devices/x/0003:1209:0001.0002x/hidraw/hidraw1", "0001", false},
      {"0003:1209:00010002", "0001", false},
      {"", "0001", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " / " << c.product);
    EXPECT_EQ(NamesDevice(c.name, "1209", c.product), c.names);
  }
}

TEST(InterfaceNameTest, IdTextIsFourUpperCaseHexDigits) {
  // Leading zeros stay, as 0x00F1 shows; without them the text would not match the four digits in
  // a path.
  const std::pair<uint16_t, const char*> cases[] = {
      {0x1209, "1209"}, {0xABCD, "ABCD"}, {0x00F1, "00F1"}, {0x0000, "0000"}, {0xFFFF, "FFFF"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(DeviceIdText(id), text);
}

TEST(InterfaceNameTest, PathsSysfsDoesNotKnowStayAsTheyAre) {
  // A simulated path and a missing node have no sysfs entry, so the path itself serves as the
  // name.
  EXPECT_EQ(InterfaceNameOf("sim:receiver/mouse"), "sim:receiver/mouse");
  EXPECT_EQ(InterfaceNameOf("/dev/hidraw-none"), "/dev/hidraw-none");
}

TEST(InterfaceNameTest, HidrawNodeNamesItsSysfsDirectory) {
  const std::filesystem::path classDir = "/sys/class/hidraw";
  std::error_code error;
  // With an error code given, a missing directory yields an error instead of an exception, and the
  // test is skipped.
  std::filesystem::directory_iterator nodes(classDir, error);
  if (error || nodes == std::filesystem::directory_iterator()) {
    GTEST_SKIP() << "no hidraw node on this machine";
  }
  const std::string node = nodes->path().filename().string();
  const std::string name = InterfaceNameOf("/dev/" + node);
  // Entries in the class directory are links; the name must be the real path under /sys/devices,
  // where the directory with the IDs stands.
  EXPECT_TRUE(name.starts_with("/sys/devices/")) << name;
  EXPECT_TRUE(name.ends_with("/hidraw/" + node)) << name;
}

}  // namespace
}  // namespace k5w
