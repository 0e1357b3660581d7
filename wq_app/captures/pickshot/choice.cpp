// `--research-choice`: a building kind's path choice on the Research screen,
// the seat's building of the kind selected for its card, or the seat's
// buildings of the kind blinking once its path is fixed.

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/hud_actions.h"
#include "wq_audio/sfx.h"
#include "wq_base/text.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/frame/map_tags.h"
#include "wq_hud/hud.h"
#include "wq_hud/paths/driver.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::TechId;
using sim::UnitKind;

constexpr f32 CHOICE_CARD_DISTANCE = 90.0f;
constexpr f64 BLINK_SPACING = 14.0;
constexpr f32 BLINK_MIN_DISTANCE = 60.0f;

std::optional<std::pair<UnitKind, bool>> building_named(std::string_view word) {
  struct Name {
    std::string_view word;
    UnitKind kind;
  };
  static constexpr Name NAMES[] = {
      {"city", UnitKind::City},          {"port", UnitKind::Port},           {"post", UnitKind::DefensePost},
      {"defense", UnitKind::DefensePost}, {"defence", UnitKind::DefensePost}, {"defensepost", UnitKind::DefensePost},
      {"silo", UnitKind::MissileSilo},   {"sam", UnitKind::SamLauncher},     {"factory", UnitKind::Factory},
      {"airport", UnitKind::Airport},    {"lab", UnitKind::Laboratory},      {"laboratory", UnitKind::Laboratory}};
  for (const Name& n : NAMES)
    if (n.word == word) return std::pair{n.kind, n.kind == UnitKind::Laboratory};
  return std::nullopt;
}

// A whole number from a real, saturating; negative and not-a-number give 0.
u64 saturated_whole(f64 v) {
  if (!(v > 0)) return 0;
  if (v >= 18446744073709551615.0) return std::numeric_limits<u64>::max();
  return static_cast<u64>(v);
}

// The level a unit counts with: its structure's level, 1 for a unit without one.
u32 unit_level(const sim::Unit& u) {
  const auto* s = u.data.get_if<sim::unit_data::Structure>();
  return s ? s->level : 1;
}

// The mean of the seat's tile coordinates (an empty list counts as one).
std::pair<f32, f32> land_middle(const sim::Match& m, u16 seat) {
  const std::vector<std::pair<u32, u32>> coords = realm_tile_coords(m, seat);
  f32 sx = 0, sy = 0;
  for (const auto& [x, y] : coords) sx += static_cast<f32>(x), sy += static_cast<f32>(y);
  const f32 n = static_cast<f32>(std::max<usize>(coords.size(), 1));
  return {sx / n, sy / n};
}

// The project that opens the kind's paths; none without paths in this match.
std::optional<TechId> research_for_paths(const sim::Match& m, UnitKind kind) {
  const u8 first = sim::kind_picks_in_match(m, kind)[0];
  if (first == sim::NO_BYTE) return std::nullopt;
  const u8 code = sim::pick_def_in_match(m, static_cast<sim::PickKind>(first)).research;
  if (code >= sim::TECH_COUNT) return std::nullopt;
  return static_cast<TechId>(code);
}

// The kind's path at min(pick, 2) fixed for the realm with one tick; whether the kind has paths.
bool choose_kind_path(Rig& rig, u16 seat, UnitKind kind, std::optional<u64> pick) {
  const std::array<u8, 3> paths = sim::kind_picks_in_match(rig.session.match, kind);
  if (paths[0] == sim::NO_BYTE) return false;
  const u8 path = paths[std::min<u64>(pick.value_or(0), 2)];
  order_and_tick(rig, seat, sim::Action::ChooseUpgrade{static_cast<sim::PickKind>(path)});
  return true;
}

// The choice stage over the Research screen, with the staged card, hold and clock.
void put_up_stage(const ResearchChoiceAsk& ask, Rig& rig, u16 seat) {
  hud::Hud& hud = rig.hud;
  const std::string_view name = sim::unit_kind_display_name(ask.building);
  if (ask.scout) choose_kind_path(rig, seat, ask.building, ask.pick);
  // The Research screen opened afresh: no project is marked as newly done.
  hud.research.fresh = 0;
  hud.open_sheet = 2;
  const u8 kind = static_cast<u8>(ask.building);
  const bool open = path_pick_allowed(hud.path_chooser, rig.session.match, seat, kind) &&
                    sim::kind_picks_in_match(rig.session.match, ask.building)[0] != sim::NO_BYTE;
  if (!open) {
    rig.line(fmt::format("--research-choice {}: the stage is {}", name, "not open (nothing to choose)"));
    return;
  }
  hud::ChoiceOverlay stage = hud::paths::new_choice_overlay(rig.session.match, seat, kind);
  const bool read_only = stage.locked;
  if (!read_only) {
    if (ask.pick && *ask.pick < 3)
      stage.selected = static_cast<u8>(*ask.pick);
    else if (ask.stamp)
      stage.selected = u8{0};
    if (ask.hold) {
      stage.hold.fixed = true;
      stage.hold.fixed_value = static_cast<f32>(std::clamp(*ask.hold, 0.0, 1.0));
    }
  }
  // The overlay's clock held at the deal, and a stamped card sent that long ago.
  const bool stamped = ask.stamp.has_value() && !read_only;
  stage.staged = hud::ChoiceStagedMoment{stamped, stamped ? *ask.stamp : 0.0, ask.deal, ask.pick, ask.hold};
  hud.path_choice = std::move(stage);
  rig.line(fmt::format("--research-choice {}: the stage is {}", name, "open"));
}

std::optional<SceneFocus> show_card(const ResearchChoiceAsk& ask, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const std::string_view name = sim::unit_kind_display_name(ask.building);
  std::optional<u32> slot = highest_structure(m, 0, seat, ask.building);
  if (!slot) {
    const auto [mx, my] = land_middle(m, seat);
    if (const std::optional<Placement> p = build_near_point(rig, seat, ask.building, mx, my)) slot = p->unit;
  }
  if (!slot) {
    rig.line(fmt::format("--research-choice {}: the seat has none and no room for one", name));
    return std::nullopt;
  }
  rig.hud.open_sheet = 0;
  // With the tip the build bar holds the kind's tooltip open, as if hovered.
  rig.hud.forced_tooltip_kind = ask.tip ? static_cast<u8>(ask.building) : u8{255};
  rig.selection = *slot;
  const u32 tile = m.units[*slot].tile;
  rig.line(fmt::format("--research-choice {}: the seat's on tile {} selected: {}", name, tile,
                       hud::structure_blurb(ask.building, m, seat)));
  return staged_at(m.map->width, tile, CHOICE_CARD_DISTANCE).focus;
}

// The seat's free buildable tile at least 14 tiles from every placed one,
// nearest the first, the lower tile of equals.
std::optional<u32> spaced_site(const sim::Match& m, u16 seat, UnitKind kind, std::span<const u32> placed) {
  const auto [fx, fy] = audio::tile_centre(m.map->width, placed.front());
  std::optional<u32> best;
  f32 best_key = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != seat || slot_on_tile(m, t) || sim::build_refusal(m, seat, kind, t)) continue;
    if (!std::ranges::all_of(placed, [&](u32 p) { return sim::tile_distance(*m.map, t, p) >= BLINK_SPACING; })) continue;
    const f32 key = nearest_key(m.map->width, t, fx, fy);
    if (!best || key < best_key) best = t, best_key = key;
  }
  return best;
}

std::optional<SceneFocus> blink_buildings(const ResearchChoiceAsk& ask, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const std::string_view name = sim::unit_kind_display_name(ask.building);
  const auto [mx, my] = land_middle(m, seat);
  const std::optional<Placement> first = build_near_point(rig, seat, ask.building, mx, my);
  if (!first) return std::nullopt;
  std::vector<u32> placed{first->tile};
  for (u32 k = 0; k < 2; ++k) {
    const std::optional<u32> site = spaced_site(m, seat, ask.building, placed);
    if (!site) break;
    m.settings.instant_build = true;
    order_and_tick(rig, seat, sim::Action::Build{ask.building, *site});
    m.settings.instant_build = false;
    placed.push_back(*site);
  }
  // One building of another realm, which does not blink.
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || r.id == seat || !r.seated || !r.alive) continue;
    const u32 w = m.map->width;
    if (const std::optional<Placement> other = build_near_point(
            rig, r.id, ask.building, static_cast<f32>(first->tile % w), static_cast<f32>(first->tile / w)))
      rig.line(fmt::format("--research-choice: another realm's {} on tile {}, not to blink", name, other->tile));
    break;
  }
  if (!choose_kind_path(rig, seat, ask.building, ask.pick)) return std::nullopt;
  rig.hud.open_sheet = 0;
  rig.blink = std::pair{seat, ask.building};
  f32 x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  for (usize i = 0; i < placed.size(); ++i) {
    const auto [x, z] = audio::tile_centre(m.map->width, placed[i]);
    if (i == 0 || x < x0) x0 = x;
    if (i == 0 || x > x1) x1 = x;
    if (i == 0 || z < z0) z0 = z;
    if (i == 0 || z > z1) z1 = z;
  }
  rig.line(fmt::format("--research-choice {}: {} of the seat's on the map told to blink", name, placed.size()));
  return SceneFocus{(x0 + x1) / 2, (z0 + z1) / 2, std::max(1.6f * std::max(x1 - x0, z1 - z0), BLINK_MIN_DISTANCE)};
}

}  // namespace

Result<ResearchChoiceAsk> parse_research_choice(std::string_view text) {
  ResearchChoiceAsk ask;
  const std::string word = ascii_lower(text.substr(0, text.find(':')));
  const auto building = building_named(word);
  if (!building)
    return fail(fmt::format(
        "--research-choice: no building {}; try city, factory, port, airport, post, sam, silo or lab", word));
  ask.building = building->first;
  ask.laboratory = building->second;
  for (const auto& [key, value] : option_items(text)) {
    bool* const flag = key == "jet"       ? &ask.jet
                       : key == "tip"     ? &ask.tip
                       : key == "late"    ? &ask.late
                       : key == "card"    ? &ask.card
                       : key == "scout"   ? &ask.scout
                       : key == "blink"   ? &ask.blink
                       : key == "heritage" ? &ask.heritage
                                          : nullptr;
    if (flag) {
      *flag = true;
      if (key == "tip") ask.card = true;
      continue;
    }
    if (key != "pick" && key != "hold" && key != "deal" && key != "stamp")
      return fail(fmt::format("--research-choice: no option {}", key));
    if (!value) return fail(fmt::format("--research-choice: {} needs a number, as {}=0.5", key, key));
    const Result<f64> v = read_f64(*value);
    if (!v) return fail(fmt::format("--research-choice: {}: {}", key, v.error().message()));
    if (key == "pick") ask.pick = saturated_whole(*v);
    if (key == "hold") ask.hold = *v;
    if (key == "deal") ask.deal = *v;
    if (key == "stamp") ask.stamp = *v;
  }
  return ask;
}

std::optional<u32> highest_structure(const sim::Match& m, u32 start, u16 realm, UnitKind kind) {
  std::optional<u32> best;
  u32 best_level = 0;
  for (u32 i = start; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.owner != realm || u.kind != kind) continue;
    const u32 level = unit_level(u);
    if (level == 0) continue;
    if (!best || level > best_level ||
        (level == best_level && sim::unit_id_of(m, i) > sim::unit_id_of(m, *best)))
      best = i, best_level = level;
  }
  return best;
}

std::vector<std::pair<u32, u32>> realm_tile_coords(const sim::Match& m, u16 realm) {
  std::vector<std::pair<u32, u32>> coords;
  const u32 width = m.map->width;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == realm) coords.emplace_back(t % width, t / width);
  return coords;
}

void learn_seat_heritage(Rig& rig, u16 seat) {
  const sim::Match& m = rig.session.match;
  const sim::HeritageProject* h = sim::culture_heritage(sim::realm_culture(m, seat));
  if (!h) {
    rig.line("the seat's Heritage: the seat has no culture (--cultures on --culture NAME)");
    return;
  }
  const TechId opener = h->opens_after;
  grant_research(rig, seat, std::span(&opener, 1));
  ensure_own_project(rig, seat);
  constexpr TechId HERITAGE = TechId::Heritage;
  grant_research(rig, seat, std::span(&HERITAGE, 1));
  const bool known = seat < m.realm_rules.size() && (m.realm_rules[seat].research & (1u << 14)) != 0;
  rig.line(fmt::format("the seat's Heritage, {}: {}", h->name, known ? "known" : "not known"));
}

std::optional<SceneFocus> stage_research_choice(std::string_view text, Rig& rig, std::optional<u16>& local_realm) {
  const Result<ResearchChoiceAsk> parsed = parse_research_choice(text);
  if (!parsed) {
    rig.line(parsed.error().message());
    return std::nullopt;
  }
  const ResearchChoiceAsk& ask = *parsed;
  sim::Match& m = rig.session.match;
  const std::optional<u16> seat = choose_scene_seat(m, local_realm);
  if (!seat) {
    rig.line("--research-choice: no realm to seat");
    return std::nullopt;
  }
  local_realm = *seat;
  std::vector<TechId> teach;
  if (const std::optional<TechId> opens = research_for_paths(m, ask.building)) teach.push_back(*opens);
  if (ask.laboratory) teach.push_back(TechId::Engineering);
  if (ask.jet) teach.insert(teach.end(), {TechId::Aviation, TechId::JetAge});
  if (ask.late) {
    teach.clear();
    for (u8 t = 0; t < sim::TECH_COUNT; ++t) teach.push_back(static_cast<TechId>(t));
  }
  m.settings.no_bot_picks = true;
  top_up_gold(m, *seat);
  grant_research(rig, *seat, teach);
  if (ask.laboratory) ensure_own_project(rig, *seat);
  if (ask.heritage) learn_seat_heritage(rig, *seat);
  if (ask.blink) return blink_buildings(ask, rig, *seat);
  if (ask.card) return show_card(ask, rig, *seat);
  put_up_stage(ask, rig, *seat);
  return std::nullopt;
}

void stage_research_scenes(CaptureWorld& w, const Options& o) {
  if (!o.research_choice && !o.research_state) return;
  Rig rig = staging_rig(w);
  std::optional<u16>& local = w.session->local_realm;
  std::optional<SceneFocus> focus;
  if (o.research_choice) focus = stage_research_choice(*o.research_choice, rig, local);
  if (o.research_state) stage_research_state(*o.research_state, rig, local);
  if (rig.fault) w.staging_fault = rig.fault;
  if (local) {
    w.seat = local;
    w.hud_player = local;
    w.view().viewer = local;
  }
  if (rig.selection) {
    w.selected_unit = *rig.selection;
    w.session->controls.selected_unit = *rig.selection;
  }
  if (rig.blink) hud::push_building_blink(w.session->building_blinks, rig.blink->first, static_cast<u8>(rig.blink->second), 0.0f);
  if (focus && !o.focus) move_capture_camera(w, focus->x, focus->z, focus->distance);
}

}  // namespace wq::app
