#include "wq_app/window/map_orders.h"

#include "wq_app/window/online_match.h"

#include "wq_app/frame_helpers/frame_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_app/window/hud_marks.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/world.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/cards/realm_card_lines.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/clicks/wanderburg_click.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/marks/sam_threat.h"
#include "wq_hud/orders/tool_click.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/prompts/target_preview.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/leader.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_view/flagmap.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/picking/target.h"

namespace wq::app {
namespace {

namespace act = sim::actions;

constexpr f64 FRONT_REACH = 40.0;
constexpr f32 WARSHIP_ICON_REACH = 12.0f;  // points
constexpr f32 UNIT_MARK_REACH = 12.0f;     // points
constexpr f64 LEADER_REACH = 2.5;
constexpr f64 BUNKER_REACH = 1.5;  // from the Bunker: a click this near sends the Leader in
constexpr f64 BUNKER_CITY_REACH = 2.5;
constexpr usize HOVER_FRONT_TILES = 900;

f64 distance_to_front(const sim::TileMap& map, u32 tile, std::pair<f32, f32> front) {
  const f64 dx = static_cast<f64>(front.first) - 0.5 - static_cast<f64>(tile % map.width);
  const f64 dz = static_cast<f64>(front.second) - 0.5 - static_cast<f64>(tile / map.width);
  return std::sqrt(dx * dx + dz * dz);
}

bool running_push_of(const sim::AttackState& a, u16 realm) {
  return a.attacker == realm && !a.finished && !a.retreating;
}

// The realm may act on the map: seated, in the game and not surrendered.
bool realm_acts(const sim::Match& m, std::optional<u16> realm) {
  if (!realm || *realm >= m.players.size()) return false;
  const sim::Realm& r = m.players[*realm];
  return (r.seated || r.alive) && !r.surrendered_at;
}

// A tile beside one of the realm's.
bool touches_realm(const sim::Match& m, u32 tile, u16 realm) { return sim::tile_touches_realm(m, realm, tile); }

std::optional<u32> leader_of(const sim::Match& m, u16 realm) {
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Leader) return static_cast<u32>(slot);
  }
  return std::nullopt;
}

// The own warship on the tile itself.
std::optional<u32> own_warship_on(const sim::Match& m, u16 realm, u32 tile) {
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Warship && u.tile == tile)
      return sim::unit_id_of(m, static_cast<u32>(slot));
  }
  return std::nullopt;
}

// The warship alone, or with Shift added to the fleet.
void select_warship(MatchSession& s, u32 id, bool add) {
  const sim::UnitSlot at = sim::unit_slot_index(s.match, id);
  if (!at.found) return;
  const u32 slots[] = {at.slot};
  select_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm, slots,
               add ? FleetMode::Add : FleetMode::Replace);
}

void highlight(WindowState& w, std::optional<u16> realm) {
  MatchSession& s = *w.session;
  view::set_flag_highlight(s.view, s.match, realm.has_value(), realm.value_or(0));
}

// The Wanderburg drawn under the pointer, the local realm's own first: its id.
std::optional<u32> wanderburg_under_pointer(const WindowState& w, ui::Pos2 at) {
  const MatchSession& s = *w.session;
  const f32 scale = std::max(w.gui->pixels_per_point(), 0.1f);
  return fortress_under_pointer(s.match, s.view, w.camera, w.surface_config.width, w.surface_config.height,
                                s.local_realm, at.x * scale, at.y * scale);
}

// The front labels on screen, in pixels.
std::vector<view::AttackLabel> pixel_front_labels(const WindowState& w) {
  const f32 k = std::max(w.gui->pixels_per_point(), 0.1f);
  std::vector<view::AttackLabel> labels;
  for (const hud::FrontLabel& l : w.session->screen.front_labels)
    labels.push_back({l.x * k, l.y * k, l.attacker, l.target});
  return labels;
}

// The own warship icon nearest the pointer within 12 points (the lower id of
// equals).
std::optional<u32> warship_icon_at(const WindowState& w, ui::Pos2 at) {
  const MatchSession& s = *w.session;
  if (!s.local_realm) return std::nullopt;
  const f32 scale = std::max(w.gui->pixels_per_point(), 0.1f);
  const f32 px = at.x * scale, py = at.y * scale, reach = WARSHIP_ICON_REACH * scale;
  std::optional<std::pair<f32, u32>> best;
  for (usize slot = 0; slot < s.match.units.size(); ++slot) {
    const sim::Unit& u = s.match.units[slot];
    if (!u.alive || u.owner != *s.local_realm || u.kind != sim::UnitKind::Warship) continue;
    const u32 id = sim::unit_id_of(s.match, static_cast<u32>(slot));
    const auto p = unit_screen_point(s.view, s.match, w.camera, w.surface_config.width, w.surface_config.height, u, id);
    if (!p) continue;
    const f32 d = std::hypot(p->x - px, p->y - py);
    if (d <= reach && (!best || d < best->first || (d == best->first && id < best->second))) best = {d, id};
  }
  if (!best) return std::nullopt;
  return best->second;
}

void queue_all(WindowState& w, std::span<const sim::Action> orders) {
  for (const sim::Action& a : orders) queue_order(w, a);
}

void place(WindowState& w, const sim::Action& order) {
  const InputState& in = w.input;
  queue_all(w, placed_orders(order, in.control_held, in.alt_held, attack_share(w)));
}

// The propaganda aim's click: the realm whose ground it is gets the jam.
void jam_click(WindowState& w, u32 tile) {
  const MatchSession& s = *w.session;
  const u16 owner = s.match.tile_owner[tile];
  if (owner == 0) {
    show_notice(w, "Propaganda: choose a realm's ground, not the sea or open land");
    return;
  }
  const auto jam = sim::free_propaganda_craft(s.match, *s.local_realm, owner);
  if (!jam) {
    show_notice(w, fmt::format("Propaganda: {}", jam.error()));
    return;
  }
  hud::push_feed_message(w.hud, fmt::format("Propaganda satellite aimed at {}", s.match.players[owner].name),
                         {0x5e, 0xe3, 0x6f}, 2, w.frame.seconds);
  place(w, *jam);
}

// The played card's burst at the target point, flying from the source point
// (none: from its slot in the hand).
void start_item_burst(WindowState& w, u16 realm, ui::Pos2 target, std::optional<ui::Pos2> source) {
  const sim::Match& m = w.session->match;
  const sim::CultureCard* card = sim::culture_by_id(m.players[realm].culture);
  if (card == nullptr) return;
  hud::start_view_tween(w.hud.hand, source, target, w.frame.seconds, static_cast<u8>(card->item),
                        static_cast<u8>(m.players[realm].culture));
}

// The realm's attack that a culture item played at the pointer and the tile
// means: the attack whose front label lies under the pointer (on it, then near
// it), else the one whose front lies nearest the tile.
std::optional<u32> item_target_at(const WindowState& w, u16 realm, ui::Pos2 at, u32 tile) {
  const MatchSession& s = *w.session;
  const f32 k = std::max(w.gui->pixels_per_point(), 0.1f);
  const std::vector<view::AttackLabel> labels = pixel_front_labels(w);
  return culture_item_target(s.match, labels, realm, {at.x * k, at.y * k},
                             own_attack_near(s.match, s.view.attack_fronts, realm, tile));
}

// The armed tool's action at the point and its tile; whether the tool stays
// armed after it.
bool tool_click(WindowState& w, u32 tile, ui::Pos2 at) {
  MatchSession& s = *w.session;
  PlayControls& c = s.controls;
  const u16 realm = *s.local_realm;
  // In the touch layout a tool stays armed only while its Lock holds it.
  const bool locked = w.layout.touch_layouts && w.hud.tool_locked;
  switch (c.tool.kind) {
    case TOOL_BUILD:
    case TOOL_WARSHIP: {
      const bool warship = c.tool.kind == TOOL_WARSHIP;
      const u8 mode = static_cast<u8>(warship ? hud::AimMode::BuyWarship : hud::AimMode::Build);
      const hud::ToolClick click = hud::tool_click_order(s.match, realm, mode, c.tool.argument, tile);
      if (const auto* refusal = std::get_if<std::string>(&click.result)) {
        show_notice(w, warship ? fmt::format("Warship: {}", *refusal) : *refusal);
        return true;
      }
      if (const auto* order = std::get_if<sim::Action>(&click.result)) place(w, *order);
      return w.input.shift_held || locked;
    }
    case TOOL_BOMB: {
      const u8 bomb = c.tool.argument;
      const u16 owner = s.match.tile_owner[tile];
      // The strike's verdict: it would break an alliance of the realm's.
      const bool breaks_alliance = owner != 0 && owner != realm && sim::realms_allied(s.match, realm, owner);
      const f64 now = w.frame.seconds;
      if (breaks_alliance && !view::repeat_click(s.match, c.bomb_aim, bomb, tile, now)) {
        // The click only stores the aim; the next N and a click near it launch.
        c.bomb_aim = view::BombAim{tile, bomb, now};
        return false;
      }
      c.bomb_aim.reset();
      place(w, act::Nuke{static_cast<sim::NukeKind>(bomb), tile});
      return false;
    }
    case TOOL_LASERS: place(w, act::AimLaser{tile}); return false;
    case TOOL_JAM: jam_click(w, tile); return false;
    case TOOL_WANDERBURG_AIM:
      if (const std::optional<u32> fortress = sim::fortress_of(s.match, realm))
        place(w, act::AimFortress{*fortress, tile});
      return false;
    case TOOL_LANDING_BOAT: {
      place(w, act::Boat{tile});
      // This boat with those at sea fills the realm's limit: the tool is let go.
      const bool full = sim::count_realm_transports(s.match, realm) + 1 >= sim::landing_boat_limit(s.match, realm);
      return !full && (!w.layout.touch_layouts || w.hud.tool_locked);
    }
    case TOOL_BUNKER: {
      std::optional<std::pair<f64, u32>> best;
      for (const sim::Unit& u : s.match.units) {
        if (!sim::city_takes_bunker(u, realm)) continue;
        const f64 d = sim::tile_distance(*s.match.map, u.tile, tile);
        if (d <= BUNKER_CITY_REACH && (!best || d < best->first || (d == best->first && u.tile < best->second)))
          best = {d, u.tile};
      }
      if (best)
        place(w, act::MoveBunker{best->second});
      else
        show_notice(w, "Bunker: click one of your Cities");
      return false;
    }
    case TOOL_AIRLIFT: {
      auto click = hud::airlift_click(w.hud, s.match, realm, tile);
      if (const auto* order = std::get_if<sim::Action>(&click)) {
        queue_order(w, *order);
        return false;
      }
      show_notice(w, fmt::format("Airlift: {}", hud::drop_refusal_wording(std::get<std::string>(click))));
      return true;
    }
    case TOOL_CABLE: {
      hud::CableClick click = hud::cable_partner_order(w.hud, s.match, realm, tile);
      if (auto* refusal = std::get_if<std::string>(&click)) {
        show_notice(w, *refusal);
        return w.hud.aim_mode == static_cast<u8>(hud::AimMode::Cable);
      }
      place(w, std::get<sim::Action>(click));
      return false;
    }
    case TOOL_CULTURE_ITEM: {
      const std::optional<u32> attack = item_target_at(w, realm, at, tile);
      const std::optional<hud::HudAction> order =
          hud::use_culture_item(w.hud, s.match, realm, tile, attack, false, w.frame.seconds);
      if (order)
        if (const auto* o = std::get_if<hud::hud_action::Order>(&*order)) {
          const bool item = std::holds_alternative<act::UseItem>(o->action.value);
          queue_order(w, o->action);
          // The card flies out of the hand to the clicked point.
          if (item) start_item_burst(w, realm, at, std::nullopt);
        }
      return w.hud.aim_mode == static_cast<u8>(hud::AimMode::CultureItem);
    }
    default:
      // Every armed tool has its rules above; no other tool byte is armed.
      return false;
  }
}

// The click without an armed tool.
void plain_click(WindowState& w, u32 tile, std::optional<u32> unit_slot) {
  MatchSession& s = *w.session;
  PlayControls& c = s.controls;
  const sim::Match& m = s.match;
  const u16 realm = *s.local_realm;
  const u16 owner = m.tile_owner[tile];
  const bool land = m.map->is_land(tile);
  if (w.input.shift_held) {
    if (land && owner != realm) place(w, act::Boat{tile});
    return;
  }
  if (unit_slot) {
    c.selected_unit = unit_slot;
    return;
  }
  const std::optional<u32> leader = leader_of(m, realm);
  if (leader && c.selected_unit == leader) {
    const sim::Unit& l = m.units[*leader];
    const f64 d = sim::tile_distance(*m.map, l.tile, tile);
    if (d > LEADER_REACH) {
      // A click by the Bunker sends him into it; one elsewhere on the realm's land walks him there.
      const std::optional<u32> bunker = sim::leader_bunker_of(m, realm);
      if (bunker && sim::tile_distance(*m.map, *bunker, tile) <= BUNKER_REACH) {
        place(w, act::LeaderBunker{true});
        c.selected_unit.reset();
      } else if (owner == realm) {
        place(w, act::MoveLeader{tile});
        c.selected_unit.reset();
      } else {
        const auto* data = std::get_if<sim::UnitData::Leader>(&l.data.value);
        show_notice(w, fmt::format("{}: he walks only on your own land",
                                   data && data->sister ? "THE SISTER" : "SUPREME LEADER"));
      }
      return;
    }
  }
  if (leader && sim::tile_distance(*m.map, m.units[*leader].tile, tile) <= LEADER_REACH) {
    c.selected_unit = leader;
    return;
  }
  if (const auto fortress = selected_wanderburg(w); fortress && land) {
    // Its spearhead on enemy land inside its ring, else its march; the
    // selection stays with it.
    std::optional<u32> picked = fortress;
    const hud::WanderburgClick click = hud::wanderburg_click_order(m, realm, picked, tile);
    if (const auto* order = std::get_if<sim::Action>(&click))
      place(w, *order);
    else if (const auto* refusal = std::get_if<std::string>(&click))
      show_notice(w, fmt::format("Wanderburg: {}", *refusal));
    return;
  }
  if (const auto ship = own_warship_on(m, realm, tile)) {
    select_warship(s, *ship, false);
    return;
  }
  // The selected warship and the sea: the touch layout sends the ships there
  // (the fleet, else the one selected), as the hint over them says.
  if (c.selected_unit && own_warship_slot(m, s.local_realm, *c.selected_unit) && !land) {
    if (w.layout.touch_layouts) {
      order_selected_warships(w, tile);
      return;
    }
    select_fleet(s.fleet, c.selected_unit, m, s.local_realm, {}, FleetMode::Replace);
    return;
  }
  if (land && owner != realm) {
    if (owner != 0 && sim::realms_are_friends(m, realm, owner)) {
      highlight(w, owner);
      return;
    }
    // The simulation's own border rule decides, free land included: a realm
    // that borders open land may claim any of it from its border.
    if (touches_realm(m, tile, realm) || sim::shares_border(m, realm, owner))
      place(w, act::Attack{tile});
    else
      place(w, act::Boat{tile});
    return;
  }
  select_fleet(s.fleet, c.selected_unit, m, s.local_realm, {}, FleetMode::Replace);
  highlight(w, std::nullopt);
}

}  // namespace

std::optional<u32> unit_under_pointer(const WindowState& w, ui::Pos2 at) {
  const MatchSession& s = *w.session;
  const f32 scale = std::max(w.gui->pixels_per_point(), 0.1f);
  return unit_at_screen_point(s.view, s.match, w.camera, w.surface_config.width, w.surface_config.height,
                              at.x * scale, at.y * scale, UNIT_MARK_REACH * scale);
}

std::optional<u32> tile_at_ground(const sim::TileMap& map, std::span<const sim::TileChange> risen, f32 x, f32 z) {
  auto floor_i64 = [](f32 v) -> i64 {
    if (std::isnan(v)) return 0;
    const f64 f = std::floor(static_cast<f64>(v));
    if (f <= static_cast<f64>(std::numeric_limits<i64>::min())) return std::numeric_limits<i64>::min();
    if (f >= static_cast<f64>(std::numeric_limits<i64>::max())) return std::numeric_limits<i64>::max();
    return static_cast<i64>(f);
  };
  const i64 tx = floor_i64(x), tz = floor_i64(z);
  if (tx < 0 || tz < 0 || tx >= i64{map.width} || tz >= i64{map.height}) return std::nullopt;
  return sim::nearest_water_tile(map, risen, static_cast<u32>(tx + i64{map.width} * tz));
}

std::optional<u32> tile_under_point(const WindowState& w, ui::Pos2 at) {
  if (!w.session) return std::nullopt;
  const MatchSession& s = *w.session;
  const auto g = ground_under_pointer(s.view, w.camera, w.surface_config.width, w.surface_config.height,
                                      std::max(w.gui->pixels_per_point(), 0.1f), at.x, at.y);
  if (!g) return std::nullopt;
  return tile_at_ground(*s.match.map, s.match.risen_tiles, g->x, g->z);
}

void show_notice(WindowState& w, std::string text) { hud::set_refusal_caption(w.hud, text, w.frame.seconds); }

bool online_match_paused(const WindowState& w) { return w.hud.online_status && w.hud.online_status->match_held; }

std::optional<std::string_view> pause_or_start_text(const WindowState& w) {
  if (!w.session) return std::nullopt;
  if (w.paused) return PAUSED_NOTICE;
  if (view::match_waiting(w.session->match)) return WAIT_NOTICE;
  return std::nullopt;
}

bool pause_or_start_hint(WindowState& w) {
  if (!w.session) return false;
  // Only the session's pause stops these: offline the paused game still takes them.
  const std::optional<std::string_view> text = online_match_paused(w)                    ? PAUSED_NOTICE
                                               : view::match_waiting(w.session->match) ? WAIT_NOTICE
                                                                                        : std::optional<std::string_view>{};
  if (text) hud::show_hud_hint(w.hud, std::string(*text), w.frame.seconds);
  return text.has_value();
}

bool send_refusal_check(WindowState& w) {
  const std::optional<std::string_view> text = pause_or_start_text(w);
  if (text) show_notice(w, std::string(*text));
  return text.has_value();
}

std::optional<std::string_view> start_refusal_at(const sim::Match& match, u16 realm, u32 tile) {
  if (realm >= match.players.size() || match.players[realm].kind != sim::RealmKind::Player) return std::nullopt;
  // Only a match with start zones answers, and only while its starts are open.
  const std::optional<sim::Starts>& starts = match.settings.starts;
  if (!match.spawn_phase || !starts || starts->zones.empty()) return std::nullopt;
  return sim::start_refusal(match, realm, tile);
}

bool queue_order(WindowState& w, sim::Action action) {
  if (!w.session || !w.session->local_realm) return false;
  MatchSession& s = *w.session;
  // A Defense Post goes up with the remembered post path: its order follows
  // the post's at once (Ctrl on the desktop places a plain post).
  const bool ctrl = !w.layout.touch_layouts && w.input.control_held;
  const std::optional<sim::Action> post_path = hud::paths::post_path_order(w.hud, s.match, *s.local_realm, action, ctrl);
  s.pending.push_back(sim::Intent{*s.local_realm, std::move(action)});
  if (post_path) s.pending.push_back(sim::Intent{*s.local_realm, *post_path});
  return true;
}

bool pointer_over_map(const WindowState& w) {
  return w.input.pointer_pos && (w.layout.touch_layouts || !w.input.gui_has_pointer);
}

std::optional<f64> modifier_share(bool ctrl, bool alt) {
  if (ctrl) return 1.0;
  if (alt) return 0.01;
  return std::nullopt;
}

std::vector<sim::Action> placed_orders(const sim::Action& order, bool ctrl, bool alt, f32 share) {
  const bool pushes = std::holds_alternative<act::Attack>(order.value) ||
                      std::holds_alternative<act::Boat>(order.value) ||
                      std::holds_alternative<act::Spearhead>(order.value);
  const std::optional<f64> given = modifier_share(ctrl, alt);
  if (!pushes || !given) return {order};
  return {act::SetAttackRatio{*given}, order, act::SetAttackRatio{static_cast<f64>(share)}};
}

std::optional<u32> own_attack_near(const sim::Match& match, const FrontMarks& fronts, u16 realm, u32 tile) {
  const auto attack_of = [&](u32 id) {
    const auto a = std::find_if(match.attacks.begin(), match.attacks.end(),
                                [&](const sim::AttackState& s) { return s.id == id; });
    return a != match.attacks.end() ? &*a : nullptr;
  };
  // The nearest mark of the realm's attacks within reach (the first of equals)...
  std::optional<std::pair<f64, const sim::AttackState*>> best;
  for (const auto& [id, centre] : fronts) {
    const sim::AttackState* a = attack_of(id);
    if (a == nullptr || a->attacker != realm) continue;
    const f64 d = distance_to_front(*match.map, tile, centre);
    if (d <= FRONT_REACH && (!best || d < best->first)) best = {d, a};
  }
  // ...provided its push still runs: a push pulling back near the tile hides a farther one.
  if (!best || !running_push_of(*best->second, realm)) return std::nullopt;
  return best->second->id;
}

std::vector<sim::Action> call_off_orders(const sim::Match& match, const FrontMarks& fronts, u16 realm,
                                         std::optional<u32> tile, bool shift) {
  std::vector<sim::Action> out;
  if (shift) {
    for (const sim::AttackState& a : match.attacks)
      if (a.attacker == realm) out.push_back(act::Retreat{a.id});
    return out;
  }
  std::optional<u32> id = tile ? own_attack_near(match, fronts, realm, *tile) : std::nullopt;
  if (!id) {
    const sim::AttackState* newest = nullptr;
    for (const sim::AttackState& a : match.attacks) {
      if (!running_push_of(a, realm)) continue;
      if (!newest || a.started_at > newest->started_at || (a.started_at == newest->started_at && a.id > newest->id))
        newest = &a;
    }
    if (newest) id = newest->id;
  }
  if (id) out.push_back(act::Retreat{*id});
  return out;
}

const sim::AttackState* attack_to_answer(const sim::Match& match, const FrontMarks& fronts, u16 realm,
                                         std::optional<u32> tile) {
  const sim::AttackState* nearest = nullptr;
  const sim::AttackState* largest = nullptr;
  f64 nearest_d = 0;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished || a.target != realm || a.troops < 1.0) continue;
    if (!largest || a.troops > largest->troops) largest = &a;
    const auto front = fronts.find(a.id);
    if (!tile || front == fronts.end()) continue;
    const f64 d = distance_to_front(*match.map, *tile, front->second);
    if (d <= FRONT_REACH && (!nearest || d < nearest_d)) {
      nearest = &a;
      nearest_d = d;
    }
  }
  return nearest ? nearest : largest;
}

std::optional<std::vector<sim::Action>> expand_orders(const sim::Match& match, u16 own, u16 other, f64 amount,
                                                      f32 share) {
  return hud::counter_attack_orders(match, own, other, amount, static_cast<f64>(share));
}

void call_off_push(WindowState& w) {
  if (send_refusal_check(w)) return;
  if (!w.session || !w.session->local_realm) return;
  const MatchSession& s = *w.session;
  const std::optional<u32> tile = w.input.pointer_pos ? tile_under_point(w, *w.input.pointer_pos) : std::nullopt;
  queue_all(w, call_off_orders(s.match, s.view.attack_fronts, *s.local_realm, tile, w.input.shift_held));
}

void retaliate_nearest(WindowState& w) {
  if (send_refusal_check(w)) return;
  if (!w.session || !w.session->local_realm) return;
  const MatchSession& s = *w.session;
  const std::optional<u32> tile = w.input.pointer_pos ? tile_under_point(w, *w.input.pointer_pos) : std::nullopt;
  const sim::AttackState* a = attack_to_answer(s.match, s.view.attack_fronts, *s.local_realm, tile);
  if (!a) return;
  if (auto orders = expand_orders(s.match, *s.local_realm, a->attacker, a->troops, attack_share(w)))
    queue_all(w, *orders);
}

f32 attack_share(const WindowState& w) {
  if (!w.session) return 0.2f;
  const MatchSession& s = *w.session;
  if (s.controls.attack_share) return *s.controls.attack_share;
  if (s.local_realm && *s.local_realm < s.match.players.size())
    return static_cast<f32>(s.match.players[*s.local_realm].attack_ratio);
  return 0.2f;
}

std::optional<view::AttackPreview> pointer_attack_preview(const WindowState& w, ui::Pos2 pointer, f32 time) {
  if (!w.session || !w.session->local_realm) return std::nullopt;
  const MatchSession& s = *w.session;
  // By sea with the landing boat armed; else the route the touch reticle's
  // verdict keeps, while there is a reticle.
  const bool by_sea = s.controls.tool.kind == TOOL_LANDING_BOAT || (w.hud.touch_aim.has_value() && w.hud.target.by_sea);
  return view::attack_preview(s.match, *s.local_realm, tile_under_point(w, pointer), attack_share(w), by_sea, time);
}

void step_attack_ratio(WindowState& w, f32 step) {
  if (!w.session || !w.session->local_realm) return;
  const std::optional<f32> next = view::next_attack_ratio(attack_share(w), step);
  if (!next) return;
  w.session->controls.attack_share = *next;
  w.hud.attack_share = *next;
  queue_order(w, act::SetAttackRatio{static_cast<f64>(*next)});
  // Online, the client's next step sends the share at once.
  if (w.online) w.online->session.seal_sliders = true;
}

void hover_front_upkeep(WindowState& w) {
  if (!w.session) return;
  MatchSession& s = *w.session;
  const sim::Match& m = s.match;
  std::optional<u16> facing;
  const u8 tool = s.controls.tool.kind;
  if (s.local_realm && pointer_over_map(w) && (tool == TOOL_NONE || tool == TOOL_LANDING_BOAT) && !m.spawn_phase) {
    if (const std::optional<u32> tile = tile_under_point(w, *w.input.pointer_pos)) {
      const u16 owner = m.tile_owner[*tile];
      const bool free_land_too = tool == TOOL_LANDING_BOAT || w.input.shift_held;
      if (m.map->is_land(*tile) && owner != *s.local_realm && (owner != 0 || free_land_too) &&
          !sim::realms_are_friends(m, *s.local_realm, owner))
        facing = owner;
    }
  }
  const std::optional<std::pair<u16, u32>> key =
      facing ? std::optional<std::pair<u16, u32>>(std::pair{*facing, m.tick}) : std::nullopt;
  if (key == s.controls.hover_front) return;
  s.controls.hover_front = key;
  const std::vector<u32> tiles =
      facing ? sim::border_tiles_facing(m, *s.local_realm, *facing, HOVER_FRONT_TILES) : std::vector<u32>{};
  view::set_hover_front(s.view.flag_map, tiles);
  s.view.front_selection.reset();
  if (facing) {
    s.view.front_selection = view::FrontSelection{*s.local_realm, *facing, tiles};
    std::ranges::sort(s.view.front_selection->tiles);
  }
}

namespace {

// The build tool's site and preview for the tile under the pointer.
void build_site_upkeep(MatchSession& s, hud::Hud& hud, u16 realm, sim::UnitKind kind, u32 tile) {
  const sim::Match& m = s.match;
  if (kind == sim::UnitKind::Fortress) {
    const sim::Refusal r = sim::build_refusal(m, realm, kind, tile);
    hud.wanderburg_site_text =
        r ? std::string(*r)
          : fmt::format("{} gold", game::format_compact_number(sim::discounted_build_price(m, realm, kind, tile, false)));
    return;
  }
  const view::BuildTarget target = view::build_refusal_hint(m, realm, kind, tile);
  const sim::UnitSlot slot =
      target.kind == view::BuildTargetKind::Upgrade ? sim::unit_slot_index(m, target.unit) : sim::UnitSlot{};
  view::BuildPlacement placement = view::NothingToBuild{};
  if (target.kind == view::BuildTargetKind::Build) placement = view::NewBuilding{target.tile, target.affordable};
  if (slot.found) placement = view::BuildUpgrade{slot.slot, target.affordable};
  view::set_build_preview(s.view, m, kind, tile, placement);
  if (target.kind == view::BuildTargetKind::None) return;
  const bool placeable = view::build_click(m, realm, kind, tile).tile.has_value();
  const f64 price = slot.found ? sim::upgrade_price(m, realm, slot.slot)
                               : sim::discounted_build_price(m, realm, kind, target.tile, false);
  hud.build_site = hud::BuildSite{target.tile, slot.found ? std::optional<u32>(slot.slot) : std::nullopt, placeable, price,
                                  price};
}

// The armed bomb's aim over the tile: the launch check's refusal, or what the
// launch would cost, how far it flies and whose alliance it breaks; the ready
// SAM launchers that guard the target as its note.
void bomb_aim_upkeep(WindowState& w, u16 realm, u8 bomb, u32 tile) {
  const MatchSession& s = *w.session;
  const sim::Match& m = s.match;
  const auto kind = static_cast<sim::NukeKind>(bomb);
  const sim::LaunchCheck check = sim::check_nuke_target(m, realm, kind, tile);
  hud::BombAimState aim;
  if (!check) {
    aim.state = hud::BombAimState::State::Refused;
    aim.refusal = std::string(check.error());
  } else {
    aim.state = hud::BombAimState::State::Ready;
    aim.figure = check->price;
    aim.flight_tiles = check->distance;
    aim.warheads = check->warheads > 1 ? check->warheads : 0;
    if (check->allied && check->target_owner < m.players.size()) aim.ally = m.players[check->target_owner].name;
  }
  // The hostile SAMs round the flight: their discs (faint while reloading),
  // the flight line turning red where the first ready one can strike, a
  // MIRV's guards, and the chip.
  w.session->view.marks.range_rings.clear();
  w.hud.bomb_aim_note = hud::sam_threat_chip(hud::sam_threat_estimate(m, realm, kind, tile), w.session->view);
  w.hud.bomb_aim = std::move(aim);
  if (s.controls.bomb_aim && view::repeat_click(m, s.controls.bomb_aim, bomb, tile, w.frame.seconds))
    w.hud.bomb_confirm = bomb;
}

}  // namespace

std::vector<view::WorldMarks::RangeRing> hostile_sam_rings(const sim::Match& match, u16 local) {
  constexpr f32 SAM_RING = 90.0f;
  std::vector<view::WorldMarks::RangeRing> out;
  for (const sim::Unit& u : match.units) {
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher || st == nullptr || st->level <= 1) continue;
    if (!sim::hostile_to(match, local, u.owner)) continue;
    const f32 x = static_cast<f32>(u.tile % match.map->width) + 0.5f, z = static_cast<f32>(u.tile / match.map->width) + 0.5f;
    out.push_back({x, z, SAM_RING, {1.0f, 0.3608f, 0.3608f, 0.22f}, 0});
    out.push_back({x, z, SAM_RING, {1.0f, 0.3608f, 0.3608f, 0.55f}, 1});
  }
  return out;
}

namespace {

// The HUD's counts of armed aims, first-tool kinds and selected Wanderburgs.
void count_uses(WindowState& w) {
  MatchSession& s = *w.session;
  const ArmedTool& tool = s.controls.tool;
  hud::Hud& hud = w.hud;
  if (tool.kind != hud.tool_seen.first) {
    if (tool.kind >= TOOL_JAM && tool.kind <= TOOL_WANDERBURG_AIM) ++hud.aim_uses;
    if (tool.kind == TOOL_BUILD) ++hud.build_hint_count;
  } else if (tool.kind == TOOL_BUILD && tool.argument != hud.tool_seen.second) {
    ++hud.build_hint_count;
  }
  hud.tool_seen = {tool.kind, tool.argument};
  std::optional<u32> wanderburg;
  if (const auto slot = s.controls.selected_unit; slot && *slot < s.match.units.size()) {
    const sim::Unit& u = s.match.units[*slot];
    if (u.alive && u.kind == sim::UnitKind::Fortress && s.local_realm && u.owner == *s.local_realm)
      wanderburg = sim::unit_id_of(s.match, *slot);
  }
  if (wanderburg && wanderburg != hud.wanderburg_seen) ++hud.march_hint_count;
  hud.wanderburg_seen = wanderburg;
}

// The other realm's unit under the pointer, and the attack a click would send.
void hover_upkeep(WindowState& w, u32 tile) {
  MatchSession& s = *w.session;
  const sim::Match& m = s.match;
  const u16 realm = *s.local_realm;
  const u8 tool = s.controls.tool.kind;
  // The hover target is the unit drawn under the pointer (clicks keep their
  // own pick), when it is not ours.
  if (tool == TOOL_NONE && w.input.pointer_pos)
    if (const auto id = unit_under_pointer(w, *w.input.pointer_pos)) {
      const sim::UnitSlot slot = sim::unit_slot_index(m, *id);
      if (slot.found && m.units[slot.slot].owner != realm) w.hud.hover_target = id;
    }
  // A foreign Wanderburg's body reaches further than its mark.
  if (tool == TOOL_NONE && w.input.pointer_pos && !w.hud.hover_target)
    if (const auto id = wanderburg_under_pointer(w, *w.input.pointer_pos)) {
      const sim::UnitSlot slot = sim::unit_slot_index(m, *id);
      if (slot.found && m.units[slot.slot].owner != realm) w.hud.hover_target = id;
    }
  if (const auto fortress = selected_wanderburg(w);
      fortress && tool == TOOL_NONE && !w.input.shift_held && !w.hud.hover_target) {
    w.hud.hover_hint = hud::wanderburg_move_hint(m, realm, *fortress, tile);
    // The line tells the share that the click's modifiers would send.
    const std::optional<f64> given = modifier_share(w.input.control_held, w.input.alt_held);
    w.hud.march_line = hud::wanderburg_march_prompt(m, realm, *fortress, tile, given.has_value(), given.value_or(0.0));
  }
  if ((tool != TOOL_NONE && tool != TOOL_LANDING_BOAT) || w.hud.hover_target || w.hud.hover_hint ||
      w.hud.open_sheet != 0 || m.spawn_phase)
    return;
  // The realm chip names whoever else holds the land under the pointer, a
  // friend too (its card is a click away).
  if (const RivalLand land = rival_land_at(m, realm, tile); land.rival) w.hud.hovered_realm = land.owner;
  // A realm out of the match (eliminated) sends no attack: no forecast.
  if (realm >= m.players.size() || !m.players[realm].seated || !m.players[realm].alive) return;
  const u16 owner = m.tile_owner[tile];
  if (owner == realm || !m.map->is_land(tile) || sim::realms_are_friends(m, realm, owner)) return;
  // A realm that nothing of ours touches is reached by sea, as the click would.
  const bool unreachable = owner != 0 && !touches_realm(m, tile, realm) && !sim::shares_border(m, realm, owner);
  const bool by_sea = tool == TOOL_LANDING_BOAT || w.input.shift_held || unreachable;
  if (owner == 0 && !by_sea) return;
  // A landing boat that the click would see refused is not forecast: the
  // pointer says why instead, from the order's own check.
  if (by_sea) {
    std::optional<PlayControls::BoatAsked>& asked = s.controls.boat_asked;
    if (!asked || asked->tile != tile || asked->tick != m.tick) {
      const sim::Refusal no = sim::landing_boat_refusal(m, realm, tile);
      asked = PlayControls::BoatAsked{tile, m.tick, no ? std::optional<std::string>(*no) : std::nullopt};
    }
    if (asked->refusal) {
      w.hud.aim_refusal = asked->refusal;
      return;
    }
  }
  w.hud.attack_preview = view::attack_preview(m, realm, tile, attack_share(w), by_sea, w.frame.seconds);
  w.hud.target_preview = hud::build_target_preview(m, realm, tile, attack_share(w), by_sea);
  if (w.hud.target_preview && by_sea) w.hud.target_preview->trireme = landing_under_pens(m, realm, tile);
  if (owner != 0) {
    const std::vector<u32> front = sim::border_tiles_facing(m, realm, owner, HOVER_FRONT_TILES);
    w.hud.hover_forecast = hud::hover_forecast(m, realm, owner, tile, front, attack_share(w), by_sea);
  }
}

// The touch aim's record: the pointer, its tile and what a tap there would mean.
void target_state_upkeep(WindowState& w, std::optional<u32> tile) {
  const MatchSession& s = *w.session;
  const sim::Match& m = s.match;
  hud::Hud& hud = w.hud;
  hud::TargetState& t = hud.target;
  // In the touch layout the HUD's pointer is the held aim (the reticle).
  t.pointer = w.input.pointer_pos;
  if (hud.touch_scale)
    t.pointer = hud.touch_aim ? std::optional(ui::Pos2{hud.touch_aim->first, hud.touch_aim->second}) : std::nullopt;
  t.hovered_tile = tile;
  // A unit or structure under the pointer that is not the local realm's.
  bool over_foreign_unit = false;
  if (tile)
    if (const auto id = view::unit_near_pointer(m, false, s.local_realm.value_or(0), *tile)) {
      const sim::UnitSlot slot = sim::unit_slot_index(m, *id);
      over_foreign_unit = slot.found && (!s.local_realm || m.units[slot.slot].owner != *s.local_realm);
    }
  const view::AimMode mode{static_cast<view::AimKind>(hud.aim_mode), hud.aim_kind};
  const view::AimVerdict v = view::aim_verdict(m, s.local_realm, mode, tile, over_foreign_unit, w.quick_attack);
  t.confirm = v.confirm && t.pointer.has_value();
  t.foreign = v.foreign;
  t.land_reach = v.land_reach;
  t.open_land = v.open_land;
  t.rival = v.rival;
  if (!t.land_reach) t.by_sea = false;
  if (!t.foreign) t.attack_row_open = false;
}

}  // namespace

bool landing_under_pens(const sim::Match& m, u16 realm, u32 tile) {
  // Only a realm with a running pens pick has a launch worth finding.
  const bool pens = std::ranges::any_of(m.picks, [&](const auto& entry) {
    if (entry.second.kind != sim::PickKind::TriremePens || !sim::part3_pick_live(m, entry.first, sim::PickKind::TriremePens))
      return false;
    const sim::Unit* u = sim::unit_on_tile(m, entry.first);
    return u != nullptr && u->owner == realm;
  });
  if (!pens) return false;
  const std::optional<u32> launch = sim::boat_launch_tile(m, realm, tile);
  return launch && sim::trireme_pens_near(m, realm, *launch);
}

RivalLand rival_land_at(const sim::Match& m, u16 viewer, u32 tile) {
  const u16 owner = m.tile_owner[tile];
  const bool in_play = owner < m.players.size() && m.players[owner].seated && m.players[owner].alive;
  return {owner, owner != 0 && owner != viewer && in_play && m.map->is_land(tile)};
}

void pointer_upkeep(WindowState& w) {
  hud::Hud& hud = w.hud;
  hud.hover_target.reset();
  hud.attack_preview.reset();
  hud.target_preview.reset();
  hud.hover_forecast.reset();
  hud.hovered_realm.reset();
  hud.hover_hint.reset();
  hud.start_hint.reset();
  hud.start_hint_refused = false;
  hud.march_line.reset();
  hud.wanderburg_site_text.reset();
  hud.aim_line.reset();
  hud.aim_refusal.reset();
  hud.bomb_aim.reset();
  hud.bomb_confirm = 255;
  hud.bomb_aim_note.reset();
  hud.build_site.reset();
  if (!w.session) return;
  MatchSession& s = *w.session;
  // The HUD's aim byte is the window's tool; a cable tool the window let go
  // (Esc, another tool) lets the HUD's anchor go too.
  const ArmedTool& armed = s.controls.tool;
  if (armed.kind != TOOL_CABLE) hud::leave_cable_mode(hud);
  hud.aim_mode = armed.kind;
  hud.aim_kind = armed.argument;
  s.view.marks.build_ghost.reset();
  s.view.marks.build_ring.reset();
  s.view.marks.range_rings.clear();
  s.view.marks.order_paths.clear();
  // The armed item's aim overlay, refilled by its preview after the interface pass.
  s.view.marks.aim.reset();
  s.view.marks.cursor.reset();
  s.view.marks.item_silos.clear();
  count_uses(w);
  const u8 tool = s.controls.tool.kind;
  if (s.local_realm && ((tool >= TOOL_JAM && tool <= TOOL_WANDERBURG_AIM) || hud.open_sheet == 3))
    s.view.marks.range_rings = hostile_sam_rings(s.match, *s.local_realm);
  const std::optional<u32> tile = pointer_over_map(w) ? tile_under_point(w, *w.input.pointer_pos) : std::nullopt;
  aim_marks_upkeep(w, tile);
  target_state_upkeep(w, tile);
  if (!s.local_realm || !tile) return;
  const sim::Match& m = s.match;
  const u16 realm = *s.local_realm;
  hover_upkeep(w, *tile);
  if (m.spawn_phase) {
    if (!view::match_waiting(m) && m.map->is_land(*tile)) {
      hud.start_hint = view::start_chip(m, realm, *tile);
      hud.start_hint_refused = start_refusal_at(m, realm, *tile).has_value();
    }
    return;
  }
  if (tool == TOOL_BUILD) build_site_upkeep(s, hud, realm, static_cast<sim::UnitKind>(s.controls.tool.argument), *tile);
  if (tool == TOOL_BOMB) bomb_aim_upkeep(w, realm, s.controls.tool.argument, *tile);
}

void cable_tool_upkeep(WindowState& w) {
  if (!w.session) return;
  MatchSession& s = *w.session;
  const std::optional<u32> tile = w.input.pointer_pos && !w.input.gui_has_pointer
                                      ? tile_under_point(w, *w.input.pointer_pos)
                                      : std::nullopt;
  // The card's button arms the tool in the HUD; the window's tool follows it.
  const bool hud_armed = w.hud.aim_mode == static_cast<u8>(hud::AimMode::Cable);
  if (hud_armed && s.controls.tool.kind != TOOL_CABLE) s.controls.tool = ArmedTool{TOOL_CABLE, 0};
  hud::cable_mode_upkeep(s.view.marks, w.hud, s.match, s.local_realm, tile);
  if (s.controls.tool.kind == TOOL_CABLE && w.hud.aim_mode != static_cast<u8>(hud::AimMode::Cable))
    s.controls.tool = ArmedTool{};
}

void airlift_tool_upkeep(WindowState& w) {
  if (!w.session) return;
  MatchSession& s = *w.session;
  view::AirliftOverlay& overlay = s.view.marks.airlift;
  if (s.controls.tool.kind != TOOL_AIRLIFT) {
    if (w.hud.aim_mode == hud::AIRLIFT_MODE) {
      w.hud.aim_mode = 0;
      w.hud.chosen_airport.reset();
    }
    w.hud.airlift_preview.reset();
    overlay.active = false;
    return;
  }
  w.hud.aim_mode = hud::AIRLIFT_MODE;
  const bool over_map = w.input.pointer_pos && !w.input.gui_has_pointer;
  const std::optional<u32> tile = over_map ? tile_under_point(w, *w.input.pointer_pos) : std::nullopt;
  hud::airlift_aim(w.hud, overlay, s.match, s.local_realm, tile);
}

bool box_select_warships(WindowState& w, ui::Pos2 a, ui::Pos2 b) {
  if (!w.session || !w.session->local_realm) return false;
  MatchSession& s = *w.session;
  const f32 k = std::max(w.gui->pixels_per_point(), 0.1f);
  const f32 x0 = std::min(a.x, b.x) * k, x1 = std::max(a.x, b.x) * k;
  const f32 y0 = std::min(a.y, b.y) * k, y1 = std::max(a.y, b.y) * k;
  std::vector<u32> inside;
  for (usize slot = 0; slot < s.match.units.size(); ++slot) {
    const sim::Unit& u = s.match.units[slot];
    if (!own_warship_slot(s.match, s.local_realm, static_cast<u32>(slot))) continue;
    const u32 id = sim::unit_id_of(s.match, static_cast<u32>(slot));
    const auto p = unit_screen_point(s.view, s.match, w.camera, w.surface_config.width, w.surface_config.height, u, id);
    if (p && p->x >= x0 && p->x <= x1 && p->y >= y0 && p->y <= y1) inside.push_back(static_cast<u32>(slot));
  }
  select_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm, inside,
               w.input.shift_held ? FleetMode::Add : FleetMode::Replace);
  const usize n = selected_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm).size();
  if (n > 0)
    hud::push_feed_message(
        w.hud,
        fmt::format("{} warships selected; {} the sea to send them", n, w.layout.touch_layouts ? "tap" : "right-click"),
        {0xff, 0xb3, 0x47}, 2, w.frame.seconds);
  return n > 0;
}

bool order_selected_warships(WindowState& w, u32 tile) {
  if (!w.session) return false;
  MatchSession& s = *w.session;
  std::vector<u32> ids;
  for (const u32 slot : selected_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm))
    ids.push_back(sim::unit_id_of(s.match, slot));
  const std::vector<sim::Action> orders = fleet_orders(s.match, ids, tile);
  bool queued = false;
  for (const sim::Action& order : orders) queued = queue_order(w, order) || queued;
  return queued;
}

namespace {

// A tap that gave no order: the card goes back to the hand, the aim is put
// away and the tap's mark is left where it fell.
void mark_tap(WindowState& w, ui::Pos2 at) {
  hud::return_hand_card(w.hud, at, w.frame.seconds);
  w.session->controls.tool = ArmedTool{};
  w.hud.tap_mark = hud::Hud::TapMark{at, w.frame.seconds};
}

}  // namespace

void world_tap(WindowState& w, ui::Pos2 at) {
  if (!w.session) return;
  if (send_refusal_check(w)) {
    mark_tap(w, at);
    return;
  }
  MatchSession& s = *w.session;
  const sim::Match& m = s.match;
  const std::optional<u32> tile = tile_under_point(w, at);
  const bool acts = realm_acts(m, s.local_realm) && m.players[*s.local_realm].start.has_value();
  if (!tile || !acts || s.replay_playback) {
    mark_tap(w, at);
    return;
  }
  const u16 realm = *s.local_realm;
  const std::optional<u32> attack = item_target_at(w, realm, at, *tile);
  // A tap that comes back from the HUD fires: near a silo it is not taken as
  // choosing that silo.
  const std::optional<hud::HudAction> order =
      hud::use_culture_item(w.hud, m, realm, *tile, attack, true, w.frame.seconds);
  const auto* o = order ? std::get_if<hud::hud_action::Order>(&*order) : nullptr;
  if (o != nullptr && sim::culture_by_id(m.players[realm].culture) != nullptr) {
    queue_order(w, o->action);
    // The card flies on from where it was let go.
    start_item_burst(w, realm, at, at);
    // Played, the item's aim is put away with the window's tool, which would
    // arm it again on the next frame.
    if (w.hud.aim_mode != static_cast<u8>(hud::AimMode::CultureItem)) s.controls.tool = ArmedTool{};
    return;
  }
  mark_tap(w, at);
}

void world_click(WindowState& w, ui::Pos2 at) {
  if (!w.session) {
    w.hud.aim_mode = TOOL_NONE;
    w.hud.click_prompt.reset();
    return;
  }
  if (pause_or_start_hint(w)) return;
  MatchSession& s = *w.session;
  PlayControls& c = s.controls;
  const sim::Match& m = s.match;
  const std::optional<u32> tile = tile_under_point(w, at);
  const bool prompt_open = w.hud.click_prompt.has_value();
  const bool acts = realm_acts(m, s.local_realm);
  const bool placed = acts && m.players[*s.local_realm].start.has_value();
  // The selected warships go to the sea.
  if (!prompt_open && !w.input.alt_held && c.tool.kind == TOOL_NONE && placed && tile && !m.spawn_phase &&
      order_selected_warships(w, *tile))
    return;
  // The target: the realm's attack whose front label lies under the point, else
  // (on its own land) the one whose front lies nearest the tile.
  std::optional<u32> target;
  if (!prompt_open && s.local_realm) {
    const f32 k = std::max(w.gui->pixels_per_point(), 0.1f);
    target = view::attack_by_front_label(m, pixel_front_labels(w), *s.local_realm, view::on_label, at.x * k, at.y * k);
    if (!target && tile && m.tile_owner[*tile] == *s.local_realm)
      target = own_attack_near(m, s.view.attack_fronts, *s.local_realm, *tile);
  }
  if (w.input.alt_held && !target && !prompt_open && tile) {
    if (const auto id = view::unit_near_pointer(m, false, s.local_realm.value_or(0), *tile)) {
      const sim::UnitSlot slot = sim::unit_slot_index(m, *id);
      if (slot.found) {
        c.selected_unit = slot.slot;
        c.tool = ArmedTool{};
        return;
      }
    }
  }
  if (!prompt_open && (c.tool.kind == TOOL_JAM || c.tool.kind == TOOL_CULTURE_ITEM)) {
    c.tool = ArmedTool{};
    hud::disarm_culture_item(w.hud);
    return;
  }
  if (prompt_open) {
    w.hud.click_prompt.reset();
    c.tool = ArmedTool{};
    return;
  }
  c.tool = ArmedTool{};
  // A seated realm that has not placed itself yet opens nothing.
  if (s.local_realm && !m.players.at(*s.local_realm).start) return;
  if (target) {
    w.hud.click_prompt = hud::RingTarget{hud::PromptKind::Attack, *target, at.x, at.y, tile.value_or(0), false};
    return;
  }
  if (!tile) return;
  const u16 owner = m.tile_owner[*tile];
  const bool land = m.map->is_land(*tile);
  if (!s.local_realm) {
    highlight(w, owner != 0 ? std::optional<u16>(owner) : std::nullopt);
    return;
  }
  if (land && owner != *s.local_realm && owner != 0 && sim::realms_are_friends(m, *s.local_realm, owner)) {
    highlight(w, owner);
    return;
  }
  if (land && owner == 0) {
    highlight(w, std::nullopt);
    return;
  }
  w.hud.click_prompt = hud::RingTarget{hud::PromptKind::Tile, 0, at.x, at.y, *tile, !land};
}

void map_click(WindowState& w, ui::Pos2 at) {
  // The open right-click menu takes the click itself.
  if (!w.session || w.hud.click_prompt) return;
  if (send_refusal_check(w)) return;
  const std::optional<u32> tile = tile_under_point(w, at);
  if (!tile) return;
  const MatchSession& s = *w.session;
  std::optional<u32> unit_slot;
  if (const auto id = view::unit_near_pointer(s.match, false, s.local_realm.value_or(0), *tile)) {
    const sim::UnitSlot slot = sim::unit_slot_index(s.match, *id);
    if (slot.found) unit_slot = slot.slot;
  }
  // Without a tool a click on a Wanderburg's drawn body takes that Wanderburg.
  if (s.controls.tool.kind == TOOL_NONE)
    if (const auto id = wanderburg_under_pointer(w, at)) {
      const sim::UnitSlot slot = sim::unit_slot_index(s.match, *id);
      if (slot.found) unit_slot = slot.slot;
    }
  click_on_tile(w, *tile, unit_slot, warship_icon_at(w, at), at);
}

void click_on_tile(WindowState& w, u32 tile, std::optional<u32> unit_slot, std::optional<u32> warship_icon,
                   std::optional<ui::Pos2> at) {
  if (!w.session) return;
  if (send_refusal_check(w)) return;
  MatchSession& s = *w.session;
  PlayControls& c = s.controls;
  if (!realm_acts(s.match, s.local_realm)) {
    if (unit_slot) {
      c.selected_unit = unit_slot;
    } else {
      const u16 owner = s.match.tile_owner[tile];
      highlight(w, owner != 0 ? std::optional<u16>(owner) : std::nullopt);
    }
    return;
  }
  if (s.match.spawn_phase) {
    queue_order(w, act::Spawn{tile});
    return;
  }
  if (c.tool.kind == TOOL_NONE && warship_icon) {
    select_warship(s, *warship_icon, w.input.shift_held);
    return;
  }
  if (c.tool.kind == TOOL_NONE) {
    plain_click(w, tile, unit_slot);
    return;
  }
  const ui::Pos2 point = at ? *at : w.input.pointer_pos.value_or(ui::Pos2{});
  if (!tool_click(w, tile, point)) c.tool = ArmedTool{};
}

}  // namespace wq::app

namespace wq::app {

void culture_aim_upkeep(WindowState& w) {
  if (!w.session) {
    hud::disarm_culture_item(w.hud);
    return;
  }
  MatchSession& s = *w.session;
  ArmedTool& tool = s.controls.tool;
  const bool armed = w.hud.aim_mode == static_cast<u8>(hud::AimMode::CultureItem);
  if (tool.kind == TOOL_CULTURE_ITEM && !armed) tool = ArmedTool{};
  if (tool.kind != TOOL_CULTURE_ITEM && tool.kind != TOOL_NONE && armed) hud::disarm_culture_item(w.hud);
  if (tool.kind == TOOL_NONE && w.hud.aim_mode == static_cast<u8>(hud::AimMode::CultureItem)) tool = ArmedTool{TOOL_CULTURE_ITEM, 0};
  AimPreviewInput in{.seat = s.local_realm};
  std::vector<view::AttackLabel> labels;
  if (w.hud.aim_mode == static_cast<u8>(hud::AimMode::CultureItem) && s.local_realm && w.input.pointer_pos) {
    const f32 k = std::max(w.gui->pixels_per_point(), 0.1f);
    labels = pixel_front_labels(w);
    in.labels = labels;
    in.pointer = render::ScreenPoint{w.input.pointer_pos->x * k, w.input.pointer_pos->y * k};
    in.tile = tile_under_point(w, *w.input.pointer_pos);
    if (in.tile) in.front_attack = own_attack_near(s.match, s.view.attack_fronts, *s.local_realm, *in.tile);
    in.pixels_per_point = k;
    in.tile_point = [&w, &s, k](u32 tile) -> std::optional<ui::Pos2> {
      const auto p = tile_to_screen(s.view, w.camera, w.surface_config.width, w.surface_config.height, tile);
      if (!p) return std::nullopt;
      return ui::Pos2{p->x / k, p->y / k};
    };
  }
  aim_preview_under_pointer(w.hud, s.match, s.view.marks, in);
}

}  // namespace wq::app
