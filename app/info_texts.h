#pragma once

// Texts of the info area.
namespace k5w {

inline constexpr char kNotAvailableText[] = "N/A";
inline constexpr char kWiredText[] = "Wired";
inline constexpr char kWirelessText[] = "Wireless";

}  // namespace k5w
