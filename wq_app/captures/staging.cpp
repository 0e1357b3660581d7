#include "wq_app/captures/staging.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

#include "wq_app/captures/air_scenes.h"
#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/card_orders.h"
#include "wq_app/captures/cultureshot.h"
#include "wq_app/captures/diploshot.h"
#include "wq_app/captures/msgshot.h"
#include "wq_app/captures/nukedshot.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/window/pictures.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/captures/realm_states.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/captures/orbit_scenes.h"
#include "wq_app/captures/play_on.h"
#include "wq_app/captures/standing_orders.h"
#include "wq_app/window/pictures.h"
#include "wq_app/window/screen_marks.h"
#include "wq_app/window/start.h"
#include "wq_app/window/world.h"
#include "wq_base/error.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/research/requests.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/unit.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/touch_note.h"
#include "wq_view/orbit/strike_preview.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

// The view time every still capture is prepared at.
constexpr f32 VIEW_TIME = 5.0f;

// ---- the rows of the staged scenes, in their order.

// Rows 1 to 3, `--demo-crash`, `--demo-sam-plane` and the strikes, are the war
// scenes' own (war_scenes.h).
// Rows 4, 5 and 7, the satellites' scenes, `--demo-fortress` and `--demo-duel`,
// are the orbit scenes' own (orbit_scenes.h).
// Row 6, `--demo-standing-orders` and `--demo-air-focus`, is the standing
// orders' own (standing_orders.h).
// Row 8: `--demo-siege`, `--demo-mend`, `--demo-capture` at the framed tile.
void stage_siege_scenes(CaptureWorld& w, const Options& o) {
  if (!o.demo_siege && !o.demo_mend && !o.demo_capture) return;
  if (const std::optional<u32> tile = framed_tile(w.match(), w.camera)) stage_siege(w, o, *tile);
}
// Row 9, in this order at the framed tile: `--demo-limp`, `--demo-sink`,
// `--demo-approach`, `--demo-yard`, `--demo-spearhead`, `--demo-wb-tags`,
// `--demo-breach`, `--demo-landing`; skipped without a framed tile.
void stage_tile_scenes(CaptureWorld& w, const Options& o) {
  const std::optional<u32> tile = framed_tile(w.match(), w.camera);
  if (!tile) return;
  // On the phone the ship scenes and the yard keep the camera's distance.
  const bool phone = o.phone.has_value();
  if (o.demo_limp) stage_limp_scene(w, phone, o.hud_as_player, *tile);
  if (o.demo_sink) stage_sink_scene(w, phone, o.hud_as_player, *tile);
  if (o.demo_approach) stage_approach(w, o, *tile);
  if (o.demo_yard) stage_yard_scene(w, phone, o.hud_as_player, *tile);
  // The push's tally is for the animation strip's frames to report.
  if (o.demo_spearhead) w.spearhead_tally = stage_spearhead(w, o, *tile);
  if (o.demo_wb_tags) stage_wb_tags(w, o.focus.has_value(), o.hud_as_player, *tile);
  // The breach's tally is for the animation strip's frames to report.
  if (o.demo_breach) w.breach_tally = stage_breach(w, o, *tile);
  if (o.demo_landing) stage_landing(w, o, *tile);
}
// Row 10, the play-on loops, `--until-siege` then `--first-shot`, is the
// play-on's own (play_on.h).
// Row 11, `--demo-dogfight`, `--demo-strafe` and `--select-kind`, is the air
// scenes' own (air_scenes.h).

// Row 12 before the HUD player: with `--demo-orbit-front` the seat becomes the
// owner of the anchor tile (the framed tile when land, else the nearest land).
void orbit_front_seat(CaptureWorld& w, const Options& o) {
  if (!o.demo_orbit_front) return;
  const std::optional<u32> tile = framed_tile(w.match(), w.camera);
  if (!tile) return;
  const u32 land = view::map_tile_accessor(*w.match().map, *tile);
  if (const u16 owner = w.match().tile_owner[land]; owner != 0) w.seat = owner;
}

// Step 21: the Wanderburg card's orders.
void card_orders(CaptureWorld& w, const Options& o) {
  const CardOrderOptions orders{
      .aim = o.aim ? std::optional(std::pair{o.aim->x, o.aim->y}) : std::nullopt, .stance = o.stance, .order = o.order};
  give_card_orders(w.match(), w.hud, w.selected_unit, w.hud_player, orders, 0.0f, say_of(w));
}

// Steps 25 to 27: the HUD player's realm in states that take minutes to reach.
void realm_state_scenes(CaptureWorld& w, const Options& o) {
  if (o.demo_last_stand) stage_last_stand(w.match(), w.hud_player, *o.demo_last_stand, say_of(w));
  if (o.demo_orbit_front) {
    const PlayTick tick = [&w](std::vector<sim::Intent> orders) {
      for (sim::Intent& i : orders) w.session->pending.push_back(std::move(i));
      capture_tick(w);
    };
    stage_orbit_front(w.match(), w.hud_player, *o.demo_orbit_front, tick, say_of(w));
  }
  if (o.demo_beam_sender) {
    const std::optional<u32> hover = o.hover_tile ? tile_on_map(w.match(), *o.hover_tile) : std::nullopt;
    const std::optional<u16> target =
        stage_beam_sender(w.match(), w.hud, w.hud_player, hover, *o.demo_beam_sender, say_of(w));
    // Armed, the beam's aim is the interface's tool, the target's land marked.
    if (target && *o.demo_beam_sender == "aim") {
      w.session->controls.tool = ArmedTool{TOOL_JAM, 0};
      w.hud.aim_mode = TOOL_JAM;
      view::set_flag_highlight(w.view(), w.match(), true, *target);
    }
  }
}

// Step 28: with `--capture-mode laser|aim` and `--hover-tile`, the view's aim
// at the hovered tile (a laser's or the Wanderburg gun's).
void aim_marks(CaptureWorld& w, const Options& o) {
  if (!o.capture_mode || !o.hover_tile) return;
  const bool laser = is_laser_word(ascii_lower(*o.capture_mode));
  if (!laser && !is_aim_word(ascii_lower(*o.capture_mode))) return;
  view::WorldMarks& marks = w.view().marks;
  marks.beam_aim.reset();
  if (const std::optional<u32> tile = tile_on_map(w.match(), *o.hover_tile))
    marks.beam_aim = view::OrbitAim{*tile, laser ? u8{1} : u8{0}};
  if (laser) {
    marks.show_reach = true;
    marks.laser_sources = view::laser_sources_of(w.match(), w.hud_player.value_or(1));
  }
}

bool picks_state_seats_hud_player(std::string_view state) {
  static constexpr std::string_view STATES[] = {"decoy-far",         "bomber-feed",           "decoy-badge",
                                                "airhead-lost",      "air-target-warned",     "airhead-victim-flight",
                                                "airhead-victim-landed"};
  return std::ranges::find(STATES, state) != std::end(STATES);
}

void stage_player_scenes(CaptureWorld& w, const Options& o) {
  if (o.demo_nuked) stage_nuked(w, *o.demo_nuked, o.focus.has_value());
  stage_message_demos(w, o);  // --demo-labs, --demo-tribes, --demo-research-done
  stage_picks_demo_capture(w, o);  // --picks-demo, its seat and its framing
  stage_research_scenes(w, o);  // --research-choice, then --research-state
  stage_capture_bar(w, o);  // its research chip
  // The air scenes that are seen through the HUD player's eyes seat it.
  if (o.picks_demo && picks_state_seats_hud_player(*o.picks_demo)) w.seat = w.hud_player;
  stage_diplo_demo(w, o);
  card_orders(w, o);
  stage_demo_item_capture(w, o);  // --demo-item
  stage_demo_unique_capture(w, o);  // --demo-unique
  stage_demo_hand_capture(w, o);  // --demo-hand, the match's half
  realm_state_scenes(w, o);
  aim_marks(w, o);
}

// The view's selection: the selected unit's id.
void select_in_view(CaptureWorld& w) {
  w.view().selected.reset();
  if (w.selected_unit && *w.selected_unit < w.match().units.size())
    w.view().selected = sim::unit_id_of(w.match(), *w.selected_unit);
}

}  // namespace

u16 hud_player_rule(std::optional<u16> seat, std::optional<u16> selected_owner, std::optional<u16> framed_attacker,
                    std::optional<u16> hud_seat) {
  if (seat) return *seat;
  if (selected_owner) return *selected_owner;
  if (framed_attacker) return *framed_attacker;
  return hud_seat.value_or(1);
}

u16 hud_player_rule(const CaptureWorld& w, const Options& o) {
  std::optional<u16> owner;
  if (w.selected_unit && *w.selected_unit < w.match().units.size()) owner = w.match().units[*w.selected_unit].owner;
  return hud_player_rule(w.seat, owner, w.framed_attacker, o.hud_seat);
}

void settle_hud_player(CaptureWorld& w, const Options& o) {
  if (o.hud_as_player) {
    const u16 realm = hud_player_rule(w, o);
    w.hud_player = realm;
    const bool listed = realm < w.match().players.size();
    w.session->local_realm = listed ? std::optional<u16>(realm) : std::nullopt;
    w.view().viewer = w.session->local_realm;
  }
  select_in_view(w);
}

void stage_scenes(CaptureWorld& w, const Options& o) {
  stage_crash(w, o);
  stage_sam_plane(w, o);
  stage_strikes(w, o);
  stage_orbital_scenes(w, o);
  stage_fortress(w, o);
  stage_standing_orders(w, o);
  stage_duel(w, o);
  stage_siege_scenes(w, o);
  stage_tile_scenes(w, o);
  play_on_loops(w, o);
  stage_air_and_selection(w, o);
  select_in_view(w);
  orbit_front_seat(w, o);
  settle_hud_player(w, o);
  stage_player_scenes(w, o);
}

bool page_takes_ui_size(const Options& o) {
  if (o.culture_screen) return true;
  static constexpr std::string_view PAGES[] = {"title", "single", "online", "settings", "campaign", "singleplayer"};
  if ((o.capture_front || o.capture_lobby) && !o.lobby) {
    if (!o.capture_front) return true;
    return std::ranges::any_of(PAGES, [&](std::string_view p) { return ascii_iequals(*o.capture_front, p); });
  }
  if (o.capture_lobby || o.lobby || o.capture_front || o.orbit) return false;
  return !(o.capture_screen && ascii_iequals(*o.capture_screen, "orbit"));
}

CaptureInterfaceScale capture_interface_scale(const Options& o) {
  CaptureInterfaceScale s;
  const auto [w, h] = capture_size(o);
  const f32 d = o.phone ? o.phone->density : 1.0f;
  const bool touch = o.touch || o.phone.has_value();
  if (touch) {
    const f32 points = static_cast<f32>(w) / std::max(d, 0.0001f);
    s.layout = points >= 1000.0f ? LayoutClass::Tablet
                                 : (page_takes_ui_size(o) ? LayoutClass::Phone : LayoutClass::PhonePage);
  }
  s.ui_size = o.ui_size.value_or(s.layout == LayoutClass::Tablet ? game::UiSize::Large : game::UiSize::Normal);
  const f32 factor = ui_size_factor(s.ui_size);
  f32 ppp = o.phone ? phone_pixel_scale(*o.phone) : 1.0f;
  if (s.layout == LayoutClass::Phone) ppp = std::max(d * factor, 0.75f);
  const bool page = o.lobby || o.capture_lobby || o.capture_front || o.culture_screen;
  const f32 wr = static_cast<f32>(w) / 1600.0f, hr = static_cast<f32>(h) / 900.0f;
  const f32 share = std::isnan(std::min(wr, hr)) ? wr : std::min(wr, hr);
  f32 scale = 1.0f;
  if (o.phone || touch) {
    // the phone's or the touch layout's own pixels per point, at scale 1
  } else if (page) {
    ppp = w == 0 || h == 0 ? 1.0f : std::clamp(share, 1.0f, 3.0f);
  } else {
    scale = w == 0 || h == 0 ? 1.0f : std::clamp(share * 0.9f, 1.0f, 1.35f);
    ppp = scale;
  }
  s.pixels_per_point = ppp;
  s.interface_scale = scale;
  const auto points = [&](u32 px) {
    if (ppp == 1.0f) return px;
    const f64 v = std::round(static_cast<f64>(px) / ppp);
    return v <= 0 ? 0u : v >= std::numeric_limits<u32>::max() ? std::numeric_limits<u32>::max() : static_cast<u32>(v);
  };
  s.points = {points(w), points(h)};
  s.screen = scale != 1.0f ? std::pair<u32, u32>{w, h} : s.points;
  return s;
}

void prepare_capture_view(CaptureWorld& w, const Options& o) {
  view::View& v = w.view();
  view::warm_up_orbit(v, w.match(), VIEW_TIME, w.camera.distance);
  place_laser_craft_marks(*w.session, w.camera, w.size.first, w.size.second, VIEW_TIME);
  view_render_scale(v, w.camera, o, w.tier);
  w.camera_tick = w.match().tick;
  v.front_focus = {w.camera.target.x, w.camera.target.z};
  view::update_fronts_view(v, w.match(), VIEW_TIME, w.camera.distance, 1.0f);
  view::refresh_atlantis_and_flags(v, w.match());
}

InterfaceSetup stage_interface(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale, ui::Context& ctx) {
  // 1. The HUD player, settled again: the stagers since may have changed the seat.
  settle_hud_player(w, o);
  // The still picture: no view time.
  layout_realm_labels(*w.session, w.camera, w.size.first, w.size.second, scale.pixels_per_point, std::nullopt);
  // 2. The layout: its class, its size and, on touch, the touch scale.
  hud::Hud& hud = w.hud;
  hud.layout_class = static_cast<u8>(scale.layout);
  hud.ui_size = scale.ui_size;
  const bool touch = o.touch || o.phone.has_value();
  ui::touch_layout_flag() = touch;
  ui::set_touch_input_flag(ctx, touch);
  if (touch) {
    const f32 d = o.phone ? o.phone->density : 1.0f;
    hud.touch_scale = d / std::max(scale.pixels_per_point, 0.1f) * ui_size_factor(scale.ui_size);
  } else {
    hud.touch_scale.reset();
  }
  // 3. `--demo-hand`: the hand's own state, and where the pointer stands over it.
  const std::optional<ui::Pos2> hand_pointer =
      o.demo_hand ? stage_hand_pointer(w, scale, *o.demo_hand) : std::nullopt;
  // 4. The HUD's culture panels are read by its pass.
  // 5 to 11. The screens, the research pin, the ring, the lobby.
  stage_interface_screens(w, o, scale);
  // 12. The interface context: the program's fonts, the keys of `--keys` and
  // the built-in "excuse_me" picture.
  ui::install_fonts(ctx, ui::FontSources::standard(game::assets_dir()));
  ui::set_focus_list(ctx, focus_keys_of(o.keys));
  if (!hud.beam_picture) hud.beam_picture = load_excuse_me_texture(ctx);
  // 13. A double-click on a research card.
  if (o.research_double && w.hud_player) {
    hud.open_sheet = 2;
    const hud::research::ClickMode mode =
        o.phone ? hud::research::ClickMode::Phone : hud::research::ClickMode::StartSelect;
    const Result<u8> project =
        stage_research_double_click(w.match(), *w.hud_player, hud.research, ctx, *o.research_double, 1.2, mode);
    if (project)
      hud.research.selected = static_cast<i8>(*project);
    else
      w.say(project.error().message());
  }
  // 14. The input of its passes: the capture's screen and, when the interface
  // is drawn at more than one pixel a point, that native pixels per point.
  InterfaceSetup setup;
  setup.base.screen_size_px = {static_cast<f32>(w.size.first), static_cast<f32>(w.size.second)};
  setup.base.native_pixels_per_point = scale.pixels_per_point;
  if (hand_pointer) setup.base.events.push_back(ui::event::PointerMoved{*hand_pointer});
  // 15. The pointer and the reticle.
  const CapturePointer pointer = capture_pointer(w, o, scale, ctx);
  setup.pointer = pointer.pointer;
  setup.reticle = pointer.reticle;
  return setup;
}

}  // namespace wq::app
