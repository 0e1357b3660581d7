#include "wq_hud/frame/toasts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_base/utf8.h"
#include "wq_game/texts/banner_texts.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/cards/siege_cards.h"
#include "wq_hud/feed/wave_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/request_box.h"
#include "wq_hud/screens/net_banner.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 TOASTS_DARK = ui::Color32::from_rgba_premultiplied(17, 19, 26, 236);
constexpr u32 PEACE_TICKS = 3000;       // the peace on arrival lasts 5:00
constexpr u32 PEACE_TOAST_TICKS = 100;  // how long each of its toasts stays
constexpr f32 TOASTS_SIZE = 16;
constexpr f32 TOAST_BADGE = 24;  // the badge's side in its 32-point room

u32 ticks_left(u32 at, u32 now) { return at > now ? at - now : 0; }

std::string toast_realm_name(const sim::Match& m, u16 r) { return r < m.players.size() ? m.players[r].name : std::string("?"); }

struct KindLook {
  ui::Color32 fill, outline;
};
KindLook kind_look(InvaderBadge kind) {
  switch (kind) {
    case InvaderBadge::Atlantis: return {ui::Color32::from_rgba_unmultiplied(10, 62, 70, 236), ui::Color32::from_rgb(0, 170, 170)};
    case InvaderBadge::Aliens: return {ui::Color32::from_rgba_unmultiplied(28, 52, 20, 236), ui::Color32::from_rgb(160, 235, 50)};
    default: return {ui::Color32::from_rgba_unmultiplied(72, 42, 112, 236), ui::Color32::from_rgb(170, 172, 186)};
  }
}

ui::Rect paint_toast(ui::Painter& p, ui::Context& ctx, const Toast& t, f32 centre_x, f32 top, f32 slot_width, f32 s) {
  std::vector<std::shared_ptr<const ui::Galley>> galleys;
  f32 width = 0, height = 0;
  const f32 wrap = std::max(24.0f, slot_width - 32 * s);
  for (usize i = 0; i < t.lines.size(); ++i) {
    auto g = i == 0 ? (t.wrap_first ? p.layout(t.lines[i], ui::display_font(TOASTS_SIZE * s), t.text, wrap)
                                    : ctx.layout_no_wrap(t.lines[i], ui::display_font(TOASTS_SIZE * s), t.text))
                    : p.layout(t.lines[i], ui::body_font(13 * s), t.text, wrap);
    width = std::max(width, g->size().x);
    height += g->size().y;
    galleys.push_back(std::move(g));
  }
  const f32 badge = t.badge ? 32 * s : 0;
  const f32 w = width + 32 * s + badge;
  const ui::Rect box{{centre_x - w / 2, top}, {centre_x + w / 2, top + height + 18 * s}};
  const u8 radius = static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f));
  p.rect(box, ui::CornerRadius::same(radius), t.fill, ui::Stroke{2 * s, t.outline});
  f32 y = box.min.y + 7 * s;
  if (t.badge && !galleys.empty()) {
    // The invader's badge in its room left of the first line, centred on it.
    const f32 side = TOAST_BADGE * s;
    paint_badge_icon(p, ui::Rect::from_min_size({box.min.x + 16 * s, y + galleys[0]->size().y / 2 - side / 2}, ui::Vec2::splat(side)),
                     *t.badge);
  }
  for (const auto& g : galleys) {
    p.galley({box.min.x + 16 * s + badge, y}, g, t.text);
    y += g->size().y;
  }
  const f32 line_y = box.max.y - 4 * s;
  const f32 x0 = box.min.x + 10 * s;
  const f32 x1 = x0 + (box.width() - 20 * s) * std::clamp(t.progress, 0.0f, 1.0f);
  if (x1 > x0) p.line_segment({x0, line_y}, {x1, line_y}, ui::Stroke{2 * s, t.outline});
  return box;
}

}  // namespace

u32 toast_seconds(u32 ticks) { return (ticks + 9) / 10; }


std::vector<std::string> arrival_lines_default(u32 seconds, std::span<const std::string> names, usize shown,
                                               bool local_is_human) {
  std::vector<std::string> lines{game::neighbours_arrive_banner(seconds, names, shown)};
  if (local_is_human) lines.emplace_back("They go for the players first.");
  return lines;
}

std::vector<std::string> peace_lines(bool ended, bool phone) {
  if (ended) return {"The peace has ended"};
  if (phone) return {"Peace on arrival", game::everyone_allied_line()};
  return {game::peace_on_arrival_line()};
}

bool toasts_allowed(const Hud& hud, f32 slot_width, f32 scale) {
  // While the online session has words for the net banner (the wait, a lost
  // connection), the banner speaks instead.
  if (hud_banner_look(hud)) return false;
  if (!hud.touch_scale && hud.pause_open) return false;
  return slot_width > 32 * scale;
}

std::optional<Toast> wave_toast(const sim::Match& m, std::optional<u16> local, f32 slot_width, f32 s, bool phone,
                                const MeasureLine& measure) {
  const std::optional<ArrivalCardData> wave = arrival_card_data(m, local);
  if (!wave) return std::nullopt;
  std::vector<std::string> forms;
  if (!wave->wave.empty() && !phone) {
    forms.push_back(game::wave_through_line(wave->seconds, wave->arriving, wave->wave, 3));
    forms.push_back(game::wave_through_line(wave->seconds, wave->arriving, wave->wave, 2));
  }
  for (usize n : {3, 2, 1}) forms.push_back(game::wave_in_line(wave->seconds, wave->arriving, n));
  const ui::Color32 colour = ui::Color32::from_rgba_unmultiplied(
      static_cast<u8>(wave->colour >> 24), static_cast<u8>(wave->colour >> 16), static_cast<u8>(wave->colour >> 8),
      static_cast<u8>(wave->colour));
  Toast t{.fill = TOASTS_DARK, .outline = colour, .text = colour, .progress = wave->share};
  const auto fits = std::find_if(forms.begin(), forms.end(), [&](const std::string& f) { return measure(f) + 32 * s <= slot_width; });
  t.lines.push_back(fits != forms.end() ? *fits : forms.back());
  // When no form fits on one line, the shortest is wrapped to the slot.
  t.wrap_first = fits == forms.end();
  return t;
}

std::optional<Toast> arrival_toast(const sim::Match& m, std::optional<u16> local, f32 slot_width, f32 s,
                                   const MeasureLine& measure) {
  const auto next = sim::next_outsider_arrival(m);
  if (!next || next->second.empty()) return std::nullopt;
  const auto& states = m.modes->outsider_state;
  const auto record = std::find_if(states.begin(), states.end(), [&](const sim::LiveOutsider& o) { return o.arrival_tick == next->first; });
  if (record == states.end()) return std::nullopt;
  const u32 left = ticks_left(next->first, m.tick);
  const u32 secs = toast_seconds(left);
  Toast t;
  t.progress = std::min(static_cast<f32>(left) / 600.0f, 1.0f);
  const std::optional<InvaderBadge> kind = invader_badge_of(m, next->second.front());
  std::vector<std::string> lines;
  if (kind) {
    const bool targeted = local && std::find(record->victims.begin(), record->victims.end(), *local) != record->victims.end();
    std::vector<std::string> targets;
    for (u16 v : record->victims) targets.push_back(local && v == *local ? std::string("you") : toast_realm_name(m, v));
    const KindLook look = kind_look(*kind);
    t.fill = look.fill;
    t.outline = look.outline;
    t.text = targeted ? ui::ALERT_RED : ui::LIGHT_TEXT;
    t.badge = kind;
    std::string first;
    for (usize n : {4, 3, 2, 1}) {
      first = game::invasion_countdown_line(static_cast<u8>(*kind), secs, targets, n);
      if (measure(first) + 32 * s + 32 * s <= slot_width) break;
    }
    lines.push_back(first);
  } else {
    const std::vector<std::string> names = join_realm_names(m, next->second);
    const bool human = local && *local < m.players.size() && m.players[*local].kind == sim::RealmKind::Player;
    t.fill = ui::Color32::from_rgba_unmultiplied(18, 20, 28, 236);
    t.outline = ui::ALERT_RED;
    t.text = ui::ALERT_RED;
    for (usize n : {4, 3, 2, 1}) {
      lines = arrival_lines_default(secs, names, n, human);
      if (measure(lines[0]) + 32 * s <= slot_width) break;
    }
  }
  t.lines = std::move(lines);
  return t;
}

std::optional<Toast> peace_toast(const sim::Match& m, bool phone) {
  const std::optional<sim::Peace>& peace = m.diplomacy->peace;
  if (!peace) return std::nullopt;
  const u32 began = peace->ended ? peace->until : (peace->until > PEACE_TICKS ? peace->until - PEACE_TICKS : 0);
  if (m.tick < began || m.tick - began >= PEACE_TOAST_TICKS) return std::nullopt;
  Toast t{.lines = peace_lines(peace->ended, phone),
          .fill = TOASTS_DARK,
          .outline = peace->ended ? ui::ALERT_RED : ui::SKY_BLUE,
          .text = ui::LIGHT_TEXT};
  t.progress = 1.0f - static_cast<f32>(m.tick - began) / static_cast<f32>(PEACE_TOAST_TICKS);
  return t;
}

ToastSlot toast_slot(ui::Rect screen) {
  return ToastSlot{.top = screen.min.y + 12, .centre_x = screen.center().x, .width = std::min(640.0f, screen.width() - 2 * 370)};
}

void draw_toasts(ui::Context& ctx, Hud& hud, const HudInput& in) {
  const sim::Match& m = *in.match;
  const bool phone = hud.layout_class == 2;
  const f32 s = phone && hud.touch_scale ? *hud.touch_scale : 1.0f;
  const ToastSlot slot = toast_slot(ui::hud_screen_rect(ctx));
  const f32 slot_width = slot.width, centre = slot.centre_x, top = slot.top;
  if (!toasts_allowed(hud, slot_width, s)) return;
  const MeasureLine measure = [&](std::string_view line) {
    return ctx.layout_no_wrap(std::string(line), ui::display_font(TOASTS_SIZE * s), ui::LIGHT_TEXT)->size().x;
  };
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("toasts"), ui::Order::Middle);
  std::optional<ui::Rect> lowest;
  const std::optional<Toast> wave = wave_toast(m, in.local_realm, slot_width, s, phone, measure);
  if (wave) {
    const ui::Rect r = paint_toast(p, ctx, *wave, centre, top, slot_width, s);
    ui::register_anchor_rect(ctx, "wave_toast", r);
    lowest = r;
  }
  if (const std::optional<Toast> arrival = arrival_toast(m, in.local_realm, slot_width, s, measure)) {
    const ui::Rect r = paint_toast(p, ctx, *arrival, centre, top + (wave ? 52 * s : 0), slot_width, s);
    ui::register_anchor_rect(ctx, "arrival_toast", r);
    lowest = lowest ? lowest->union_with(r) : r;
  }
  if (const std::optional<Toast> peace = peace_toast(m, phone)) {
    const f32 at = lowest ? lowest->max.y + 8 * s : top;
    ui::register_anchor_rect(ctx, "peace_toast", paint_toast(p, ctx, *peace, centre, at, slot_width, s));
  }
}

void requests_window(ui::Context& ctx, Hud& hud, const HudInput& input, f32 top, f32 left, f32 right,
                     HudActions& actions) {
  if (input.local_realm) request_box(ctx, hud, input, *input.local_realm, top, left, right, actions);
}
void culture_hand(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions) {
  paint_hand(ctx, hud, input, actions);
}

}  // namespace wq::hud
