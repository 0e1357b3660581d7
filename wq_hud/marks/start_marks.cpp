#include "wq_hud/marks/start_marks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_hud/marks/start_zones.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/starts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/start_view.h"

namespace wq::hud {

std::optional<std::string> assigned_start_name(const sim::Match& m, u16 realm) {
  if (!m.spawn_phase || !m.settings.starts || m.settings.starts->points.empty()) return std::nullopt;
  if (realm >= m.players.size() || m.players[realm].kind != sim::RealmKind::Player) return std::nullopt;
  for (const sim::DealtPreview& d : sim::spawn_candidates_view(m))
    if (d.realm == realm && d.point < m.settings.starts->points.size()) return m.settings.starts->points[d.point].name;
  return std::nullopt;
}


namespace {

using ui::Color32;

constexpr Color32 START_LIGHT = Color32::from_rgb(242, 244, 248);
constexpr Color32 START_DIM = Color32::from_rgb(132, 142, 166);
constexpr Color32 START_BRIGHT = Color32::from_rgb(196, 204, 222);
constexpr Color32 START_INK = Color32::from_rgb(18, 20, 28);
constexpr Color32 START_RED = Color32::from_rgb(255, 92, 92);

Color32 start_alpha(Color32 c, f32 a) {
  return Color32::from_rgba_unmultiplied(c.r, c.g, c.b, static_cast<u8>(std::clamp(a, 0.0f, 255.0f)));
}

std::vector<ui::Pos2> closed_ring(const std::vector<ui::Pos2>& outline) {
  std::vector<ui::Pos2> ring = outline;
  ring.push_back(outline.front());
  return ring;
}

void label_with_shadow(ui::Painter& p, ui::Pos2 at, const std::string& text, ui::FontId font, Color32 colour, f32 shadow) {
  const ui::Align2 bottom{ui::Align::Center, ui::Align::Max};
  p.text({at.x + 1, at.y + 1}, bottom, text, font, Color32::from_rgba_unmultiplied(0, 0, 0, static_cast<u8>(shadow)));
  p.text(at, bottom, text, font, colour);
}

}  // namespace

ui::Pos2 start_mark_label_point(const StartMark& mark) {
  if (mark.outline.empty()) return mark.anchor;
  const auto top = std::min_element(mark.outline.begin(), mark.outline.end(), [](ui::Pos2 a, ui::Pos2 b) {
    return std::strong_order(a.y, b.y) < 0;
  });
  return *top;
}

void paint_start_marks(ui::Context& ctx, std::span<const StartMark> marks, f32 s, f32 opacity) {
  if (marks.empty()) return;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("start_marks"), ui::Order::Background);
  p.set_opacity(std::clamp(opacity, 0.0f, 1.0f));
  const Color32 halo = Color32::from_rgba_unmultiplied(0, 0, 0, 210);
  for (const StartMark& m : marks) {
    const bool circle = m.outline.size() == START_MARK_CIRCLE;
    const ui::Pos2 label_at = start_mark_label_point(m);
    const ui::Pos2 at{label_at.x, label_at.y - 5 * s};
    if (m.major) {
      if (circle) {
        p.polygon(m.outline, start_alpha(START_LIGHT, 46), {});
        p.line(closed_ring(m.outline), {6 * s, Color32::from_rgba_unmultiplied(0, 0, 0, 140)});
        p.line(closed_ring(m.outline), {3 * s, START_LIGHT});
      }
      p.circle_filled(m.anchor, 6.0f * s, halo);
      p.circle_filled(m.anchor, 4.5f * s, START_LIGHT);
      label_with_shadow(p, at, m.label, ui::display_font(16 * s), START_LIGHT, 210);
      continue;
    }
    const Color32 line = m.highlight ? start_alpha(START_BRIGHT, 200) : start_alpha(START_DIM, 150);
    if (circle) p.line(closed_ring(m.outline), {(m.highlight ? 1.5f : 1.0f) * s, line});
    p.circle_filled(m.anchor, 4.7f * s, halo);
    p.circle_filled(m.anchor, 3.2f * s, line);
    label_with_shadow(p, at, m.label, ui::body_font(12 * s), m.highlight ? START_BRIGHT : START_DIM, 210);
  }
}

void draw_map_pin(ui::Painter& p, ui::Pos2 tip, f32 r, Color32 fill, Color32 outline, Color32 dot) {
  const std::vector<ui::Pos2> body{{tip.x - 0.86f * r, tip.y - 2 * r}, tip, {tip.x + 0.86f * r, tip.y - 2 * r}};
  const ui::Pos2 head{tip.x, tip.y - 2.5f * r};
  p.polygon(body, fill, {});
  p.circle_filled(head, r, fill);
  if (outline != Color32{}) {
    p.polygon(body, Color32{}, {1.5f, outline});
    p.circle_stroke(head, r, {1.5f, outline});
  }
  p.circle_filled(head, 0.38f * r, dot);
}

f32 pin_size(bool highlighted, f32 t, f32 s) {
  const f32 pulse = 0.5f - 0.5f * std::cos(std::numbers::pi_v<f32> * t);
  return highlighted ? (2.5f * pulse + 8) * s : 6.5f * s;
}

f32 pin_halo_radius(f32 t, f32 s) {
  const f32 pulse = 0.5f - 0.5f * std::cos(std::numbers::pi_v<f32> * t);
  return (14 * pulse + 7) * s;
}

void draw_start_view_overlay(ui::Context& ctx, const view::StartView& view, f32 scale) {
  if (!(view.fade > 0) || view.zones.empty()) return;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("start_zones"), ui::Order::Background);
  draw_start_zones(p, view, scale);
}

void start_pins_overlay(ui::Context& ctx, const StartPins& pins, f32 t, f32 s) {
  if (!(pins.fade > 0)) return;
  if (pins.pins.empty() && pins.second_count == 0 && !pins.marker_state) return;
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("start_pins"), ui::Order::Background);
  const f32 g = std::min(pins.fade, 1.0f);
  const f32 pulse = 0.5f - 0.5f * std::cos(std::numbers::pi_v<f32> * t);
  const f32 a = 255 * g, shadow = 210 * g;
  const f32 halo = std::min(std::min(std::floor((1 - pulse) * 230), 255.0f) + 25, 255.0f) * g;
  for (const StartPin& pin : pins.pins) {
    const Color32 c = pin.colour ? Color32::from_rgb(pin.colour->r, pin.colour->g, pin.colour->b) : START_DIM;
    const f32 r = pin_size(pin.highlighted, t, s);
    const ui::Pos2 tip{pin.x, pin.y};
    if (pin.highlighted) p.circle_stroke(tip, pin_halo_radius(t, s), {2 * s, start_alpha(c, halo)});
    draw_map_pin(p, tip, r, start_alpha(c, a), start_alpha(pin.highlighted ? START_LIGHT : START_INK, a),
                 start_alpha(START_LIGHT, a));
    const ui::FontId font = pin.highlighted ? ui::display_font(16 * s) : ui::body_font(12 * s);
    label_with_shadow(p, {pin.x, pin.y - 2.5f * r - r - 4 * s}, pin.label, font, start_alpha(START_LIGHT, a), shadow);
  }
  if (pins.marker_state) {
    const f32 m = 235 * g;
    const Color32 k = start_alpha(*pins.marker_state ? START_LIGHT : START_RED, m);
    const ui::Pos2 at{pins.marker.first, pins.marker.second};
    p.circle_stroke(at, 11 * s, {2 * s, k});
    p.circle_filled(at, 2.5f * s, k);
    if (!*pins.marker_state) {
      p.line_segment({at.x - 5.5f * s, at.y - 5.5f * s}, {at.x + 5.5f * s, at.y + 5.5f * s}, {2 * s, k});
      p.line_segment({at.x - 5.5f * s, at.y + 5.5f * s}, {at.x + 5.5f * s, at.y - 5.5f * s}, {2 * s, k});
    }
  }
}

std::optional<std::string> dealt_starts_hint(const sim::Match& m, std::optional<u16> local) {
  if (!local || *local >= m.players.size() || m.players[*local].kind != sim::RealmKind::Player) return std::nullopt;
  if (!m.settings.starts || m.settings.starts->points.empty()) return std::nullopt;
  return std::string("Starts are dealt. Every realm begins on a pin.");
}

std::optional<std::string> your_start_text(const sim::Match& m, std::optional<u16> local) {
  if (!local) return std::nullopt;
  const std::optional<std::string> name = assigned_start_name(m, *local);
  if (!name || name->empty()) return std::nullopt;
  return fmt::format("Your start: {}", *name);
}

}  // namespace wq::hud
