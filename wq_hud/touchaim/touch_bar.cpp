#include "wq_hud/touchaim/touch_bar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/chip.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_hud/panels/realms_sheet.h"
#include "wq_hud/research/window.h"
#include "wq_hud/touchaim/aim_prompt.h"
#include "wq_hud/touchaim/attack_panel.h"
#include "wq_hud/touchaim/bar_bodies.h"
#include "wq_hud/touchaim/tool_texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/nukes/bomb_figures.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 TB_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 TB_PRESSED = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 TB_TEXT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 TB_OUTLINE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 TB_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 TB_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 TB_BLUE = ui::Color32::from_rgb(92, 196, 255);
constexpr ui::Color32 TB_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 TB_STROKE = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 TB_ACCENT = ui::Color32::from_rgb(255, 179, 71);
const ui::Color32 TB_PANEL_FILL = ui::Color32::from_rgba_unmultiplied(16, 20, 34, 248);
constexpr ui::Color32 TOUCH_RESEARCH_DOT = ui::Color32::from_rgb(94, 227, 111);
constexpr f32 TOUCH_PICK_BADGE = 9;  // the badge's radius, times the touch scale


ui::CornerRadius tb_radius(f32 r) { return ui::CornerRadius::same(ui::box_radius_byte(r)); }

// The anchor kinds the bar writes for the guide.
void tb_anchor(ui::Context& ctx, u32 kind, ui::Rect rect) { ui::register_anchor(ctx, fmt::format("touch.{}", kind), rect); }

}  // namespace

ui::Response paint_status_pill(ui::Ui& ui, u8 icon, std::string_view label, f32 min_width, f32 d, u8 style) {
  const f32 e = d / 44;
  const bool has_icon = icon != PILL_NO_ICON;
  ui::Painter& p = ui.painter();
  std::shared_ptr<const ui::Galley> text;
  f32 label_w = 0;
  if (!label.empty()) {
    text = p.layout_no_wrap(std::string(label), ui::body_font(15 * e), TB_TEXT);
    label_w = text->size().x;
  }
  const f32 icon_w = has_icon ? 0.62f * d : 0.0f;
  const f32 gap = has_icon && text ? 0.14f * d : 0.0f;
  const f32 width = std::max(min_width, 0.6f * d + icon_w + gap + label_w);
  auto [rect, response] = ui.allocate_exact_size({width, d}, ui::Sense::click());
  const bool pressed = response.is_pointer_button_down_on();
  ui::Color32 fill = pressed ? TB_PRESSED : TB_FILL;
  ui::Color32 ink = TB_TEXT;
  ui::Stroke outline;
  switch (style) {
    case PILL_BLUE:
      ink = pressed ? TB_TEXT : TB_BLUE, outline = {2.0f, TB_BLUE}, fill = ui::Color32::from_rgb(22, 48, 74);
      break;
    case PILL_RED: ink = TB_RED, outline = {1.5f, TB_RED}; break;
    case PILL_LIT: ink = TB_GOLD, outline = {2.0f, TB_GOLD}; break;
    case PILL_DIM: ink = TB_DIM, outline = {1.0f, TB_STROKE}, fill = ui::Color32::from_rgb(20, 24, 34); break;
    default:
      if (pressed) outline = {1.0f, TB_OUTLINE};
  }
  p.rect(rect, tb_radius((style == PILL_BLUE ? 10 : 8) * e), fill, outline);
  const f32 group = icon_w + gap + label_w;
  f32 x = rect.center().x - group / 2;
  if (has_icon) {
    const ui::Rect icon_rect = ui::Rect::from_center_size({x + icon_w / 2, rect.center().y}, {icon_w, icon_w});
    ui::draw_icon(p, icon_rect, static_cast<ui::IconKind>(std::min<u8>(icon, ui::ICON_KIND_COUNT - 1)), ink);
    x += icon_w + gap;
  }
  if (text) p.galley({x, rect.center().y - text->size().y / 2}, text, ink);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(label)));
  return response;
}

ui::Response touch_menu_button(ui::Ui& ui, f32 min_width, f32 height, bool highlighted) {
  const f32 e = height / 44;
  ui::Painter& p = ui.painter();
  const ui::Color32 ink = highlighted ? TB_GOLD : TB_TEXT;
  auto text = p.layout_no_wrap("Menu", ui::body_font(15 * e), TB_TEXT);
  const f32 width = std::max(min_width, text->size().x + 1.2f * height);
  auto [rect, response] = ui.allocate_exact_size({width, height}, ui::Sense::click());
  const bool pressed = response.is_pointer_button_down_on();
  ui::Stroke outline;
  if (highlighted) outline = {2.0f, TB_GOLD};
  else if (pressed) outline = {1.0f, TB_OUTLINE};
  p.rect(rect, tb_radius(8 * e), pressed ? TB_PRESSED : TB_FILL, outline);
  const f32 group = text->size().x + 0.6f * height;
  const f32 left = rect.center().x - group / 2;
  const f32 line = 0.46f * height;
  for (const f32 dy : {-0.15f, 0.0f, 0.15f}) {
    const f32 y = rect.center().y + dy * height;
    p.line_segment({left, y}, {left + line, y}, {0.065f * height, ink});
  }
  p.galley({left + 0.6f * height, rect.center().y - text->size().y / 2}, text, TB_TEXT);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Menu"));
  return response;
}

ui::Response compass_button(ui::Ui& ui, f32 diameter, f32 yaw) {
  auto [rect, response] = ui.allocate_exact_size({diameter, diameter}, ui::Sense::click());
  ui::Painter& p = ui.painter();
  const ui::Pos2 c = rect.center();
  const f32 r = diameter / 2;
  p.circle_filled(c, r, response.is_pointer_button_down_on() ? TB_PRESSED : TB_FILL);
  p.circle_stroke(c, r, {1.5f, TB_STROKE});
  const ui::Vec2 along{std::sin(yaw), -std::cos(yaw)};
  const ui::Vec2 side{-along.y, along.x};
  const f32 half = 0.2f * r;
  p.polygon({c + along * (0.72f * r), c + side * half, c - side * half}, TB_RED, {});
  p.polygon({c - along * (0.5f * r), c - side * half, c + side * half},
            ui::Color32::from_rgba_unmultiplied(242, 244, 248, 160), {});
  p.text(c + along * (0.9f * r), ui::Align2::center_center(), "N", ui::display_font(12 * diameter / 44),
         ui::Color32::from_rgb(94, 227, 111));
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "N"));
  return response;
}

ui::Response compass_dial(ui::Ui& ui, f32 side, f32 heading) { return compass_button(ui, side, heading); }

ui::Response lock_toggle_pill(ui::Ui& ui, f32 min_width, f32 d, bool locked) {
  const f32 e = d / 44;
  ui::Painter& p = ui.painter();
  const f32 widest = p.layout_no_wrap("Locked", ui::body_font(15 * e), TB_TEXT)->size().x;
  auto [rect, response] = ui.allocate_exact_size({std::max(min_width, widest + 0.82f * d + 0.2f * d), d}, ui::Sense::click());
  const bool pressed = response.is_pointer_button_down_on();
  ui::Stroke outline;
  if (locked) outline = {2.0f, TB_GOLD};
  else if (pressed) outline = {1.0f, TB_OUTLINE};
  p.rect(rect, tb_radius(8 * e), pressed ? TB_PRESSED : TB_FILL, outline);
  const ui::Color32 ink = locked ? TB_GOLD : TB_TEXT;
  ui::draw_icon(p, ui::Rect::from_center_size({rect.min.x + d / 2, rect.center().y}, {d / 2, d / 2}), ui::IconKind::Lock,
                ink);
  const std::string label = locked ? "Locked" : "Lock";
  const auto g = p.layout_no_wrap(label, ui::body_font(15 * e), ink);
  p.galley({rect.min.x + 0.82f * d, rect.center().y - g->size().y / 2}, g, ink);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, label));
  return response;
}

// The warhead descriptions tell the hydrogen bomb's rings and the MIRV's split,
// spread and price rise in words; the simulation's figures must be those words.
static_assert(sim::HYDROGEN_INNER == 80 && sim::HYDROGEN_OUTER == 100,
              "the hydrogen bomb's description says 80 tiles, 100 with falloff");
static_assert(sim::MIRV_SPLIT_TILES == 300.0 && sim::MIRV_WARHEAD_COUNT == 150 && sim::MIRV_SPREAD == 300 &&
                  sim::MIRV_PRICE_RISE == 0.6,
              "the MIRV's description says 300 tiles short, 150 warheads within 300 tiles, 60% more a launch");

std::string_view armed_tool_help(u8 kind, u8 choice) {
  switch (kind) {
    case 2:
      switch (choice) {
        case 0:
          return "Clears a 12-tile radius (30 with falloff), lays fallout, kills troops and buildings. A Wanderburg "
                 "loses half its plating up close, a fifth at 30 tiles.";
        case 1: return "Clears an 80-tile radius (100 with falloff). A Wanderburg within 80 is destroyed.";
        case 2:
          return "Splits 300 tiles short of its aim into 150 warheads over the target's land within 300 tiles of it. "
                 "The bus cannot be intercepted; a ready enemy SAM stops every warhead aimed within 50 tiles of it. "
                 "Every MIRV anyone launches adds 60% of the first one's price to the next.";
        default: return {};
      }
    case 3: return "Tap the sea near one of your ports.";
    case 7: return "Tap a coast to send a landing boat with the ATTACK share of your troops.";
    default: return {};
  }
}

// ---- the bar

namespace {

// The codes the panels raise, applied after the panels are drawn.
enum class BarCode : u8 {
  Cancel = 0,
  Lock = 1,
  Menu = 3,
  Realms = 4,
  Research = 5,
  Home = 8,
  Compass = 9,
  SelectShips = 10,
  AllShips = 11,
  Confirm = 31,
};

struct BarStyle {
  f32 stroke;
  ui::Color32 stroke_colour, fill;
  f32 margin;
};

// A panel of the bar in its own floating area, pinned by `pivot` at `at`.
ui::Rect bar_panel(ui::Context& ctx, std::string_view id, ui::Align2 pivot, ui::Pos2 at, const BarStyle& s, f32 spacing,
                   const std::function<void(ui::Ui&)>& body) {
  // Kept inside the HUD's (zoomed) screen, where the bar lays itself out.
  const ui::Area area = ui::Area(ui::Id::make(id))
                            .order(ui::Order::Middle)
                            .pivot(pivot)
                            .fixed_pos(at)
                            .sense(ui::Sense::hover())
                            .constrain_to(ui::hud_screen_rect(ctx));
  ui::note_hud_layer(ctx, area.layer());
  const ui::BoxStyle box{.stroke = {s.stroke, s.stroke_colour},
                         .margin = ui::Vec2::splat(static_cast<f32>(ui::box_margin_byte(s.margin))),
                         .fill = s.fill,
                         .corner_radius = 10,
                         .sheen_colour = TB_ACCENT,
                         .sheen = true};
  ui::Rect rect = ui::Rect::nothing();
  area.show(ctx, [&](ui::Ui& ui) {
    rect = ui::panel_frame_show(box, ui, [&](ui::Ui& inner) { touch_row_frame(inner, spacing, body); }).rect();
  });
  ui::register_anchor_rect(ctx, id, rect);
  return rect;
}

// The anchors of a panel's regions (from `first` on) for the guide, and its taps as codes.
void bar_regions_and_taps(ui::Context& ctx, const Hud& hud, usize first, std::vector<PhoneTag>& taps,
                          std::vector<BarCode>& codes) {
  for (usize i = first; i < hud.touch_zones.size(); ++i)
    tb_anchor(ctx, static_cast<u32>(hud.touch_zones[i].kind), hud.touch_zones[i].rect);
  for (const PhoneTag tag : std::exchange(taps, {})) codes.push_back(static_cast<BarCode>(tag));
}

bool local_alive(const HudInput& in) {
  if (!in.local_realm || !in.match || *in.local_realm >= in.match->players.size()) return false;
  const sim::Realm& r = in.match->players[*in.local_realm];
  return r.seated && r.alive;
}

// The local realm's attacks still under way, for the Realms button.
usize running_attack_count(const HudInput& in) {
  if (!in.match || !in.local_realm) return 0;
  usize n = 0;
  for (const sim::AttackState& a : in.match->attacks) n += a.attacker == *in.local_realm && !a.finished;
  return n;
}

void silo_row(ui::Context& ctx, Hud& hud, const HudInput& in, f32 k, f32 top, HudActions& actions) {
  const std::optional<SiloRowText> row = silo_row_text(*in.match, in.local_realm);
  if (!row) return;
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const BarStyle style{2.0f, TB_RED, TB_PANEL_FILL, std::trunc(6 * k)};
  SiloBody body{.text = row->text, .s = k, .w = 48 * k, .h = 44 * k};
  bar_panel(ctx, "touch_silo", ui::Align2::center_top(), {screen.center().x, top}, style, 10 * k,
            [&](ui::Ui& ui) { touch_silo_body(ui, body); });
  if (body.call_back) {
    tb_anchor(ctx, 12, *body.call_back);
    add_region(hud.touch_zones, PhoneTag::CallBack, *body.call_back);
  }
  if (body.clicked)
    for (const u32 id : row->nukes) actions.push_back(hud_action::Order{sim::Action{sim::actions::AbortNuke{id}}});
}

// The Research button is lit while its sheet is open or the local realm has a
// project in work.
bool research_lit(const Hud& hud, const HudInput& in) {
  if (hud.open_sheet == RESEARCH_SHEET) return true;
  if (!in.match || !in.local_realm || *in.local_realm >= in.match->realm_rules.size()) return false;
  return in.match->realm_rules[*in.local_realm].current != sim::NO_BYTE;
}

// Over the Research button: the green dot while finished projects wait to be
// seen, and over it, on the button's top-right corner, the count of building
// kinds with a path waiting for a pick.
void research_marks(ui::Ui& ui, Hud& hud, const HudInput& in, ui::Rect button, f32 k) {
  ui::Painter& p = ui.painter();
  if (hud.research.fresh != 0)
    p.circle_filled({button.max.x - 7 * k, button.min.y + 7 * k}, 4.5f * k, TOUCH_RESEARCH_DOT);
  if (!in.match || !in.local_realm || *in.local_realm >= in.match->players.size()) return;
  const u32 waiting = paths_open_count(hud, *in.match, *in.local_realm);
  if (waiting == 0) return;
  const ui::Pos2 centre = touch_pick_badge_centre(button, k);
  const ui::Rect text = paths::count_badge(p, centre, TOUCH_PICK_BADGE * k, waiting);
  ui.interact(text, ui::Id::make("touch_pick_badge"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::to_string(std::min<u32>(waiting, 99))));
}

}  // namespace

ui::Pos2 touch_pick_badge_centre(ui::Rect button, f32 k) { return {button.max.x - 2 * k, button.min.y + 2 * k}; }

std::optional<ui::Rect> touch_bar_zones_begin(TargetState& t) {
  std::optional<ui::Rect> chip;
  for (const HudTarget& z : t.targets)
    if (z.kind == HudTargetKind::ShareChip) {
      chip = z.rect;
      break;
    }
  // The chip, the share panel's rows and the tag are drawn again after the bar;
  // the bar's own confirm zone is written again below.
  remove_targets(t, {HudTargetKind::Commit, HudTargetKind::ShareChip, HudTargetKind::Preset, HudTargetKind::Slider,
                     HudTargetKind::Less, HudTargetKind::More, HudTargetKind::Tag, HudTargetKind::AirFocus});
  return chip;
}

f32 touch_bar_left(std::optional<ui::Rect> chip, ui::Rect screen) { return chip ? chip->max.x + 10 : screen.min.x + 12; }

f32 touch_bar_right(std::optional<ui::Rect> hand, ui::Rect screen, f32 bottom, f32 k) {
  if (hand && hand->max.y > bottom - 2 * 44 * k) return hand->min.x - 10;
  return screen.max.x - 12;
}

f32 touch_strip_width_estimate(std::optional<f32> last_width, f32 k) {
  return last_width ? *last_width : 3.7f * 48 * k + 22 * k + 3;
}

f32 touch_strip_centre(ui::Rect screen, f32 width, std::optional<ui::Rect> realm, std::optional<ui::Rect> clock, f32 k) {
  const f32 middle = screen.center().x;
  f32 x = middle;
  if (realm && realm->max.x + 8 * k > x - width / 2) x = realm->max.x + 8 * k + width / 2;
  if (realm && clock) x = std::min(x, clock->min.x - 8 * k - width / 2);
  return std::max(x, middle);
}

void touch_bar(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions,
               const AttackRowDrawing* attack_drawing, const ui::PanelRects* last_panels) {
  if (!hud.touch_scale || !in.match) return;
  const f32 k = *hud.touch_scale;
  const bool alive = local_alive(in);
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const f32 silo_top = screen.min.y + 8 * k + 44 * k + 16 * k;
  if (hud.layout_class == 2) {
    if (alive) silo_row(ctx, hud, in, k, silo_top, actions);
    return;
  }
  std::vector<BarCode> codes;
  std::vector<PhoneTag> taps;
  const auto last_panel = [&](std::string_view name) {
    return last_panels ? ui::find_named_rect(*last_panels, name) : std::nullopt;
  };
  const auto last_width = [&](std::string_view id) {
    return ui::remembered_area_size(ctx, ui::Id::make(id)).transform([](ui::Vec2 s) { return s.x; });
  };
  // The strip: Menu, Realms, Research (lit while a project is under way, with its
  // dot and path badge), unless the frame asks for the top to be kept clear.
  if (!in.hide_touch_strip) {
    const usize strip_regions = hud.touch_zones.size();
    StripBody strip{.w = 48 * k, .h = 44 * k, .hud = hud, .regions = hud.touch_zones, .taps = taps,
                    .attacks = running_attack_count(in), .researching = research_lit(hud, in), .s = k,
                    .marks = [&](ui::Ui& ui, ui::Rect button) { research_marks(ui, hud, in, button, k); }};
    const BarStyle panel{1.5f, TB_STROKE, TB_PANEL_FILL, std::trunc(5 * k)};
    // It stands right of the realm panel and left of the clock, as wide as it was last frame.
    const f32 strip_w = touch_strip_width_estimate(last_width("touch_strip"), k);
    const f32 strip_x = touch_strip_centre(screen, strip_w, last_panel("realm"), last_panel("clock"), k);
    bar_panel(ctx, "touch_strip", ui::Align2::center_top(), {strip_x, screen.min.y + 8 * k}, panel, 6 * k,
              [&](ui::Ui& ui) { touch_strip_body(ui, strip); });
    bar_regions_and_taps(ctx, hud, strip_regions, taps, codes);
    for (const BarCode c : std::exchange(codes, {})) {
      if (c == BarCode::Menu) hud.pause_open = true;
      if (c == BarCode::Realms) hud.open_sheet = hud.open_sheet == REALMS_SHEET ? 0 : REALMS_SHEET;
      if (c == BarCode::Research) hud.open_sheet = hud.open_sheet == RESEARCH_SHEET ? 0 : RESEARCH_SHEET;
      // A page opens at its top.
      if (c == BarCode::Realms || c == BarCode::Research) reset_realms_scroll(ctx, "realms");
    }
  }
  const std::optional<ui::Rect> chip_zone = touch_bar_zones_begin(hud.target);
  if (!alive) return;
  const sim::Match& m = *in.match;
  const u16 local = *in.local_realm;
  silo_row(ctx, hud, in, k, silo_top, actions);

  // The lock follows the armed tool: on for the warship and the landing. It is
  // the HUD's, which the window reads to keep a tool armed after it acts.
  const u8 kind = hud.aim_mode, choice = hud.aim_kind;
  if (kind != hud.tool_locked_for.first || ((kind == 1 || kind == 2) && choice != hud.tool_locked_for.second)) {
    hud.tool_locked_for = {kind, choice};
    hud.tool_locked = kind == 3 || kind == 7;
  }
  const f32 bottom = screen.max.y - 12 - 8 + 3 * k;
  // The card hand lies in the window's own points (its layer is not zoomed): the
  // bar's screen is the zoomed one.
  std::optional<ui::Rect> hand = last_panel("hand");
  if (const f32 z = ui::hud_zoom(ctx); hand && z != 1.0f)
    *hand = ui::Rect{{hand->min.x * z, hand->min.y * z}, {hand->max.x * z, hand->max.y * z}};
  const f32 left = touch_bar_left(chip_zone, screen), right = touch_bar_right(hand, screen, bottom, k);
  const TouchBarHint bar_hint = touch_bar_hint(hud, m, local, kind, choice);
  const std::optional<ArmedToolHint>& hint = bar_hint.hint;
  // Any live unit selected, whoever owns it: the panel names it and offers Cancel.
  const bool unit_selected = in.selected_unit && *in.selected_unit < m.units.size() && m.units[*in.selected_unit].alive;
  const bool reason = kind != 0 || hud.select_ships_mode || unit_selected;
  // The Build tool's lock shows once its building has a site to be priced at.
  const bool lock_shows = (kind == 1 && hud.build_site) || kind == 3 || kind == 7;
  const u32 warships = sim::count_realm_units(m, local, sim::UnitKind::Warship);

  bool home_held = false;
  const usize tool_regions = hud.touch_zones.size();
  ToolsBody tools_body{.warships = warships, .w = 48 * k, .h = 44 * k, .box_select = hud.select_ships_mode,
                       .regions = hud.touch_zones, .taps = taps, .long_press = home_held, .ctx = ctx, .hud = hud,
                       .yaw = hud.camera_yaw};
  // Moved left of the card hand, the tools may come over the dock's right end:
  // then they stand on the dock's top (their width is last frame's).
  f32 tools_bottom = bottom;
  if (const std::optional<ui::Rect> dock = hud.dock_rect; dock && right < screen.max.x - 12) {
    const f32 width = last_width("touch_tools").value_or(0.0f);
    if (dock->max.x > right - width && dock->min.x < right && dock->min.y < bottom)
      tools_bottom = std::min(bottom, dock->min.y - 6 * k);
  }
  const ui::Rect tools =
      bar_panel(ctx, "touch_tools", ui::Align2{ui::Align::Max, ui::Align::Max}, {right, tools_bottom}, {1.5f, TB_STROKE, TB_PANEL_FILL, std::round(k)},
                6 * k, [&](ui::Ui& ui) { touch_tools_body(ui, tools_body); });
  bar_regions_and_taps(ctx, hud, tool_regions, taps, codes);

  // The attack row while an aim is open, else the armed panel, both right of the ATTACK chip.
  const std::optional<ui::Rect> attack_row = touch_target_row(
      ctx, hud, in, k, left, bottom, tools, attack_drawing ? *attack_drawing : AttackRowDrawing{}, actions);
  if (!attack_row && (reason || hint)) {
    const std::optional<ArmedToolRow> row = armed_tool_row(kind);
    const std::optional<std::string_view> confirm = row ? row->confirm : std::nullopt;
    f32 confirm_w = 0;
    if (confirm) {
      const f32 label_w = ctx.layout(ui::LayoutJob::simple_singleline(std::string(*confirm), ui::body_font(15 * k), TB_TEXT))
                              ->size()
                              .x;
      confirm_w = std::max(2 * 48 * k, 0.6f * 44 * k + label_w);
    }
    const f32 need = 6 * k + 24 * k + (reason ? 48 * k : 0) + (lock_shows ? 96 * k : 0) + (confirm ? confirm_w + 8 * k : 0);
    const f32 room = tools.min.x - 8 * k - left;
    // The dock bounds the bar: over it the panel stands on the dock's top.
    const std::optional<ui::Rect> dock = hud.dock_rect;
    const f32 widest_right = left + need + std::min(std::max(room - need, 0.0f), 260 * k);
    const bool over_dock = dock && dock->max.x > left && dock->min.x < widest_right && dock->min.y < bottom;
    const bool raised = !over_dock && room < 90 * k + need;
    const f32 hint_w = raised || over_dock ? 260 * k : std::min(room - need, 260 * k);
    const f32 panel_bottom = over_dock ? std::min(bottom, dock->min.y - 6 * k) : raised ? tools.min.y - 6 * k : bottom;
    AimPrompt prompt;
    prompt.width = hint_w;
    prompt.scale = k;
    if (hint) prompt.given = AimPromptText{hint->text, hint->has_price ? std::optional<f64>(hint->price) : std::nullopt};
    prompt.box_select = hud.select_ships_mode;
    // Without a selection the tool is put back by its next tap.
    prompt.put_back = in.selected_unit ? u8{0} : AIM_PUT_BACK;
    prompt.selected_unit = in.selected_unit;
    prompt.match = &m;
    prompt.local = local;
    prompt.mode = kind;
    prompt.sub = choice;
    // The building's price range while the Build tool is armed.
    if (kind == static_cast<u8>(AimMode::Build)) prompt.second_line = hud.build_price_top;
    if (bar_hint.next_price) prompt.help = AimPromptHelp{*bar_hint.next_price, TB_DIM};
    std::vector<BarZone> zones;
    const usize armed_regions = hud.touch_zones.size();
    ArmedBody armed{.holds = reason, .w = 48 * k, .h = 44 * k, .regions = hud.touch_zones, .taps = taps,
                    .action = confirm, .action_width = confirm_w, .reticle_live = hud.target.confirm, .zones = zones,
                    .show_lock = lock_shows, .locked = hud.tool_locked, .caption = prompt};
    bar_panel(ctx, "touch_armed", ui::Align2{ui::Align::Min, ui::Align::Max}, {left, panel_bottom},
              {1.5f, TB_GOLD, TB_PANEL_FILL, std::round(k)}, 8 * k, [&](ui::Ui& ui) { touch_armed_body(ui, armed); });
    bar_regions_and_taps(ctx, hud, armed_regions, taps, codes);
    // The confirm button is the bar's own Commit zone, written afresh each pass.
    for (const BarZone& z : zones)
      if (z.kind == 3) hud.target.targets.push_back({HudTargetKind::Commit, std::nullopt, std::nullopt, z.rect});
  }
  // The ATTACK chip holds the bar's bottom left: the attack row and the armed
  // panel start right of it (the left bound above reads its zone).
  hud.chip_anchor = share_chip_anchor_at(screen.min.x + 12, bottom);
  if (home_held) actions.push_back(hud_action::CentreCamera{true});
  for (const BarCode c : codes) {
    switch (c) {
      case BarCode::Cancel: actions.push_back(hud_action::Back{}); break;
      case BarCode::Lock: hud.tool_locked = !hud.tool_locked; break;
      case BarCode::Home: actions.push_back(hud_action::CentreCamera{false}); break;
      case BarCode::Compass: actions.push_back(hud_action::CentreCamera{true}); break;
      case BarCode::SelectShips: hud.select_ships_mode = !hud.select_ships_mode; break;
      case BarCode::AllShips: actions.push_back(hud_action::SelectWarships{}); break;
      case BarCode::Confirm: actions.push_back(hud_action::TouchFire{1}); break;
      default: break;
    }
  }
}

}  // namespace wq::hud
