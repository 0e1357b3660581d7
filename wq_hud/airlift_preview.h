#pragma once
// What a click of the airlift tool would do at the tile under the pointer, as
// the HUD keeps it for one frame (a light record: the HUD's own record holds it).

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud {

// One SAM that would fire at the flight, and the share of the troops it cuts (0.4 or 0.6).
struct SamCut {
  u32 tile = 0;
  f64 cut = 0;
  friend bool operator==(const SamCut&, const SamCut&) = default;
};

struct AirliftPreview {
  std::vector<SamCut> cuts;  // in the order the SAMs fire
  std::optional<std::string> refusal;
  f64 troops_sent = 0;
  f64 landing_percent = 0;  // 0..100 of the troops sent
  u32 airport = 0;
  u32 target = 0;  // where the flight ends: the hovered tile, or the hub's tile
  u32 cut_count = 0;
  bool valid = false;
  bool under_post = false;  // half lands under the defence ring of the land's owner
  bool joins_hub = false;
  bool sets_up_hub = false;
  friend bool operator==(const AirliftPreview&, const AirliftPreview&) = default;
};

}  // namespace wq::hud
