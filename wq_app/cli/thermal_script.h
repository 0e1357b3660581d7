#pragma once
// The script of `--thermal-script`: the moments at which a phone's thermal
// status (and optionally its headroom) changes, as the run plays them to the
// game (wq_app/window/quality/thermal.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/types.h"

namespace wq::app {

// One word of the script: from `second` on, the device reports `status`
// (0 none, 1 light, 2 moderate, 3 severe, 4 critical, 5 emergency, 6 shutdown).
struct ThermalScriptEntry {
  f64 second = 0;
  u8 status = 0;
  std::optional<f32> headroom;
  friend bool operator==(const ThermalScriptEntry&, const ThermalScriptEntry&) = default;
};

// Reads SECOND:STATUS or SECOND:STATUS:HEADROOM words separated by commas or
// blanks (empty words skipped), seconds never decreasing. The first word that
// does not read fails the whole script with
// "--thermal-script takes SECOND:STATUS[:HEADROOM] words, not WORD".
// An empty text is an empty script.
tl::expected<std::vector<ThermalScriptEntry>, std::string> parse_thermal_script(std::string_view text);

}  // namespace wq::app
