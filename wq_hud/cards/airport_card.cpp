#include "wq_hud/cards/airport_card.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/building_card.h"
#include "wq_hud/cards/building_queries.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/cards/structure_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/lists/timed_log.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

using sim::UnitKind;

// The air rules as the simulation plays them.
constexpr u32 AIR_REST_TICKS = 600;
constexpr u32 AIR_LOSS_WINDOW = 300;
constexpr u32 AIR_MOST_LEVELS = 10;
constexpr u32 AIR_WING_CAP = 10;
constexpr f64 AIRPORT_REACH_TILES = 150;
constexpr u32 AIR_STEP_SECONDS = 6;
constexpr u8 AIRPORT_ICON = 7;

constexpr ui::Color32 AIR_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 AIR_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 AIR_NOTE = ui::Color32::from_rgb(196, 204, 222);

constexpr std::string_view AIRPORT_TAG_LINE =
    "Sends cargo planes straight to other players' airports; both sides earn 1.2x a trade ship. Hostile SAMs shoot "
    "them. A station for trains.";


std::string_view airport_plural(usize n) { return n == 1 ? "" : "s"; }

// The realm across an attack from the airport's owner.
u16 other_side(const sim::AttackState& a, u16 owner) { return a.attacker == owner ? a.target : a.attacker; }

bool counts_as_front(const sim::AttackState& a) { return !a.finished && a.troops >= 1 && a.target != 0; }

void add_once(std::vector<u16>& list, u16 realm) {
  if (std::find(list.begin(), list.end(), realm) == list.end()) list.push_back(realm);
}

}  // namespace

AirportCardFacts airport_card_facts(const sim::Match& m, std::optional<u16> viewer, u32 slot) {
  if (slot >= m.units.size()) panic("the airport card names a unit outside the match");
  const sim::Unit& u = m.units[slot];
  AirportCardFacts f;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  f.level = s != nullptr ? s->level : 1;
  const AirportLevel level = airport_level_figures(m, slot);
  f.own = viewer && *viewer == u.owner;
  if (const auto h = m.air->airport_hangars.find(u.tile); h != m.air->airport_hangars.end()) {
    f.ready = h->second.stock;
    if (h->second.grounded != 0) {
      f.resting = true;
      const u32 ends = h->second.stamp + AIR_REST_TICKS;
      f.rest_ticks = ends > m.tick ? ends - m.tick : 0;
      f.shot_down = windowed_sum(h->second.losses, h->second.stamp, AIR_LOSS_WINDOW);
    }
  }
  const f64 reach = sim::structure_reach(m, u.tile);
  f.whole_map = reach > AIRPORT_REACH_TILES;
  f.up = sim::planes_homed_at(m, u.tile);
  f.holds = sim::airport_plane_cap(m, u.tile);
  f.to_fly = level.ten_times;
  f.reserve = f.holds > f.to_fly ? f.holds - f.to_fly : 0;
  f.more = level.level;

  std::vector<u32> supported;
  for (const sim::Unit& w : m.units) {
    if (!w.alive) continue;
    if (w.kind == UnitKind::TradePlane && w.owner == u.owner) ++f.cargo;
    const auto* wing = w.kind == UnitKind::Fighter ? w.data.get_if<sim::UnitData::Fighter>() : nullptr;
    if (wing == nullptr || wing->home != u.tile || wing->planes == 0) continue;
    if (const auto* job = std::get_if<sim::FighterJob::Support>(&wing->job.value)) supported.push_back(job->attack);
  }
  const sim::TileMap& map = *m.map;
  const f64 cx = static_cast<f64>(u.tile % map.width) + 0.5, cy = static_cast<f64>(u.tile / map.width) + 0.5;
  for (const sim::AttackState& a : m.attacks) {
    if (!counts_as_front(a) || (a.attacker != u.owner && a.target != u.owner)) continue;
    if (std::find(supported.begin(), supported.end(), a.id) != supported.end()) add_once(f.over, other_side(a, u.owner));
    if (const auto centre = sim::attack_front_centre(m, a)) {
      const f64 dx = centre->x - cx, dy = centre->y - cy;
      if (dx * dx + dy * dy <= reach * reach) add_once(f.in_reach, other_side(a, u.owner));
    }
  }
  return f;
}

std::string air_wings_note() {
  return fmt::format(
      "Wings of {} cover the fronts in reach by themselves: within {:.0f} tiles of their airport, or the whole map "
      "with Aviation. An air focus keeps them on that realm, even between fronts; other fronts get no air. One wing "
      "per level, up to {}. A wing running dry has its relief up before it turns home, so for a moment more can be up.",
      AIR_WING_CAP, AIRPORT_REACH_TILES, AIR_MOST_LEVELS);
}

std::string fighter_reach_line(bool whole_map) {
  if (whole_map) return "Fighters reach the whole map";
  return fmt::format("Fighters reach {:.0f} tiles \u00b7 whole map with Aviation", AIRPORT_REACH_TILES);
}

std::vector<ui::HeaderChip> airport_rest_chips(const AirportCardFacts& f) {
  if (!f.resting) return {};
  const std::string time = game::format_clock(f.rest_ticks);
  std::string hover = f.shot_down > 0
                          ? fmt::format("SAMs shot down {} of its planes; it flies again in {}.", f.shot_down, time)
                          : fmt::format("Grounded; it flies again in {}.", time);
  return {{fmt::format("RESTING {}", time), AIR_RED, std::move(hover)}};
}

std::vector<ui::StatRow> airport_stat_rows(const AirportCardFacts& f) {
  const u32 fighters = f.ready + f.up;
  std::vector<ui::StatRow> rows;
  rows.push_back({.value = fmt::format("{}", fighters),
                  .hover = fmt::format("{} ready in the hangar, {} in the air. It holds {}: {} to fly and {} to replace "
                                       "losses; {} more every {} (twice as fast with Aviation). {}.",
                                       f.ready, f.up, f.holds, f.to_fly, f.reserve, f.more,
                                       fmt::format("{} s", AIR_STEP_SECONDS), fighter_reach_line(f.whole_map)),
                  .label = "FIGHTERS",
                  .colour = fighters == 0 ? AIR_RED : AIR_WHITE,
                  .icon = AIRPORT_ICON});
  rows.push_back({.value = fmt::format("{}", f.up),
                  .hover = air_wings_note(),
                  .secondary = fmt::format("/{}", f.to_fly),
                  .label = "UP",
                  .colour = AIR_WHITE});
  rows.push_back({.value = fmt::format("{}", f.cargo),
                  .hover = std::string(AIRPORT_TAG_LINE),
                  .label = "CARGO",
                  .colour = AIR_WHITE});
  return rows;
}

std::string airport_fronts_line(const AirportCardFacts& f) {
  if (!f.over.empty()) return fmt::format("Over {} front{}", f.over.size(), airport_plural(f.over.size()));
  const usize n = f.in_reach.size();
  if (n == 0) return "No front in reach";
  if (f.resting) return fmt::format("Resting \u00b7 {} front{} in reach", n, airport_plural(n));
  if (f.ready > 0) return fmt::format("{} front{} in reach", n, airport_plural(n));
  return fmt::format("Hangar empty \u00b7 {} front{} in reach", n, airport_plural(n));
}

void airport_level_button(ui::Ui& ui, const sim::Match& m, u32 slot, HudActions& actions, Hud& hud, u32 unit) {
  const sim::Unit& u = m.units[slot];
  const sim::Refusal refusal = sim::upgrade_refusal(m, u.owner, u.tile);
  const f64 price = sim::upgrade_price(m, u.owner, slot);
  const u32 next = next_level(u);
  const bool adds_wing = next <= AIR_MOST_LEVELS;
  const std::string text = adds_wing ? fmt::format("\u25b2 {} \u00b7 +10 fighters \u00b7 {}", next, game::format_compact_number(price))
                                     : fmt::format("\u25b2 {} \u00b7 {}", next, game::format_compact_number(price));
  std::string hover = adds_wing ? "Add a level to this building at once; its wing's planes land in the hangar with it."
                                : "Past level 10 a level adds 2 cargo planes; fighters stay at 10 wings.";
  // As wide as its label; 28 points high on the desktop, a touch control's height on touch.
  const ui::UiMetrics metrics = ui::ui_metrics(ui.ctx()).value_or(ui::UiMetrics::desktop());
  const ui::ButtonSize size = ui::button_size::MinWidth{0, metrics.is_touch ? metrics.interact_height : 28.0f};
  if (card_order_button(ui, text, ui::ButtonKind::Plain, refusal ? std::string(*refusal) : std::move(hover), !refusal,
                        "U", size))
    actions.push_back(hud_action::Order{sim::actions::Build{UnitKind::Airport, u.tile}});
  eta_line(ui, m, u.owner, price);
  demolish_confirm(ui, hud, unit, actions);
}

void airport_card(ui::Ui& ui, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const sim::Unit& u = m.units[slot];

  // The path sheet stays open only for this airport, while Airports are in play.
  const bool in_play = building_kind_in_play(m, UnitKind::Airport);
  if (hud.heritage_sheet && (!in_play || *hud.heritage_sheet != sim::unit_id_of(m, slot))) {
    hud.heritage_sheet.reset();
    hud.armed_pick = 255;
  }
  if (in_play && hud.heritage_sheet && hud.layout_class == 2) {
    heritage_path_sheet(ui, hud, in, slot, actions);
    return;
  }

  const AirportCardFacts f = airport_card_facts(m, in.local_realm, slot);
  if (sim::airport_contested(m, u.tile)) ui::ladder_label(ui, "CONTESTED", AIR_RED);
  const std::vector<ui::HeaderChip> chips = airport_rest_chips(f);
  const ui::HeaderClicks clicks =
      ui::header_with_chips(ui, "Airport", AIRPORT_TAG_LINE, ui::HeaderLevel{f.level, std::nullopt}, chips);
  if (clicks.close) actions.push_back(hud_action::Select{std::nullopt});
  if (clicks.help) {
    hud.open_sheet = 4;
    hud.help_target = "Air";
  }

  const std::vector<ui::StatRow> rows = airport_stat_rows(f);
  ui::child_ui_scope(ui, rows);
  if (in_play) path_chooser_section(ui, hud, in, slot, f.own, actions);
  ui::ladder_label(ui, airport_fronts_line(f), AIR_NOTE);
  ui::ladder_label(ui, fighter_reach_line(f.whole_map), AIR_NOTE);

  if (f.own) {
    ui.horizontal([&](ui::Ui& row) { airport_level_button(row, m, slot, actions, hud, slot); });
  } else {
    relation_word(ui, m, in.local_realm, u.owner);
  }
}

}  // namespace wq::hud
