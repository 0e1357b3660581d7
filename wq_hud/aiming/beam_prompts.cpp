#include "wq_hud/aiming/beam_prompts.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/panels/standings.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/unit_reach.h"
#include "wq_view/orbit/strike_preview.h"

namespace wq::hud {

namespace {

// The Wanderburg's gun reaches this many tiles; its ring (the spearhead's
// hold) this many; it marches this many tiles a second.
constexpr f64 BEAM_GUN_REACH = 60.0;
constexpr u32 BEAM_RING_TILES = 30;
constexpr u32 BEAM_MARCH_TILES_A_SECOND = 5;
// A released gun burns a held aim within this clock.
constexpr u32 BEAM_RELEASE_MINUTES = 2, BEAM_RELEASE_SECONDS = 30;

constexpr std::array<u8, 4> BEAM_LINE_RED{255, 92, 92, 255};
constexpr std::array<u8, 4> BEAM_LINE_LIME{190, 255, 90, 255};
constexpr std::array<u8, 4> BEAM_LINE_GREEN{94, 227, 111, 255};
constexpr std::array<u8, 4> BEAM_LINE_ORANGE{255, 179, 71, 255};
constexpr std::array<u8, 4> BEAM_LINE_DIM{132, 142, 166, 255};


std::string_view beam_realm_name(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? std::string_view(m.players[realm].name) : std::string_view("?");
}

// Some live outsider of the match arrives as an invader rather than a neighbour.
bool beam_invaders(const sim::Match& m) {
  for (u16 r = 0; r < m.players.size(); ++r)
    if (m.players[r].outsider && m.players[r].alive && outsider_invader_kind(m, r)) return true;
  return false;
}

std::optional<u32> laser_fires_at(const sim::Match& m, u16 realm, u32 tile) {
  const std::optional<u32> laser = sim::laser_satellite_of(m, realm);
  if (!laser) return std::nullopt;
  return sim::flight_entry_of(m, *laser, sim::SatOrder{sim::SatOrder::Tile{tile}});
}

std::string lets_go(std::string_view text) { return fmt::format("{}  \u00b7  Esc lets go", text); }

}  // namespace

std::vector<std::string> flattened_structure_names(const sim::Match& m, const view::StrikePreview& preview) {
  std::vector<std::string> names;
  names.reserve(4);
  for (const view::NearStructure& near : preview.structures)
    if (std::optional<std::string> label = structure_level_label(m, near.tile, near.armed))
      names.push_back(std::move(*label));
  return names;
}

PointerLine laser_aim_prompt(const sim::Match& m, u16 realm, u32 tile) {
  std::string line;
  std::array<u8, 4> colour = BEAM_LINE_LIME;
  if (const sim::Refusal no = sim::check_hold_gun(m, realm, tile)) {
    const std::string reason = *no == "you are at peace with them"
                                   ? fmt::format("{} \u00b7 right-click their land: {}", *no, "Embargo and burn")
                                   : game::invader_wording(beam_invaders(m), *no);
    line = fmt::format("Aim the laser: {}", reason);
    colour = BEAM_LINE_RED;
  } else {
    line = fmt::format("Aim the laser here: {}'s ground", beam_realm_name(m, m.tile_owner[tile]));
    if (const std::optional<u32> fire = laser_fires_at(m, realm, tile))
      line = fmt::format("{}  \u00b7  fires in {}", line, game::format_clock(*fire > m.tick ? *fire - m.tick : 0));
    const view::StrikePreview preview = view::attack_front_preview(m, realm, tile, true);
    const std::vector<std::string> names = flattened_structure_names(m, preview);
    if (!names.empty())
      line = fmt::format("{}  \u00b7  {}", line,
                         fmt::format("this run flattens: {} \u00b7 ~{}", fmt::join(names, ", "),
                                     game::format_compact_number(preview.troop_loss)) +
                             " troops");
  }
  return {fmt::format("{}  \u00b7  Esc cancels", line), colour};
}

std::string gun_prompt(const sim::Match& m, u16 realm, u32 tile) {
  std::optional<std::string> laser;
  if (const std::optional<u32> fire = laser_fires_at(m, realm, tile))
    laser = fmt::format("Your laser flies there and fires in {}", game::format_clock(*fire > m.tick ? *fire - m.tick : 0));
  const std::optional<u32> fort = sim::fortress_of(m, realm);
  if (!fort || *fort >= m.units.size()) return laser ? *laser : std::string("No laser in orbit and no Wanderburg");
  const sim::Unit& u = m.units[*fort];
  const f64 d = sim::tile_distance(*m.map, u.tile, tile);
  const auto* hull = u.data.get_if<sim::UnitData::Fortress>();
  std::string gun;
  if (d > BEAM_GUN_REACH)
    gun = fmt::format("the Wanderburg is out of reach \u00b7 {:.0f} tiles, it reaches {:.0f}", d, BEAM_GUN_REACH);
  else if (hull != nullptr && hull->hold)
    gun = fmt::format("the Wanderburg burns it if you release its gun within {}:{:02}", BEAM_RELEASE_MINUTES,
                      BEAM_RELEASE_SECONDS);
  else
    gun = "the Wanderburg burns it when its gun is ready";
  if (laser) return fmt::format("{}; {}", *laser, gun);
  return capitalize_first(gun);
}

PointerLine wanderburg_march_prompt(const sim::Match& m, u16 realm, u32 slot, u32 tile, bool has_share, f64 share) {
  if (slot < m.units.size() && realm < m.players.size()) {
    const sim::Unit& u = m.units[slot];
    const auto* hull = u.data.get_if<sim::UnitData::Fortress>();
    const bool free = hull == nullptr || m.tick >= sim::fortress_held_until(m, slot);
    if (free && sim::spearhead_tile_ok(m, realm, slot, tile)) {
      const f64 given = has_share ? share : m.players[realm].attack_ratio;
      const sim::SpearheadCheck check = sim::spearhead_refusal(m, realm, slot, tile, given);
      if (check.refusal) return {lets_go(capitalize_first(*check.refusal)), BEAM_LINE_DIM};
      return {fmt::format("Spearhead into {} \u00b7 {}, {}  \u00b7  Esc lets go", beam_realm_name(m, m.tile_owner[tile]),
                          game::format_compact_number(given * m.players[realm].troops),
                          fmt::format("held inside its {}-tile ring and following it", BEAM_RING_TILES)),
              BEAM_LINE_GREEN};
    }
  }
  const WanderburgOrder verdict = fortress_march_check(m, realm, slot, tile);
  if (verdict.order) {
    const std::string march =
        fmt::format("March here \u00b7 {} tiles/s \u00b7 stays on its landmass", BEAM_MARCH_TILES_A_SECOND);
    return {fmt::format("{} \u00b7 at least {}  \u00b7  Esc lets go", march, game::format_clock(sim::unit_reach_to(m, slot, tile))),
            BEAM_LINE_ORANGE};
  }
  if (!verdict.applicable) return {"The sea: a click here lets it go  \u00b7  Esc lets go", BEAM_LINE_DIM};
  if (verdict.refusal == "it cannot cross the sea")
    return {"Cannot cross the sea: it stays on its landmass  \u00b7  Esc lets go", BEAM_LINE_RED};
  return {lets_go(capitalize_first(verdict.refusal)), BEAM_LINE_DIM};
}

}  // namespace wq::hud
