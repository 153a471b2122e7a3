/*
 * Lists the device nodes found for the mouse and its receiver, as text or as one JSON object.
 * Execute takes the nodes from the HID backend, reports a failure when there are none, and
 * otherwise hands each node to PrintNode or NodeJson. Both go through the same helpers,
 * Description, RoleOf and OpenProblem, so the two forms agree on names, roles and access. A node
 * that could not be opened is still listed, with the reason.
 */
#include "devices_command.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "device_failure.h"
#include "device_name.h"
#include "device_nodes.h"
#include "device_session.h"
#include "hid_error_text.h"
#include "output_format.h"
#include "status_text.h"

namespace k5w::cli {

namespace {
// The buffer holds "0x", four digits and the terminator, 7 of 8 bytes: 0xFF becomes "0x00FF".
std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// nullptr means neither role; the text output then omits the role and the JSON gives null.
const char* RoleOf(const HidCollection& collection) {
  if (collection.IsCommand()) return "command";
  if (collection.IsEvent()) return "event";
  return nullptr;
}

std::string Description(const DeviceNode& node) {
  const Unit* unit = UnitOf(node.productId);
  return unit != nullptr ? unit->description : DeviceName(node.vendorId, node.productId);
}

// Why the node did not open, with the udev hint when permission was missing; empty if it did.
std::string OpenProblem(const DeviceNode& node) {
  if (node.openError == hid_error::kOk) return {};
  const Unit* unit = UnitOf(node.productId);
  // The permission hint needs a unit name, so a denied node with an unknown product ID falls
  // through to the general message below.
  if (node.openError == hid_error::kAccessDenied && unit != nullptr) {
    return NoAccessText(unit->name, node.path);
  }
  return "Could not open " + node.path + ": " + HidErrorText(node.openError) + ".";
}

void PrintNode(std::ostream& out, const DeviceNode& node) {
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", node.vendorId, node.productId);
  out << node.path << "  " << Description(node) << ", USB ID " << ids << '\n';
  for (const HidCollection& collection : node.collections) {
    out << "  usage page " << Hex4(collection.usagePage) << ", usage " << Hex4(collection.usage);
    if (const char* role = RoleOf(collection)) out << ": " << role << " collection";
    out << '\n';
  }
  const std::string problem = OpenProblem(node);
  out << "  access: " << (problem.empty() ? "yes" : "no. " + problem) << '\n';
}

JsonValue NodeJson(const DeviceNode& node) {
  JsonValue collections = JsonValue::array();
  for (const HidCollection& collection : node.collections) {
    const char* role = RoleOf(collection);
    collections.push_back(JsonValue::object({
        {"usagePage", collection.usagePage},
        {"usage", collection.usage},
        {"role", role != nullptr ? JsonValue(role) : JsonValue()},
    }));
  }
  const std::string problem = OpenProblem(node);
  // "access" and "problem" come from the same string, so "problem" is null exactly when "access"
  // is true.
  return JsonValue::object({
      {"node", node.path},
      {"device", DeviceName(node.vendorId, node.productId)},
      {"description", Description(node)},
      {"vendorId", node.vendorId},
      {"productId", node.productId},
      {"collections", std::move(collections)},
      {"access", problem.empty()},
      {"problem", problem.empty() ? JsonValue() : JsonValue(problem)},
  });
}
}  // namespace

int DevicesCommand::Execute(CommandContext& context, std::span<const std::string>) {
  const std::vector<DeviceNode> nodes = ListDeviceNodes(GetHidBackend());
  // Checked before the output form is chosen, so with --json an empty search is also a failure,
  // not an empty list.
  if (nodes.empty()) return Fail(context, kNoMouseFound, kExitDeviceFailure);
  if (context.json) {
    JsonValue list = JsonValue::array();
    for (const DeviceNode& node : nodes) list.push_back(NodeJson(node));
    PrintJsonLine(context.out, JsonValue::object({{"devices", std::move(list)}}));
  } else {
    for (const DeviceNode& node : nodes) PrintNode(context.out, node);
  }
  return kExitOk;
}

}  // namespace k5w::cli
