#!/usr/bin/env bash
# Builds the tool with its tests and runs them.
#   scripts/test.sh                              RelWithDebInfo in build/, every test
#   scripts/test.sh --sanitize=address,undefined Debug with ASan and UBSan in build-asan/, every test
#   scripts/test.sh --sanitize=thread            Debug with TSan and Clang in build-tsan/: both
#                                                programs and the tests of the threads (listener,
#                                                watch, raw mouse input, the window and its
#                                                device thread)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
targets=()
tests=()
compiler=()
bench=OFF

case "${1:-}" in
  "") sanitize="" build_dir=build build_type=RelWithDebInfo bench=ON ;;
  --sanitize=address,undefined) sanitize=address,undefined build_dir=build-asan build_type=Debug ;;
  --sanitize=thread)
    # Built with Clang, so that CI compiles the program with both compilers.
    sanitize=thread build_dir=build-tsan build_type=Debug compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    targets=(k5w-config k5wctl listener_test watch_command_test device_frontends_test raw_mouse_reader_test
      main_window_connection_test main_window_tabs_test main_window_apply_test
      main_window_device_events_test main_window_simulator_test main_window_busy_test
      main_window_no_access_test main_window_device_work_test main_window_reconnect_edits_test main_window_wheel_test
      main_window_trace_test main_window_shared_simulation_test fault_matrix_test
      window_keyboard_test main_window_follows_other_programs_test mouse_bus_test
      main_window_profiles_test main_window_profile_automation_test)
    tests=(-R '^(Listener|WatchCommand|FrontEnds|RawMouseReader|MainWindow|FailingStep/|Words/|Levels/|Pages/Escape|Tabs/|Connections/FactoryReset|Reports/|Units/NoAccess|Comebacks/|PopUps/|Controls/MainWindow|Scenarios/FaultMatrix|Closings/|WindowKeyboard|main_window_follows_other_programs_test|mouse_bus_test|Profiles/|ProfileAutomation|RulesTabs)')
    ;;
  *)
    echo "usage: $0 [--sanitize=address,undefined | --sanitize=thread]" >&2
    exit 2
    ;;
esac

"$root/scripts/install-deps.sh"
cd "$root"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp"
cmake -S . -B "$build_dir" -G Ninja ${compiler[@]+"${compiler[@]}"} \
  -DCMAKE_BUILD_TYPE="$build_type" -DK5W_BUILD_TESTS=ON -DK5W_BUILD_GUI=ON \
  -DK5W_BUILD_BENCH="$bench" -DK5W_SANITIZE="$sanitize" -DK5W_WERROR=ON
cmake --build "$build_dir" ${targets[@]+--target "${targets[@]}"}
ctest --test-dir "$build_dir" --output-on-failure -j2 ${tests[@]+"${tests[@]}"}
