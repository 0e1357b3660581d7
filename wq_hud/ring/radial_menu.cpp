#include "wq_hud/ring/radial_menu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "wq_hud/areas/framed.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/ring/ring_card.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

// Clicks stop here without taking the keyboard's focus (Esc must reach the window).
constexpr ui::Sense CATCH_CLICKS{.clicks = true};

constexpr f32 PI = std::numbers::pi_v<f32>;
constexpr f32 TAU = 2 * PI;
constexpr usize ARC_POINTS = 15;
constexpr ui::Color32 HUB_FILL = ui::Color32::from_rgba_premultiplied(15, 19, 30, 242);
constexpr ui::Color32 BACKDROP = ui::Color32::from_rgba_premultiplied(0, 0, 0, 90);
constexpr f32 CARD_WIDTH = 200;
// The touch card's height for its placement beside the ring (two or three lines).
constexpr f32 TOUCH_CARD_HEIGHT = 96;

ui::Color32 rgb(std::array<u8, 3> c) { return ui::Color32::from_rgb(c[0], c[1], c[2]); }

std::string short_label(const std::string& name) {
  const usize cut = name.find(" \u00b7 ");
  return cut == std::string::npos ? name : name.substr(0, cut);
}


void wedge_shape(ui::Painter& p, const RingGeometry& g, ui::Pos2 c, usize i, usize n, ui::Color32 fill,
                 ui::Stroke stroke) {
  const f32 span = TAU / static_cast<f32>(n);
  const f32 from = static_cast<f32>(i) * span - PI / 2;
  std::vector<ui::Pos2> points;
  for (usize k = 0; k < ARC_POINTS; ++k) {
    const f32 a = from + span * static_cast<f32>(k) / (ARC_POINTS - 1);
    points.push_back({c.x + g.outer * std::cos(a), c.y + g.outer * std::sin(a)});
  }
  for (usize k = ARC_POINTS; k-- > 0;) {
    const f32 a = from + span * static_cast<f32>(k) / (ARC_POINTS - 1);
    points.push_back({c.x + g.inner * std::cos(a), c.y + g.inner * std::sin(a)});
  }
  p.polygon(std::move(points), fill, stroke);
}

// The label's anchor by the side of the ring its wedge stands on.
ui::Align2 label_anchor(f32 angle) {
  const f32 x = std::cos(angle);
  if (x > 0.35f) return ui::Align2::left_top();
  if (x < -0.35f) return ui::Align2::right_top();
  return ui::Align2::center_top();
}

}  // namespace

ui::Pos2 radial_centre_clamp(const RingGeometry& ring, ui::Rect screen, ui::Rect excluded, ui::Pos2 c) {
  const f32 side = ring.touch ? ring.outer + (7 + 120) * ring.scale : ring.outer + 5;
  const f32 up = ring.outer + 5;
  const auto keep = [](f32 v, f32 lo, f32 hi) { return lo > hi ? (lo + hi) / 2 : std::clamp(v, lo, hi); };
  c = {keep(c.x, screen.min.x + side, screen.max.x - side), keep(c.y, screen.min.y + up, screen.max.y - up)};
  // Off the excluded rectangle: the shortest way out that stays on the screen.
  const ui::Rect reach{{c.x - side, c.y - up}, {c.x + side, c.y + up}};
  const bool overlaps = reach.min.x < excluded.max.x && excluded.min.x < reach.max.x &&
                        reach.min.y < excluded.max.y && excluded.min.y < reach.max.y;
  if (!excluded.is_positive() || !overlaps) return c;
  struct Way {
    f32 cost;
    ui::Pos2 to;
  };
  const Way ways[] = {{reach.max.x - excluded.min.x, {excluded.min.x - side, c.y}},
                      {excluded.max.x - reach.min.x, {excluded.max.x + side, c.y}},
                      {reach.max.y - excluded.min.y, {c.x, excluded.min.y - up}},
                      {excluded.max.y - reach.min.y, {c.x, excluded.max.y + up}}};
  const Way* best = nullptr;
  for (const Way& w : ways) {
    const bool fits = w.to.x - side >= screen.min.x && w.to.x + side <= screen.max.x &&
                      w.to.y - up >= screen.min.y && w.to.y + up <= screen.max.y;
    if (fits && (!best || w.cost < best->cost)) best = &w;
  }
  return best ? best->to : c;
}

RingGeometry ring_geometry(std::optional<f32> touch_scale) {
  if (!touch_scale) return {};
  const f32 scale = *touch_scale;
  return {30 * scale, 104 * scale, scale, true};
}

TouchRingBounds touch_ring_bounds(const Hud& hud, ui::Rect screen) {
  TouchRingBounds b;
  if (hud.touch_scale) {
    const f32 s = *hud.touch_scale;
    b.scale = s;
    b.inner = 30 * s;
    b.outer = 104 * s;
    b.phone = true;
    b.phone_mode = hud.layout_class == 1 || hud.layout_class == 2;
    const ui::Rect stack = hud.top_right_stack;
    if (hud.layout_class == 1 && stack.min.x < stack.max.x && stack.min.y < stack.max.y) {
      b.has_band = true;
      b.band = stack.expand(4 * s);
    }
  }
  b.usable = screen;
  if (hud.layout_class != 2 || !hud.phone_layout) {
    b.limits_set = b.phone_mode;
    return b;
  }
  // The phone's room for the ring: under the strip, over the lesser of the
  // bottom bar's and the corner pieces' tops; its margins go with its scale.
  const f32 m = b.scale;
  b.usable.min.y = hud.phone_layout->ring_top + 8 * m;
  b.usable.max.y = hud.phone_layout->ring_bottom - 4 * m;
  const f32 labels = b.phone ? 11 * b.scale * 2.9f : 34.8f;
  const f32 room = (b.usable.max.y - b.usable.min.y) / 2 - (2 * b.scale + 7 * b.scale + labels);
  if (b.outer > room) {
    const f32 by = std::max(room / b.outer, 0.5f);
    b.inner *= by;
    b.outer *= by;
  }
  b.limits_set = true;
  return b;
}

ui::Pos2 radial_ring_centre(const TouchRingBounds& b, ui::Pos2 touch) {
  return radial_centre_clamp({b.inner, b.outer, b.scale, b.phone}, b.usable, b.has_band ? b.band : ui::Rect::nothing(),
                             touch);
}

RingPlace ring_place(const Hud& hud, ui::Rect screen, ui::Pos2 at) {
  if (!hud.touch_scale) {
    const RingGeometry g = ring_geometry(std::nullopt);
    return {g, radial_centre_clamp(g, screen, ui::Rect::nothing(), at)};
  }
  const TouchRingBounds b = touch_ring_bounds(hud, screen);
  return {{b.inner, b.outer, b.scale, true}, radial_ring_centre(b, at)};
}

ui::Rect ring_card_rect(ui::Pos2 c, f32 height, ui::Rect screen) { return ring_card_rect({}, c, height, screen); }

ui::Rect ring_card_rect(const RingGeometry& g, ui::Pos2 c, f32 height, ui::Rect screen) {
  const f32 width = std::min(CARD_WIDTH * g.scale, 0.4f * screen.width());
  const f32 gap = g.touch ? g.outer + (7 + 120 + 14) * g.scale : g.outer + 14;
  const bool right = c.x < screen.center().x;
  f32 x = right ? c.x + gap : c.x - gap - width;
  x = std::clamp(x, screen.min.x + 4, std::max(screen.min.x + 4, screen.max.x - 4 - width));
  const f32 y =
      std::clamp(c.y - height / 2, screen.min.y + 4, std::max(screen.min.y + 4, screen.max.y - 120 * g.scale));
  return {{x, y}, {x + width, y + height}};
}

f32 ring_card_body(ui::Painter& p, ui::Rect card, const RingWedge& wedge, f32 scale, bool measure_only) {
  const f32 inner = card.width() - 20 * scale;
  const auto title = p.layout(wedge.label, ui::body_font(13 * scale), rgb(wedge.colour), inner);
  const auto detail =
      p.layout(wedge.detail, ui::body_font(12 * scale), wedge.enabled ? ui::LIGHT_TEXT : ui::DIM_TEXT, inner);
  const f32 key = wedge.hotkey.empty() ? 0 : 18 * scale;
  const f32 height = title->size().y + detail->size().y + key + 22 * scale;
  if (measure_only) return height;
  const f32 x = card.min.x + 10 * scale, y = card.min.y;
  p.galley({x, y + 8 * scale}, title, rgb(wedge.colour));
  p.galley({x, y + 12 * scale + title->size().y}, detail, ui::LIGHT_TEXT);
  if (!wedge.hotkey.empty())
    p.text({x, y + 14 * scale + title->size().y + detail->size().y}, ui::Align2::left_top(), "Key " + wedge.hotkey,
           ui::body_font(11 * scale), ui::DIM_TEXT);
  return height;
}

std::optional<usize> ring_wedge_at(ui::Vec2 d, usize n, f32 inner, f32 outer) {
  if (n == 0) return std::nullopt;
  const f32 r = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(r >= inner && r <= outer)) return std::nullopt;
  f32 phi = std::atan2(d.y, d.x) + PI / 2;
  if (phi < 0) phi += TAU;
  if (phi >= TAU) phi -= TAU;
  const f32 span = TAU / static_cast<f32>(n);
  return static_cast<usize>(std::floor(phi / span)) % n;
}

ui::Color32 ring_wedge_fill(const RingWedge& w, bool hovered) {
  const std::array<f32, 3> base = w.enabled ? std::array<f32, 3>{15, 19, 30} : std::array<f32, 3>{18, 22, 31};
  const f32 factor = !w.enabled ? 0.06f : hovered ? 0.42f : 0.16f;
  const u8 alpha = w.enabled ? 238 : 232;
  std::array<u8, 3> c{};
  for (usize i = 0; i < 3; ++i)
    c[i] = static_cast<u8>(std::clamp(std::round(base[i] + factor * (w.colour[i] - base[i])), 0.0f, 255.0f));
  return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], alpha);
}

std::pair<std::string, std::string> ring_label_lines(std::string_view label) {
  constexpr usize LINE = 14;
  if (label.size() <= LINE) return {std::string(label), ""};
  const usize space = label.substr(0, LINE + 1).rfind(' ');
  if (space == std::string_view::npos || space == 0) return {std::string(label.substr(0, LINE)), ""};
  std::string_view second = label.substr(space + 1);
  while (!second.empty() && second.front() == ' ') second.remove_prefix(1);
  while (!second.empty() && second.back() == ' ') second.remove_suffix(1);
  return {std::string(label.substr(0, space)), std::string(second.substr(0, LINE))};
}

std::optional<ui::Color32> ring_card_realm_colour(const sim::Match& match, const RingWedge& w) {
  if (!w.realm_card || *w.realm_card >= match.players.size()) return std::nullopt;
  return ui::opaque_colour(ui::realm_colour(match.players[*w.realm_card]));
}

void ring_choice_actions(const RingWedge& w, HudActions& actions) {
  if (w.first_order) actions.push_back(hud_action::Order{*w.first_order});
  if (w.second_order) actions.push_back(hud_action::Order{*w.second_order});
  if (w.realm_card) actions.push_back(hud_action::HighlightRealm{true, *w.realm_card});
  if (w.inspect_unit) actions.push_back(hud_action::Select{*w.inspect_unit});
}

void radial_menu(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                 HudActions& actions) {
  // Whether the ring showed in the last frame: the press that opens it is told apart.
  const ui::Id was_open_id = ui::Id::make("radial_was_open");
  const bool was_open = ctx.data().get_temp<bool>(was_open_id).value_or(false);
  ctx.data().insert_temp(was_open_id, hud.click_prompt.has_value());
  if (!hud.click_prompt) {
    hud.ring_choice.reset();
    return;
  }
  if (!local_realm || *local_realm >= match.players.size()) return;
  std::vector<RingWedge> wedges = ring_wedges(match, *local_realm, *hud.click_prompt);
  if (wedges.empty()) {
    hud.click_prompt.reset();
    return;
  }
  // The ring is laid out over the zoomed screen; the pointer and the hit
  // rectangles come back to the real one.
  const f32 z = ui::hud_zoom(ctx);
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const RingPlace place = ring_place(hud, screen, {hud.click_prompt->x * z, hud.click_prompt->y * z});
  const RingGeometry& g = place.ring;
  const ui::Pos2 c = place.centre;
  // In the touch layouts a finger still down when the ring opens is the press
  // that opened it: the wedge under it counts once the finger moves off.
  if (!was_open && g.touch && pointer_down(ctx)) hud.ring_press = ctx.input().pointer.press_origin;
  // The touch layouts' ring ends with the Inspect choice when the target offers one.
  if (g.touch)
    if (auto inspect = inspect_entry(match, *local_realm, *hud.click_prompt)) wedges.push_back(std::move(*inspect));
  const f32 s = g.scale;
  const auto unzoomed = [z](ui::Rect r) { return ui::Rect{{r.min.x / z, r.min.y / z}, {r.max.x / z, r.max.y / z}}; };
  const usize n = wedges.size();
  std::optional<usize> hovered;
  // In the touch layouts a finger just lifted still counts where it was.
  if (const std::optional<ui::Pos2> pos = pointer_position_or_last(ctx, g.touch)) {
    const ui::Pos2 at{pos->x * z, pos->y * z};
    hovered = ring_wedge_at(at - c, n, g.inner, g.outer);
    // A finger that opened the ring counts once it has moved off its press.
    if (hovered && g.touch && hud.ring_press) {
      const ui::Vec2 moved{at.x - hud.ring_press->x * z, at.y - hud.ring_press->y * z};
      if (std::sqrt(moved.x * moved.x + moved.y * moved.y) <= 10 * s) hovered.reset();
    }
  }

  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("radial")};
  ui::note_hud_layer(ctx, layer);
  const ui::Rect disc = ui::Rect::from_center_size(c, {2 * g.outer + 10 * s, 2 * g.outer + 10 * s});
  ui::Ui ui(ctx, layer, layer.id, screen);
  // The ring is the interface's: the pointer over it is not over the world.
  ui.interact(unzoomed(disc), layer.id.with("ring"), CATCH_CLICKS);
  ui::Painter& p = ui.painter();
  p.circle_filled(c, g.outer + 5 * s, BACKDROP);
  const f32 span = TAU / static_cast<f32>(n);
  const ui::FontId label_font = ui::body_font(g.touch ? 11 * s : 12);
  for (usize i = 0; i < n; ++i) {
    const RingWedge& w = wedges[i];
    const bool lit = hovered == i;
    wedge_shape(p, g, c, i, n, ring_wedge_fill(w, lit), {w.enabled ? 1.5f : 1.0f, rgb(w.colour).gamma_multiply(0.7f)});
    const f32 mid = (static_cast<f32>(i) + 0.5f) * span - PI / 2;
    const f32 band = (g.inner + g.outer) / 2;
    const ui::Pos2 at{c.x + band * std::cos(mid), c.y + band * std::sin(mid)};
    const ui::Color32 ink = w.enabled ? rgb(w.colour) : ui::DIM_TEXT;
    const f32 icon = 14 * s;
    ui::draw_icon(p, ui::Rect::from_center_size(at, {2 * icon, 2 * icon}), w.icon, ink);
    // The label starts under the icon.
    const f32 label_top = at.y + icon + 2 * s;
    const ui::Color32 text = lit ? ui::GOLD : w.enabled ? ui::LIGHT_TEXT : ui::DIM_TEXT;
    if (g.touch) {
      // Word-wrapped to the wedge's chord at the middle of the band; a word
      // wider than the chord stands whole on its line.
      const f32 chord = 2 * band * std::sin(PI / static_cast<f32>(n < 3 ? 2 : n));
      std::string lines;
      for (const std::string& line : wrap_words(ctx, short_label(w.label), label_font, chord))
        lines += (lines.empty() ? "" : "\n") + line;
      const auto galley = p.layout(std::move(lines), label_font, text, std::numeric_limits<f32>::max());
      const ui::Rect box = label_anchor(mid).anchor_size({at.x, label_top}, galley->size());
      p.galley(box.min, galley, text);
    } else {
      const auto [first, second] = ring_label_lines(short_label(w.label));
      p.text({at.x, label_top}, ui::Align2::center_top(), first, label_font, text);
      if (!second.empty()) p.text({at.x, label_top + 14}, ui::Align2::center_top(), second, label_font, text);
    }
    const ui::Response r =
        ui.interact(unzoomed(ui::Rect::from_center_size(at, {30 * s, 30 * s})), layer.id.with(i), ui::Sense::hover());
    ctx.report_widget(r, ui::WidgetInfo::labeled(ui::WidgetType::Button, w.enabled, short_label(w.label)));
  }
  p.circle(c, g.inner - 2, HUB_FILL, {1, ui::RIM});

  // The wedge the card describes: the remembered choice, else the hovered one.
  const RingWedge* described = nullptr;
  if (hud.ring_choice)
    for (const RingWedge& w : wedges)
      if (w.label == *hud.ring_choice) described = &w;
  if (!described && hovered) described = &wedges[*hovered];
  if (!described) ui::draw_icon(p, ui::Rect::from_center_size(c, {12 * s, 12 * s}), ui::IconKind::Close, ui::DIM_TEXT);
  if (g.touch) {
    // The touch ring's card names the choice under the finger, or says how to choose.
    std::optional<RingChoice> choice;
    if (described) choice = RingChoice{described->label, described->detail, described->enabled};
    const f32 width = std::min(CARD_WIDTH * s, 0.4f * screen.width());
    const ui::Rect at = ring_card_rect(g, c, TOUCH_CARD_HEIGHT * s, screen);
    const bool finger_down = pointer_down(ctx);
    const ui::Area area = ui::Area(ui::Id::make("ring_card")).order(ui::Order::Foreground).fixed_pos(at.min);
    ring_card_area(area, ctx, s, described ? ring_card_realm_colour(match, *described) : std::nullopt,
                   [&](ui::Ui& inner) { ring_card(inner, width, s, choice, finger_down); });
  } else if (described) {
    if (!g.touch && hovered && described == &wedges[*hovered]) {
      p.text({c.x, c.y + g.outer + 16}, ui::Align2::center_top(), described->label, ui::body_font(13),
             ui::LIGHT_TEXT);
      p.text({c.x, c.y + g.outer + 34}, ui::Align2::center_top(), described->detail, ui::body_font(12),
             ui::DIM_TEXT);
    }
    // The card's box is its area's; the rows keep their places in the card.
    const f32 width = std::min(CARD_WIDTH * s, 0.4f * screen.width());
    const f32 height = ring_card_body(p, {{0, 0}, {width, 0}}, *described, s, true);
    const ui::Rect card = ring_card_rect(g, c, height, screen);
    const ui::Area area =
        ui::Area(ui::Id::make("ring_card")).order(ui::Order::Foreground).interactable(false).fixed_pos(card.min);
    const f32 margin = area_box(ctx, BoxedArea::RingCard, {.scale = s}).margin.x;
    ring_card_area(area, ctx, s, ring_card_realm_colour(match, *described), [&](ui::Ui& inner) {
      inner.allocate_exact_size({std::max(width - 2 * margin, 0.0f), std::max(height - 2 * margin, 0.0f)},
                                ui::Sense::hover());
      ring_card_body(inner.painter(), card, *described, s, false);
    });
  }

  // Touch: a finger lifted over a wedge chooses it. Desktop: a click on a
  // wedge chooses it, a click anywhere else closes the ring.
  std::optional<usize> chosen;
  if (g.touch) {
    if (!pointer_down(ctx)) hud.ring_press.reset();
    if (!pointer_released(ctx) || !hovered) return;
    chosen = hovered;
  } else {
    if (!primary_clicked(ctx)) return;
    chosen = hovered;
  }
  if (chosen) {
    const RingWedge& w = wedges[*chosen];
    if (!w.enabled) {
      // In the touch layouts the card keeps telling why it cannot be taken.
      if (g.touch) hud.ring_choice = w.label;
      return;
    }
    ring_choice_actions(w, actions);
    if (w.inspect_unit) hud.aim_mode = 0;
  }
  hud.click_prompt.reset();
  hud.ring_focus = 255;
}

}  // namespace wq::hud
