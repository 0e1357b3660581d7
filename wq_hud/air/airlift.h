#pragma once
// The airlift tool: while it is armed, what a click on the tile under the
// pointer would do (the same checks the simulation makes of the order, and the
// flight flown against the enemy SAMs on its way), the view's overlay of it, the
// prompt line beside the pointer, and the click itself. Nothing here changes
// the match.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/airlift_preview.h"
#include "wq_sim/orders/orders.h"
#include "wq_view/air/airlift_flights.h"

namespace wq::sim {
struct Match;
struct Unit;
struct TileMap;
}

namespace wq::hud {

struct Hud;

inline constexpr u8 AIRLIFT_MODE = 9;  // the HUD's aim mode of the airlift tool
inline constexpr u32 AIRLIFT_REACH_TILES = 200;

// The prompt's colours (opaque, packed as `Color32::to_packed`).
inline constexpr u32 AIRLIFT_BLUE = 0xFFFFC45Cu;   // rgb(92, 196, 255)
inline constexpr u32 AIRLIFT_RED = 0xFF5C5CFFu;    // rgb(255, 92, 92)
inline constexpr u32 AIRLIFT_GREEN = 0xFF6FE35Eu;  // rgb(94, 227, 111)

// A line of text beside the pointer and its colour (packed).
struct AirliftLine {
  std::string text;
  u32 colour = 0;
  friend bool operator==(const AirliftLine&, const AirliftLine&) = default;
};

// Once a frame in the airlift mode: the HUD's airlift preview and the view's
// overlay for the hovered tile (none: the pointer is off the map).
void airlift_aim(Hud& hud, view::AirliftOverlay& overlay, const sim::Match& match, std::optional<u16> local_realm,
                 std::optional<u32> hovered);

// The airlift mode's line beside the pointer, from the preview.
AirliftLine airlift_prompt(const Hud& hud, const sim::Match& match, std::optional<u16> local_realm);

// A click in the airlift mode: the `Airlift` order (the mode ends) or the refusal.
std::variant<sim::Action, std::string> airlift_click(Hud& hud, const sim::Match& match, u16 realm, u32 tile);

// The SAM part of the prompt: "no SAM rings", up to three labels, or the total cut.
std::string airlift_cuts_text(std::span<const SamCut> cuts);
// "SAM -40%".
std::string sam_cut_label(f64 cut);

// The realm's airports that carry a live Airlift path, at their tile centres.
std::vector<view::AirliftOverlay::Airport> airlift_airports_of(const sim::Match& match, u16 realm, const Hud& hud);
// Every live SAM Launcher that is built and of a level above 0, in unit order.
std::vector<const sim::Unit*> working_sam_launchers(const sim::Match& match);
std::vector<view::AirliftOverlay::CutMarker> cut_markers_of(std::span<const SamCut> cuts, const sim::Match& match);

// The flight's length in ticks (two tiles a tick, at least 1).
u32 flight_ticks(const sim::TileMap& map, u32 from, u32 to);
// The plane's tile (x, y) at the tick; before its departure the airport, after its arrival the target.
std::pair<i32, i32> flight_position(const sim::AirliftFlight& flight, const sim::TileMap& map, u32 tick);

// The drop's refusal as the HUD words it ("stronghold blocks the drop").
std::string drop_refusal_wording(std::string_view text);

}  // namespace wq::hud
