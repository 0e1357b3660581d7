#include "wq_hud/screens/culture_pager.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::hud {

namespace {

constexpr f32 SPRING_STEP = 1.0F / 240;
constexpr f64 IDLE_FRAME = 0.033;

f32 card_distance(usize i, f32 scroll) { return std::abs(static_cast<f32>(i) - scroll); }
f32 ease_toward(f32 value, f32 goal, f32 k) { return value + (goal - value) * k; }

// The pager's per-card lists follow the deal (a record built elsewhere may lack them).
void size_card_lists(CultureChoiceState& s) {
  const usize n = s.deal.size();
  if (s.highlight.size() != n) s.highlight.resize(n, 0.0F);
  if (s.reveal.size() != n) s.reveal.resize(n, 2.0F);
}

}  // namespace

ui::Color32 pager_grey_tint(ui::Color32 c) {
  auto ch = [](u8 v, u8 g) {
    return static_cast<u8>(std::clamp(std::lround((static_cast<f32>(v) - g) * 0.3F + g), 0L, 255L));
  };
  return ui::Color32::from_rgb(ch(c.r, 132), ch(c.g, 142), ch(c.b, 166));
}

ui::CornerRadius pager_radius(f32 r) { return ui::CornerRadius::same(ui::CornerRadius::clamp_round(r)); }

f32 pager_space(f32 v) { return std::round(v * 32) / 32; }

PagerLayout pager_layout(ui::Rect o, f32 s) {
  PagerLayout l;
  l.offered = o;
  l.inner = ui::Rect{{o.min.x + 24 * s, o.min.y + 8 * s}, {o.max.x - 24 * s, o.max.y - 8 * s}};
  l.bottom_bar = ui::Rect{{o.min.x, o.max.y - 64 * s}, o.max};
  const f32 w = l.inner.width();
  const f32 wc = std::min(std::clamp(w / 2, 300 * s, 640 * s), std::max(w - 316 * s, 200 * s));
  const f32 bottom = std::max(o.max.y - 68 * s, o.min.y + 108 * s);
  l.column = ui::Rect{{o.min.x + 24 * s, o.min.y + 8 * s}, {o.min.x + 24 * s + wc, bottom}};
  l.side_panel = ui::Rect{{l.column.max.x + 16 * s, l.column.min.y}, {o.max.x - 24 * s, bottom}};
  l.card_width = std::min(l.column.height() * 0.93F * 0.68F, wc * 0.47F);
  l.card_height = l.card_width / 0.68F;
  l.spacing = 0.6F * l.card_width;
  l.centre = l.column.center();
  return l;
}

PagerPlacement pager_card_placement(f32 d, f32 sp) {
  const f32 e = std::abs(d);
  const f32 reach = e <= 1 ? sp * e : sp + (e - 1) * 0.2F * sp;
  const f32 scale = 1 - 0.2F * std::min(e, 1.0F) - 0.12F * (std::min(e, 2.0F) - std::min(e, 1.0F));
  return {d < 0 ? -reach : reach, scale};
}

std::vector<usize> visible_card_indices(usize count, f32 scroll) {
  std::vector<usize> out;
  for (usize i = 0; i < count; ++i)
    if (card_distance(i, scroll) < PAGER_BAND) out.push_back(i);
  return out;
}

std::vector<usize> pager_paint_order(usize count, f32 scroll) {
  std::vector<usize> order = visible_card_indices(count, scroll);
  std::stable_sort(order.begin(), order.end(),
                   [&](usize a, usize b) { return card_distance(a, scroll) > card_distance(b, scroll); });
  return order;
}

std::vector<usize> pager_tap_order(usize count, f32 scroll) {
  std::vector<usize> order(count);
  std::iota(order.begin(), order.end(), usize{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](usize a, usize b) { return card_distance(a, scroll) < card_distance(b, scroll); });
  return order;
}

usize pager_front_card(f32 scroll, usize count) {
  if (count == 0) return 0;
  const f32 r = std::round(scroll);
  if (!(r > 0)) return 0;  // negative (and not-a-number) count as the first card
  return std::min(static_cast<usize>(r), count - 1);
}

void pager_jump_to_card(CultureChoiceState& s, usize n) {
  size_card_lists(s);
  const usize k = s.deal.empty() ? 0 : std::min(n, s.deal.size() - 1);
  s.selected = k;
  s.from_last_choice = false;
  s.settled_card = s.front_card = k;
  s.scroll = s.target = static_cast<f32>(k);
  s.velocity = s.drag_velocity = 0;
  s.dragging = s.snapping = s.quiet = false;
  if (k < s.deal.size()) {
    s.highlight[k] = 1.0F;
    s.reveal[k] = 2.0F;
  }
}

void pager_drag_started(CultureChoiceState& s) {
  s.quiet = false;
  s.dragging = s.snapping = true;
  s.velocity = s.drag_velocity = 0;
}

void pager_dragged(CultureChoiceState& s, f32 movement, f32 sp, f32 dt) {
  const f32 last = static_cast<f32>(s.deal.size()) - 1;
  f32 d = -movement / std::max(sp, 1e-3F);
  // Past either end the row follows the finger at 30%.
  if ((d < 0 && s.scroll <= 0) || (d > 0 && s.scroll >= last)) d *= 0.3F;
  s.scroll = std::clamp(s.scroll + d, -0.6F, last + 0.6F);
  s.drag_velocity = (d / std::max(dt, 1.0F / 240)) * 0.4F + s.drag_velocity * 0.6F;
}

void pager_drag_stopped(CultureChoiceState& s) {
  s.dragging = false;
  s.velocity = std::clamp(s.drag_velocity, -12.0F, 12.0F);
  const f32 fling = std::clamp(s.scroll + s.velocity * 0.22F, s.scroll - 3, s.scroll + 3);
  const f32 last = static_cast<f32>(s.deal.size()) - 1;
  s.target = std::clamp(std::round(fling), 0.0F, std::max(last, 0.0F));
  s.snapping = true;
}

std::optional<usize> pager_card_at(const CultureChoiceState& s, const PagerLayout& l, ui::Pos2 p) {
  for (usize i : pager_tap_order(s.deal.size(), s.scroll)) {
    const f32 d = static_cast<f32>(i) - s.scroll;
    if (std::abs(d) >= PAGER_BAND) continue;
    const PagerPlacement at = pager_card_placement(d, l.spacing);
    const ui::Rect r = ui::Rect::from_center_size({l.centre.x + at.offset, l.centre.y},
                                                  {at.scale * l.card_width, at.scale * l.card_height});
    if (r.contains(p)) return i;
  }
  return std::nullopt;
}

void pager_select(CultureChoiceState& s, usize k, CulturePagerOutcome& out) {
  size_card_lists(s);
  s.selected = k;
  s.from_last_choice = false;
  s.reveal[k] = 0;
  out.tapped = k;
  if (k != pager_front_card(s.scroll, s.deal.size()) || s.snapping) {
    s.dragging = false;
    s.target = static_cast<f32>(k);
    s.snapping = s.quiet = true;
  }
}

void pager_update_front(CultureChoiceState& s, CulturePagerOutcome& out) {
  const usize front = pager_front_card(s.scroll, s.deal.size());
  if (front != s.front_card && (s.dragging || s.snapping)) out.front_changed = front;
  s.front_card = front;
}

void pager_spring(CultureChoiceState& s, f32 dt, CulturePagerOutcome& out) {
  if (!s.snapping || s.dragging) return;
  const f32 span = std::clamp(dt, 0.0F, 0.1F);
  const int steps = static_cast<int>(std::ceil(span / SPRING_STEP - 1e-4F));
  const f32 h = steps > 0 ? span / static_cast<f32>(steps) : 0;
  for (int i = 0; i < steps; ++i) {
    s.velocity += (-36 * s.velocity + 324 * (s.target - s.scroll)) * h;
    s.scroll += h * s.velocity;
  }
  if (std::abs(s.target - s.scroll) < 0.003F && std::abs(s.velocity) < 0.05F) {
    s.scroll = s.target;
    s.velocity = 0;
    s.snapping = false;
    const usize at = static_cast<usize>(std::max(s.target, 0.0F));
    if (at != s.settled_card) {
      s.settled_card = at;
      if (!s.quiet) out.settled = at;
    }
  }
}

CulturePagerOutcome phone_culture_pager(ui::Ui& ui, CultureChoiceState& s, std::optional<std::string_view> note,
                                        f32 scale) {
  ui::Context& ctx = ui.ctx();
  CulturePagerOutcome out;
  // 1. Clocks.
  const f64 now = ctx.input().time;
  if (!s.opened_at) s.opened_at = now;
  const f32 dt = s.last_frame_at ? std::clamp(static_cast<f32>(now - *s.last_frame_at), 0.0F, 0.5F) : 0.0F;
  s.last_frame_at = now;
  const usize n = s.deal.size();
  if (n == 0) return out;
  size_card_lists(s);
  // 2. Layout and the row's area.
  const PagerLayout l = pager_layout(ui.max_rect(), scale);
  const ui::Response row = ui.interact(l.column, ui::Id::make("culture_pager"), ui::Sense::click_and_drag());
  // 3. Input, while no card is taken.
  bool choose = false;
  if (!s.chosen) {
    if (row.drag_started()) pager_drag_started(s);
    if (row.dragged() && s.dragging) pager_dragged(s, row.drag_delta().x, l.spacing, dt);
    if (row.drag_stopped() && s.dragging) pager_drag_stopped(s);
    if (row.clicked())
      if (const std::optional<ui::Pos2> p = row.interact_pointer_pos())
        if (const std::optional<usize> k = pager_card_at(s, l, *p)) pager_select(s, *k, out);
    const ui::PagerKeys keys = ui::pager_keys(ctx);
    const usize t = static_cast<usize>(std::clamp(std::round(s.target), 0.0F, static_cast<f32>(n - 1)));
    if (keys.right && t + 1 < n) pager_select(s, t + 1, out);
    else if (keys.left && t > 0) pager_select(s, t - 1, out);
    if (keys.enter && s.selected) choose = true;
  }
  // 4. The front card; 5. the spring.
  pager_update_front(s, out);
  pager_spring(s, dt, out);
  // 6. Coming to rest away from the selected card drops the selection.
  if (!s.chosen && !s.snapping && s.selected && *s.selected != pager_front_card(s.scroll, n)) {
    s.selected.reset();
    s.from_last_choice = false;
  }
  // 7. The per-card values.
  const f32 k_fast = 1 - std::exp(-dt / 0.05F);
  for (usize i = 0; i < n; ++i) {
    const bool lit = s.selected == i || (s.chosen && s.chosen->first == i);
    s.highlight[i] = ease_toward(s.highlight[i], lit ? 1.0F : 0.0F, k_fast);
    if (s.reveal[i] < 1) s.reveal[i] += dt / 0.55F;
  }
  // 8. The tint follows the front card.
  const ui::Color32 goal = card_accent(s.deal[pager_front_card(s.scroll, n)]);
  const std::array<f32, 3> goal_rgb{static_cast<f32>(goal.r), static_cast<f32>(goal.g), static_cast<f32>(goal.b)};
  if (s.tint_amount < 0.02F) s.tint = goal_rgb;
  const f32 k_slow = 1 - std::exp(-dt / 0.45F);
  for (usize c = 0; c < 3; ++c) s.tint[c] = ease_toward(s.tint[c], goal_rgb[c], k_slow);
  s.tint_amount = ease_toward(s.tint_amount, 1.0F, k_slow);
  // 9. The backdrop, the cards, the side panel and the bottom bar.
  paint_pager_backdrop(ui.painter(), s, l);
  paint_pager_cards(ui.painter(), s, l, now, scale);
  pager_side_panel(ui, s, l, scale);
  pager_bottom_bar(ui, s, l, note, scale, out.leave, choose);
  // 10. The choice.
  if (choose && !s.chosen && s.selected) {
    s.chosen = {{*s.selected, now}};
    s.from_last_choice = false;
    out.taken = s.deal[*s.selected];
  }
  // 11. The commit, outside a match.
  if (s.chosen && !s.timed && !s.confirmed && now - s.chosen->second >= CONFIRM_DELAY) {
    s.confirmed = true;
    out.confirmed = s.deal[s.chosen->first];
  }
  // The seat's draw on leaving reads the focus: it follows the selection.
  s.focus = s.selected;
  // 12. Repaint.
  bool rest = std::abs(1 - s.tint_amount) <= 0.004F && !s.snapping && now - *s.opened_at >= 0.56;
  for (usize c = 0; c < 3; ++c) rest = rest && std::abs(s.tint[c] - goal_rgb[c]) <= 0.5F;
  for (usize i = 0; i < n && rest; ++i) {
    const bool lit = s.selected == i || (s.chosen && s.chosen->first == i);
    rest = s.reveal[i] >= 1 && std::abs(s.highlight[i] - (lit ? 1.0F : 0.0F)) <= 0.004F;
  }
  // Inside a match a take is never committed here: it does not keep the page busy.
  if (s.dragging || !rest || (s.chosen && !s.confirmed && !s.timed)) ctx.request_repaint();
  else ctx.request_repaint_after(IDLE_FRAME);
  return out;
}

}  // namespace wq::hud
