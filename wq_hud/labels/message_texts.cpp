#include "wq_hud/labels/message_texts.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/air/air.h"
#include "wq_sim/kinds.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::hud {

namespace {

// The air force's reach in tiles, and the Forward Strip's factor.
constexpr f64 MSG_AIR_REACH_TILES = sim::BOMBER_REACH;
constexpr f64 MSG_FORWARD_STRIP_FACTOR = 1.75;

u32 message_whole_seconds(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }

}  // namespace

std::string own_fort_lit_text(u32 ticks_left) {
  return fmt::format("Your fort is lit \u00b7 it blows in {} s unless you take it back", message_whole_seconds(ticks_left));
}

std::string taken_fort_lit_text(u32 ticks_left) {
  return fmt::format("The fort you took is lit \u00b7 {} s \u00b7 call off or push past", message_whole_seconds(ticks_left));
}

std::string airlift_cut_text(f64 lost, f64 left) {
  return fmt::format("Airlift cut by SAMs \u00b7 {} lost, {} left", game::format_compact_number(lost),
                     game::format_compact_number(left));
}

std::string no_airport_text() {
  return fmt::format("No airport within {:.0f} tiles (the whole map with Aviation)", MSG_AIR_REACH_TILES);
}

std::string hub_strength_sentence() { return fmt::format("The hub defends at {}.", "half a post's strength"); }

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
                     sim::pick_display_name(path), game::format_compact_number(total));
}

std::string path_fitted_text(sim::PickKind path, bool captured) {
  if (captured) return fmt::format("Captured {} is live", sim::pick_display_name(path));
  return fmt::format("{} fitted", sim::pick_display_name(path));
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
