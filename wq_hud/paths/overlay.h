#pragma once
// The path choice overlay's body, one frame: the backdrop, the header, the three
// cards rising in, hover and selection, the hold bar that sends the choice, the
// red line, the stamp and the dismiss link. It reads and writes the shared
// `ChoiceOverlay` record and reports what happened as cues and at most one order.

#include <array>
#include <optional>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/paths/card.h"
#include "wq_hud/paths/layout.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {
struct ChoiceOverlay;
}

namespace wq::hud::paths {

inline constexpr f32 HOLD_RATE = 2;  // a full bar in half a second, emptied as fast

// What the driver hands the body each frame besides the record.
struct ChoiceFrame {
  ui::Rect screen;
  f32 opacity = 1;
  f64 t_open = 0;
  const sim::Match* match = nullptr;
  u16 realm = 0;
  u8 fixed_pick = 255;
  std::optional<f32> phone_scale;
  ChoiceLayout layout;
  ui::Vec2 offset;
  bool interactive = true;
  bool live_clock = true;
  std::array<PathCardData, 3> cards;
  std::optional<u8> committed;
  std::optional<f64> since_sent;
  bool waiting = false;
  f64 now = 0;
  std::array<u8, 3> picks{};
  HudActions* actions = nullptr;
};

// The hold bar's progress now (the fixed value when set).
f32 hold_progress(const ChoiceOverlay& st, f64 now);
// "Hold to lock in {}" or, with research missing, "Hold to reserve {}".
std::string hold_label(const PathCardData& card);
// The overlay's title for a building kind.
u8 header_icon_of(u8 kind);

void draw_choice_overlay(ui::Ui& ui, ChoiceOverlay& st, const ChoiceFrame& f);

}  // namespace wq::hud::paths
