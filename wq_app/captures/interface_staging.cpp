#include "wq_app/captures/interface_staging.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/cursor_modes.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/captures/realm_states.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/window/touch_targets.h"
#include "wq_base/numfmt.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/action.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_hud/cultures/layout.h"
#include "wq_hud/research/requests.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/research.h"
#include "wq_sim/war/attack.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

std::string debug_f32(f32 v) {
  std::string text = fmt_display_f32(v);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

std::string debug_tile(const sim::TileMap& map, std::optional<u32> tile) {
  return tile ? fmt::format("Some(({}, {}))", map.x_of(*tile), map.y_of(*tile)) : std::string("None");
}

// A tile's centre at its ground height on the screen of `width` by `height`.
std::optional<ui::Pos2> tile_on_screen(const CaptureWorld& w, u32 width, u32 height, f32 x, f32 z) {
  const auto p = render::project_to_screen(w.camera, width, height, view::ground_height_at(w.view(), x, z));
  if (!p) return std::nullopt;
  return ui::Pos2{p->x, p->y};
}

std::optional<ui::Pos2> tile_centre_on_screen(const CaptureWorld& w, u32 width, u32 height, u32 tile) {
  const sim::TileMap& map = *w.match().map;
  return tile_on_screen(w, width, height, static_cast<f32>(map.x_of(tile)) + 0.5f,
                        static_cast<f32>(map.y_of(tile)) + 0.5f);
}

void set_hud_player(CaptureWorld& w, u16 realm) {
  w.hud_player = realm;
  if (realm < w.match().players.size()) w.session->local_realm = realm;
  w.view().viewer = w.session->local_realm;
}

// ---- the ring

void front_ring(CaptureWorld& w, const CaptureInterfaceScale& scale) {
  sim::Match& m = w.match();
  const std::span<const sim::Realm> others =
      m.players.size() > 1 ? std::span<const sim::Realm>(m.players).subspan(1) : std::span<const sim::Realm>();
  const std::optional<std::pair<u16, u32>> push = first_live_push(m, w.hud_player, others);
  if (!push) {
    w.say("no live push of yours found to frame the front ring on");
    return;
  }
  const auto [realm, attack_id] = *push;
  set_hud_player(w, realm);
  const bool has_airport = std::ranges::any_of(m.units, [&](const sim::Unit& u) {
    return u.alive && u.owner == realm && u.kind == sim::UnitKind::Airport;
  });
  const std::span<const u32> border = sim::border_tiles(m, realm);
  if (!has_airport && !border.empty()) {
    m.players[realm].gold = 1'000'000'000.0;
    const u32 tile = border.front();
    sim::create_unit(m, sim::UnitKind::Airport, realm, tile, sim::UnitData{sim::UnitData::Structure{.level = 2}});
    sim::airport_capacity_changed(m, tile, 2);  // its wing: the planes a level-2 Airport holds
  }
  const sim::AttackState* attack = nullptr;
  for (const sim::AttackState& a : m.attacks)
    if (a.id == attack_id) attack = &a;
  if (attack == nullptr) return;
  const std::optional<sim::FrontCentre> centre = sim::attack_front_centre(m, *attack);
  if (!centre) return;
  const auto [pw, ph] = scale.points;
  const std::optional<ui::Pos2> at =
      tile_on_screen(w, pw, ph, static_cast<f32>(centre->x), static_cast<f32>(centre->y));
  const std::optional<u32> tile =
      tile_on_map(m, TileXY{static_cast<i32>(std::floor(centre->x)), static_cast<i32>(std::floor(centre->y))});
  if (!at || !tile) return;
  w.hud.click_prompt = hud::RingTarget{hud::PromptKind::Attack, attack_id, at->x, at->y, *tile, !m.map->is_land(*tile)};
  w.say(fmt::format("{} menu on their own front against {}", m.players[realm].name,
                    attack->target < m.players.size() ? m.players[attack->target].name : std::string()));
}

void ground_ring(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale) {
  const sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const std::string word = ascii_lower(*o.menu);
  const u16 realm = w.hud_player.value_or(1);
  const auto wanted = [&](u32 t) {
    if (word == "water") return !map.is_land(t);
    if (!map.is_land(t)) return false;
    const u16 owner = m.tile_owner[t];
    if (word == "mine" || word == "own") return owner == realm;
    return owner != realm && owner != 0;
  };
  std::optional<u32> tile = o.hover_tile ? tile_on_map(m, *o.hover_tile) : std::nullopt;
  if (!tile) {
    f32 nearest = 0;
    for (u32 t = 0; t < map.tile_count(); ++t) {
      if (!wanted(t)) continue;
      const f32 dx = static_cast<f32>(map.x_of(t)) - w.camera.target.x,
                dz = static_cast<f32>(map.y_of(t)) - w.camera.target.z;
      const f32 d = dx * dx + dz * dz;
      if (!tile || d < nearest) {
        tile = t;
        nearest = d;
      }
    }
  }
  if (!tile) return;
  const auto [pw, ph] = scale.points;
  const std::optional<ui::Pos2> at = tile_centre_on_screen(w, pw, ph, *tile);
  if (!at) return;
  const bool water = !map.is_land(*tile);
  w.hud.click_prompt = hud::RingTarget{hud::PromptKind::Tile, 0, at->x, at->y, *tile, water};
  if (const std::optional<u32> hull = sim::fortress_of(m, realm))
    w.say(fmt::format("the march from the ring: {}", hud::wanderburg_march_prompt(m, realm, *hull, *tile, false, 0.0).text));
  w.say(fmt::format("menu on {} at ({},{})", water ? "water" : "enemy ground", map.x_of(*tile), map.y_of(*tile)));
}

// The project of a name or of its number in decimal.
std::optional<u8> project_named(std::string_view text) {
  if (const std::optional<sim::TechId> tech = research_by_name(text)) return static_cast<u8>(*tech);
  for (u8 i = 0; i < sim::TECH_COUNT; ++i)
    if (text == std::to_string(i)) return i;
  return std::nullopt;
}

}  // namespace

std::string debug_pair(ui::Pos2 p) { return fmt::format("({}, {})", debug_f32(p.x), debug_f32(p.y)); }

std::string debug_point(std::optional<ui::Pos2> p) {
  return p ? fmt::format("Some({})", debug_pair(*p)) : std::string("None");
}

std::optional<u32> nearest_border_target(const CaptureWorld& w, bool enemy) {
  if (!w.hud_player) return std::nullopt;
  const u16 realm = *w.hud_player;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(*w.session, realm);
  if (!label) return std::nullopt;
  const sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const LandSearch search{.realm = realm, .mode = static_cast<u8>(enemy ? 1 : 0), .x = label->first, .y = label->second};
  std::optional<std::pair<f32, u32>> best;
  for (const u32 t : sim::border_tiles(m, realm)) {
    const u32 x = map.x_of(t), y = map.y_of(t);
    const u32 sides[] = {x > 0 ? t - 1 : t, x + 1 < map.width ? t + 1 : t, y > 0 ? t - map.width : t,
                         y + 1 < map.height ? t + map.width : t};
    for (const u32 n : sides)
      if (n != t) best = nearest_target_land(m, search, best, n);
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<u32> nearest_rival_coast_tile(const CaptureWorld& w) {
  if (!w.hud_player) return std::nullopt;
  const u16 realm = *w.hud_player;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(*w.session, realm);
  if (!label) return std::nullopt;
  const sim::Match& m = w.match();
  const auto shore = view::nearest_landing_shore(m, view::TileRange::whole(m), realm, label->first, label->second);
  if (!shore) return std::nullopt;
  return shore->second;
}

void touch_state_camera(CaptureWorld& w, const Options& o) {
  const auto has = [&](std::string_view word) { return std::ranges::find(o.touch_state, word) != o.touch_state.end(); };
  const bool enemy = has("enemy");
  const sim::TileMap& map = *w.match().map;
  const auto [width, height] = w.size;
  if (has("open") || enemy) {
    if (border_tile_on_screen(*w.session, w.hud_player, w.camera, width, height, enemy, nullptr)) return;
    if (const std::optional<u32> tile = nearest_border_target(w, enemy)) {
      w.say(fmt::format("touch state: the camera brought over ({},{}), beside the seat's border", map.x_of(*tile),
                        map.y_of(*tile)));
      carry_camera_over(*w.session, w.camera, width, height, *tile);
    }
    return;
  }
  if (list_has_sea(o.touch_state))
    if (const std::optional<u32> tile = nearest_rival_coast_tile(w)) {
      w.say(fmt::format("touch state: the camera brought over ({},{}), a coast reached by boat only", map.x_of(*tile),
                        map.y_of(*tile)));
      carry_camera_over(*w.session, w.camera, width, height, *tile);
    }
}

void stage_interface_screens(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale) {
  hud::Hud& hud = w.hud;
  // 5. `--research`.
  if (o.research) hud.open_sheet = 2;
  // 6. `--demo-research`.
  if (o.demo_research) stage_research_lab(w.match(), w.hud_player, say_of(w));
  // 7. `--research-open NAME|now`.
  if (o.research_open) {
    hud.open_sheet = 2;
    if (const std::optional<u8> project = project_named(*o.research_open))
      hud.research.selected = static_cast<i8>(*project);
    else if (!ascii_iequals(*o.research_open, "now"))
      w.say(fmt::format("--research-open: no project {}; give a project's name, or now", *o.research_open));
  }
  // 8. `--orbit`.
  if (o.orbit) {
    hud.open_sheet = 3;
    hud.orbit_flag = true;
  }
  // 9, 10. `--menu`.
  if (o.menu) {
    if (is_front_word(ascii_lower(*o.menu)))
      front_ring(w, scale);
    else
      ground_ring(w, o, scale);
  }
  // 11. `--lobby`: the front end's Singleplayer page, with the maps folder's list.
  if (o.lobby) {
    hud.menu_flag = true;
    hud.menu_page = 1;
    hud.map_folders = game::list_map_folders();
  }
}

Result<u8> stage_research_double_click(sim::Match& m, u16 realm, hud::research::ResearchScreenState& state,
                                      ui::Context& ctx, std::string_view name, f64 time,
                                      hud::research::ClickMode mode) {
  // By name only: a project's number is no name of it.
  const std::optional<sim::TechId> tech = research_by_name(name);
  if (!tech) return fail(fmt::format("--research-double: no project {}; give a project's name", name));
  const std::optional<u8> project = static_cast<u8>(*tech);
  hud::HudActions out;
  hud::research::research_click(m, realm, *project, state, ctx, out, 0.0f, time, mode);
  // The orders reach the match now, through its gate; sounds and flashes go nowhere.
  for (hud::HudAction& a : out)
    if (auto* order = std::get_if<hud::hud_action::Order>(&a))
      sim::apply_intent(m, sim::Intent{realm, std::move(order->action)});
  return *project;
}

CapturePointer capture_pointer(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale,
                               const ui::Context& ctx) {
  CapturePointer out;
  const auto [pw, ph] = scale.points;
  // 1. The culture screen's card under the pointer.
  if (o.culture_screen && o.hover_card) out.pointer = hand_card_point(scale.points, *o.hover_card, o.deal3);
  // 3. The reticle on a touch target.
  const auto has = [&](std::string_view word) { return std::ranges::find(o.touch_state, word) != o.touch_state.end(); };
  const bool enemy = has("enemy");
  if (has("open") || enemy) {
    const std::optional<render::ScreenPoint> p =
        border_tile_on_screen(*w.session, w.hud_player, w.camera, pw, ph, enemy, &ctx);
    const std::optional<ui::Pos2> on = p ? std::optional(ui::Pos2{p->x, p->y}) : std::nullopt;
    w.say(fmt::format("the {} beside the border at {}", enemy ? "enemy land" : "open land", debug_point(on)));
    if (!on) w.say(fmt::format("  none on screen; the nearest beside the realm: {}",
                               debug_tile(*w.match().map, nearest_border_target(w, enemy))));
    out.reticle = on;
  } else if (list_has_sea(o.touch_state)) {
    std::optional<ui::Pos2> on;
    if (const std::optional<u32> coast = nearest_rival_coast_tile(w)) on = tile_centre_on_screen(w, pw, ph, *coast);
    w.say(fmt::format("the coast reached by boat only at {}", debug_point(on)));
    out.reticle = on;
  }
  // 4. `--hover` in pixels.
  if (o.hover) out.pointer = ui::Pos2{o.hover->x / scale.pixels_per_point, o.hover->y / scale.pixels_per_point};
  if (out.pointer)
    out.reticle = out.pointer;
  else
    out.pointer = out.reticle;
  // 5. `--hover-tile`.
  out.pointer = hover_tile_pointer(out.pointer, o, w, scale.points);
  // 6. The tile the staged interface hovers.
  out.pointer = pointer_from_interface(out.pointer, o, w, scale.points);
  // 7. The cable aim's second click, on the tile under the pointer (or the
  // tile the staged interface hovers); a post that still waits for its pick
  // gives no verdict yet.
  const hud::Hud& aim = w.hud;
  if (aim.aim_mode == static_cast<u8>(hud::AimMode::Cable) && aim.cable_anchor && w.hud_player) {
    std::optional<u32> tile = out.pointer ? pointer_tile(w, scale, *out.pointer) : std::nullopt;
    if (!tile && aim.hovered_tile && *aim.hovered_tile < w.match().map->tile_count()) tile = aim.hovered_tile;
    if (tile) cable_link_click(w.hud, w.view().marks, w.match(), w.hud_player, !aim.cable_needs_pick, *tile);
  }
  return out;
}

std::optional<ui::Pos2> pointer_from_interface(std::optional<ui::Pos2> pointer, const Options& o, const CaptureWorld& w,
                                               std::pair<u32, u32> points) {
  if (pointer) return pointer;
  const hud::Hud& hud = w.hud;
  if (!hud.hovered_tile || *hud.hovered_tile >= w.match().map->tile_count()) return std::nullopt;
  if (hud.attack_preview && o.picks_demo != std::optional<std::string>("air-focused-raid")) return std::nullopt;
  return tile_centre_on_screen(w, points.first, points.second, *hud.hovered_tile);
}

CaptureFocus capture_focus(const Options& o, const CaptureWorld& w) {
  CaptureFocus focus;
  focus.demo = o.picks_demo;
  const hud::Hud& hud = w.hud;
  if (!hud.hovered_tile) return focus;
  if (hud.attack_preview)
    focus.tile_pair = std::pair<std::optional<u32>, u32>{std::nullopt, *hud.hovered_tile};
  else
    focus.tile = hud.hovered_tile;
  return focus;
}

std::optional<ui::Pos2> focus_tile_pixel(std::optional<ui::Pos2> cache, const CaptureFocus& focus,
                                         const CaptureWorld& w, std::pair<u32, u32> points) {
  if (cache) return cache;
  std::optional<u32> tile = focus.tile;
  if (!tile && focus.tile_pair && focus.demo == std::optional<std::string>("air-focused-raid"))
    tile = focus.tile_pair->second;
  if (!tile || *tile >= w.match().map->tile_count()) return std::nullopt;
  return tile_centre_on_screen(w, points.first, points.second, *tile);
}

std::optional<ui::Pos2> hand_card_point(std::pair<u32, u32> area, usize card, bool few) {
  const hud::CultureScreenLayout layout = hud::culture_screen_layout(
      ui::Rect{{0, 0}, {static_cast<f32>(area.first), static_cast<f32>(area.second)}}, few ? 3 : 7);
  if (card >= layout.slots.size()) return std::nullopt;
  const ui::Rect r = layout.slots[card].rect;
  return ui::Pos2{r.center().x + 0.22f * r.width(), r.center().y - 0.18f * r.height()};
}

namespace {

// The centre of the `--hover-tile` tile at its ground height on the screen of `points`.
std::optional<ui::Pos2> hover_tile_point(TileXY at, const CaptureWorld& w, std::pair<u32, u32> points) {
  const auto [pw, ph] = points;
  if (const std::optional<u32> tile = tile_on_map(w.match(), at)) return tile_centre_on_screen(w, pw, ph, *tile);
  return tile_on_screen(w, pw, ph, static_cast<f32>(at.x) + 0.5f, static_cast<f32>(at.y) + 0.5f);
}

}  // namespace

std::optional<std::string> cursor_tile_line(std::optional<std::string> cache, const Options& o, const CaptureWorld& w,
                                            std::pair<u32, u32> points) {
  if (cache || !o.hover_tile) return cache;
  return fmt::format("the cursor is over tile ({},{}) at pixel {}\n", o.hover_tile->x, o.hover_tile->y,
                     debug_point(hover_tile_point(*o.hover_tile, w, points)));
}

std::optional<ui::Pos2> hover_tile_pointer(std::optional<ui::Pos2> pointer, const Options& o, const CaptureWorld& w,
                                           std::pair<u32, u32> points) {
  if (pointer || !o.hover_tile) return pointer;
  if (const std::optional<std::string> line = cursor_tile_line(std::nullopt, o, w, points))
    w.say(std::string_view(*line).substr(0, line->size() - 1));
  return hover_tile_point(*o.hover_tile, w, points);
}

}  // namespace wq::app
