#include "wq_app/window/ui_cues.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_ui/gui/context.h"

namespace wq::app {

namespace {

using Screen = std::pair<u8, u8>;

bool has_pages(u8 screen) { return screen == 0 || screen == 1; }

// A slider's tenths, rounded down: not a number counts as 0, beyond the 32-bit
// range as its largest value.
i64 tenths_of(f32 value) {
  if (std::isnan(value)) return 0;
  const f64 t = std::floor(static_cast<f64>(value) * 10.0);
  if (t >= static_cast<f64>(std::numeric_limits<i32>::max())) return std::numeric_limits<i32>::max();
  if (t <= static_cast<f64>(std::numeric_limits<i32>::min())) return std::numeric_limits<i32>::min();
  return static_cast<i64>(t);
}

std::optional<Screen> screen_of(const UiSoundState& s) {
  if (s.screen == NO_SCREEN) return std::nullopt;
  return Screen{s.screen, s.page};
}

// Step 1: a screen or page opened or closed.
std::optional<std::pair<u8, u8>> screen_cue(UiSoundMemory& m, const UiSoundState& now) {
  const std::optional<Screen> old = screen_of(m.last), next = screen_of(now);
  const bool differ = old.has_value() != next.has_value() ||
                      (old && next &&
                       (old->first != next->first || (has_pages(next->first) && old->second != next->second)));
  const bool first_match_frame = now.in_match && !m.match_seen;
  if (now.in_match) m.match_seen = true;
  if (!differ) return std::nullopt;
  const std::optional<Screen> before = m.before;
  m.before = old;
  if (!old) return std::pair<u8, u8>{ui_cue::OPEN, 0};
  if (!next) {
    if (old->first == 3 || (now.in_match && old->first == 0 && first_match_frame)) return std::nullopt;
    return std::pair<u8, u8>{ui_cue::CLOSE, 0};
  }
  if (old->first != next->first) {
    const bool back = before && before->first == next->first &&
                      (!has_pages(before->first) || before->second == next->second);
    return std::pair<u8, u8>{back ? ui_cue::CLOSE : ui_cue::OPEN, 0};
  }
  const bool back = before && before->first == next->first && before->second == next->second;
  return std::pair<u8, u8>{back ? ui_cue::CLOSE : ui_cue::OPEN, 0};
}

// Step 2: a selection or panel appeared, went or changed.
std::optional<std::pair<u8, u8>> selection_cue(const UiSoundState& old, const UiSoundState& now) {
  const bool had = old.selection_kind != NO_SELECTION, has = now.selection_kind != NO_SELECTION;
  if (!had && has) return std::pair<u8, u8>{ui_cue::OPEN, 1};
  if (had && !has) return std::pair<u8, u8>{ui_cue::CLOSE, 1};
  if (!had) return std::nullopt;
  const u8 k = now.selection_kind;
  const bool changed = old.selection_kind != k || (k == 1 && old.selection_value != now.selection_value) ||
                       ((k == 2 || k == 3) && old.selection_sub != now.selection_sub);
  if (changed) return std::pair<u8, u8>{ui_cue::OPEN, 1};
  return std::nullopt;
}

}  // namespace

std::vector<QueuedCue> cue_records(const std::vector<std::pair<u8, u8>>& cues) {
  std::vector<QueuedCue> out;
  for (const auto& [kind, argument] : cues) out.push_back(QueuedCue{.pan = 0, .kind = kind, .argument = argument, .origin = 1});
  return out;
}

std::vector<QueuedCue> ui_state_cues(UiSoundMemory& memory, const UiSoundState& now, bool enabled) {
  if (!enabled) return {};
  std::vector<std::pair<u8, u8>> cues;
  const UiSoundState old = memory.last;
  if (const auto c = screen_cue(memory, now)) cues.push_back(*c);
  if (const auto c = selection_cue(old, now)) cues.push_back(*c);
  // 3. The armed tool.
  if (now.tool_armed && (!old.tool_armed || old.tool_id != now.tool_id))
    cues.push_back({ui_cue::SELECT, 0});
  else if (old.tool_armed && !now.tool_armed && !now.quiet_disarm)
    cues.push_back({ui_cue::BACK, 0});
  // 4. The pause, in a match and not through the menu.
  if (old.paused != now.paused && old.menu == now.menu && !now.menu && now.in_match)
    cues.push_back({ui_cue::TOGGLE, now.paused ? u8{0} : u8{1}});
  // 5. The sliders by tenths.
  if (now.in_match) {
    const std::array<i64, 2> t{tenths_of(now.sliders[0]), tenths_of(now.sliders[1])};
    if (memory.sliders_known && (t[0] != memory.tenths[0] || t[1] != memory.tenths[1])) {
      const usize i = t[0] != memory.tenths[0] ? 0 : 1;
      cues.push_back({ui_cue::NOTCH, t[i] > memory.tenths[i] ? u8{1} : u8{0}});
    }
    memory.tenths = t;
    memory.sliders_known = true;
  } else {
    memory.sliders_known = false;
  }
  // 6. The sound back on: one frame later.
  if (memory.toggle_pending) {
    memory.toggle_pending = false;
    cues.push_back({ui_cue::TOGGLE, 1});
  }
  if (old.muted && !now.muted) memory.toggle_pending = true;
  // 7. A refusal.
  if (now.refusal) cues.push_back({ui_cue::REFUSE, 0});
  memory.last = now;
  return cue_records(cues);
}

}  // namespace wq::app

namespace wq::app {

namespace {

// The key of the own-sound list in the interface's temporary store.
const ui::Id OWN_SOUND_KEY = ui::Id::make("own_sound_widgets");

f32 pan_at(f32 x, ui::Rect screen) {
  return std::clamp(((x - screen.min.x) / std::max(screen.width(), 1.0f) - 0.5f) * 0.8f, -0.4f, 0.4f);
}

bool too_large(ui::Rect r, ui::Rect screen) {
  return r.width() > 0.8f * screen.width() || r.height() > 0.8f * screen.height() ||
         r.width() * r.height() > 0.3f * screen.width() * screen.height();
}

u8 size_class(ui::Rect r) {
  const f32 area = r.width() * r.height();
  return area < 2000.0f ? 0 : area > 15000.0f ? 2 : 1;
}

// A slider's value against the one stored under its label.
std::optional<QueuedCue> notch(PointerSoundState& state, const std::string& label, f64 value, f32 pan) {
  const auto it = state.slider_values.find(label);
  if (it != state.slider_values.end() && it->second == value) return std::nullopt;
  const bool up = it == state.slider_values.end() || value > it->second;
  state.slider_values[label] = value;
  return QueuedCue{.pan = pan, .kind = ui_cue::NOTCH, .argument = static_cast<u8>(up ? 1 : 0), .origin = 2};
}

}  // namespace

PointerInput read_pointer_input(const ui::InputState& input) {
  return {input.pointer.button_pressed(ui::PointerButton::Primary),
          input.pointer.button_released(ui::PointerButton::Primary), input.pointer.interact_pos};
}

bool pointer_active(const ui::InputState& input) {
  if (input.pointer.any_down() || input.wheel_delta.x != 0 || input.wheel_delta.y != 0) return true;
  return std::ranges::any_of(input.raw.events, [](const ui::Event& e) {
    const auto* touch = std::get_if<ui::event::Touch>(&e);
    return touch != nullptr && (touch->phase == ui::TouchPhase::Start || touch->phase == ui::TouchPhase::Move);
  });
}

void mark_own_sound(ui::Context& ctx, ui::Id id) {
  ctx.data().get_temp_mut_or_default<std::vector<ui::Id>>(OWN_SOUND_KEY).push_back(id);
}

bool has_own_sound(const ui::Context& ctx, ui::Id id) {
  const std::vector<ui::Id>* ids = ctx.data().find<std::vector<ui::Id>>(OWN_SOUND_KEY);
  return ids != nullptr && std::find(ids->begin(), ids->end(), id) != ids->end();
}

void clear_own_sound(ui::Context& ctx) { ctx.data().remove<std::vector<ui::Id>>(OWN_SOUND_KEY); }

std::vector<QueuedCue> pointer_cues(const ui::Context& ctx, ui::Rect screen, std::span<const ui::OutputEvent> events,
                                    PointerSoundState& state) {
  const ui::PointerInteraction& pointer = ctx.pointer_interaction();
  if (pointer.dragged) return {};
  const PointerInput input = read_pointer_input(ctx.input());
  if (input.at) state.last_pointer = input.at;
  const ui::WidgetRects& widgets = ctx.widget_rects();
  // A press: remember the disabled widget it went down on.
  if (input.pressed) {
    state.pressed_disabled.reset();
    for (const ui::WidgetRect& w : widgets.all()) {
      if (has_own_sound(ctx, w.id) || too_large(w.rect, screen) || w.enabled || !w.sense.clicks) continue;
      if (state.last_pointer && w.interact_rect.contains(*state.last_pointer)) {
        state.pressed_disabled = w.interact_rect;
        break;
      }
    }
  }
  std::optional<ui::Rect> remembered;
  if (input.released) remembered = std::exchange(state.pressed_disabled, std::nullopt);
  // The widget the release concerns, as this frame (or else the last) laid it out.
  const std::optional<ui::Id> pending = pointer.pending_click;
  const ui::WidgetRect* known = pending ? widgets.get(*pending) : nullptr;
  const ui::WidgetRect* laid = known ? known : pending ? ctx.widget_rects_last_frame().get(*pending) : nullptr;
  const auto quiet_widget = [&](ui::Id id, const ui::WidgetRect* w) {
    return has_own_sound(ctx, id) || (w != nullptr && too_large(w->rect, screen));
  };
  u8 size = 1;
  f32 pan = 0;
  if (laid) {
    size = size_class(laid->rect);
    pan = pan_at(laid->rect.center().x, screen);
  }
  std::vector<QueuedCue> out;
  const auto cue = [&](u8 kind, u8 argument) {
    out.push_back(QueuedCue{.pan = pan, .kind = kind, .argument = argument, .origin = 2});
  };
  bool click_seen = false;
  for (const ui::OutputEvent& e : events) {
    const bool quiet = quiet_widget(e.id, widgets.get(e.id));
    const ui::WidgetInfo& info = e.info;
    const bool valued = (info.typ == ui::WidgetType::Slider || info.typ == ui::WidgetType::DragValue) && info.value;
    if (e.kind == ui::OutputEventKind::Clicked) {
      click_seen = true;
      if (quiet) continue;
      switch (info.typ) {
        case ui::WidgetType::Link:
        case ui::WidgetType::Button:
        case ui::WidgetType::ColorButton: cue(ui_cue::TAP, size); break;
        case ui::WidgetType::Checkbox: cue(ui_cue::TOGGLE, info.selected.value_or(false) ? 1 : 0); break;
        case ui::WidgetType::RadioButton:
        case ui::WidgetType::SelectableLabel:
        case ui::WidgetType::CollapsingHeader: cue(ui_cue::TAB, 0); break;
        case ui::WidgetType::ComboBox: cue(ui_cue::OPEN, 1); break;
        default:
          if (valued)
            if (const auto n = notch(state, info.label, *info.value, pan)) out.push_back(*n);
          break;
      }
    } else if (e.kind == ui::OutputEventKind::ValueChanged && valued && !quiet) {
      if (const auto n = notch(state, info.label, *info.value, pan)) out.push_back(*n);
    }
  }
  if (!input.released || click_seen) return out;
  if (pending) {
    // A press and release that made no click: a tap, or a refusal when disabled.
    if (known && !quiet_widget(*pending, known)) cue(known->enabled ? ui_cue::TAP : ui_cue::REFUSE, known->enabled ? size : 0);
  } else if (remembered && state.last_pointer && remembered->contains(*state.last_pointer)) {
    out.push_back(QueuedCue{.pan = pan_at(remembered->center().x, screen), .kind = ui_cue::REFUSE, .argument = 0, .origin = 2});
  }
  return out;
}

}  // namespace wq::app
