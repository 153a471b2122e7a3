#pragma once

#include <string>

namespace k5w {

// The USB IDs as they appear in interface names (four upper-case hexadecimal digits, as the
// kernel writes them in sysfs paths; NamesDevice compares them). Empty until InitDeviceIds. The
// receiver's texts also pick out the receiver among the sources of raw mouse input.
inline std::string g_vendorIdText;
inline std::string g_wiredPidText;
inline std::string g_receiverPidText;

void InitDeviceIds();

}  // namespace k5w
