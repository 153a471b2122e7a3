#include "device_nodes.h"

#include <algorithm>

#include "device_ids.h"

namespace k5w::cli {

bool HidCollection::IsCommand() const {
  return usagePage == kCommandUsagePage && usage == kCommandUsage;
}

bool HidCollection::IsEvent() const {
  return usagePage == kEventUsagePage && usage == kEventUsage;
}

std::vector<DeviceNode> ListDeviceNodes(HidBackend& backend) {
  std::vector<DeviceNode> nodes;
  for (uint16_t productId : {kWiredProductId, kReceiverProductId}) {
    for (const HidInterfaceInfo& info : backend.Enumerate(kVendorId, productId)) {
      if (info.vendorId != kVendorId || info.productId != productId) continue;
      // hidraw lists each collection of a node under the node's path.
      auto node = std::ranges::find(nodes, info.path, &DeviceNode::path);
      if (node == nodes.end()) {
        node = nodes.insert(nodes.end(), {info.path, info.vendorId, info.productId, {}});
      }
      node->collections.push_back({info.usagePage, info.usage});
    }
  }
  for (DeviceNode& node : nodes) {
    // Closed again at once: only whether it opens counts.
    static_cast<void>(backend.Open(node.path, node.openError));
  }
  return nodes;
}

}  // namespace k5w::cli
