#include "wq_ui/widgets/focus_keys.h"

#include <algorithm>
#include <cmath>

namespace wq::ui {

namespace {

u8 arrow_code(const ui::Key& k) {
  if (k == ui::keys::ARROW_DOWN) return 0;
  if (k == ui::keys::ARROW_LEFT) return 1;
  if (k == ui::keys::ARROW_RIGHT) return 2;
  if (k == ui::keys::ARROW_UP) return 3;
  return 255;
}

// The last frame in which a layer holds the arrows from the focus.
ui::Id arrows_held_id() { return ui::Id::make("wq_ui::arrows_held"); }

}  // namespace

ui::Id focus_state_id() { return ui::Id::make("wq_app::ui_focus_keys"); }
ui::Id focus_frame_id() { return ui::Id::make("wq_app::ui_focus_keys_frame"); }

void hold_arrow_keys(ui::Context& ctx) { ctx.data().insert_temp<u64>(arrows_held_id(), ctx.frame_nr() + 1); }

FocusKeys focus_keys_read(const ui::Context& ctx, bool text_focus) {
  FocusKeys out;
  const std::optional<u64> held = ctx.data().get_temp<u64>(arrows_held_id());
  const bool arrows_held = held && *held >= ctx.frame_nr();
  for (const ui::Event& e : ctx.input().raw.events) {
    if (const auto* k = std::get_if<ui::event::Key>(&e)) {
      if (!k->pressed) continue;
      const ui::Modifiers& m = k->modifiers;
      if (k->key == ui::keys::TAB) {
        if (!m.shift && !m.alt && !m.ctrl && !m.command) {
          out.tab = 1;
          out.mode_change = 1;
        } else if (m.shift && !m.alt && !m.command && !m.ctrl) {
          out.tab = 0;
          out.mode_change = 1;
        }
      } else if (const u8 a = arrow_code(k->key); a != 255) {
        if (m.alt || m.ctrl || m.shift || m.command || arrows_held) continue;
        out.arrow = a;
        if (!text_focus) out.mode_change = 1;
      } else if (k->key == ui::keys::ENTER || k->key == ui::keys::SPACE) {
        if (!text_focus) out.mode_change = 1;
      }
    } else if (std::holds_alternative<ui::event::PointerMoved>(e) || std::holds_alternative<ui::event::Touch>(e)) {
      out.mode_change = 0;
    } else if (const auto* b = std::get_if<ui::event::PointerButton>(&e)) {
      if (b->pressed) out.mode_change = 0;
    }
  }
  return out;
}

CultureKeys culture_keys(const ui::Context& ctx) {
  CultureKeys k;
  for (const ui::event::Key& e : ctx.input().key_events) {
    if (!e.pressed) continue;
    k.left = k.left || e.key == ui::keys::ARROW_LEFT;
    k.right = k.right || e.key == ui::keys::ARROW_RIGHT;
    k.enter = k.enter || e.key == ui::keys::ENTER;
    k.escape = k.escape || e.key == ui::keys::ESCAPE;
  }
  return k;
}

PagerKeys pager_keys(const ui::Context& ctx) {
  const CultureKeys k = culture_keys(ctx);
  return {k.left, k.right, k.enter};
}

PointerClicks pointer_clicks(const ui::Context& ctx) {
  const ui::PointerState& p = ctx.input().pointer;
  return {p.button_pressed(ui::PointerButton::Primary), p.button_released(ui::PointerButton::Primary),
          p.button_pressed(ui::PointerButton::Secondary)};
}

void focus_state_reset(ui::Context& ctx, u64 frame, u8 tab, u8 mode_change, u8 arrow) {
  ctx.data().insert_temp<u64>(focus_frame_id(), frame);
  FocusState& s = ctx.data().get_temp_mut_or_default<FocusState>(focus_state_id());
  if (mode_change != 2) s.keyboard_mode = mode_change == 1;
  s.enabled = false;
  s.moved = false;
  s.tab = tab;
  s.arrow = arrow;
  s.order.clear();
  s.groups.clear();
  s.deferred.reset();
}

std::optional<u64> focus_state_get(const ui::Context& ctx) { return ctx.data().get_temp<u64>(focus_frame_id()); }

FocusState& focus_state_prepare(ui::Context& ctx) {
  const u64 frame = ctx.frame_nr();
  if (focus_state_get(ctx) != frame) {
    const FocusKeys keys = focus_keys_read(ctx, ctx.text_edit_focused());
    focus_state_reset(ctx, frame, keys.tab, keys.mode_change, keys.arrow);
  }
  return ctx.data().get_temp_mut_or_default<FocusState>(focus_state_id());
}

void focus_keys_enable(ui::Context& ctx) {
  focus_state_prepare(ctx).enabled = true;
  ctx.focus().set_direction(ui::FocusDirection::None);
}

bool keyboard_mode_get(ui::Context& ctx) { return focus_state_prepare(ctx).keyboard_mode; }

bool focus_register(ui::Context& ctx, bool focusable, const ui::Response& response, ui::Rect rect, bool preferred) {
  FocusState& s = focus_state_prepare(ctx);
  if (s.enabled && focusable) {
    if (!s.groups.empty()) {
      s.groups.back().entries.push_back(FocusEntry{response.id(), rect, preferred});
    } else if (s.deferred) {
      s.deferred->push_back(response.id());
    } else {
      s.order.push_back(response.id());
    }
  }
  return s.keyboard_mode;
}

FocusRing focus_ring_geometry(ui::Rect rect, f32 radius, bool scaled, f32 scale) {
  const f32 w = scaled ? 2 * scale : 2;
  return FocusRing{rect.expand(w), ui::CornerRadius::clamp_round(radius + w), w};
}

void paint_focus_ring(ui::Ui& ui, const ui::Response& response, ui::Rect rect, f32 radius, bool scaled, f32 scale,
                      std::string_view /*label*/, bool preferred) {
  ui::Context& ctx = ui.ctx();
  focus_state_prepare(ctx);
  const bool focusable = response.enabled() && response.sense().focusable;
  const bool keyboard_mode = focus_register(ctx, focusable, response, rect, preferred);
  const bool focused = response.has_focus();
  if (keyboard_mode && focused) {
    const FocusRing ring = focus_ring_geometry(rect, radius, scaled, scale);
    ui.painter().add(ui::rect_stroke_outside(ring.rect, ui::CornerRadius::same(ring.corner_radius), ui::Stroke{ring.width, FOCUS_RING_COLOUR}));
  }
  FocusState& s = focus_state_prepare(ctx);
  if (focused && s.pending == response.id()) {
    s.pending = ui::Id::null();
    const f32 m = scaled ? 28 * scale : 28;
    ui.scroll_to_rect(ui::Rect{{rect.min.x, rect.min.y - m}, {rect.max.x, rect.max.y + m}}, std::nullopt);
  }
}

void focus_defer_begin(ui::Context& ctx) {
  FocusState& s = focus_state_prepare(ctx);
  if (s.enabled && !s.deferred) s.deferred.emplace();
}

std::vector<ui::Id> focus_defer_end(ui::Context& ctx) {
  FocusState& s = focus_state_prepare(ctx);
  std::vector<ui::Id> out = s.deferred.value_or(std::vector<ui::Id>{});
  s.deferred.reset();
  return out;
}

void focus_defer_append(ui::Context& ctx, const std::vector<ui::Id>& ids) {
  FocusState& s = focus_state_prepare(ctx);
  s.order.insert(s.order.end(), ids.begin(), ids.end());
}

void store_focus_targets(ui::Context& ctx, std::span<const ui::Id> ids) {
  ctx.data().get_temp_mut_or_default<FocusState>(focus_state_id()).order.assign(ids.begin(), ids.end());
}

void store_focus_list(ui::Context& ctx, std::vector<FocusScriptRecord> records) {
  focus_state_prepare(ctx).script = std::move(records);
}

void set_focus_list(ui::Context& ctx, std::span<const FocusScriptRecord> entries) {
  store_focus_list(ctx, {entries.begin(), entries.end()});
}

std::vector<FocusScriptRecord> focus_keys_take_script(ui::Context& ctx) { return std::exchange(focus_state_prepare(ctx).script, {}); }

std::vector<ui::Id> unique_focus_ids(std::vector<ui::Id> ids) {
  std::vector<ui::Id> unique;
  unique.reserve(ids.size());
  for (ui::Id id : ids)
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  return unique;
}

std::pair<bool, ui::Id> step_focus_order(ui::Context& ctx, ui::Id focused) {
  FocusState& s = focus_state_prepare(ctx);
  if (!s.enabled || s.moved || s.tab == 2) return {false, ui::Id::null()};
  // The order's ids and the deferred ones after them, each at its first place.
  std::vector<ui::Id> list = std::exchange(s.order, {});
  if (s.deferred) {
    list.insert(list.end(), s.deferred->begin(), s.deferred->end());
    s.deferred.reset();
  }
  const std::vector<ui::Id> unique = unique_focus_ids(std::move(list));
  s.moved = true;
  const bool forward = s.tab == 1;
  ui::Id target = ui::Id::null();
  auto it = focused.is_null() ? unique.end() : std::find(unique.begin(), unique.end(), focused);
  if (it != unique.end()) {
    const auto i = static_cast<std::size_t>(it - unique.begin());
    if (forward && i + 1 < unique.size()) target = unique[i + 1];
    if (!forward && i > 0) target = unique[i - 1];
  } else if (!unique.empty()) {
    target = forward ? unique.front() : unique.back();
  }
  s.pending = target;
  return {true, target};
}

void menu_focus_step(ui::Context& ctx) {
  const ui::Id focused = ctx.focused_id().value_or(ui::Id::null());
  focus_state_prepare(ctx);
  const auto [stepped, target] = step_focus_order(ctx, focused);
  if (!stepped) return;
  if (!target.is_null()) {
    request_widget_focus(ctx, target);
  } else if (!focused.is_null()) {
    surrender_widget_focus(ctx, focused);
  }
}

void request_widget_focus(ui::Context& ctx, ui::Id widget) { ctx.request_focus(widget); }

void surrender_widget_focus(ui::Context& ctx, ui::Id widget) {
  if (ctx.focused_id() == widget) ctx.surrender_focus(widget);
}

}  // namespace wq::ui
