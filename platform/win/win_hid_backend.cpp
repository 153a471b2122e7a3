/*
 * Lists the HID collections present on the system and opens one of them by path. Enumerate gets
 * each interface's path from SetupAPI, and Describe opens it briefly to read its identity; a
 * collection that fails either step is left out and the others are still listed. Paths leave here
 * in UTF-8, and Open turns one back into UTF-16. Open reads the report lengths and IDs, has a
 * descriptor built from them, and then hands the handle over to a WinHidDevice.
 */
#include "win_hid_backend.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "collection_descriptor.h"

#include "hid_headers.h"
#include "system_hid_backend.h"
#include "unique_handle.h"
#include "utf16_text.h"
#include "win_hid_device.h"

namespace k5w {

namespace {
std::optional<HIDP_CAPS> CapsOf(HANDLE collection) {
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  if (!HidD_GetPreparsedData(collection, &preparsed)) return std::nullopt;
  HIDP_CAPS caps{};
  // The outcome is kept until the preparsed data, which hid.dll allocated, has been freed: both
  // ways out need the free.
  const bool read = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
  HidD_FreePreparsedData(preparsed);
  if (!read) return std::nullopt;
  return caps;
}

void AddReportId(std::vector<uint8_t>& ids, UCHAR id) {
  // An ID of 0 means that the reports carry none. Several buttons or values may share a report, so
  // an ID can come up repeatedly and is kept once.
  if (id != 0 && std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
}

// The IDs of the collection's input reports, from its buttons and values; empty when it has
// none or its reports carry no ID.
std::vector<uint8_t> InputReportIdsOf(HANDLE collection, const HIDP_CAPS& caps) {
  std::vector<uint8_t> ids;
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  if (!HidD_GetPreparsedData(collection, &preparsed)) return ids;
  std::vector<HIDP_BUTTON_CAPS> buttons(caps.NumberInputButtonCaps);
  // count goes in as the array's length and comes back as the number of entries filled, so the
  // loop runs to count, and it is set anew for the values.
  USHORT count = caps.NumberInputButtonCaps;
  if (count > 0 &&
      HidP_GetButtonCaps(HidP_Input, buttons.data(), &count, preparsed) == HIDP_STATUS_SUCCESS) {
    for (USHORT i = 0; i < count; ++i) AddReportId(ids, buttons[i].ReportID);
  }
  std::vector<HIDP_VALUE_CAPS> values(caps.NumberInputValueCaps);
  count = caps.NumberInputValueCaps;
  if (count > 0 &&
      HidP_GetValueCaps(HidP_Input, values.data(), &count, preparsed) == HIDP_STATUS_SUCCESS) {
    for (USHORT i = 0; i < count; ++i) AddReportId(ids, values[i].ReportID);
  }
  HidD_FreePreparsedData(preparsed);
  return ids;
}

// The path of one enumerated interface. The detail record is as long as its path; its size
// field names the fixed part only.
std::optional<std::wstring> InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry) {
  DWORD size = 0;
  // This call has no buffer and is expected to fail: it is made for the size it leaves behind. If
  // it fails for another reason, size stays too small and the check below ends the attempt.
  SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &size, nullptr);
  if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return std::nullopt;
  const auto storage = std::make_unique_for_overwrite<std::byte[]>(size);
  auto* const detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.get());
  detail->cbSize = sizeof *detail;
  if (!SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, size, nullptr, nullptr)) {
    return std::nullopt;
  }
  return std::wstring(detail->DevicePath);
}

// Opened without access rights, a collection still tells its identity and usage: so even the
// mouse and keyboard collections that Windows keeps to itself are listed.
std::optional<HidInterfaceInfo> Describe(const std::wstring& path) {
  const UniqueHandle collection(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  if (!collection) return std::nullopt;
  HIDD_ATTRIBUTES attributes{};
  attributes.Size = sizeof attributes;
  if (!HidD_GetAttributes(collection.get(), &attributes)) return std::nullopt;
  const std::optional<HIDP_CAPS> caps = CapsOf(collection.get());
  if (!caps) return std::nullopt;
  return HidInterfaceInfo{Utf8FromUtf16(path), attributes.VendorID, attributes.ProductID,
                          caps->UsagePage, caps->Usage};
}

// An ID of 0 matches everything: 0 and 0 let every collection through, and a vendor with product 0
// lets through all of that vendor's.
bool Matches(const HidInterfaceInfo& info, uint16_t vendorId, uint16_t productId) {
  return (vendorId == 0 || info.vendorId == vendorId) &&
         (productId == 0 || info.productId == productId);
}
}  // namespace

std::vector<HidInterfaceInfo> WinHidBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
  GUID hidClass;
  HidD_GetHidGuid(&hidClass);
  const HDEVINFO set =
      SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return {};
  std::vector<HidInterfaceInfo> interfaces;
  SP_DEVICE_INTERFACE_DATA entry{};
  entry.cbSize = sizeof entry;
  // The loop ends at the first index SetupAPI has no interface for; a failure ends it too, and
  // what was found until then is returned.
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &entry);
       ++index) {
    const std::optional<std::wstring> path = InterfacePath(set, entry);
    if (!path) continue;
    std::optional<HidInterfaceInfo> info = Describe(*path);
    if (info && Matches(*info, vendorId, productId)) interfaces.push_back(std::move(*info));
  }
  SetupDiDestroyDeviceInfoList(set);
  return interfaces;
}

std::unique_ptr<HidDevice> WinHidBackend::Open(const std::string& path, HidError& error) {
  // WinHidDevice::Read passes an OVERLAPPED and waits on its event, so the handle has to be opened
  // with FILE_FLAG_OVERLAPPED.
  UniqueHandle collection(CreateFileW(Utf16FromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED, nullptr));
  if (!collection) {
    error = LastHidError();
    return nullptr;
  }
  const std::optional<HIDP_CAPS> caps = CapsOf(collection.get());
  if (!caps) {
    error = LastHidError();
    return nullptr;
  }
  // Built before the handle is moved into the device: after the move, collection.get() gives null.
  std::vector<uint8_t> descriptor =
      CollectionDescriptor(caps->UsagePage, caps->Usage, caps->InputReportByteLength,
                           InputReportIdsOf(collection.get(), *caps));
  error = hid_error::kOk;
  return std::make_unique<WinHidDevice>(std::move(collection), caps->InputReportByteLength,
                                        caps->FeatureReportByteLength, path, std::move(descriptor));
}

std::unique_ptr<HidBackend> MakeSystemHidBackend() {
  return std::make_unique<WinHidBackend>();
}

}  // namespace k5w
