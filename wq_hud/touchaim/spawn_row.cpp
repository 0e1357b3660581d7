#include "wq_hud/touchaim/spawn_row.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "wq_hud/areas/bodies.h"
#include "wq_hud/areas/framed.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/panels/start_strip.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 SPAWN_WHITE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 SPAWN_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 SPAWN_TRACK = ui::Color32::from_rgb(8, 10, 18);
constexpr ui::Color32 SPAWN_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr f32 SPAWN_STRIP_MAX = 480;
constexpr u64 START_NOW_REGION = 18;
// A start refusal shows this long on the strip.
constexpr f32 START_HINT_SECONDS = 2.6f;
// The simulation's refusal of "Start now" before a start is chosen.
constexpr std::string_view START_NOT_CHOSEN = "choose your start first";

// The start refusals of the hovered tile that the strip repeats as its line.
constexpr std::array<std::string_view, 4> REPEATED_REFUSALS{
    "your start is dealt", "too near a stage's city", "start inside the home circle", "start inside your team's circle"};

// A refusal shows on the strip from its time for START_HINT_SECONDS.
bool refusal_fresh(const RefusalCaption& r, f32 now) {
  const f32 age = now - r.time;
  return age >= 0 && age < START_HINT_SECONDS;
}

}  // namespace

f32 spawn_row_column_width(f32 available, bool offer_start, f32 s) {
  return std::max(available - (offer_start ? 2.6f * 48 * s : 0.0f) - 12 * s, 120 * s);
}

void phone_start_choice_panel(ui::Ui& ui, const SpawnColumn& c, f32 width, f32 s) {
  const std::string title = fmt::format("{} · {}", c.title, start_seconds_text(c.remaining));
  ui::Label(ui::LayoutJob::simple_singleline(title, ui::display_font(20 * s), SPAWN_WHITE)).ui(ui);
  ui::Label(ui::LayoutJob::simple(ui::touch_wording(true, c.line).into_string(), ui::body_font(15 * s), c.line_colour,
                                  width))
      .ui(ui);
  const auto [bar, resp] = ui.allocate_exact_size({width, 6 * s}, ui::Sense::hover());
  (void)resp;
  const ui::CornerRadius round = ui::CornerRadius::same(ui::box_radius_byte(3 * s));
  ui.painter().rect_filled(bar, round, SPAWN_TRACK);
  if (const std::optional<f32> f = start_bar_fraction(c.remaining, c.total))
    ui.painter().rect_filled({bar.min, {bar.min.x + bar.width() * *f, bar.max.y}}, round, SPAWN_GOLD);
}

void spawn_strip_row_body(ui::Ui& ui, SpawnRow& row) {
  const f32 s = row.s;
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing = {12 * s, 2 * s};
  ui.set_style(style);
  const f32 button_w = 2.6f * 48 * s;
  const f32 column_w = spawn_row_column_width(ui.available_width(), row.offer_start, s);
  ui.horizontal([&](ui::Ui& line) {
    fixed_width_column(line, column_w, false, [&](ui::Ui& column) { phone_start_choice_panel(column, row.column, column_w, s); });
    if (!row.offer_start) return;
    if (!row.start_enabled) line.disable();
    const ui::Response r = ui::hover_text(
        ui::lit_button(line, {.scale = s,
                              .label = "Start now",
                              .size = ui::button_size::MinWidth{button_w, 44 * s},
                              .kind = row.start_enabled ? ui::ButtonKind::Gold : ui::ButtonKind::Muted}),
        "Begin at once. Computer realms that have not chosen are placed now.");
    row.regions.push_back({START_NOW_REGION, r.rect()});
    row.start_now = r.clicked();
  });
}

bool repeated_start_refusal(const std::optional<RefusalCaption>& refusal, f32 now) {
  if (!refusal || !refusal_fresh(*refusal, now)) return false;
  return std::ranges::any_of(REPEATED_REFUSALS, [&](std::string_view r) { return refusal->text.starts_with(r); });
}

SpawnLine phone_spawn_line(const sim::Match& m, std::optional<u16> local, bool placed,
                           const std::optional<RefusalCaption>& refusal, f32 now,
                           const std::optional<Hud::StartError>& error) {
  if (repeated_start_refusal(refusal, now)) return {refusal->text, SPAWN_RED};
  if (error && error->fresh) return {error->text, SPAWN_RED};
  if (const std::optional<std::string> dealt = dealt_starts_hint(m, local)) return {*dealt, SPAWN_WHITE};
  if (error) return {error->text, SPAWN_WHITE};
  if (placed) return {"Your realm is marked. Tap other land to move it.", SPAWN_WHITE};
  return {"Tap land. Coast gives landing boats and trade; neighbours give wars.", SPAWN_WHITE};
}

void start_error_upkeep(Hud& hud, const sim::Match& m, std::optional<u16> local, f32 now) {
  const bool placed = local && *local < m.players.size() && m.players[*local].start.has_value();
  if (!m.spawn_phase || placed) {
    hud.start_error.reset();
    return;
  }
  const std::optional<RefusalCaption>& r = hud.refusal_caption;
  if (r && r->text == START_NOT_CHOSEN) {
    hud.start_error = Hud::StartError{r->text, refusal_fresh(*r, now)};
  } else if (hud.start_error) {
    hud.start_error->fresh = false;
  }
}

void spawn_strip_phone(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  if (!in.match || !hud.phone_hud_layout) return;
  const sim::Match& m = *in.match;
  if (!m.spawn_phase || m.gate) return;
  const PhoneHudLayout& layout = *hud.phone_hud_layout;
  const f32 s = layout.scale;
  const std::optional<u16> local = in.local_realm && *in.local_realm < m.players.size() ? in.local_realm : std::nullopt;
  const bool placed = local && m.players[*local].start.has_value();
  const u32 total = std::max<u32>(m.settings.spawn_phase_ticks, 1);
  const u32 length = m.settings.spawn_phase_ticks;

  start_error_upkeep(hud, m, local, in.anim_time);
  const SpawnLine line = phone_spawn_line(m, local, placed, hud.refusal_caption, in.anim_time, hud.start_error);
  SpawnRow row{.s = s,
               .offer_start = start_now_offered(m, local, in.replay_playing),
               .start_enabled = start_now_allowed(m, local, hud.start_now_pressed_at, hud.pause_open, in.replay_playing),
               .column = {.title = start_choice_title(m, local),
                          .line = line.text,
                          .line_colour = line.colour,
                          .remaining = static_cast<f32>(m.tick < length ? length - m.tick : 0),
                          .total = static_cast<f32>(total)},
               .regions = hud.touch_zones};

  const ui::Rect band = layout.strip;
  const f32 width = std::min(SPAWN_STRIP_MAX * s, band.width());
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const ui::Area area = hud_pinned_area(ctx, "spawn_strip", ui::Align2::center_top(),
                                        {band.center().x - screen.center().x, band.min.y - screen.min.y},
                                        ui::Order::Middle);
  // The row is the strip's width less its margins and rim.
  const f32 inner = std::max(width - 28 * s - 3, 0.0f);
  const ui::Rect rect = spawn_strip_scaled_area(area, ctx, s, [&](ui::Ui& ui) {
    fixed_width_column(ui, inner, false, [&](ui::Ui& body) { spawn_strip_row_body(body, row); });
  });
  ui::register_anchor_rect(ctx, "spawn_strip", rect);
  if (!row.start_now) return;
  hud.start_now_pressed_at = m.tick;
  actions.push_back(hud_action::Order{sim::Action{sim::actions::StartNow{}}});
}

}  // namespace wq::hud
