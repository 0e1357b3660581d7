#include "wq_hud/front/polls/vote_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_hud/front/polls/poll_state.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

constexpr ui::Color32 VOTE_MUTED = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 VOTE_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 VOTE_ROW = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 VOTE_ROW_HOVER = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 VOTE_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 VOTE_BLUE = ui::Color32::from_rgb(92, 196, 255);
constexpr std::array<std::string_view, 12> MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

f32 vote_space(f32 v) { return std::round(v * 32) / 32; }

ui::Color32 vote_alpha(ui::Color32 c, f64 alpha) {
  return ui::Color32::from_rgba_unmultiplied(c.r, c.g, c.b, static_cast<u8>(std::clamp(std::lround(alpha), 0L, 255L)));
}

ui::Response vote_label(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple(std::move(text), font, colour, ui.available_width())).ui(ui);
}

// The UTC day and month of a time in seconds since 1970 (the civil calendar).
std::pair<u32, u32> day_and_month(u64 seconds) {
  const i64 z = static_cast<i64>(seconds / 86400) + 719468;
  const i64 era = (z >= 0 ? z : z - 146096) / 146097;
  const i64 doe = z - era * 146097;
  const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const i64 mp = (5 * doy + 2) / 153;
  const i64 day = doy - (153 * mp + 2) / 5 + 1;
  const i64 month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<u32>(day), static_cast<u32>(month - 1)};
}

}  // namespace

std::string vote_status_line(const PollState& s) {
  const bool ballot = s.view && s.view->ballot;
  const bool open = s.view && s.view->poll && s.view->poll->open;
  if (s.checking) return "Checking your vote\u2026";
  if (s.sending) return "Sending your vote\u2026";
  if (!ballot && s.offline) return "Offline \u00b7 voting unavailable";
  if (!ballot && open) return "Choose one \u00b7 Vote is final";
  if (!ballot) return "Voting closed";
  return "Your vote is in";
}

std::string vote_footer_line(const PollState& s) {
  if (!s.view || !s.view->poll) return "";
  const platform::PollView& v = *s.view;
  if (v.results) {
    const std::string_view word = s.offline ? "Offline \u00b7 saved results" : v.poll->open ? "Live" : "Final";
    return fmt::format("{} votes \u00b7 {}", v.results->total, word);
  }
  if (v.poll->closes_at) {
    const auto [day, month] = day_and_month(*v.poll->closes_at);
    return fmt::format("Closes {}", fmt::format("{} {}", day, MONTHS[month % 12]));
  }
  return "";
}

void community_vote_card(ui::Ui& ui, PollState& state, bool phone, f32 scale, bool animate) {
  if (!state.view || !state.view->poll) return;
  const platform::Poll poll = *state.view->poll;
  const std::optional<platform::Results> results = state.view->results;
  const std::optional<std::string> ballot = state.view->ballot;
  const f32 s = phone ? scale : 1;
  const f64 now = ui.ctx().input().time;
  const ui::FontId option_font = ui::body_font(phone ? 15 * s : 13);

  vote_label(ui, "COMMUNITY VOTE", ui::body_font(phone ? 12 * s : 11), VOTE_MUTED);
  ui.add_space(vote_space(4 * s));
  vote_label(ui, poll.question, ui::display_font(phone ? 16 * s : 16), VOTE_BRIGHT);
  vote_label(ui, vote_status_line(state), ui::body_font(phone ? 13 * s : 12), VOTE_MUTED);
  ui.add_space(vote_space(8 * s));

  const bool disabled = state.request || state.offline || ballot || !poll.open || state.checking;
  const f64 a = state.pulse_start ? now - *state.pulse_start : INFINITY;
  const bool pulsing = a >= 0 && a < 0.45;
  const f64 u = pulsing ? a / 0.45 : 0;
  const f64 b = state.bar_start ? now - *state.bar_start : INFINITY;
  const f64 t = animate ? std::clamp(b / 0.4, 0.0, 1.0) : 1.0;
  const f64 ease = 1 - (1 - t) * (1 - t) * (1 - t);
  const f32 min_row = phone ? 48 * s : 38;
  const u8 radius_byte = ui::CornerRadius::clamp_round(8 * s);
  const ui::CornerRadius radius = ui::CornerRadius::same(radius_byte);

  std::optional<std::string> chosen;
  for (usize i = 0; i < poll.options.size(); ++i) {
    const platform::OptionItem& option = poll.options[i];
    const bool yours = ballot && *ballot == option.id;
    const auto text = ui.ctx().layout_wrapped(option.text, option_font, VOTE_BRIGHT,
                                              std::max(ui.available_width() - 88 * s, 50.0f));
    const ui::Vec2 size{ui.available_width(), std::max(text->size().y + 18 * s, min_row)};
    const ui::Id id = ui::Id::make("community_option").with(poll.id).with(option.id);
    const auto [alloc, ignored] = ui.allocate_exact_size(size, ui::Sense::hover());
    const ui::Response r = ui.interact(alloc, id, disabled ? ui::Sense::hover() : ui::Sense::click());
    ui::paint_focus_ring(ui, r, alloc, 8, phone, scale, fmt::format("Vote: {}", option.text), yours);
    ui::Rect row = alloc;
    if (animate && yours && pulsing) row = row.shrink(static_cast<f32>(1.5 * std::sin(std::numbers::pi * u)));
    ui.painter().rect_filled(row, radius, !disabled && r.hovered() ? VOTE_ROW_HOVER : VOTE_ROW);
    if (results && i < results->options.size()) {
      const f64 percent = results->options[i].percent;
      const f64 from = i < state.bar_from.size() ? state.bar_from[i] : percent;
      const f64 f = (from + (percent - from) * ease) / 100;
      if (f > 0)
        ui.painter().rect_filled(ui::Rect{row.min, {row.min.x + static_cast<f32>(f) * row.width(), row.max.y}}, radius,
                                 vote_alpha(yours ? VOTE_GOLD : VOTE_BLUE, 43));
      const std::string shown = fmt::format("{}%", results->options[i].percent);
      const ui::Rect pr = ui.painter().text({row.max.x - 10 * s, row.center().y}, ui::Align2::right_center(), shown,
                                            ui::body_font(phone ? 16 * s : 15), VOTE_BRIGHT);
      ui.interact(pr, id.with("percent"), ui::Sense::hover())
          .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, shown));
    }
    const ui::Pos2 tick{row.min.x + 15 * s, row.center().y};
    if (yours) {
      ui.painter().rect_stroke_inside(row, radius, {1.5f * s, VOTE_GOLD});
      ui.painter().text(tick, ui::Align2::center_center(), "\u2713", option_font, VOTE_GOLD);
    } else {
      ui.painter().circle_stroke(tick, 3.5f * s, {s, VOTE_MUTED});
    }
    if (!option.text.empty())
      ui.painter().galley({row.min.x + 30 * s, row.center().y - text->size().y / 2}, text, VOTE_BRIGHT);
    if (animate && yours && pulsing)
      for (int k = 0; k < 6; ++k) {
        const f64 angle = 2 * std::numbers::pi * k / 6;
        const f32 reach = static_cast<f32>((7 + 12 * u) * s);
        const ui::Pos2 c{tick.x + reach * static_cast<f32>(std::cos(angle)), tick.y + reach * static_cast<f32>(std::sin(angle))};
        ui.painter().rect_filled(ui::Rect::from_center_size(c, {2.5f * s, 2.5f * s}), ui::CornerRadius{},
                                 vote_alpha(VOTE_GOLD, std::clamp((1 - u) * 210, 0.0, 255.0)));
      }
    r.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::Button, !disabled, yours, option.text));
    if (!disabled && r.clicked()) chosen = option.id;
    ui.add_space(vote_space(6 * s));
  }
  if (chosen) {
    if (state.staged) {
      platform::PollView sample = platform::preview_poll_view(true, false);
      sample.ballot = *chosen;
      sample.new_ballot = true;
      apply_poll_view(state, std::move(sample), true, now);
    } else {
      start_poll_request(state, platform::Ballot{poll.id, *chosen});
    }
  }
  if (const std::string footer = vote_footer_line(state); !footer.empty())
    vote_label(ui, footer, ui::body_font(phone ? 13 * s : 12), VOTE_MUTED);
  if (state.offline && !state.request && !state.staged) {
    const ui::ButtonSpec retry{.scale = phone ? std::optional<f32>(s) : std::nullopt, .label = "Retry"};
    if (ui::lit_button(ui, retry).clicked()) start_poll_request(state, std::nullopt);
  }
  if (animate && (pulsing || (b >= 0 && b < 0.4))) ui.ctx().request_repaint();
}

namespace {

// The poll section the home page holds: shown while the poll view holds a poll.
PollCardSection poll_section(const Hud& hud) {
  return hud.poll.view && hud.poll.view->poll ? PollCardSection::Shown : PollCardSection::Absent;
}

// The framed card `width` wide (fill, edge, the amber strip along its top when
// `strip`), the card inside at the width less the frame's margins, with the
// card's flag (its phone sizes) and the animate flag.
void framed_vote_card(ui::Ui& ui, Hud& hud, f32 width, bool strip, bool card_flag, f32 scale) {
  const bool animate = (hud.backdrop == game::BackdropMode::Live || hud.backdrop == game::BackdropMode::Calm) &&
                       ui.style().animation_time > 0;
  const ui::BoxStyle style{.stroke = {1.5f, ui::RIM},
                           .margin = {12, 10},
                           .fill = ui::Color32::from_rgba_unmultiplied(16, 20, 34, 248),
                           .corner_radius = 10,
                           .sheen_colour = ui::AMBER,
                           .sheen = strip};
  ui::Ui column = ui.child_ui(ui::Rect{ui.available_rect_before_wrap().min,
                                       {ui.available_rect_before_wrap().min.x + width, ui.available_rect_before_wrap().max.y}},
                              ui::Layout::top_down(ui::Align::Min));
  const ui::Response framed = ui::panel_frame_show(style, column, [&](ui::Ui& content) {
    const f32 w = std::max(width - 24, 120.0f);
    ui::Ui inner = content.child_ui(ui::Rect{content.available_rect_before_wrap().min,
                                             {content.available_rect_before_wrap().min.x + w,
                                              content.available_rect_before_wrap().max.y}},
                                    ui::Layout::top_down(ui::Align::Min));
    community_vote_card(inner, hud.poll, card_flag, scale, animate);
    content.advance_cursor_after_rect(inner.min_rect());
  });
  ui.advance_cursor_after_rect(framed.rect());
}

}  // namespace

void vote_card_panel(ui::Ui& ui, Hud& hud, f32 width, bool phone, f32 scale) {
  if (!poll_card_shown(poll_section(hud), hud.menu_page, hud.farewell.has_value())) return;
  framed_vote_card(ui, hud, width, true, phone, scale);
}

void poll_card_gate(ui::Ui& ui, Hud& hud, f32 width, bool emphasis, f32 scale) {
  if (!poll_card_shown(poll_section(hud), hud.menu_page, hud.farewell.has_value())) return;
  // The touch layouts (the wide one and the narrow one) lay the card out for touch.
  const bool touch = hud.layout_class == 1 || hud.layout_class == 2;
  framed_vote_card(ui, hud, width, emphasis, touch, scale);
}

void poll_scroll_body(ui::Ui& ui, Hud& hud, f32 scroll_width) { hud_hint_gate(ui, hud, scroll_width - 10, false, 1); }

}  // namespace wq::hud
