#include "wq_hud/campaign/story/speaker.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

#include "wq_base/utf8.h"
#include "wq_game/texts/modewords.h"
#include "wq_hud/campaign/story/portrait.h"
#include "wq_hud/campaign/story/text_job.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
std::string trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}
u8 tint_channel(f32 c) { return static_cast<u8>(std::clamp(std::round((c + 0.5225f) * 255.0f), 0.0f, 255.0f)); }
}  // namespace

ui::Color32 at_opacity(ui::Color32 c, f32 opacity) {
  const f32 o = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
  auto f = [o](u8 b) { return static_cast<u8>(std::clamp(static_cast<f32>(b) * o + 0.5f, 0.0f, 255.0f)); };
  return ui::Color32::from_rgba_premultiplied(f(c.r), f(c.g), f(c.b), f(c.a));
}

namespace {
// The cast's own colours, in the cast's order.
constexpr std::array<std::pair<std::string_view, u32>, 12> CAST_COLOURS{{
    {"marshal", 0xF4C454},
    {"agreer", 0x86D6C4},
    {"herald", 0xEC8AC4},
    {"general", 0xD66054},
    {"mama", 0xFF9282},
    {"factotum", 0xD6A46C},
    {"president", 0x96BEEC},
    {"queen", 0xBEA0FF},
    {"camouflagia", 0xA6C060},
    {"goat", 0xDED6BE},
    {"daily_truth", 0xD6CEB8},
    {"subject", 0xFFA046},
}};
}  // namespace

ui::Color32 speaker_colour(std::string_view id) {
  for (const auto& [cast, rgb] : CAST_COLOURS)
    if (cast == id) return ui::Color32::from_rgb(static_cast<u8>(rgb >> 16), static_cast<u8>(rgb >> 8), static_cast<u8>(rgb));
  // Anyone else: a light tint from a hash of the id.
  u32 h = 7;
  for (char ch : id) h = h * 31u + static_cast<u8>(ch);
  const f32 sector = static_cast<f32>(h % 360u) / 60.0f;
  constexpr f32 C = 0.4275f;
  const f32 x = C * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
  f32 r = 0, g = 0, b = 0;
  switch (static_cast<int>(std::floor(sector))) {
    case 0: r = C, g = x; break;
    case 1: r = x, g = C; break;
    case 2: g = C, b = x; break;
    case 3: g = x, b = C; break;
    case 4: r = x, b = C; break;
    default: r = C, b = x; break;
  }
  return ui::Color32::from_rgb(tint_channel(r), tint_channel(g), tint_channel(b));
}

std::string label_name(std::string_view label) {
  const usize comma = label.find(',');
  return trimmed(comma == std::string_view::npos ? label : label.substr(0, comma));
}

std::string label_title(std::string_view label) {
  const usize comma = label.find(',');
  return comma == std::string_view::npos ? std::string() : trimmed(label.substr(comma + 1));
}

namespace {
// The first character upper-cased; an upper case of several characters (a
// sharp s's "SS") stays whole.
std::string initial_of(std::string_view name) {
  if (name.empty()) return {};
  usize i = 0;
  next_code_point(name, i);
  return game::upper_case_text(name.substr(0, i));
}
}  // namespace

void paint_speaker_badge(ui::Painter& p, ui::Rect rect, const Line& line, ui::Color32 colour, f32 opacity,
                         u32 lesson_count, u8 lesson_flag, f64 clock) {
  if (is_cast_id(line.speaker)) {
    ui::Painter faded = p;
    faded.set_opacity(p.opacity() * opacity);
    const PortraitPose pose{clock, lesson_count, lesson_flag, line.pose == 255 ? u8{0} : line.pose,
                            static_cast<u8>(line.call ? 1 : 0)};
    paint_cast_portrait(faded, rect, line.speaker, colour, pose);
    return;
  }
  const ui::Pos2 m = rect.center();
  const f32 radius = std::min(rect.width(), rect.height()) / 2.0f;
  auto scaled = [](u8 b) { return static_cast<u8>(std::clamp(std::round(static_cast<f32>(b) * 0.55f), 0.0f, 255.0f)); };
  const ui::Color32 dark = ui::Color32::from_rgb(scaled(colour.r), scaled(colour.g), scaled(colour.b));
  p.circle_filled(m, radius, at_opacity(dark, opacity));
  p.circle_stroke(m, radius - 1.0f, {0.06f * radius, at_opacity(colour, opacity)});
  if (line.call) p.circle_stroke(m, 1.09f * radius, {std::max(0.04f * radius, 1.0f), at_opacity(STORY_AMBER, opacity)});
  const std::string initial = badge_initial(line.label);
  if (initial.empty()) return;
  const ui::LayoutJob job = story_text_job(initial, ALL_CHARS, ui::display_font(1.1f * radius),
                                           at_opacity(ui::Color32::from_rgb(18, 20, 28), opacity), false, 200);
  const auto galley = p.ctx().layout(job);
  p.galley(m - galley->size() / 2.0f, galley, ui::TRANSPARENT);
}

std::string badge_initial(std::string_view label) { return initial_of(label_name(label)); }

f32 go_on_marker_alpha(f32 opacity, f64 clock) {
  const f32 pulse = static_cast<f32>(std::sin(5.0 * clock)) * 0.5f + 0.5f;
  return std::clamp((pulse * 0.5f + 0.5f) * opacity, 0.0f, 1.0f);
}

void paint_go_on_marker(ui::Painter& p, ui::Pos2 at, f32 c, f32 opacity, f64 clock) {
  p.polygon({{at.x - c, at.y - 0.6f * c}, {at.x + c, at.y - 0.6f * c}, {at.x, at.y + 0.7f * c}},
            at_opacity(STORY_AMBER, go_on_marker_alpha(opacity, clock)), {});
}

}  // namespace wq::hud::story
