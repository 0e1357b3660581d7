#include "wq_app/ui_cues.h"

#include <cmath>
#include <limits>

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
