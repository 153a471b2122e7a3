#pragma once

// Windows' HID declarations. mingw-w64's hidsdi.h gives its functions no C linkage of its own.
#include <windows.h>

extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>
