#pragma once
// The research screens' memory: the one small record that the desktop and the
// phone research screens share, kept in the HUD's record for the whole match
// (its rules are in research/state.h).

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/orders/orders.h"

namespace wq::hud {

// The hover sounds' memory: per sound kind, the widget that asked for its sound
// last (by id) and the GUI pass it asked in, so that a widget's hover sound
// plays once when the pointer enters it, not every frame it stays.
struct HoverSoundMemory {
  struct Last {
    u64 token = 0;
    u64 pass = 0;
  };
  std::map<u8, Last> last;
};

}  // namespace wq::hud

namespace wq::hud::research {

// A `Research` order a research screen sent: the project and the GUI time of the click.
struct PendingResearch {
  u8 project = 0;
  f64 time = 0;
  friend bool operator==(const PendingResearch&, const PendingResearch&) = default;
};

// The projects (bit = project id) whose cards pulse, from a GUI time.
struct NeedsFlash {
  u32 mask = 0;
  f64 start = 0;
  friend bool operator==(const NeedsFlash&, const NeedsFlash&) = default;
};

struct ResearchScreenState {
  std::optional<NeedsFlash> flash;
  std::vector<PendingResearch> pending;  // orders the realm's research record does not show yet
  std::vector<sim::Action> waiting;      // the local realm's orders waiting for their turn (read only here)
  i8 confirm = -1;                       // the project whose stop button was clicked once
  f64 confirm_time = 0;
  i8 sticky = -1;  // the project last hovered in the tree
  f64 sticky_time = 0;
  u32 fresh = 0;  // projects finished since the screen was last closed
  u8 open = 0;    // set by the HUD every frame while the screen is open
  i8 selected = -1;  // the project whose sheet is shown
};

}  // namespace wq::hud::research
