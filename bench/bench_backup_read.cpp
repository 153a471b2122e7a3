// Times the backup reader on large objects, far beyond the 64 KiB restore reads, to show that no
// object makes it slow: the time per member should stay nearly flat as the object grows, with
// the names in order or shuffled, and a repeat at the very end found the same way.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "backup_file.h"

namespace {

constexpr int kRuns = 5;
constexpr size_t kSizes[] = {10000, 100000, 1000000};
constexpr unsigned kShuffleSeed = 1;

// {"m0":0,"m1":0,...}, the names shuffled where asked, with a repeat of "m5" at the end.
std::string Members(size_t count, bool shuffled, bool repeatAtEnd) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(kShuffleSeed));
  std::string text = "{";
  for (size_t i : order) text += (text.size() == 1 ? "\"m" : ",\"m") + std::to_string(i) + "\":0";
  return text + (repeatAtEnd ? ",\"m5\":0}" : "}");
}

// The fastest of kRuns readings in processor time, in nanoseconds per member: on a shared
// machine the wall time mostly measures the other processes. message tells how it ended.
double FastestNsPerMember(const std::string& text, size_t count, std::string& message) {
  double fastest = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const std::clock_t start = std::clock();
    const auto parsed = k5w::ReadBackup(text);
    const double ns = static_cast<double>(std::clock() - start) * 1e9 / CLOCKS_PER_SEC;
    fastest = std::min(fastest, ns / static_cast<double>(count));
    const auto* error = k5w::ErrorOf(parsed);
    message = error != nullptr ? error->text : "accepted";
  }
  return fastest;
}

}  // namespace

int main() {
  std::printf("%9s %9s %9s %10s  %s\n", "members", "order", "MB", "ns/member", "refused as");
  for (size_t count : kSizes) {
    for (bool shuffled : {false, true}) {
      for (bool repeat : {false, true}) {
        const std::string text = Members(count, shuffled, repeat);
        std::string message;
        const double ns = FastestNsPerMember(text, count, message);
        std::printf("%9zu %9s %9.1f %10.0f  %.60s\n", count, shuffled ? "shuffled" : "in order",
                    static_cast<double>(text.size()) / 1e6, ns, message.c_str());
      }
    }
  }
  return 0;
}
