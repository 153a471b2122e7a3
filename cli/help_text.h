/*
 * Declares the help and version texts, each ending in a newline.
 */
#pragma once

#include <string>

namespace k5w::cli {

std::string HelpText();
std::string VersionLine();

}  // namespace k5w::cli
