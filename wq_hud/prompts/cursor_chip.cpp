#include "wq_hud/prompts/cursor_chip.h"

#include <algorithm>

#include "wq_hud/prompts/prompt_state.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {
constexpr f32 EDGE_MARGIN = 8;
constexpr f32 FLIP = 34;
constexpr ui::Vec2 OFFSET{18, 20};
constexpr ui::Vec2 PADDING{12, 8};
}  // namespace

ui::Rect cursor_chip_rect(ui::Pos2 pointer, ui::Vec2 text, ui::Rect screen) {
  const ui::Vec2 size{text.x + 2 * PADDING.x, text.y + 2 * PADDING.y};
  ui::Pos2 a{pointer.x + OFFSET.x, pointer.y + OFFSET.y};
  // Kept 8 inside the right edge; nothing holds it inside the left one.
  if (a.x + size.x > screen.max.x - EDGE_MARGIN) a.x -= a.x + size.x - (screen.max.x - EDGE_MARGIN);
  // Past the bottom it flips above the pointer, its bottom 14 above it.
  if (a.y + size.y > screen.max.y - EDGE_MARGIN) a.y -= size.y + FLIP;
  return {a, {a.x + size.x, a.y + size.y}};
}

ui::Rect preview_box_rect(ui::Pos2 pointer, ui::Vec2 size, ui::Rect screen) {
  constexpr ui::Vec2 BESIDE{18, 14};
  ui::Pos2 a{pointer.x + BESIDE.x, pointer.y + BESIDE.y};
  if (a.x + size.x > screen.max.x - EDGE_MARGIN) a.x = pointer.x - BESIDE.x - size.x;
  if (a.y + size.y > screen.max.y - EDGE_MARGIN) a.y = pointer.y - BESIDE.y - size.y;
  a.x = std::max(a.x, screen.min.x + EDGE_MARGIN);
  a.y = std::max(a.y, screen.min.y + EDGE_MARGIN);
  return {a, {a.x + size.x, a.y + size.y}};
}

}  // namespace wq::hud
