#include "wq_hud/ring/radial_menu.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

// Clicks stop here without taking the keyboard's focus (Esc must reach the window).
constexpr ui::Sense CATCH_CLICKS{.clicks = true};

constexpr f32 PI = std::numbers::pi_v<f32>;
constexpr f32 TAU = 2 * PI;
constexpr usize ARC_POINTS = 15;
constexpr ui::Color32 HUB_FILL = ui::Color32::from_rgba_premultiplied(15, 19, 30, 242);
constexpr ui::Color32 BACKDROP = ui::Color32::from_rgba_premultiplied(0, 0, 0, 90);
constexpr ui::Color32 CARD_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr f32 CARD_WIDTH = 200;

ui::Color32 rgb(std::array<u8, 3> c) { return ui::Color32::from_rgb(c[0], c[1], c[2]); }

std::string short_label(const std::string& name) {
  const usize cut = name.find(" \u00b7 ");
  return cut == std::string::npos ? name : name.substr(0, cut);
}


void wedge_shape(ui::Painter& p, ui::Pos2 c, usize i, usize n, ui::Color32 fill, ui::Stroke stroke) {
  const f32 span = TAU / static_cast<f32>(n);
  const f32 from = static_cast<f32>(i) * span - PI / 2;
  std::vector<ui::Pos2> points;
  for (usize k = 0; k < ARC_POINTS; ++k) {
    const f32 a = from + span * static_cast<f32>(k) / (ARC_POINTS - 1);
    points.push_back({c.x + RING_OUTER * std::cos(a), c.y + RING_OUTER * std::sin(a)});
  }
  for (usize k = ARC_POINTS; k-- > 0;) {
    const f32 a = from + span * static_cast<f32>(k) / (ARC_POINTS - 1);
    points.push_back({c.x + RING_INNER * std::cos(a), c.y + RING_INNER * std::sin(a)});
  }
  p.polygon(std::move(points), fill, stroke);
}

// The card beside the ring: the wedge's name, its line and its key.
void ring_card(ui::Painter& p, ui::Rect screen, ui::Pos2 c, const RingWedge& wedge) {
  const f32 width = std::min(CARD_WIDTH, 0.4f * screen.width());
  const auto title = p.layout(wedge.label, ui::body_font(13), rgb(wedge.colour), width - 20);
  const auto detail =
      p.layout(wedge.detail, ui::body_font(12), wedge.enabled ? ui::LIGHT_TEXT : ui::DIM_TEXT, width - 20);
  const f32 height = title->size().y + detail->size().y + (wedge.hotkey.empty() ? 0 : 18) + 22;
  const ui::Rect card = ring_card_rect(c, height, screen);
  const f32 x = card.min.x, y = card.min.y;
  p.rect(card, ui::CornerRadius::same(8), CARD_FILL, {1, ui::RIM});
  p.galley({x + 10, y + 8}, title, rgb(wedge.colour));
  p.galley({x + 10, y + 12 + title->size().y}, detail, ui::LIGHT_TEXT);
  if (!wedge.hotkey.empty())
    p.text({x + 10, y + 14 + title->size().y + detail->size().y}, ui::Align2::left_top(), "Key " + wedge.hotkey,
           ui::body_font(11), ui::DIM_TEXT);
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

ui::Rect ring_card_rect(ui::Pos2 c, f32 height, ui::Rect screen) {
  const f32 width = std::min(CARD_WIDTH, 0.4f * screen.width());
  const bool right = c.x < screen.center().x;
  f32 x = right ? c.x + RING_OUTER + 14 : c.x - RING_OUTER - 14 - width;
  x = std::clamp(x, screen.min.x + 4, std::max(screen.min.x + 4, screen.max.x - 4 - width));
  const f32 y = std::clamp(c.y - height / 2, screen.min.y + 4, std::max(screen.min.y + 4, screen.max.y - 120));
  return {{x, y}, {x + width, y + height}};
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

void ring_choice_actions(const RingWedge& w, HudActions& actions) {
  if (w.first_order) actions.push_back(hud_action::Order{*w.first_order});
  if (w.second_order) actions.push_back(hud_action::Order{*w.second_order});
  if (w.realm_card) actions.push_back(hud_action::HighlightRealm{true, *w.realm_card});
  if (w.inspect_unit) actions.push_back(hud_action::Select{*w.inspect_unit});
}

void radial_menu(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                 HudActions& actions) {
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
  if (auto inspect = inspect_wedge(match, *local_realm, *hud.click_prompt)) wedges.push_back(std::move(*inspect));
  const ui::Rect screen = ctx.screen_rect();
  const ui::Pos2 c = radial_centre_clamp({}, screen, ui::Rect::nothing(), {hud.click_prompt->x, hud.click_prompt->y});
  const usize n = wedges.size();
  const ui::PointerState& pointer = ctx.input().pointer;
  std::optional<usize> hovered;
  if (pointer.hover_pos) hovered = ring_wedge_at(*pointer.hover_pos - c, n);

  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("radial")};
  const ui::Rect disc = ui::Rect::from_center_size(c, {2 * RING_OUTER + 10, 2 * RING_OUTER + 10});
  ui::Ui ui(ctx, layer, layer.id, screen);
  // The ring is the interface's: the pointer over it is not over the world.
  ui.interact(disc, layer.id.with("ring"), CATCH_CLICKS);
  ui::Painter& p = ui.painter();
  p.circle_filled(c, RING_OUTER + 5, BACKDROP);
  const f32 span = TAU / static_cast<f32>(n);
  for (usize i = 0; i < n; ++i) {
    const RingWedge& w = wedges[i];
    const bool lit = hovered == i;
    wedge_shape(p, c, i, n, ring_wedge_fill(w, lit), {w.enabled ? 1.5f : 1.0f, rgb(w.colour).gamma_multiply(0.7f)});
    const f32 mid = (static_cast<f32>(i) + 0.5f) * span - PI / 2;
    const f32 band = (RING_INNER + RING_OUTER) / 2;
    const ui::Pos2 at{c.x + band * std::cos(mid), c.y + band * std::sin(mid)};
    const ui::Color32 ink = w.enabled ? rgb(w.colour) : ui::DIM_TEXT;
    ui::draw_icon(p, ui::Rect::from_center_size({at.x, at.y - 10}, {28, 28}), w.icon, ink);
    const ui::Color32 text = lit ? ui::GOLD : w.enabled ? ui::LIGHT_TEXT : ui::DIM_TEXT;
    const auto [first, second] = ring_label_lines(short_label(w.label));
    p.text({at.x, at.y + 6}, ui::Align2::center_top(), first, ui::body_font(12), text);
    if (!second.empty()) p.text({at.x, at.y + 20}, ui::Align2::center_top(), second, ui::body_font(12), text);
    const ui::Response r = ui.interact(ui::Rect::from_center_size(at, {30, 30}), layer.id.with(i), ui::Sense::hover());
    ctx.report_widget(r, ui::WidgetInfo::labeled(ui::WidgetType::Button, w.enabled, short_label(w.label)));
  }
  p.circle(c, RING_INNER - 2, HUB_FILL, {1, ui::RIM});

  // The wedge the card describes: the remembered choice, else the hovered one.
  const RingWedge* described = nullptr;
  if (hud.ring_choice)
    for (const RingWedge& w : wedges)
      if (w.label == *hud.ring_choice) described = &w;
  if (!described && hovered) described = &wedges[*hovered];
  if (!described) {
    ui::draw_icon(p, ui::Rect::from_center_size(c, {12, 12}), ui::IconKind::Grid, ui::DIM_TEXT);
  } else {
    if (hovered && described == &wedges[*hovered]) {
      p.text({c.x, c.y + RING_OUTER + 16}, ui::Align2::center_top(), described->label, ui::body_font(13),
             ui::LIGHT_TEXT);
      p.text({c.x, c.y + RING_OUTER + 34}, ui::Align2::center_top(), described->detail, ui::body_font(12),
             ui::DIM_TEXT);
    }
    ring_card(p, screen, c, *described);
  }

  // A click on an enabled wedge chooses it; a click elsewhere closes the ring.
  if (!pointer.button_released(ui::PointerButton::Primary)) return;
  if (hovered) {
    const RingWedge& w = wedges[*hovered];
    if (!w.enabled) return;
    ring_choice_actions(w, actions);
  }
  hud.click_prompt.reset();
}

}  // namespace wq::hud
