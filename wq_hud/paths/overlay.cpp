#include "wq_hud/paths/overlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/path_choice_record.h"
#include "wq_hud/paths/header.h"
#include "wq_hud/paths/heritage.h"
#include "wq_hud/paths/hold_bar.h"
#include "wq_hud/paths/words.h"
#include "wq_hud/research/icons.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::paths {
namespace {

constexpr ui::Color32 OVERLAY_VEIL = ui::Color32::from_rgb(10, 13, 22);
constexpr ui::Color32 REFUSAL_RED = ui::Color32::from_rgb(255, 92, 92);

void push_cue(ChoiceOverlay& st, u8 code, u8 argument = 0) { st.cues.emplace_back(code, argument); }

void reset_hold(ChoiceOverlay& st) {
  st.hold.progress = 0;
  st.hold.since = 0;
  st.hold.holding = false;
}

bool primary_down(const ui::Context& ctx) { return ctx.input().pointer.button_down(ui::PointerButton::Primary); }

// The entrance, lift, slide and alpha of card i; the painter's record of it.
ChoiceCard place_card(ui::Context& ctx, ChoiceOverlay& st, const ChoiceFrame& f, usize i, const std::array<std::string, 3>& footers,
                      ui::Rect& hit) {
  const ChoiceLayout& l = f.layout;
  const ui::Rect slot = l.slots[i];
  const f32 s = l.scale;
  const auto idx = static_cast<u8>(i);
  // 1. the entrance
  if (f.t_open >= 0.08 * static_cast<f64>(i) && st.revealed <= i) {
    st.revealed = static_cast<u8>(i + 1);
    push_cue(st, 1, idx);
  }
  const f32 p = std::clamp(static_cast<f32>((f.t_open - 0.08 * static_cast<f64>(i)) / 0.22), 0.0f, 1.0f);
  const f32 lower = (1 - ease_out_back(p)) * (f.screen.max.y - slot.min.y + 8);
  // 2. the targets
  f32 lift = 0, slide = 0, alpha = 1;
  if (!f.committed) {
    if (st.selected) {
      if (*st.selected == idx) {
        lift = l.lift;
      } else {
        slide = idx < *st.selected ? -l.side_slide : l.side_slide;
        alpha = 0.7f;
      }
    } else if (st.hovered) {
      lift = *st.hovered == idx ? 8 * s : -4 * s;
    }
  }
  // 3. animated on a live clock
  if (f.live_clock) {
    const ui::Id key = ui::Id::make("choice_card_motion").with(std::bit_cast<u64>(st.open_time)).with(static_cast<u64>(i));
    lift = ctx.animate_value_with_time(key.with("lift"), lift, 0.12f);
    slide = ctx.animate_value_with_time(key.with("slide"), slide, 0.14f);
    alpha = ctx.animate_value_with_time(key.with("alpha"), alpha, 0.14f);
  }
  // 4. the rectangle
  ChoiceCard card;
  card.alpha = alpha;
  const bool is_committed = f.committed && *f.committed == idx;
  if (!f.committed) {
    card.rect = slot.translate({slide, lower - lift});
  } else if (!is_committed) {
    const f32 c = f.since_sent ? 1 - std::pow(1 - std::clamp(static_cast<f32>((*f.since_sent - 0.05) / 0.22), 0.0f, 1.0f), 3.0f) : 1;
    const f32 h = slot.height();
    const f32 height = (112 * s - h) * c + h;
    // Passed over: it shrinks into its strip at the slot's foot, without the entrance.
    card.rect = ui::Rect{{slot.min.x, slot.max.y - height}, slot.max};
    card.collapse = c;
  } else {
    ui::Rect r = slot.translate({0, lower});
    if (f.since_sent) {
      const f32 sel_lift = l.lift;
      f32 press = 0, squash = 0;
      if (*f.since_sent < 0.07) {
        const f32 k = static_cast<f32>(*f.since_sent / 0.07);
        press = (4 * s + sel_lift) * k - sel_lift;
        squash = k;
      } else {
        const f32 k = 1 - std::clamp(static_cast<f32>((*f.since_sent - 0.07) / 0.1), 0.0f, 1.0f);
        press = 4 * s * k;
        squash = k;
      }
      r = r.translate({0, press});
      r.min.y += 0.03f * slot.height() * squash;
    }
    card.rect = r;
  }
  // 5. the hit rectangle
  card.rect = card.rect.translate(f.offset);
  hit = slot.translate(f.offset).union_with(card.rect);
  // 6. the state
  card.state = is_committed ? 2 : f.committed ? 3 : (st.selected && *st.selected == idx) ? 1 : 0;
  const PathCardData& data = f.cards[i];
  card.name = data.name;
  card.tagline = data.tagline;
  card.effect_text = data.effect;
  card.footer = footers[i];
  card.detail = data.stat;
  card.research_icon = data.research == NO_RESEARCH_MISSING ? NO_RESEARCH_MISSING : research_icon_of(data.research);
  if (data.research != NO_RESEARCH_MISSING) card.research_note = research_note(data.research_name);
  card.pick = data.pick;
  card.reserve_dashes = is_committed && card.research_icon != NO_RESEARCH_MISSING;
  card.index = idx;
  return card;
}

}  // namespace

f32 hold_progress(const ChoiceOverlay& st, f64 now) {
  if (st.hold.fixed) return st.hold.fixed_value;
  const f32 moved = HOLD_RATE * static_cast<f32>(now - st.hold.since);
  return std::clamp(st.hold.holding ? st.hold.progress + moved : st.hold.progress - moved, 0.0f, 1.0f);
}

std::string hold_label(const PathCardData& card) {
  return card.research == NO_RESEARCH_MISSING ? fmt::format("Hold to lock in {}", card.name)
                                              : fmt::format("Hold to reserve {}", card.name);
}

u8 header_icon_of(u8 kind) { return research::kind_icon_ids(kind).value_or(255); }

void draw_choice_overlay(ui::Ui& ui, ChoiceOverlay& st, const ChoiceFrame& f) {
  ui::Context& ctx = ui.ctx();
  const ChoiceLayout& l = f.layout;
  const f32 s = l.scale;
  const bool phone = f.phone_scale.has_value();
  const sim::Match& match = *f.match;
  // 1. the backdrop widget and the frame's opacity
  const ui::Response backdrop = ui.interact(f.screen, ui::Id::make("choice_backdrop"), ui::Sense::click());
  ui::Painter painter = ui.painter();
  painter.set_opacity(painter.opacity() * f.opacity);
  // 2. the backdrop
  const auto veil = static_cast<u8>(std::round(245 * std::clamp(static_cast<f32>(f.t_open / 0.18), 0.0f, 1.0f)));
  painter.rect_filled(f.screen, ui::CornerRadius{}, ui::Color32::from_rgba_unmultiplied(OVERLAY_VEIL.r, OVERLAY_VEIL.g, OVERLAY_VEIL.b, veil));
  // 3. the header
  const std::string subtitle = pick_state_line(match, f.realm, st.kind, st.locked ? f.fixed_pick : 255);
  std::optional<CultureLine> culture = pick_culture_line(match, f.realm, st.kind);
  if (!culture) culture = pick_culture_line_fallback(match, f.realm, st.kind, phone);
  const std::string_view title = kind_short_name(st.kind);
  draw_choice_header(painter, l, f.offset, header_icon_of(st.kind), title, subtitle, culture, f.t_open);
  ctx.report_widget(backdrop, ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(title)));
  // 4. hover
  const std::optional<ui::Pos2> pointer = ctx.input().pointer.hover_pos;
  if (f.interactive && f.live_clock && !phone && pointer) {
    std::optional<u8> over;
    for (usize i = 0; i < 3; ++i) {
      const ui::Rect r = l.slots[i].translate(f.offset);
      if (pointer->x >= r.min.x && pointer->x <= r.max.x && pointer->y >= r.min.y && pointer->y <= r.max.y) {
        over = static_cast<u8>(i);
        break;
      }
    }
    if (over) {
      if (st.hovered != over && !st.selected) push_cue(st, 2);
      st.hovered = over;
    } else {
      st.hovered.reset();
    }
  }
  // 5. the cards
  const std::array<std::string, 3> footers = choice_card_subtitles(f.cards, match, f.realm, st.kind);
  std::array<ChoiceCard, 3> cards;
  std::array<ui::Rect, 3> hits{};
  for (usize i = 0; i < 3; ++i) {
    cards[i] = place_card(ctx, st, f, i, footers, hits[i]);
  }
  // 6. paint, the selected or committed card last
  std::array<usize, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) {
    const bool ta = cards[a].state == 1 || cards[a].state == 2, tb = cards[b].state == 1 || cards[b].state == 2;
    return ta < tb;
  });
  for (usize i : order) {
    draw_choice_card(painter, cards[i], l);
    ctx.report_widget(ui.interact(hits[i], ui::Id::make("card_info").with(static_cast<u64>(i)), ui::Sense::hover()),
                      ui::WidgetInfo::selected_state(ui::WidgetType::Button, f.interactive, cards[i].state == 1 || cards[i].state == 2,
                                                     cards[i].name));
  }
  // 7. the stamp
  if (f.committed) {
    const f64 tau = f.since_sent ? *f.since_sent : f.t_open - 0.38;
    if (tau >= 0) {
      const ChoiceCard& c = cards[*f.committed];
      const PathCardData& data = f.cards[*f.committed];
      std::vector<std::string> lines;
      if (f.waiting) {
        lines = {"PENDING", "WAITING FOR TURN"};
      } else {
        std::optional<std::string_view> research;
        if (data.research != NO_RESEARCH_MISSING) research = data.research_name;
        lines = pick_card_tags(st.kind, research);
      }
      const ui::Pos2 centre{c.rect.center().x, l.slots[*f.committed].min.y + l.stamp_y + f.offset.y};
      draw_choice_stamp(painter, centre, l.stamp_width, s, lines, tau);
      std::string joined;
      for (const std::string& line : lines) joined += (joined.empty() ? "" : " / ") + line;
      ctx.report_widget(ui.interact(ui::Rect::from_center_size(centre, {l.stamp_width, l.stamp_width}),
                                    ui::Id::make("choice_stamp"), ui::Sense::hover()),
                        ui::WidgetInfo::labeled(ui::WidgetType::Label, true, joined));
    }
  }
  // 8. the hold bar
  const f64 now = f.now;
  if (st.selected && f.interactive) {
    const PathCardData& card = f.cards[*st.selected];
    const std::string label = hold_label(card);
    f32 progress = hold_progress(st, now);
    if (f.live_clock) {
      const ui::Rect bar = l.hold_bar.translate(f.offset);
      const ui::Response r = ui.interact(bar, ui::Id::make("hold"), ui::Sense::click_and_drag());
      if (r.hovered()) ctx.output().cursor_icon = ui::CursorIcon::PointingHand;
      const ui::Rect grown = bar.expand(phone ? 10 * *f.phone_scale : 6);
      const ui::PointerState& ptr = ctx.input().pointer;
      const bool down = primary_down(ctx);
      const auto inside = [&](std::optional<ui::Pos2> p) { return p && grown.contains(*p); };
      const std::optional<ui::Pos2> at = ptr.interact_pos ? ptr.interact_pos : ptr.hover_pos;
      bool pressed = false;
      if (down && inside(at)) {
        if (inside(ptr.press_origin) && !st.press_latch) pressed = true;
        else st.press_latch = true;
      }
      if (!down) st.press_latch = false;
      const bool holding = pressed || st.sticky_hold;
      if (holding != st.hold.holding && !st.hold.fixed) {
        const f32 moved = HOLD_RATE * static_cast<f32>(now - st.hold.since);
        st.hold.progress = st.hold.holding ? std::min(st.hold.progress + moved, 1.0f) : std::max(st.hold.progress - moved, 0.0f);
        st.hold.since = now;
        st.hold.holding = holding;
        if (holding) push_cue(st, 4, static_cast<u8>(std::clamp(std::floor(100 * st.hold.progress), 0.0f, 99.0f)));
        else if (st.hold.progress > 0) push_cue(st, 5);
      }
      progress = hold_progress(st, now);
      if (progress >= 0.999999f && !st.pending) {
        const auto pick = static_cast<sim::PickKind>(card.pick);
        if (const sim::Refusal refusal = sim::pick_open_for(match, f.realm, pick)) {
          st.message = capitalize_first(*refusal);
          reset_hold(st);
          st.sticky_hold = false;
          st.press_latch = down;
          push_cue(st, 7);
          progress = 0;
        } else {
          f.actions->push_back(hud_action::Order{sim::Action{sim::actions::ChooseUpgrade{pick}}});
          st.pending = now;
          st.sticky_hold = false;
          st.message.reset();
          push_cue(st, 6);
        }
      }
    }
    if (!st.pending) {
      draw_hold_bar(painter, l.hold_bar.translate(f.offset), s, progress, label);
      ctx.report_widget(ui.interact(l.hold_bar.translate(f.offset), ui::Id::make("hold_info"), ui::Sense::hover()),
                        ui::WidgetInfo::slider(true, progress, label));
    }
  } else if (f.interactive && f.live_clock) {
    reset_hold(st);
  }
  // 9. the red line (a lost choice's line stays up while no card is chosen)
  if (st.message && f.interactive) {
    const std::string text = capitalize_first(*st.message);
    const ui::Rect m = l.message.translate(f.offset);
    auto g = phone ? painter.layout(text, ui::body_font(13 * s), REFUSAL_RED, m.width())
                   : painter.layout_no_wrap(text, ui::body_font(13 * s), REFUSAL_RED);
    const ui::Pos2 at = phone ? ui::Pos2{m.max.x - g->size().x, m.center().y - g->size().y / 2} : m.center() - g->size() / 2;
    painter.galley(at, g, REFUSAL_RED);
    ctx.report_widget(ui.interact(m, ui::Id::make("choice_message"), ui::Sense::hover()),
                      ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
  }
  // 10. the dismiss link
  if (!st.pending && !st.closing && (f.interactive || st.locked)) {
    const ui::Rect link = l.dismiss.translate(f.offset);
    const ui::Response r = ui.interact(link, ui::Id::make("not_now"), ui::Sense::click());
    if (r.hovered()) ctx.output().cursor_icon = ui::CursorIcon::PointingHand;
    const std::string_view label = st.locked ? "Close" : "Not now";
    draw_dismiss_link(painter, link, s, label, r.hovered());
    ctx.report_widget(r, ui::WidgetInfo::labeled(ui::WidgetType::Link, true, std::string(label)));
    // The backdrop counts where no card, bar or link lies under the pointer.
    const auto on_control = [&](ui::Pos2 p) {
      if (l.hold_bar.translate(f.offset).contains(p) || link.contains(p)) return true;
      return std::ranges::any_of(hits, [&](const ui::Rect& h) { return h.contains(p); });
    };
    const std::optional<ui::Pos2> at = ctx.input().pointer.interact_pos;
    const bool backdrop_click = backdrop.clicked() && !(at && on_control(*at));
    if (f.live_clock && (r.clicked() || backdrop_click)) st.dismiss = true;
  }
  // 11. clicks on the cards
  if (f.interactive && f.live_clock) {
    for (usize i = 0; i < 3; ++i) {
      const ui::Response r = ui.interact(hits[i], ui::Id::make("card").with(static_cast<u64>(i)), ui::Sense::click());
      if (r.hovered()) ctx.output().cursor_icon = ui::CursorIcon::PointingHand;
      if (!r.clicked()) continue;
      const auto idx = static_cast<u8>(i);
      if (st.selected != idx) {
        st.selected = idx;
        reset_hold(st);
        st.sticky_hold = false;
        st.press_latch = false;
        st.message.reset();
        push_cue(st, 3);
      } else if (!phone && !st.sticky_hold && hold_progress(st, now) < 1) {
        st.sticky_hold = true;
        st.message.reset();
      }
    }
  }
}

}  // namespace wq::hud::paths
