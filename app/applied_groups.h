#pragma once

namespace k5w {

// After a write the device confirmed, the fields that write carried count as applied: each
// copies exactly its group from g_settings into g_appliedSettings.
void MarkSensorGroupApplied();   // WriteSensorSettings
void MarkGeneralGroupApplied();  // WriteGeneralSettings
void MarkButtonGroupApplied();   // WriteButtonMap

}  // namespace k5w
