#pragma once
// The mode cards' data: the siege of the keep on the flag tile, the Pass's
// title and the neighbours' arrival with its countdown; and the top band
// between the realm panel and the clock.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/msgbar/placement.h"

namespace wq::sim {
struct Match;
struct Wave;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;

struct SiegeCardData {
  std::string text;
  u32 colour = 0;  // 0xRRGGBBAA
};

struct ArrivalCardData {
  std::vector<std::string> arriving;  // the arrival list's names, repeats kept
  std::vector<std::string> wave;      // the marked wave's names
  u32 seconds = 0;                    // whole seconds to the arrival
  u32 colour = 0;                     // 0xRRGGBBAA
  f32 share = 0;                      // the share of the last 30 s still to run
};

// None without a running siege of the flag tile's keep.
std::optional<SiegeCardData> stronghold_card_data(const sim::Match& match, std::optional<u16> local);
// "SIEGE {ratio}:1 · {m:ss}", "SIEGE 99+:1 · {m:ss}" from 99.95.
std::string siege_label(f32 ratio, u32 seconds);
// The realm is among the besiegers with troops above zero.
bool besieger_present(const std::vector<std::pair<u16, f64>>& besiegers, u16 realm);
// "THE PASS · {name}", the name cut to 16 characters.
std::string pass_title(const sim::Match& match, u16 realm);
// None without an arrival record.
std::optional<ArrivalCardData> arrival_card_data(const sim::Match& match, std::optional<u16> local);
// The second realm of every entry of the arrival record, in entry order,
// repeats kept.
std::vector<u16> arrival_list_realms(const sim::Wave& arrival);
// The distinct first realms of the marked entries when the record's arrival is at `arrival_tick`.
std::vector<std::string> arrival_wave_names(const sim::Match& match, u32 arrival_tick);
// The top band (`top_band`) is the message bar placement's, which this header
// brings in.

}  // namespace wq::hud
