#include "wq_ui/widgets/focus_groups.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "wq_ui/gui/context.h"

namespace wq::ui {
namespace {

constexpr std::string_view GROUP_KEY = "wq_app::ui_focus_group";

ui::Id focus_group_push(ui::Context& ctx, ui::Id id) {
  FocusState& s = focus_state_prepare(ctx);
  if (s.enabled) s.groups.push_back(FocusGroup{id, {}});
  return id;
}

void remember(FocusState& s, ui::Id group, ui::Id widget) {
  std::erase_if(s.remembered, [&](const std::pair<ui::Id, ui::Id>& p) { return p.first == group; });
  s.remembered.emplace_back(group, widget);
  while (s.remembered.size() > FOCUS_GROUPS_REMEMBERED) s.remembered.erase(s.remembered.begin());
}

f32 centre_x(const FocusEntry& e) { return (e.rect.min.x + e.rect.max.x) * 0.5f; }
f32 centre_y(const FocusEntry& e) { return (e.rect.min.y + e.rect.max.y) * 0.5f; }

}  // namespace

ui::Id focus_group_id(std::string_view name) { return ui::Id::make(GROUP_KEY).with(name); }
ui::Id focus_group_id(u64 number) { return ui::Id::make(GROUP_KEY).with(number); }

ui::Id focus_group_begin(ui::Context& ctx, std::string_view name) { return focus_group_push(ctx, focus_group_id(name)); }
ui::Id focus_group_frame(ui::Context& ctx, u64 number) { return focus_group_push(ctx, focus_group_id(number)); }

ui::Id focus_arrow_target(std::span<const FocusEntry> entries, usize i, u8 arrow) {
  const usize n = entries.size();
  if (n <= 1 || arrow > 3 || i >= n) return ui::Id::null();
  if (arrow == 1) return entries[(i + n - 1) % n].widget;
  if (arrow == 2) return entries[(i + 1) % n].widget;
  const FocusEntry& c = entries[i];
  const f32 h = c.rect.height() * 0.5f;
  const f32 cy = centre_y(c);
  const bool down = arrow == 0;
  std::optional<f32> row;
  for (const FocusEntry& e : entries) {
    const f32 y = centre_y(e);
    if (down ? y > cy + h : y < cy - h) row = row ? (down ? std::min(*row, y) : std::max(*row, y)) : y;
  }
  if (!row) return ui::Id::null();
  const FocusEntry* best = nullptr;
  f32 best_dx = 0;
  for (const FocusEntry& e : entries) {
    const f32 y = centre_y(e);
    if (!(down ? y > cy + h : y < cy - h) || std::abs(y - *row) > h) continue;
    const f32 dx = std::abs(centre_x(e) - centre_x(c));
    if (best == nullptr || dx < best_dx) {
      best = &e;
      best_dx = dx;
    }
  }
  return best ? best->widget : ui::Id::null();
}

ui::Id focus_group_close(ui::Context& ctx, ui::Id group, ui::Id focused) {
  FocusState& s = focus_state_prepare(ctx);
  if (!s.enabled || s.groups.empty() || group.is_null() || s.groups.back().id != group) return ui::Id::null();
  const std::vector<FocusEntry> entries = std::move(s.groups.back().entries);
  s.groups.pop_back();
  if (entries.empty()) return ui::Id::null();
  const auto index_of = [&](ui::Id id) -> std::optional<usize> {
    if (id.is_null()) return std::nullopt;
    const auto it = std::ranges::find(entries, id, &FocusEntry::widget);
    if (it == entries.end()) return std::nullopt;
    return static_cast<usize>(it - entries.begin());
  };
  const std::optional<usize> i = index_of(focused);
  usize v = 0;
  if (i) {
    v = *i;
  } else {
    std::optional<usize> chosen;
    const auto kept = std::ranges::find(s.remembered, group, &std::pair<ui::Id, ui::Id>::first);
    if (kept != s.remembered.end()) chosen = index_of(kept->second);
    if (!chosen) {
      const auto pref = std::ranges::find(entries, true, &FocusEntry::preferred);
      if (pref != entries.end()) chosen = static_cast<usize>(pref - entries.begin());
    }
    v = chosen.value_or(0);
  }
  if (s.deferred) s.deferred->push_back(entries[v].widget);
  else s.order.push_back(entries[v].widget);
  if (!i) return ui::Id::null();
  ui::Id target = ui::Id::null();
  if (s.arrow != 255 && !s.moved) {
    target = focus_arrow_target(entries, *i, s.arrow);
    if (!target.is_null()) {
      s.moved = true;
      s.pending = target;
      remember(s, group, target);
      return target;
    }
  }
  remember(s, group, focused);
  return target;
}

void focus_keys_step(ui::Context& ctx, ui::Id group) {
  const ui::Id focused = ctx.focused_id().value_or(ui::Id::null());
  focus_state_prepare(ctx);
  const ui::Id target = focus_group_close(ctx, group, focused);
  if (!target.is_null()) ctx.request_focus(target);
}

ui::Response focus_row(ui::Ui& ui, u64 number, const std::function<void(ui::Ui&)>& contents) {
  const ui::Id group = focus_group_frame(ui.ctx(), number);
  const bool rtl = ui.layout().main_dir == ui::Direction::RightToLeft;
  const ui::Response r = ui.with_layout_dyn(
      rtl ? ui::Layout::right_to_left(ui::Align::Center) : ui::Layout::left_to_right(ui::Align::Center), contents);
  focus_keys_step(ui.ctx(), group);
  return r;
}

StepperTargets stepper_targets(ui::Ui& ui, ui::Id slider, ui::Rect minus, ui::Rect plus, bool slider_enabled,
                               bool can_step_down, bool can_step_up, bool scaled, f32 scale, std::string_view label) {
  const ui::Id group = focus_group_frame(ui.ctx(), slider.value());
  const f32 radius = scaled ? 6 * scale : 6;
  auto area = [&](ui::Rect rect, std::string_view word, bool possible) {
    const ui::Sense sense = slider_enabled && !possible ? ui::Sense::hover() : ui::Sense::click();
    const ui::Response r = ui.interact(rect, slider.with(word), sense);
    paint_focus_ring(ui, r, rect, radius, scaled, scale, label, false);
    return r;
  };
  StepperTargets out{area(minus, "minus", can_step_down), area(plus, "plus", can_step_up)};
  focus_keys_step(ui.ctx(), group);
  return out;
}

}  // namespace wq::ui
