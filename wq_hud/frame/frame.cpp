#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/frame/frame.h"

#include "wq_hud/frame/culture_effects.h"
#include "wq_hud/touchaim/reticle.h"
#include "wq_hud/touchaim/touch_bar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/panic.h"
#include "wq_hud/areas/bodies.h"
#include "wq_hud/areas/card_areas.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/areas/hud_areas.h"
#include "wq_hud/areas/painted_areas.h"
#include "wq_hud/cards/realm_card.h"
#include "wq_hud/cards/structure_card.h"
#include "wq_hud/cards/wanderburg_card.h"
#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/strip.h"
#include "wq_hud/frame/columns.h"
#include "wq_hud/frame/corners.h"
#include "wq_hud/frame/hover_chips.h"
#include "wq_hud/frame/lesson_step.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/frame/opening.h"
#include "wq_hud/frame/pause.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/frame/toasts.h"
#include "wq_hud/frame/world_overlay.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/settings/sheet.h"
#include "wq_hud/help/page.h"
#include "wq_hud/help/window.h"
#include "wq_hud/jam/beam_notice.h"
#include "wq_hud/jam/static.h"
#include "wq_hud/marks/frame_marks.h"
#include "wq_hud/marks/neighbour_marks.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/marks/world_tags.h"
#include "wq_hud/msgbar/frame.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/clock.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/panels/dock_trays.h"
#include "wq_hud/panels/minimap.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_hud/panels/start_gate.h"
#include "wq_hud/paths/driver.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/phone/attack_row.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone/mode_page.h"
#include "wq_hud/phone/pause_sheet.h"
#include "wq_hud/phone/pieces.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/research/state.h"
#include "wq_hud/research/window.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/tray_entries.h"
#include "wq_hud/screens/end_screen.h"
#include "wq_hud/screens/net_banner.h"
#include "wq_hud/screens/net_chips.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_hud/screens/pause_vote.h"
#include "wq_hud/touchaim/bar_bodies.h"
#include "wq_hud/touchaim/share_chip.h"
#include "wq_hud/touchaim/spawn_row.h"
#include "wq_hud/touchaim/tag.h"
#include "wq_hud/warboard/board.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_view/start_view.h"

namespace wq::hud {

namespace {

constexpr f32 HINT_SECONDS = 5.0f;
// The least room under the war board that takes a line of the dispatches, and
// the width their lines take.
constexpr f32 DISPATCH_LINE_LEAST = 30.0f;
constexpr f32 DISPATCH_WIDTH = 330.0f;

// What the frame carries from step to step.
struct Frame {
  ui::Context& ctx;
  Hud& hud;
  const HudInput& in;
  HudActions& actions;
  const sim::Match& match;
  std::optional<u16> local;
  bool alive = false;
  f32 zoom = 1;
  ui::PanelRects anchors;
  ui::PanelRects last_panels;  // the previous frame's named panels, as they were recorded
  std::optional<ui::Pos2> pointer;
  ui::Color32 anchor_colour = ui::LIGHT_TEXT;

  bool touch() const { return hud.touch_scale.has_value(); }
  bool phone() const { return hud.layout_class == 2; }
  // The local realm's record: a realm id outside the match's list is a broken invariant.
  const sim::Realm& realm() const {
    if (!local || *local >= match.players.size()) panic("the HUD's local realm is not a realm of the match");
    return match.players[*local];
  }
};

void mark(const Frame& f, std::string_view step) {
  if (f.in.step_log) f.in.step_log->push_back(step);
}

// ---- early exits

bool menu_frame(Frame& f) {
  mark(f, "1");
  if (!f.hud.menu_flag) return false;
  main_menu_frame(f.ctx, f.hud, f.in.anim_time, f.actions);
  return true;
}

bool cutscene(Frame& f) {
  mark(f, "2");
  if (!f.hud.cutscene) return false;
  campaign::draw_cutscene(f.ctx, *f.hud.cutscene, f.ctx.input().unstable_dt, f.phone());
  if (f.hud.cutscene->ended) f.actions.push_back(hud_action::CampaignScene{2, {}});
  return true;
}

// The start gate's culture picker replaces the match HUD while the local realm
// chooses its culture in an open gate.
bool start_gate_screen(Frame& f) {
  mark(f, "3");
  if (!start_gate_picker(f.ctx, f.hud, f.in, f.actions)) return false;
  // The online banner stays over the gate, at its plain top margin.
  draw_net_banner(f.ctx, f.hud, false, f.actions);
  return true;
}

// ---- the opening

void per_frame_copies(Frame& f) {
  mark(f, "4");
  copy_frame_state(f.hud, f.in);
  f.hud.target.hover_note.reset();  // posted again by this frame's code
  follow_selected_wanderburg(f.hud, f.in);
}

void own_jam_timer_list(Frame& f) {
  mark(f, "5");
  rebuild_jam_list(f.hud, f.match, f.local);
}

void anchor_rectangles(Frame& f) {
  mark(f, "6");
  f.last_panels = ui::take_hud_lists(f.ctx);
  f.anchors = zoom_labelled_rects(f.last_panels, f.zoom);
}

void pointer(Frame& f) {
  mark(f, "7");
  f.pointer = pointer_point(f.hud, f.ctx.input().pointer.hover_pos, f.zoom);
}

void shades(Frame& f) {
  mark(f, "8");
  if (!f.touch()) return;
  for (ui::NamedRect& r : zoom_labelled_rects(shade_rects(f.hud, f.ctx.screen_rect(), f.zoom), f.zoom)) f.anchors.push_back(std::move(r));
}

// ---- marks over the map

// The neighbours' labels and arrows grow with the touch scale in the phone layout.
f32 neighbour_marks_scale(const Frame& f) { return f.phone() && f.touch() ? *f.hud.touch_scale : 1.0f; }

// The coming wave's routes: from each nation of the announced wave to the human
// it goes for, between their anchors on the screen, pulsing in the local realm's
// anchor colour.
void wave_routes(Frame& f) {
  mark(f, "9");
  const std::optional<sim::Wave>& plan = f.match.modes->vs_ai_state.plan;
  if (!plan || plan->entries.empty()) return;
  auto anchor = [&](u16 realm) -> std::optional<ui::Pos2> {
    for (const RealmAnchor& a : f.in.realm_anchors)
      if (a.realm == realm) return ui::Pos2{a.x, a.y};
    return std::nullopt;
  };
  std::optional<ui::Painter> painter;
  for (const sim::WaveEntry& e : plan->entries) {
    const std::optional<ui::Pos2> from = anchor(e.nation), to = anchor(e.target);
    if (!from || !to) continue;
    const std::optional<RouteLine> line = wave_route_line(*from, *to);
    if (!line) continue;
    if (!painter) painter.emplace(ui::hud_layer_ui(f.ctx, ui::Id::make("wave_routes"), ui::Order::Background));
    draw_wave_route(*painter, *line, f.anchor_colour, f.in.anim_time, neighbour_marks_scale(f));
  }
}
void neighbour_arrows(Frame& f) {
  mark(f, "10");
  if (!f.in.neighbour_marks || f.in.neighbour_marks->arrows.empty()) return;
  ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("neighbour_arrows"), ui::Order::Background);
  draw_neighbour_arrows(p, f.match, *f.in.neighbour_marks, f.in.anim_time, neighbour_marks_scale(f));
}

// The tour's stages: a ring on the ground and the label at the centre, gold for
// the running leg's stage, blue for those still to come.
void tour_stages(ui::Context& ctx, std::span<const TourStageMarker> markers) {
  if (markers.empty()) return;
  constexpr ui::Color32 PLAIN = ui::Color32::from_rgb(200, 204, 214);
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("tour_stages"), ui::Order::Background);
  for (const TourStageMarker& m : markers) {
    const ui::Color32 colour = m.current ? ui::GOLD : m.upcoming ? ui::SKY_BLUE : PLAIN;
    // A whole circle closes; one cut by the screen's edge stays open.
    const usize n = m.circle.size();
    const usize segments = n == TOUR_CIRCLE_POINTS ? n : n - std::min<usize>(n, 1);
    for (usize i = 0; i < segments; ++i) {
      const auto& [ax, ay] = m.circle[i];
      const auto& [bx, by] = m.circle[(i + 1) % n];
      p.line_segment({ax, ay}, {bx, by}, {m.current ? 2.5f : 1.5f, colour});
    }
    const ui::Pos2 c{m.centre.first, m.centre.second};
    p.text({c.x + 1, c.y + 1}, ui::Align2::center_center(), m.label, ui::body_font(m.current ? 15 : 13), ui::INK_FILL);
    p.text(c, ui::Align2::center_center(), m.label, ui::body_font(m.current ? 15 : 13), colour);
  }
}

// The start view's marks, then the selection card: the labels and tags the
// world overlay pass places over the map, whose rectangles the neighbours'
// labels keep clear of.
void start_marks_and_selection(Frame& f) {
  mark(f, "11");
  tour_stages(f.ctx, f.in.tour_markers);
  if (!f.in.world_tags.empty()) {
    ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("world_tags"), ui::Order::Background);
    draw_world_tags(p, f.local, f.in.world_tags, false, f.anchors);
  }
  if (f.in.start_view) draw_start_view_overlay(f.ctx, *f.in.start_view, neighbour_marks_scale(f));
  const bool weapon_aim = f.hud.aim_mode == static_cast<u8>(AimMode::Bomb);
  f.hud.world_label_rects =
      world_overlay_pass(f.ctx, f.in, f.pointer, weapon_aim, f.anchors, f.hud.marked_realms, &f.hud.own_label_rect);
}

// The jam timers over the jammed realms (the local realm's own, then
// everybody else's), then the aimed lasers' countdowns.
void jam_tags_step(Frame& f) {
  if (f.hud.own_jam_timer_list.empty() && f.hud.other_jam_list.empty() && f.in.laser_aims.empty()) return;
  ui::Rect visible = ui::hud_screen_rect(f.ctx);
  if (f.zoom != 1) visible = {{visible.min.x * f.zoom, visible.min.y * f.zoom}, {visible.max.x * f.zoom, visible.max.y * f.zoom}};
  std::vector<TimerTag> tags = jam_tags(f.hud.own_jam_timer_list, f.hud.other_jam_list, f.in.realm_anchors, visible);
  for (TimerTag& tag : laser_tags(f.in.laser_aims, visible)) tags.push_back(std::move(tag));
  if (tags.empty()) return;
  ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("jam_tags"), ui::Order::Background);
  for (const TimerTag& tag : tags) draw_timer_tag(p, tag);
}

// The neighbours' labels keep clear of the selection card's rectangles and, in
// the phone layout, of the open sheet.
void neighbour_labels(Frame& f) {
  mark(f, "12");
  if (!f.in.neighbour_marks || f.in.neighbour_marks->labels.empty()) return;
  ui::PanelRects avoid = f.anchors;
  if (f.phone() && f.hud.sheet_rect)
    for (ui::NamedRect& r : zoom_labelled_rects({{"phone_sheet", *f.hud.sheet_rect}}, f.zoom)) avoid.push_back(std::move(r));
  ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("neighbour_labels"), ui::Order::Background);
  draw_neighbour_labels(p, f.match, *f.in.neighbour_marks, f.in.camera_distance, f.hud.world_label_rects, avoid,
                        neighbour_marks_scale(f));
}

// The culture powers over the map, after the jam tags: their tags keep clear
// of the panels' rectangles and of the player's own label, placed before them.
void culture_specials(Frame& f) {
  if (!f.match.settings.cultures) return;
  std::vector<ui::Rect> avoided;
  for (const ui::NamedRect& r : f.anchors) avoided.push_back(r.rect);
  if (f.hud.own_label_rect) avoided.push_back(*f.hud.own_label_rect);
  culture_effects_layer(f.ctx, {.match = &f.match,
                                .marks = f.in.culture_marks,
                                .fronts = f.in.front_labels,
                                .anchors = f.in.realm_anchors,
                                .unit_marks = f.in.unit_marks,
                                .avoided = avoided,
                                .seconds = f.in.anim_time,
                                .camera_distance = f.in.camera_distance});
}

// The start pins, the picks' floaters, the jam and laser tags, the culture
// specials, the realm pointers.
void map_tags(Frame& f) {
  mark(f, "13");
  if (f.in.start_pins) start_pins_overlay(f.ctx, *f.in.start_pins, f.in.anim_time, neighbour_marks_scale(f));
  draw_pick_overlay(f.ctx, f.in, f.phone());
  jam_tags_step(f);
  culture_specials(f);
  if (!f.in.realm_pointers.empty()) {
    ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("realm_pointers"), ui::Order::Background);
    draw_realm_pointers(p, f.match, f.in.realm_pointers);
  }
}

// ---- touch, spawn phase, start gate

void touch_steps(Frame& f) {
  mark(f, "14");
  // The phone's panel rectangles of this frame; none outside the phone layout.
  if (f.phone()) {
    const bool power = f.alive && phone_power_shown(f.match, *f.local);
    const bool cable = f.hud.aim_mode == static_cast<u8>(AimMode::Cable);
    f.hud.phone_layout = phone_panel_layout(ui::hud_screen_rect(f.ctx), f.hud.touch_scale, power, cable);
    // The phone HUD's regions, stored again by the phone HUD before it draws.
    f.hud.phone_hud_layout = phone_hud_layout_for(f.ctx.screen_rect(), f.hud.touch_scale.value_or(1.0f), power, cable);
    f.hud.top_layout = phone_top_layout(*f.hud.phone_hud_layout, f.hud.sheet_rect);
  } else {
    f.hud.phone_layout.reset();
    f.hud.phone_hud_layout.reset();
    f.hud.top_layout.reset();
  }
  // The guide anchors are this frame's (the phone HUD clears its own).
  if (!f.phone()) f.hud.element_list.clear();
  if (f.touch()) paint_touch_reticle(f.ctx, f.hud);
  // The touch layout says what a tap does before the panels; the mouse's prompt comes with the touch bar.
  if (f.touch() && !f.hud.click_prompt) click_prompts(f.ctx, f.hud, f.in);
}
void spawn_phase(Frame& f) {
  mark(f, "15");
  spawn_strip_desktop(f.ctx, f.hud, f.in, f.actions);
  // The phone's strip stands in its layout's strip band.
  if (f.phone()) spawn_strip_phone(f.ctx, f.hud, f.in, f.actions);
}
void start_gate_panel_and_drag_box(Frame& f) {
  mark(f, "16");
  start_gate_panel(f.ctx, f.hud, f.in);
  if (f.in.drag_box) draw_drag_box(f.ctx, *f.in.drag_box);
}

// ---- corner panels

// The local realm's panel in the top-left corner; its bottom edge places the
// columns under it.
void realm_panel(Frame& f) {
  const ui::Rect rect = ui::anchored_panel(f.ctx, "realm", ui::Align2::left_top(), {12, 12},
                                           [&](ui::Ui& ui) { realm_area_body(ui, f.hud, f.in, f.actions); });
  f.hud.realm_panel_bottom = rect.max.y - ui::hud_screen_rect(f.ctx).min.y;
}
void minimap_upload(Frame& f) {
  const std::optional<MinimapPicture>& pic = f.in.minimap;
  if (!pic || pic->generation == f.hud.minimap_generation) return;
  if (!minimap_picture_fits(*pic)) {
    // Not uploaded; said once per generation.
    log::warn(LOG_HUD, "the minimap picture of {}x{} has {} bytes, not {}: not uploaded", pic->width, pic->height,
              pic->pixels.size(), pic->width * pic->height * 4);
  } else if (const Result<ui::TextureId> id =
                 f.ctx.textures().load(MINIMAP_TEXTURE, static_cast<u32>(pic->width), static_cast<u32>(pic->height),
                                       pic->pixels, pic->generation, ui::TextureFilter::Nearest);
             !id) {
    log::warn(LOG_HUD, "{}: not uploaded", id.error().chained());
  }
  f.hud.minimap_generation = pic->generation;
}
// One objective: its text, a tick once done, its count toward the goal, and
// its second line.
void objective_row(ui::Ui& ui, const CampaignObjective& goal) {
  const bool done = (goal.flags & 1) != 0;
  std::string line = (done ? "\u2713 " : "") + goal.text;
  if (goal.goal > 0) line += fmt::format(" \u00b7 {}/{}", std::min(goal.done, goal.goal), goal.goal);
  ui::Label(ui::LayoutJob::simple(std::move(line), ui::body_font(13), done ? ui::OK_GREEN : ui::LIGHT_TEXT,
                                  ui.available_width()))
      .ui(ui);
  if (goal.detail)
    ui::Label(ui::LayoutJob::simple(*goal.detail, ui::body_font(12), ui::DIM_TEXT, ui.available_width())).ui(ui);
}

// The campaign's objectives under the top-right stack, as wide as the stack less
// the window frame's margins (at least 160 x the touch scale); the stack grows
// to hold them.
void objectives_box(Frame& f) {
  Hud& hud = f.hud;
  const ui::Rect screen = ui::hud_screen_rect(f.ctx);
  const f32 s = f.hud.touch_scale.value_or(1.0f);
  const f32 margins = 2.0f * static_cast<f32>(f.ctx.style().spacing.window_margin.left);
  const f32 width = std::max(hud.top_right_stack.width() - (margins > 0 ? margins : 24.0f), 160 * s);
  const f32 top = hud.top_right_stack.max.y - screen.min.y + 6;
  const std::vector<CampaignObjective> goals = hud.campaign_run->objectives;
  const ui::Rect rect = ui::anchored_panel(f.ctx, "campaign_objectives", ui::Align2::right_top(), {-12, top}, [&](ui::Ui& ui) {
                                                  objectives_area_body(ui, width, [&](ui::Ui& column) {
                                                    for (const CampaignObjective& g : goals) objective_row(column, g);
                                                  });
                                                });
  ui::register_anchor_rect(f.ctx, "campaign_objectives", rect);
  if (!std::isnan(rect.min.x) && !std::isnan(rect.max.y)) hud.top_right_stack = hud.top_right_stack.union_with(rect);
}

// The hand of culture cards shows for a realm with a culture power: the dock
// and the columns leave it its room.
bool culture_power_available(const Frame& f) {
  return f.local && *f.local < f.match.players.size() && culture_power_state(f.match, *f.local).has_value();
}

void readouts(Frame& f, ui::Rect clock) {
  const std::vector<ReadoutLine> lines = readout_lines(f.hud);
  if (lines.empty()) return;
  ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("corner_figures"), ui::Order::Middle);
  f32 right = clock.min.x - 10;
  const f32 centre_y = clock.min.y + 6;
  ui::Rect drawn = ui::Rect::nothing();
  for (const ReadoutLine& line : lines) {
    auto galley = f.ctx.layout_no_wrap(line.text, ui::body_font(12), line.colour);
    const ui::Vec2 size = galley->size();
    const ui::Pos2 at{right - size.x, centre_y - size.y / 2};
    const ui::Rect backing{{at.x - 3, at.y}, {at.x + size.x + 3, at.y + size.y}};
    p.rect_filled(backing, ui::CornerRadius::same(4), ui::Color32::from_rgba_premultiplied(0, 0, 0, 120));
    p.galley(at, galley, line.colour);
    drawn = drawn.union_with(backing);
    right = at.x - 10;
  }
  // The top band's panels (the message bar and its research chip) keep left of them.
  ui::register_anchor_rect(f.ctx, "readouts", drawn);
}

// The match clock's area in the top-right corner, 12 in: the body reports the
// rows that keep working under the jam static.
ui::Rect clock_box(Frame& f, const ClockInputs& clock) {
  f.hud.clock_report.reset();
  const ui::Rect rect = ui::anchored_panel(f.ctx, "clock", ui::Align2::right_top(), {-12, 12},
                                           [&](ui::Ui& ui) { clock_panel_body(clock, ui); });
  f.hud.clock_hole = jam_hole(f.hud.clock_report);
  return rect;
}

// The dock's area at the bottom, 12 up, centred in the room the culture hand
// leaves it; the body reports the rows that keep working under the jam static.
ui::Rect dock_bar(Frame& f, const DockInputs& dock, f32 hand_room) {
  f.hud.dock_report.reset();
  const ui::Rect rect = ui::anchored_panel(f.ctx, "dock", {ui::Align::Center, ui::Align::Max}, {-hand_room / 2, -12},
                                           [&](ui::Ui& ui) { dock_body(dock, ui); });
  f.hud.dock_hole = jam_hole(f.hud.dock_report);
  return rect;
}

void corner_panels(Frame& f) {
  mark(f, "17");
  // The parts of the clock and the dock that keep working under the jam static:
  // the rows their bodies report this frame.
  f.hud.clock_hole = {};
  f.hud.dock_hole = {};
  if (f.phone()) return;
  Hud& hud = f.hud;
  minimap_upload(f);
  realm_panel(f);

  const bool desktop = !f.touch() && !f.phone();
  const ClockInputs clock{.match = f.match,
                          .mouse = desktop,
                          .hud = hud,
                          .actions = f.actions,
                          .offline = !hud.online_status.has_value(),
                          .clock_rect_out = &hud.clock_report,
                          .input = f.in,
                          .width = desktop ? 212.0f : 236.0f};
  const ui::Rect clock_rect = clock_box(f, clock);
  readouts(f, clock_rect);
  hud.top_right_stack = clock_rect;
  if (const std::optional<ui::Rect> lines = net_line_panel(f.ctx, hud, f.match))
    hud.top_right_stack = hud.top_right_stack.union_with(*lines);
  if (hud.campaign_run && !hud.campaign_run->objectives.empty()) objectives_box(f);

  if (f.alive && hud.troop_share_realm != f.local) {
    hud.troop_share_realm = f.local;
    hud.troop_share = static_cast<f32>(f.realm().troop_ratio);
  }

  hud.dock_rect.reset();
  const ui::Rect content = ui::hud_screen_rect(f.ctx);
  // The phone dock keeps the hand its slot while the realm lives and holds a card.
  if (f.phone() && f.local && f.realm().seated) {
    hud.phone_dock = phone_dock_layout(f.ctx.screen_rect(), hud.touch_scale.value_or(1.0f), f.alive && culture_power_available(f));
    hud.phone_dock_tag = hud.phone_dock.hand ? PhoneDockTag::HandSlot : PhoneDockTag::NoHandSlot;
  }
  f32 hand_room = 0;
  if (f.alive && culture_power_available(f)) hand_room = hand_layout(hud, content, 0).hand.width() + 12;
  // The dock is the seated realm's (its start still to choose, or in play): an
  // eliminated player, no longer seated, has none to give orders from (the
  // columns then reach down to the screen's foot).
  const bool seated = f.local && f.realm().seated;
  if (!seated) hud.dock_height = 0;
  if (seated) {
    const sim::Realm& realm = f.realm();
    const bool wide_touch = f.touch() && (hud.layout_class == 1 || hud.layout_class == 2);
    const ArmedPair armed{hud.aim_mode, hud.aim_kind};
    std::vector<TrayEntry> build_entries = build_sheet_entries(f.match, *f.local, armed, wide_touch, f.in.selected_unit);
    if (wide_touch) paths::fit_post_tray_entry(build_entries, hud, f.match, f.local);
    const std::vector<TrayEntry> arsenal_entries = arsenal_tray_entries(f.match, *f.local, armed);
    const DockInputs dock{.hud = hud,
                          .tiles = wide_touch,
                          .phone_scale = wide_touch ? hud.touch_scale : std::nullopt,
                          .match = f.match,
                          .realm = realm,
                          .input = f.in,
                          .actions = f.actions,
                          .chat_rect_out = &hud.dock_report,
                          .build_entries = build_entries,
                          .arsenal_entries = arsenal_entries};
    const ui::Rect dock_rect = dock_bar(f, dock, hand_room);
    hud.dock_rect = dock_rect;
    hud.dock_height = dock_rect.height();
    hud.dock_fit = next_dock_fit(hud.dock_fit, dock_rect.width(), content.width() - 24 - hand_room);
  }
}

// ---- columns and the phone strip

// The hint, down the left side.
void hint_and_feed(Frame& f) {
  const Hud& hud = f.hud;
  const f32 now = f.in.anim_time;
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("feed")};
  ui::note_hud_layer(f.ctx, layer);
  const ui::Rect screen = ui::hud_screen_rect(f.ctx);
  const ui::Rect area{{screen.min.x + 12, screen.min.y + hud.realm_panel_bottom + 12}, {screen.min.x + 312, screen.max.y}};
  ui::Ui column(f.ctx, layer, layer.id, area);
  if (hud.hint && now - hud.hint->time < HINT_SECONDS)
    ui::Label(ui::LayoutJob::simple(hud.hint->text, ui::body_font(14), ui::GOLD, 300)).ui(column);
}

// Messages leave the list a fixed time after their latest push.
void expire_messages(Frame& f) {
  const f32 now = message_clock(f.hud, f.match, f.in.anim_time);
  std::erase_if(f.hud.messages, [&](const FeedMessage& m) { return m.time <= now - FEED_LIFE_SECONDS; });
}

// The dispatches under the top-right stack (or the war board when it reaches lower).
void dispatches(Frame& f) {
  Hud& hud = f.hud;
  if (hud.messages.empty()) return;
  const ui::Rect screen = ui::hud_screen_rect(f.ctx);
  f32 top = hud.top_right_stack.max.y;
  const bool board_right = hud.war_board_rect && hud.war_board_rect->max.x > screen.center().x;
  if (board_right) top = std::max(top, hud.war_board_rect->max.y);
  // The Orbit card stands under the stack while it is open: the dispatches
  // keep below it (its rectangle from the frame before).
  if (hud.open_sheet == ORBIT_LAYER_SHEET)
    if (const std::optional<ui::Rect> orbit = ui::remembered_area(f.ctx, "orbit_layer"))
      top = std::max(top, orbit->max.y);
  // The right column's bottom holds even when the boxes above left no room:
  // the dispatches never run down over the dock or the culture hand.
  const f32 bottom = hud.columns.right_bottom > 0 ? hud.columns.right_bottom : screen.max.y - 12;
  const f32 gap = bottom - (top + 12) < 30 ? 6.0f : 12.0f;
  f32 strip_top = top + gap;
  f32 strip_bottom = bottom;
  f32 right = 12;
  std::optional<f32> left;
  // No room for a line under the right column's lowest box (the board in it,
  // else the stack): the lines stand beside that box, from its top, where the
  // map leaves them their width; else under the left column's lowest box.
  if (bottom - strip_top < DISPATCH_LINE_LEAST && hud.layout_class == 0) {
    const ui::Rect beside = board_right ? *hud.war_board_rect : hud.top_right_stack;
    const std::optional<ui::Rect> realm = ui::find_named_rect(ui::anchor_rects(f.ctx), "realm");
    const bool over_realm = realm && beside.min.y < realm->max.y && beside.min.x - 12 - DISPATCH_WIDTH < realm->max.x;
    f32 under_left = realm ? realm->max.y : screen.min.y;
    if (hud.war_board_rect && !board_right) under_left = std::max(under_left, hud.war_board_rect->max.y);
    const f32 left_bottom = hud.columns.card_baseline > 0 ? hud.columns.card_baseline : bottom;
    if (!over_realm) {
      strip_top = beside.min.y;
      right = screen.max.x - beside.min.x + 12;
    } else if (left_bottom - (under_left + 12) >= DISPATCH_LINE_LEAST) {
      strip_top = under_left + 12;
      strip_bottom = left_bottom;
      left = 12;
    }
  }
  std::optional<f32> touch_size;
  if (f.touch() && hud.layout_class == 1) touch_size = 44 * *hud.touch_scale;
  const FeedStripInputs in{.messages = hud.messages,
                           .now = message_clock(hud, f.match, f.in.anim_time),
                           .touch_size = touch_size,
                           .room = std::max(0.0f, strip_bottom - strip_top),
                           .top = strip_top - screen.min.y,
                           .actions = &f.actions,
                           .right = right,
                           .left = left};
  ui::register_anchor_rect(f.ctx, "dispatches", message_feed_strip(f.ctx, in));
}

void columns(Frame& f) {
  mark(f, "18");
  if (f.phone()) return;
  hint_and_feed(f);
  const bool hand = f.alive && culture_power_available(f);
  // Without a living realm the columns draw no board.
  if (!f.local || !f.alive) {
    f.hud.war_board_shown = false;
    f.hud.war_board_rect.reset();
  }
  hud_columns(f.ctx, f.hud, f.in, f.actions, hand ? std::optional<u8>{0} : std::nullopt);
  expire_messages(f);
  dispatches(f);
}
void phone_strip(Frame& f) {
  mark(f, "18b");
  hud_phone_columns(f.ctx, f.hud, f.in, f.actions);
}

// ---- the rest of the match HUD

void toasts(Frame& f) {
  mark(f, "19");
  draw_toasts(f.ctx, f.hud, f.in);
}
void net_banner_and_message_bar(Frame& f) {
  mark(f, "20");
  // During the spawn phase the banner stands under the spawn strip.
  draw_net_banner(f.ctx, f.hud, f.match.spawn_phase, f.actions);
  msgbar_frame(f.ctx, f.hud, f.in, f.actions);
}

// The pause vote and the requests sit 12 below the lowest of the top boxes, the
// requests under the vote card while it shows.
void pause_vote_requests_hand(Frame& f) {
  mark(f, "21");
  Hud& hud = f.hud;
  f32 top = std::max(hud.realm_panel_bottom, hud.top_right_stack.max.y);
  if (hud.msgbar_rect) top = std::max(top, hud.msgbar_rect->max.y);
  if (hud.research_chip_rect) top = std::max(top, hud.research_chip_rect->max.y);
  top = std::max(0.0f, top + 12);
  const f32 left = hud.columns.realm_card_room > 0 ? 384.0f : 12.0f;
  const f32 right = requests_right_limit(hud, ui::hud_screen_rect(f.ctx));
  top = pause_vote_card(f.ctx, hud, f.match, f.local, top, left, right, f.actions);
  requests_window(f.ctx, hud, f.in, top, left, right, f.actions);
  // The hand paints over the zoomed screen: the realms' anchors are put into its points.
  if (f.zoom == 1) {
    culture_hand(f.ctx, hud, f.in, f.actions);
    return;
  }
  std::vector<RealmAnchor> anchors(f.in.realm_anchors.begin(), f.in.realm_anchors.end());
  for (RealmAnchor& a : anchors) {
    a.x *= f.zoom;
    a.y *= f.zoom;
  }
  HudInput zoomed = f.in;
  zoomed.realm_anchors = anchors;
  culture_hand(f.ctx, hud, zoomed, f.actions);
}

// The click prompt says what the next click does.
void touch_bar_and_prompts(Frame& f) {
  mark(f, "22");
  // The ATTACK chip stands where the touch bar puts it this frame; without the bar it has no place.
  f.hud.chip_anchor.reset();
  const AttackRowDrawing attack_row{&phone_attack_row, &attack_row_send_allowed};
  touch_bar(f.ctx, f.hud, f.in, f.actions, &attack_row, &f.last_panels);
  // The right-click menu over the world owns the pointer while it is open.
  if (!f.touch() && !f.hud.click_prompt) click_prompts(f.ctx, f.hud, f.in);
  draw_share_chip(f.ctx, f.hud, f.in, f.actions, f.in.anim_time);
}

void realm_card(Frame& f) {
  mark(f, "23");
  if (!f.phone()) realm_card_window(f.ctx, f.hud, f.in, f.actions);
}

// A selection past the unit list or on a dead slot shows no card.
void structure_card(Frame& f) {
  mark(f, "24");
  hud::structure_card(f.ctx, f.hud, f.in, f.actions);
}

void jam_static(Frame& f) {
  mark(f, "25");
  draw_jam_static(f.ctx, f.hud, f.in, f.anchors);
}

// The mode's rules card stands in the pause menu's place while it is open;
// outside the menu, or in Classic, the menu puts it away.
bool match_rules_card_open(const Hud& hud, sim::Mode mode) {
  return hud.mode_rules_open && hud.pause_open && mode != sim::Mode::Classic;
}

// Whether the pause menu ends the frame here.
bool pause(Frame& f) {
  mark(f, "26");
  help_over_pause_upkeep(f.hud, f.actions);
  // The online pause (its toasts and the held plate; the vote card stands with the requests).
  online_pause_card(f.ctx, f.hud, f.match, f.local, f.in.anim_time, f.actions);
  return host_pause_menu(f.ctx, f.hud, f.in, f.local, f.actions, &paint_status_pill);
}

ui::Color32 rgba(const Rgba& c) { return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]); }

// The preview box itself; its rectangle when it was drawn.
std::optional<ui::Rect> attack_preview_box(Frame& f) {
  const bool ring_open = f.hud.click_prompt.has_value();
  if (!f.hud.target_preview || f.hud.open_sheet != 0 || ring_open || !f.pointer) return std::nullopt;
  // Their troops against yours, while both realms are in play.
  std::optional<Comparison> strength;
  if (const std::optional<u16> r = f.hud.hovered_realm;
      r && *r < f.match.players.size() && f.match.players[*r].seated && f.match.players[*r].alive)
    strength = their_troops_line(f.match, f.local, *r);
  const PromptLines prompt = target_prompt_lines(*f.hud.target_preview);
  const std::vector<PromptLine> lines =
      preview_box_lines(prompt, strength, link_caption(f.match, f.local, f.hud.hovered_tile));
  ui::Painter p = ui::hud_layer_ui(f.ctx, ui::Id::make("atk_preview"), ui::Order::Tooltip);
  std::vector<std::shared_ptr<const ui::Galley>> galleys;
  f32 width = 0, height = 0;
  for (const PromptLine& line : lines) {
    const ui::FontId font = line.display ? ui::display_font(line.size) : ui::body_font(line.size);
    auto g = p.layout_no_wrap(line.text, font, rgba(line.colour.value_or(BRIGHT_TEXT)));
    width = std::max(width, g->size().x);
    height += g->size().y + (galleys.empty() ? 0.0f : 2.0f);
    galleys.push_back(std::move(g));
  }
  const ui::Rect box = preview_box_rect(*f.pointer, {width + 24, height + 16}, ui::hud_screen_rect(f.ctx));
  p.rect(box, ui::CornerRadius::same(10), ui::Color32::from_rgb(16, 20, 32), {1.5f, rgba(prompt.odds_colour)});
  ui::Pos2 at{box.min.x + 12, box.min.y + 8};
  for (usize i = 0; i < galleys.size(); ++i) {
    p.galley(at, galleys[i], rgba(lines[i].colour.value_or(BRIGHT_TEXT)));
    at.y += galleys[i]->size().y + 2.0f;
  }
  return box;
}

// The box that follows the pointer with what an attack there would meet, then
// the pointer's chips over a realm (under the box when it shows), else over a
// trench.
void aim_preview(Frame& f) {
  mark(f, "27");
  if (f.touch()) {
    // The target tag at the reticle stands in for the box there. It keeps off
    // the panels, not off the shade of its own card of the last frame.
    std::vector<ui::Rect> panels;
    for (const ui::NamedRect& r : f.anchors)
      if (r.name != TARGET_TAG_SHADE) panels.push_back(r.rect);
    draw_target_tag(f.ctx, f.hud, f.in, f.in.anim_time, panels);
    return;
  }
  const std::optional<ui::Rect> box = attack_preview_box(f);
  show_realm_chip(f.ctx, f.hud, f.in, box);
  show_trench_chip(f.ctx, f.hud, f.in);
  draw_mountains_chip(f.ctx, f.hud, f.match);
}

void radial(Frame& f) {
  mark(f, "28");
  radial_menu(f.ctx, f.hud, f.match, f.local, f.actions);
}

// The research sheet: its record knows it is open while the sheet byte names
// it (and is reset once another sheet takes its place); the touch layouts get
// the page, the others the window.
void research_sheet(Frame& f) {
  research::research_screen_upkeep(f.hud.research, f.hud.open_sheet == RESEARCH_SHEET);
  if (f.hud.open_sheet != RESEARCH_SHEET) return;
  const bool touch_page = f.hud.layout_class == 1 || f.hud.layout_class == 2;
  const bool close = touch_page ? phone_research_page(f.ctx, f.hud, f.in, f.actions)
                                : research_window(f.ctx, f.hud, f.in, f.actions);
  if (close) f.hud.open_sheet = 0;
}

void sheets(Frame& f) {
  mark(f, "29");
  drain_path_order_queue(f.hud, f.match, f.local, f.in.anim_time, f.actions);
  publish_culture_nations(f.ctx, culture_nation_lists(f.match));
  const bool help_page = f.phone() && f.hud.open_overlay && f.hud.open_overlay->tag == OverlayTag::Explain;
  hud_help_sheet(f.ctx, f.hud, help_page);
  if (f.hud.open_sheet == SETTINGS_SHEET && settings_window(f.ctx, f.hud)) f.hud.open_sheet = 0;
  research_sheet(f);
  if (f.hud.open_sheet == REALMS_SHEET && f.in.match && realms_sheet(f.ctx, f.hud, f.in, f.actions)) f.hud.open_sheet = 0;
  if (f.hud.open_sheet == ORBIT_LAYER_SHEET) orbit_layer(f.ctx, f.hud, f.in, f.actions);
  // The research sheet's path choice stands over it, after every sheet.
  paths::path_choice_stage(f.ctx, f.hud, f.in, f.actions);
  // A panel window of the phone sheet, or the back request, asked to close it.
  if (f.phone()) {
    const bool closed = take_panel_close(f.ctx);
    if (take_back_request(f.ctx) == true || closed) {
      f.hud.dismiss_request = true;
      take_dismiss_request(f.hud, f.actions);
    }
  }
}

void replay_bar_and_end_card(Frame& f) {
  mark(f, "30");
  hud::replay_bar_and_end_card(f.ctx, f.hud, f.in, f.actions);
}
void lesson(Frame& f) {
  mark(f, "31");
  story::lesson_frame_step(f.ctx, f.hud, f.in, f.actions, f.zoom);
}

ui::Color32 anchor_colour_of(const sim::Match& match, std::optional<u16> local) {
  if (!local || *local >= match.players.size()) return ui::LIGHT_TEXT;
  const sim::Realm& r = match.players[*local];
  // A team match (its human realms seated on teams) colours the local realm's anchor by its team.
  if (!r.in_team || match.settings.team_of.empty()) return ui::LIGHT_TEXT;
  return r.team != 0 ? ui::OK_GREEN : ui::ALERT_RED;
}

}  // namespace

bool match_rules_card_holds(const Hud& hud, sim::Mode mode) {
  return match_rules_card_open(hud, mode) && hud.layout_class != 2;
}

void hud_frame(HudActions& actions, ui::Context& ctx, Hud& hud, const HudInput& input) {
  WQ_ASSERT(input.match != nullptr, "the HUD frame runs over a match");
  Frame f{ctx, hud, input, actions, *input.match, input.local_realm};
  if (menu_frame(f) || cutscene(f) || start_gate_screen(f)) return;
  if (f.local && *f.local < f.match.players.size()) {
    const sim::Realm& r = f.match.players[*f.local];
    f.alive = r.seated && r.alive;
  }
  f.zoom = ui::hud_zoom(ctx);
  f.anchor_colour = anchor_colour_of(f.match, f.local);

  per_frame_copies(f);
  own_jam_timer_list(f);
  anchor_rectangles(f);
  pointer(f);
  shades(f);
  wave_routes(f);
  neighbour_arrows(f);
  start_marks_and_selection(f);
  neighbour_labels(f);
  map_tags(f);
  touch_steps(f);
  spawn_phase(f);
  start_gate_panel_and_drag_box(f);
  if (!f.phone()) {
    corner_panels(f);
    columns(f);
  } else {
    // The phone's minimap panel shows the same picture; nothing of the
    // phone's bars stays usable under the jam static.
    f.hud.clock_hole = {};
    f.hud.dock_hole = {};
    minimap_upload(f);
    phone_strip(f);
  }
  toasts(f);
  net_banner_and_message_bar(f);
  if (f.alive) pause_vote_requests_hand(f);
  touch_bar_and_prompts(f);
  if (f.local) realm_card(f);
  if (input.selected_unit) structure_card(f);
  jam_static(f);
  paint_beam_notice(ctx, hud, input);
  if (pause(f)) return;
  aim_preview(f);
  radial(f);
  sheets(f);
  replay_bar_and_end_card(f);
  lesson(f);
}

}  // namespace wq::hud
