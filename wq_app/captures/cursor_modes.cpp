#include "wq_app/captures/cursor_modes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/captures/realm_states.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_app/headless/narration.h"
#include "wq_app/window/hud_marks.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/world.h"
#include "wq_base/numeric.h"
#include "wq_base/numfmt.h"
#include "wq_base/quote.h"
#include "wq_base/text.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_hud/forecast/hover_forecast.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/marks/sam_threat.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_hud/prompts/target_preview.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/war/attack.h"
#include "wq_view/orbit/strike_preview.h"
#include "wq_view/picking/picks.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/picking/target.h"

namespace wq::app {
namespace {

constexpr usize FACING_TILES = 900;
constexpr std::string_view BOMB_NAMES[] = {"Atom Bomb", "Hydrogen Bomb", "MIRV"};

std::string xy(const sim::TileMap& map, u32 tile) { return fmt::format("({}, {})", map.x_of(tile), map.y_of(tile)); }

void arm(CaptureWorld& w, u8 kind, u8 argument) {
  w.session->controls.tool = ArmedTool{kind, argument};
  w.hud.aim_mode = kind;
  w.hud.aim_kind = argument;
  // As in the window: placing a defence shows every defence's reach.
  w.view().show_all_reach = places_defence(w.session->controls.tool);
}

// The HUD looks through another realm's eyes from here on.
void take_hud_player(CaptureWorld& w, u16 realm) {
  w.hud_player = realm;
  if (realm < w.match().players.size()) w.session->local_realm = realm;
  w.view().viewer = w.session->local_realm;
}

bool built_structure(const sim::Unit& u, sim::UnitKind kind) {
  if (!u.alive || u.kind != kind) return false;
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s != nullptr && s->level >= 1 && s->pending == 0;
}

std::string posture_text(const sim::BotPosture& p) {
  return fmt::format(
      "Some(BotPosture {{ realm: {}, has_score: {}, margin: {}, next_turn: {}, grace_left: {}, tribe: {}, struck: {}, "
      "ready: {}, busy: {}, eye: {}, marks: [{}, {}, {}], posture: {} }})",
      p.realm, p.has_score, fmt_debug(p.margin), p.next_turn, p.grace_left, p.tribe, p.struck, p.ready, p.busy, p.eye,
      p.marks[0], p.marks[1], p.marks[2], p.posture);
}

void march_mode(CaptureWorld& w, u16 player, u32 tile) {
  const sim::Match& m = w.match();
  const std::optional<u32> hull = sim::fortress_of(m, player);
  if (!hull) {
    w.say("no Wanderburg to hold");
    return;
  }
  w.selected_unit = hull;
  w.session->controls.selected_unit = hull;
  w.view().selected = sim::unit_id_of(m, *hull);
  w.hud.march_line = hud::wanderburg_march_prompt(m, player, *hull, tile, false, 0.0);
  w.say(fmt::format("the march chip: {}", w.hud.march_line->text));
  const sim::TileMap& map = *m.map;
  const auto size_of = [&](u32 label) { return label != 0 && label < map.land_sizes.size() ? map.land_sizes[label] : 0u; };
  const u32 from = m.units[*hull].tile < map.land_labels.size() ? map.land_labels[m.units[*hull].tile] : 0;
  const u32 to = tile < map.land_labels.size() ? map.land_labels[tile] : 0;
  const usize masses = map.land_sizes.empty() ? 0 : map.land_sizes.size() - 1;
  w.say(fmt::format("  the hull's landmass {} ({} tiles), the cursor's {} ({} tiles), of {}", from, size_of(from), to,
                    size_of(to), masses));
}

void place_mode(CaptureWorld& w, u32 tile) {
  sim::Match& m = w.match();
  const u16 owner = m.tile_owner[tile];
  if (owner == 0) return;
  take_hud_player(w, owner);
  const std::string_view name = realm_name(m, owner);
  if (owner < m.realm_rules.size() && !sim::has_research(m, owner, sim::TechId::Wanderburg)) {
    m.realm_rules[owner].research |= 1u << static_cast<u32>(sim::TechId::Wanderburg);
    w.say(fmt::format("gave {} the Wanderburg research", name));
  }
  const f64 price = sim::unit_cost(sim::UnitKind::Fortress, 0);
  if (m.players[owner].gold < price) {
    m.players[owner].gold = price;
    w.say(fmt::format("gave {} the price", name));
  }
  arm(w, TOOL_BUILD, static_cast<u8>(sim::UnitKind::Fortress));
  hud::landmass_caption(w.hud, m, owner, tile);
  if (const sim::Refusal no = sim::build_refusal(m, owner, sim::UnitKind::Fortress, tile)) {
    w.hud.aim_refusal = std::string(*no);
    w.say(fmt::format("placing refused: {}", *no));
  }
  const std::string chip = w.hud.landmass_caption_text
                               ? fmt::format("Some({})", debug_quoted(*w.hud.landmass_caption_text))
                               : std::string("None");
  w.say(fmt::format("the placement chip, as {}: {}", name, chip));
}

void build_mode(CaptureWorld& w, u16 player, sim::UnitKind kind, u32 tile) {
  sim::Match& m = w.match();
  if (const std::optional<u32> near = view::kind_unit_near(m, kind, tile, tile)) {
    const u16 owner = m.units[*near].owner;
    take_hud_player(w, owner);
    player = owner;
    if (owner < m.players.size() && m.players[owner].gold < 1'000'000'000.0) m.players[owner].gold = 1'000'000'000.0;
  }
  arm(w, TOOL_BUILD, static_cast<u8>(kind));
  const view::BuildTarget target = view::build_refusal_hint(m, player, kind, tile);
  const sim::TileMap& map = *m.map;
  const std::string_view kind_name = sim::unit_kind_display_name(kind);
  view::BuildPlacement placement = view::NothingToBuild{};
  if (target.kind != view::BuildTargetKind::None) {
    const bool upgrade = target.kind == view::BuildTargetKind::Upgrade;
    const sim::UnitSlot slot = upgrade ? sim::unit_slot_index(m, target.unit) : sim::UnitSlot{};
    w.say(fmt::format("build:{} snaps to tile {} {}{}{}", kind_name, target.tile, xy(map, target.tile),
                      upgrade ? " as an upgrade" : "", target.affordable ? "" : ", short of gold"));
    if (slot.found)
      placement = view::BuildUpgrade{slot.slot, target.affordable};
    else
      placement = view::NewBuilding{target.tile, target.affordable};
    const f64 price = slot.found ? sim::upgrade_price(m, player, slot.slot)
                                 : sim::discounted_build_price(m, player, kind, target.tile, false);
    w.hud.build_site = hud::BuildSite{target.tile, slot.found ? std::optional<u32>(slot.slot) : std::nullopt,
                                      view::build_click(m, player, kind, tile).tile.has_value(), price, price};
  } else if (const sim::Refusal no = sim::build_refusal(m, player, kind, tile)) {
    w.hud.aim_refusal = std::string(*no);
    w.say(fmt::format("build refused: {}", *no));
  }
  view::set_build_preview(w.view(), m, kind, tile, placement);
}

// The hover chip of a tile with no tool named (or any other word).
void hover_chip(CaptureWorld& w, const Options& o, u16 player, u32 tile) {
  const sim::Match& m = w.match();
  const u8 tool = w.session->controls.tool.kind;
  const bool beam_item_airlift = tool == TOOL_JAM || tool == TOOL_CULTURE_ITEM || tool == TOOL_AIRLIFT;
  if (!beam_item_airlift) {
    const RivalLand land = rival_land_at(m, player, tile);
    w.hud.hovered_realm = land.rival ? std::optional<u16>(land.owner) : std::nullopt;
    w.hud.hovered_tile = tile;
  }
  const bool touch = o.touch || o.phone.has_value();
  const bool open_too = tool == TOOL_LANDING_BOAT ||
                        (touch && list_has_sea(o.touch_state));
  const u16 owner = m.tile_owner[tile];
  if (owner == player || (owner == 0 && !open_too) || sim::realms_are_friends(m, player, owner) ||
      !m.map->is_land(tile) || beam_item_airlift || tool == TOOL_CABLE)
    return;
  // A landing boat that the click would see refused is not forecast: the
  // pointer says why instead, from the order's own check, as in the window.
  const bool by_sea = tool == TOOL_LANDING_BOAT || owner == 0 || !sim::shares_border(m, player, owner);
  if (by_sea) {
    if (const sim::Refusal no = sim::landing_boat_refusal(m, player, tile)) {
      w.hud.aim_refusal = std::string(*no);
      w.say(fmt::format("the pointer's landing boat is refused: {}", *no));
      return;
    }
  }
  const std::vector<u32> front = sim::border_tiles_facing(m, player, owner, FACING_TILES);
  w.hud.hover_forecast =
      hud::hover_forecast(m, player, owner, tile, front, w.hud.attack_share, tool == TOOL_LANDING_BOAT);
  // Open ground or no front: a landing by boat, quicker when Trireme Pens
  // cover the coast it sets out from.
  if (open_too || w.hud.hover_forecast->state == hud::ForecastState::NoFront) {
    const std::optional<BoatClaim> claim = realm_tile_claim_result(w.match(), player, tile);
    w.hud.hover_forecast->pick_cover = claim && sim::trireme_pens_near(m, player, claim->launch) ? 1 : 0;
  }
  // The box beside the pointer, as the window draws it, and its two lines.
  w.hud.target_preview = hud::build_target_preview(m, player, tile, w.hud.attack_share, by_sea);
  if (!w.hud.target_preview) return;
  if (by_sea) w.hud.target_preview->trireme = landing_under_pens(m, player, tile);
  if (const auto line = hud::wanderburg_target_line(*w.hud.target_preview))
    w.say(fmt::format("the chip's Wanderburg line: {}", line->text));
  if (const auto line = hud::breach_line(*w.hud.target_preview))
    w.say(fmt::format("the chip's Breach line: {}", line->text));
}

void bomb_run(CaptureWorld& w, const Options& o, u16 player, sim::NukeKind bomb, u32 tile) {
  arm(w, TOOL_BOMB, static_cast<u8>(bomb));
  if (o.demo_aim) stage_nuke_aim(w.match(), player, bomb, tile, [&w](std::string_view l) { w.say(l); });
  const sim::Match& m = w.match();
  const u32 need = sim::warheads_needed(m, bomb);
  u16 arming = player;
  u32 aim = tile;
  if (!sim::check_nuke_target(m, player, bomb, tile) && !sim::neighbours_land_refusal(m, tile))
    if (const auto other = other_bomb_aim(m, bomb, need)) std::tie(arming, aim) = *other;
  take_hud_player(w, arming);
  const sim::TileMap& map = *m.map;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.kind == sim::UnitKind::MissileSilo && u.owner == arming) {
      w.say(fmt::format("a silo at ({},{}), midpoint ({},{})", map.x_of(u.tile), map.y_of(u.tile),
                        (map.x_of(u.tile) + map.x_of(aim)) / 2, (map.y_of(u.tile) + map.y_of(aim)) / 2));
      break;
    }
  w.say(fmt::format("arming {} as {}, aimed at tile {} {}", BOMB_NAMES[static_cast<u8>(bomb)], realm_name(m, arming), aim,
                    xy(map, aim)));
  // The launch's own check for the chip beside the cursor, and the SAMs round the flight.
  const sim::LaunchCheck check = sim::check_nuke_target(m, arming, bomb, aim);
  hud::BombAimState state;
  if (!check) {
    state.state = hud::BombAimState::State::Refused;
    state.refusal = std::string(check.error());
  } else {
    state.state = hud::BombAimState::State::Ready;
    state.figure = check->price;
    state.flight_tiles = check->distance;
    state.warheads = check->warheads > 1 ? check->warheads : 0;
    if (check->allied && check->target_owner < m.players.size()) state.ally = m.players[check->target_owner].name;
  }
  w.hud.bomb_aim = std::move(state);
  const std::optional<std::string> chip = install_scene_state(hud::sam_threat_estimate(m, arming, bomb, aim), w.view());
  if (chip) {
    w.hud.bomb_aim_note = chip;
    w.say(fmt::format("the SAM threat chip: {}", *chip));
  }
}

}  // namespace

void stage_capture_mode(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale, ui::Pos2 pointer,
                        u16 player, u32 tile) {
  const std::string word = o.capture_mode.value_or("");
  const std::optional<sim::NukeKind> bomb = capture_mode_bomb(word);
  // A Wanderburg drawn under the pointer that is not the HUD player's.
  std::optional<u32> foreign_hull;
  if (!bomb) {
    const std::optional<u32> id =
        wanderburg_under_cursor(w, scale.screen.first, scale.screen.second, player, pointer.x * scale.interface_scale,
                                pointer.y * scale.interface_scale);
    if (id) {
      const sim::UnitSlot slot = sim::unit_slot_index(w.match(), *id);
      if (slot.found && w.match().units[slot.slot].owner != player) foreign_hull = *id;
    }
  }
  if (w.session->controls.tool.kind == TOOL_JAM)
    w.hud.aim_line = hud::beam_hover_text(w.match(), player, tile);
  const sim::TileMap& map = *w.match().map;
  if (word == "march") return march_mode(w, player, tile);
  if (word == "place") return place_mode(w, tile);
  if (const std::optional<sim::UnitKind> kind = view::build_kind_from_mode(word))
    return build_mode(w, player, *kind, tile);
  if (word == "warship") {
    arm(w, TOOL_WARSHIP, 0);
    if (const sim::Refusal no = sim::check_buy_warship(w.match(), player, tile))
      w.say(fmt::format("warship refused: {}", *no));
    else
      w.say(fmt::format("warship armed at {}", xy(map, tile)));
    return;
  }
  if (word == "boat") {
    arm(w, TOOL_LANDING_BOAT, 0);
    w.say(fmt::format("boat armed at {}, over {}'s ground", xy(map, tile), w.match().tile_owner[tile]));
    return;
  }
  if (word == "foreign-warship") {
    if (const std::optional<u32> ship = view::nearest_foreign_warship(w.match(), player, tile)) {
      w.selected_unit = ship;
      w.session->controls.selected_unit = ship;
      w.view().selected = sim::unit_id_of(w.match(), *ship);
      w.say(fmt::format("looking at {}'s warship {}", realm_name(w.match(), w.match().units[*ship].owner),
                        sim::unit_id_of(w.match(), *ship)));
    } else {
      w.say("no warship of anyone else's");
    }
    return;
  }
  if (word == "realm") {
    const u16 owner = w.match().tile_owner[tile];
    if (owner == 0) return;
    view::set_flag_highlight(w.view(), w.match(), true, owner);
    std::string entry = "None";
    for (const sim::BotPosture& p : sim::bot_postures(w.match(), player))
      if (p.realm == owner) {
        entry = posture_text(p);
        break;
      }
    w.say(fmt::format("selected {}: {}", realm_name(w.match(), owner), entry));
    return;
  }
  if (ascii_iequals(word, "aim")) {
    arm(w, TOOL_WANDERBURG_AIM, 0);
    w.view().marks.beam_aim = view::OrbitAim{tile, 0};
    const hud::ChipLine chip = hud::wanderburg_aim_prompt(w.match(), player, tile);
    w.hud.aim_line = hud::PointerLine{chip.text, {chip.colour[0], chip.colour[1], chip.colour[2], 255}};
    w.say(fmt::format("the aim chip: {}", chip.text));
    w.say(run_line(w.match(), player, tile, 0));
    return;
  }
  if (word == "laser") {
    arm(w, TOOL_LASERS, 0);
    w.view().marks.beam_aim = view::OrbitAim{tile, 1};
    w.view().marks.show_reach = true;
    w.view().marks.laser_sources = view::laser_sources_of(w.match(), player);
    w.hud.aim_line = hud::laser_aim_prompt(w.match(), player, tile);
    w.say(fmt::format("the laser chip: {}", w.hud.aim_line->text));
    w.say(run_line(w.match(), player, tile, 1));
    return;
  }
  if (foreign_hull) {
    w.hud.hover_target = foreign_hull;
    const sim::UnitSlot slot = sim::unit_slot_index(w.match(), *foreign_hull);
    w.say(fmt::format("the cursor is on {}'s Wanderburg", realm_name(w.match(), w.match().units[slot.slot].owner)));
    return;
  }
  if (!bomb) return hover_chip(w, o, player, tile);
  bomb_run(w, o, player, *bomb, tile);
}

std::optional<render::GroundPoint> pick_ground_point(const CaptureWorld& w, u32 width, u32 height, f32 pixel_x,
                                                     f32 pixel_y) {
  return ground_under_pointer(w.view(), w.camera, width, height, 1.0f, pixel_x, pixel_y);
}

std::optional<u32> wanderburg_under_cursor(const CaptureWorld& w, u32 width, u32 height, std::optional<u16> player,
                                           f32 pixel_x, f32 pixel_y) {
  return fortress_under_pointer(w.match(), w.view(), w.camera, width, height, player, pixel_x, pixel_y);
}

std::optional<u32> pointer_tile(const CaptureWorld& w, const CaptureInterfaceScale& scale, ui::Pos2 pointer) {
  const std::optional<render::GroundPoint> g =
      pick_ground_point(w, scale.screen.first, scale.screen.second, pointer.x * scale.interface_scale,
                        pointer.y * scale.interface_scale);
  if (!g) return std::nullopt;
  const i32 x = sat_cast<i32>(std::floor(g->x)), z = sat_cast<i32>(std::floor(g->z));
  return tile_on_map(w.match(), TileXY{x, z});
}

std::optional<sim::NukeKind> capture_mode_bomb(std::string_view word) {
  if (ascii_iequals(word, "atom")) return sim::NukeKind::Atom;
  if (ascii_iequals(word, "hydrogen")) return sim::NukeKind::Hydrogen;
  if (ascii_iequals(word, "mirv")) return sim::NukeKind::Mirv;
  return std::nullopt;
}

std::optional<std::pair<u16, u32>> other_bomb_aim(const sim::Match& m, sim::NukeKind bomb, u32 need) {
  std::optional<std::pair<u16, u32>> best;
  f64 nearest = 0;
  for (const sim::Unit& silo : m.units) {
    if (!built_structure(silo, sim::UnitKind::MissileSilo)) continue;
    if (sim::ready_rounds_at(m, silo.tile) < need) continue;
    for (const sim::Unit& sam : m.units) {
      if (!built_structure(sam, sim::UnitKind::SamLauncher) || sam.owner == silo.owner ||
          sim::realms_are_friends(m, silo.owner, sam.owner))
        continue;
      const f64 d = sim::tile_distance(*m.map, silo.tile, sam.tile);
      if (best && !(d < nearest)) continue;
      if (!sim::check_nuke_target(m, silo.owner, bomb, sam.tile)) continue;
      best = std::pair{silo.owner, sam.tile};
      nearest = d;
    }
  }
  return best;
}

std::string run_line(const sim::Match& m, u16 realm, u32 tile, u8 weapon) {
  const view::StrikePreview run = view::attack_front_preview(m, realm, tile, weapon == 1);
  const sim::TileMap& map = *m.map;
  const auto end = [&](std::optional<u32> t) {
    return t ? fmt::format("Some(({}, {}))", map.x_of(*t), map.y_of(*t)) : std::string("None");
  };
  u32 destroyed = 0, knocked = 0;
  for (const view::NearStructure& s : run.structures) (s.armed ? destroyed : knocked) += 1;
  return fmt::format("  the run drawn: {} tiles from {} to {}, in reach {}; it would destroy {} and knock {} down a level",
                     run.sweep.size(), end(run.sweep.empty() ? std::nullopt : std::optional(run.sweep.front())),
                     end(run.sweep.empty() ? std::nullopt : std::optional(run.sweep.back())), run.in_reach, destroyed,
                     knocked);
}

void stage_cursor_modes(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale,
                        std::optional<ui::Pos2> pointer, ui::RawInput& base) {
  if (!pointer) return;
  // 1. The pointer reaches the interface (in the touch layout only for a page
  // captured with --hover, as a finger too).
  const bool touch = o.touch || o.phone.has_value();
  if (!touch) {
    base.events.push_back(ui::event::PointerMoved{*pointer});
  } else if (o.hover && o.capture_front) {
    base.events.push_back(ui::event::PointerMoved{*pointer});
    base.events.push_back(ui::event::Touch{0, 0, ui::TouchPhase::Start, *pointer, 1.0f});
  }
  // 2. The hovered tile, with a HUD player.
  if (!w.hud_player) return;
  const std::optional<u32> tile = pointer_tile(w, scale, *pointer);
  if (!tile) return;
  const u16 player = *w.hud_player;
  w.view().pointer_tile = tile;
  // 5. The beam's aim says what it would do at the tile.
  stage_capture_mode(w, o, scale, *pointer, player, *tile);
}

std::optional<u32> leader_or_stronghold_near(const sim::Match& match, u32 tile) {
  return view::leader_or_stronghold_at(match, tile);
}

void stage_hovered_structure(CaptureWorld& w, const CaptureInterfaceScale& scale, std::optional<ui::Pos2> pointer) {
  const std::optional<u32> tile = pointer ? pointer_tile(w, scale, *pointer) : std::nullopt;
  w.view().pointer_tile = tile;
  w.view().hovered = tile ? leader_or_stronghold_near(w.match(), *tile) : std::nullopt;
}

void item_preview_at_pointer(CaptureWorld& w, const CaptureInterfaceScale& scale, std::optional<ui::Pos2> pointer) {
  if (!pointer || w.hud.aim_mode != TOOL_CULTURE_ITEM) return;
  const std::optional<u32> tile = pointer_tile(w, scale, *pointer);
  const f32 k = std::max(scale.pixels_per_point, 0.1f);
  std::vector<view::AttackLabel> labels;
  for (const hud::FrontLabel& l : w.session->screen.front_labels)
    labels.push_back({l.x * k, l.y * k, l.attacker, l.target});
  const std::optional<u16> seat = w.session->local_realm;
  AimPreviewInput in{.seat = seat, .labels = labels, .tile = tile, .pixels_per_point = k};
  if (tile) in.pointer = render::ScreenPoint{pointer->x * k, pointer->y * k};
  if (tile && seat) in.front_attack = own_attack_near(w.match(), w.view().attack_fronts, *seat, *tile);
  aim_preview_under_pointer(w.hud, w.match(), w.view().marks, in);
}

namespace {

std::string chip_item_text(const hud::ChipItem& item) {
  return std::visit(
      [](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, hud::chip::Paths>)
          return fmt::format("Paths {{ n: {}, with_research: {} }}", c.n, c.with_research);
        else if constexpr (std::is_same_v<T, hud::chip::Research>) {
          std::string progress = fmt_display_f32(c.progress);
          if (progress.find_first_of(".eEn") == std::string::npos) progress += ".0";
          return fmt::format("Research {{ short_name: {}, full_name: {}, queued: {}, time_left: {}, progress: {} }}",
                             debug_quoted(c.short_name), debug_quoted(c.full_name), c.queued, c.time_left, progress);
        } else if constexpr (std::is_same_v<T, hud::chip::Done>)
          return fmt::format("Done {{ n: {} }}", c.n);
        else if constexpr (std::is_same_v<T, hud::chip::LabsIdle>)
          return "LabsIdle";
        else
          return "Plain";
      },
      item);
}

}  // namespace

std::string research_chip_line(ui::Rect rect, std::span<const hud::ChipItem> items) {
  std::string list;
  for (const hud::ChipItem& item : items) list += (list.empty() ? "" : ", ") + chip_item_text(item);
  return fmt::format("research chip: {:.0f} wide at x {:.0f}..{:.0f}, top {:.0f}: [{}]", rect.max.x - rect.min.x,
                     rect.min.x, rect.max.x, rect.min.y, list);
}

std::string item_preview_line(const std::optional<hud::ItemAimMarks>& aim, std::optional<ui::Pos2> pointer) {
  if (!aim) return fmt::format("CAPTURE_ITEM_PREVIEW missing aim hover={}", debug_point(pointer));
  const std::string why = aim->hint ? fmt::format("Some({})", debug_quoted(*aim->hint)) : std::string("None");
  return fmt::format("CAPTURE_ITEM_PREVIEW ok={} at={} why={} hover={}", aim->valid, debug_pair({aim->x, aim->y}), why,
                     debug_point(pointer));
}

void stage_guard_rings(CaptureWorld& w) {
  MatchSession& s = *w.session;
  const std::vector<view::MarkerRing> rings =
      selection_marker_rings(s, w.camera, w.hud_player, s.view.pointer_tile, false);
  if (rings.empty()) return;
  s.view.marks.range_rings.insert(s.view.marks.range_rings.end(), rings.begin(), rings.end());
  w.say(fmt::format("guard rings: {}", fmt::join(guard_ring_lines(rings), "; ")));
}

void stage_interface_probes(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale,
                            std::optional<ui::Pos2> pointer) {
  // The item preview under the pointer, printed for the staged item's aim.
  item_preview_at_pointer(w, scale, pointer);
  if (o.demo_item && w.hud.aim_mode == TOOL_CULTURE_ITEM) w.say(item_preview_line(w.hud.item_aim, pointer));
  stage_hovered_structure(w, scale, pointer);
  stage_guard_rings(w);
}

}  // namespace wq::app
