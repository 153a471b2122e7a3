#!/usr/bin/env bash
# The Windows build of k5wctl: cross-builds it with mingw-w64, checks that it needs no DLL beyond
# Windows' own, runs the device and k5wctl test suites and an end-to-end run of
# k5wctl.exe --simulate under Wine, and zips k5wctl.exe with its manual.
#   scripts/windows.sh [BUILD_DIR]        default: build-windows
# The end-to-end run compares k5wctl.exe with the Linux k5wctl of build/, byte for byte.
# Wine's first start makes its prefix in BUILD_DIR/wine, which takes about half a minute.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
linux_k5wctl="$root/build/cli/k5wctl"

"$root/scripts/install-deps.sh"

fail() {
  echo "windows: FAIL, $*" >&2
  exit 1
}

# Wine without a display, quiet, in a prefix of this build; Windows programs start through it.
# Wine names files on Linux in the locale's encoding: the tests' UTF-8 names need a UTF-8 one.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# One Wine server for the whole run, after any an earlier run left. Wine's own services start
# with the first program and live as long as the server: they must not hold the test runner's
# output pipes open. Wine makes its prefix (half a minute the first time) while the build runs.
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p
trap '"$wineserver" -k' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1 &
wineboot=$!

# Debian ships GoogleTest for Linux only: build it from its sources with the cross compiler, in
# the tests' C++ standard (it prints char8_t strings only from C++20 on).
gtest="$build/googletest"
if [[ ! -f "$gtest/install/lib/cmake/GTest/GTestConfig.cmake" ]]; then
  cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CXX_STANDARD=20 -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$gtest/install"
  cmake --build "$gtest/build"
  cmake --install "$gtest/build" >/dev/null
fi

# Debian's nlohmann-json is headers alone, but its package names /usr/include, where the Linux C
# library's headers would then shadow mingw's: a package of the same headers alone stands in.
json="$build/nlohmann_json"
mkdir -p "$json/include"
ln -sfn /usr/include/nlohmann "$json/include/nlohmann"
cp /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake "$json/"
cat >"$json/nlohmann_jsonConfig.cmake" <<EOF
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "$json/include")
EOF

# Release, as the Debian package is built: debugging information would make the statically
# linked programs nine times the size and the build slower.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DK5W_BUILD_GUI=OFF -DK5W_BUILD_BENCH=OFF \
  -DK5W_BUILD_TESTS=ON -DK5W_WERROR=ON -DGTest_DIR="$gtest/install/lib/cmake/GTest" \
  -Dnlohmann_json_DIR="$json" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;$wine"
cmake --build "$build"
exe="$build/cli/k5wctl.exe"

# Windows' own DLLs only: the C++ runtime and the threads library are linked in.
allowed=" kernel32.dll advapi32.dll msvcrt.dll hid.dll setupapi.dll ole32.dll shell32.dll "
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print tolower($3) }'); do
  [[ "$allowed" == *" $dll "* ]] || fail "k5wctl.exe needs $dll, which Windows does not provide"
done

wait "$wineboot"
ctest --test-dir "$build" --output-on-failure -j2

# End to end: the same commands on k5wctl.exe and on the Linux k5wctl, in folders of their own,
# must print the same bytes and leave the same backup. The state file of the Windows run lives
# in the prefix's local application data.
cmake --build "$root/build" --target k5wctl >/dev/null ||
  fail "no Linux build in $root/build to compare with: build it first (scripts/test.sh)"
e2e="$build/e2e"
state_folder="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/k5w-config"
rm -rf "$e2e" "$state_folder"
mkdir -p "$e2e/windows" "$e2e/linux/runtime"
chmod 700 "$e2e/linux/runtime"
backup="réglages.json"
runs=(
  "--simulate=wired status"
  "--simulate --json status"
  "--simulate show"
  "--simulate set cpi1=1625 button.middle=key:Shift+ctrl+a lod=2mm"
  "--simulate show --json"
  "--simulate backup $backup"
  "--simulate set deep-sleep=off button.wheel-up=mute polling=1000"
  "--simulate dump"
  "--simulate restore $backup"
  "--simulate dump"
  "--simulate=wireless --json status"
  "--simulate set polling=3000"
  "status"
)
# Runs the commands in the folder with the program given: its output, errors and exit code.
run_all() {
  local folder=$1 i arguments
  shift
  for i in "${!runs[@]}"; do
    read -ra arguments <<<"${runs[$i]}"
    (cd "$folder" && { "$@" "${arguments[@]}" >"$i.out" 2>"$i.err" </dev/null &&
      echo 0 || echo $?; } >"$i.exit")
  done
}
XDG_RUNTIME_DIR="$e2e/linux/runtime" run_all "$e2e/linux" "$linux_k5wctl" &
linux_runs=$!
run_all "$e2e/windows" "$wine" "$exe"
wait "$linux_runs"
rm -r "$e2e/linux/runtime"
diff -r "$e2e/linux" "$e2e/windows" >&2 || fail "k5wctl.exe and the Linux k5wctl differ (above)"
grep -qx 1 "$e2e/windows/$((${#runs[@]} - 1)).exit" || fail "status without a device did not fail"
[[ -f "$state_folder/k5w-sim-state" ]] ||
  fail "the simulated state is not in the local application data"

# In a console (Wine's, on a pseudo-terminal): text in UTF-8, and Ctrl+C ends watch with exit 0.
# The console draws with escape sequences, and with cursor moves in place of blanks. The shell
# that script starts gives its place to the program: a shell that waited for it instead (dash,
# where SHELL is not set) would itself be ended by the Ctrl+C, with exit 130.
in_console() {
  timeout 60 script -qec "exec $(printf '%q ' "$wine" "$exe" "$@")" /dev/null
}
shown() {
  sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1"
}
in_console --simulate restore "missing-é.json" </dev/null >"$e2e/utf8.log" || true
[[ $(shown "$e2e/utf8.log") == *missing-é* ]] || fail "the console does not show UTF-8 text"

# Ended in order, watch keeps the simulated devices' state as every command does: the receiver
# it plugged in is still there for the next run. Ended by Windows, it keeps nothing.
"$wine" "$exe" --simulate=wired status >/dev/null
mkfifo "$e2e/keys"
in_console --simulate=wireless watch <"$e2e/keys" >"$e2e/watch.log" &
watch=$!
exec 3>"$e2e/keys"
for _ in $(seq 300); do
  [[ $(shown "$e2e/watch.log") == *Watching* ]] && break
  sleep 0.1
done
(trap '' PIPE && printf '\003' >&3) || true
exec 3>&-
watch_exit=0
wait "$watch" || watch_exit=$?
((watch_exit == 0)) || {
  shown "$e2e/watch.log" >&2
  fail "Ctrl+C did not end watch with exit 0 (exit $watch_exit, its console above)"
}
[[ $("$wine" "$exe" --simulate status) == *Wireless* ]] || fail "watch did not end in order on Ctrl+C"

# The artefact: k5wctl.exe without its debugging symbols, and its manual as text in CRLF lines.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package="$build/package"
rm -rf "$package" && mkdir -p "$package"
x86_64-w64-mingw32-strip -o "$package/k5wctl.exe" "$exe"
MANWIDTH=80 MANPAGER=cat man -l "$root/dist/k5wctl.1" | sed 's/$/\r/' >"$package/k5wctl.txt"
zip="$build/k5wctl-$version-windows-x86_64.zip"
rm -f "$zip" && zip -jq "$zip" "$package/k5wctl.exe" "$package/k5wctl.txt"
echo "windows: PASS, $zip ($(stat -c %s "$package/k5wctl.exe") bytes k5wctl.exe)"
