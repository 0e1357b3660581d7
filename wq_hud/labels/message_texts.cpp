#include "wq_hud/labels/message_texts.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_sim/air/air.h"
#include "wq_sim/kinds.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

// The air force's reaches and paces, in tiles and percent; the Forward
// Strip's factor.
constexpr f64 MSG_AIR_REACH_TILES = sim::BOMBER_REACH;
constexpr f64 MSG_CONTESTED_TILES = 35;
constexpr f64 MSG_COVER_PACE_PERCENT = 15;
constexpr f64 MSG_COVER_PACE_CAP_PERCENT = 150;
constexpr f64 MSG_DROP_REACH_TILES = 200;
constexpr f64 MSG_DROP_SHARE_PERCENT = 8;
constexpr f64 MSG_DROP_FLOOR_THOUSANDS = 5;
constexpr u32 MSG_HUB_DISTANCE_TILES = 30;
constexpr u32 MSG_HUB_LIMIT = 3;
constexpr u32 MSG_HUB_REINFORCE_TILES = 10;
constexpr u32 MSG_DROP_ZONE_TILES = 3;
constexpr f64 MSG_FORTIFICATION_REACH_TILES = 12;
constexpr f64 MSG_FORWARD_STRIP_FACTOR = 1.75;

u32 message_whole_seconds(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }

}  // namespace

std::string own_fort_lit_text(u32 ticks_left) {
  return fmt::format("Your fort is lit \u00b7 it blows in {} s unless you take it back", message_whole_seconds(ticks_left));
}

std::string taken_fort_lit_text(u32 ticks_left) {
  return fmt::format("The fort you took is lit \u00b7 {} s \u00b7 call off or push past", message_whole_seconds(ticks_left));
}

std::string fortification_effect_text() {
  std::string text = fmt::format("Fortification: your Post path turns Mark II; posts reach {:.0f} tiles farther.",
                                 MSG_FORTIFICATION_REACH_TILES);
  constexpr std::string_view lead = "Fortification: ";
  while (std::string_view(text).starts_with(lead)) text.erase(0, lead.size());
  return text;
}

std::string airlift_cut_text(f64 lost, f64 left) {
  return fmt::format("Airlift cut by SAMs \u00b7 {} lost, {} left", game::format_compact_number(lost),
                     game::format_compact_number(left));
}

std::string no_airport_text() {
  return fmt::format("No airport within {:.0f} tiles (the whole map with Aviation)", MSG_AIR_REACH_TILES);
}

std::string air_focus_explainer() {
  const std::string_view hint = ui::touch_layout_flag() ? "Tap AIR on their land target to turn the air focus on or off."
                                                        : "F opens the realm card; Shift+F turns its air focus on or off.";
  return fmt::format(
      "Focus air force: your wings sweep the realm you choose, fight its planes and hunt its cargo, even in peace. Other "
      "fronts get no air. Without Aviation it reaches only realms within {:.0f} tiles of one of your airports; with "
      "Aviation, any realm. An airport with enemy planes within {:.0f} tiles is contested: fighters can fight them, but "
      "cover, sweeps and cargo wait. Under positive cover, your push against the focused realm gains {:.0f}% pace per "
      "cover, up to {:.0f}% total pace. {}",
      MSG_AIR_REACH_TILES, MSG_CONTESTED_TILES, MSG_COVER_PACE_PERCENT, MSG_COVER_PACE_CAP_PERCENT, hint);
}

std::string hub_strength_sentence() { return fmt::format("The hub defends at {}.", "half a post's strength"); }

std::vector<ExplainerEntry> air_explainer_entries() {
  const std::string hub = hub_strength_sentence();
  return {
      {"Focus air force", air_focus_explainer()},
      {"Air hostility",
       "A focus lets fighters, SAMs and cargo hunters fight in peace; it does not declare war or stop trade."},
      {"Sweep", fmt::format("Focused wings wait over the focused realm's border when no front needs them: within {:.0f} "
                            "tiles of their airport, or anywhere on the map with Aviation. A Forward Strip strengthens "
                            "close air support.",
                            MSG_AIR_REACH_TILES)},
      {"Contested", fmt::format("Enemy planes within {:.0f} tiles keep an airport from sending cover, sweeps, cargo, "
                                "Airlift, Delivery or Bombers; fighters can fight them.",
                                MSG_CONTESTED_TILES)},
      {"Pace under cover", fmt::format("Positive focused cover adds {:.0f}% pace per cover, up to {:.0f}% total pace.",
                                       MSG_COVER_PACE_PERCENT, MSG_COVER_PACE_CAP_PERCENT)},
      {"Drop", fmt::format("One Airlift order: a cargo plane lands troops anywhere on enemy land within {:.0f} tiles of "
                           "the airport, up to {:.0f}% of your home troops and at least {}. More than {} tiles from your "
                           "own land the drop sets up a Supply Hub; nearer than that it lands as an attack, with no hub.",
                           MSG_DROP_REACH_TILES, MSG_DROP_SHARE_PERCENT,
                           fmt::format("{:.0f}K", MSG_DROP_FLOOR_THOUSANDS), MSG_HUB_DISTANCE_TILES)},
      {"Supply Hub",
       fmt::format("A free defence post where a drop takes its landing tile, more than {} tiles from your own land: "
                   "\"{}\".{} While it stands, the land round it cannot be cut off. It is green for its owner, red for "
                   "the realm hit and white for everyone else. It falls when its tile is taken, a bomb hits it, snow "
                   "covers it or its realm falls; it packs up when its land joins your main land. You may hold {}; a "
                   "drop within {} tiles of your hub reinforces it. It takes no path and no more levels.",
                   MSG_HUB_DISTANCE_TILES, "SUPPLY HUB", hub.empty() ? std::string() : " " + hub, MSG_HUB_LIMIT,
                   MSG_HUB_REINFORCE_TILES)},
      {"Drop zone", fmt::format("The ground a drop storms: {} tiles round its landing, enemy land only, at the usual cost "
                                "per tile. It takes no building. The ring on the map shows it; \"LANDS 0:06 \u00b7 132K\" "
                                "is the time left and the troops aboard after the SAMs' cuts.",
                                MSG_DROP_ZONE_TILES)},
  };
}

std::string bomber_incoming_text(std::string_view realm, u32 ticks) {
  return fmt::format("{}'s bomber is incoming: {}", realm, game::format_clock(ticks));
}

std::string parade_launch_text(u32 bombs, u32 seconds) {
  return fmt::format("Military Parade: {} atom bombs fly from your silo in {} s", bombs, seconds);
}

std::string parade_began_text(std::string_view realm, std::string_view suffix, u32 bombs, u32 seconds) {
  return fmt::format("{} began a Military Parade{}: {} atom bombs fly in {} s", realm, suffix, bombs, seconds);
}

std::string cable_aim_prompt(std::string_view prompt) {
  return fmt::format("Cable: {} \u00b7 {}", prompt, ui::touch_layout_flag() ? "Cancel stops" : "Esc cancels");
}

std::string post_path_shortfall_text(std::string_view label, f64 price, sim::PickKind path, f64 total) {
  return fmt::format("{} \u00b7 {} \u00b7 {} needs {}", label, game::format_compact_number(price),
                     pick_name(path), game::format_compact_number(total));
}

std::string path_fitted_text(sim::PickKind path, bool captured) {
  if (captured) return fmt::format("Captured {} is live", pick_name(path));
  return fmt::format("{} fitted", pick_name(path));
}

std::string basis_points_percent(i64 basis_points) {
  const f64 v = static_cast<f64>(basis_points) / 100.0;
  const auto near_whole = [](f64 x) { return std::abs(x - std::round(x)) < 1e-9; };
  if (near_whole(v)) return fmt::format("{:.0f}%", v);
  if (near_whole(v * 10)) return fmt::format("{:.1f}%", v);
  return fmt::format("{:.2f}%", v);
}

std::string forward_strip_factor_text() { return "x" + ui::format_trimmed_number(MSG_FORWARD_STRIP_FACTOR); }

}  // namespace wq::hud
