/*
 * Takes the longer of the two lengths, so a report is padded where it is short and never cut.
 */
#include "feature_report_buffer.h"

#include <algorithm>

namespace k5w {

std::vector<uint8_t> FeatureReportBuffer(std::span<const uint8_t> report,
                                         size_t featureReportLength) {
  std::vector<uint8_t> buffer(std::max(report.size(), featureReportLength));
  std::ranges::copy(report, buffer.begin());
  return buffer;
}

}  // namespace k5w
