#pragma once
// The message feed strip: the message list as toast rows in the "dispatches"
// area under the top-right stack, each fading out as it ages, with "Go" to
// look where it happened and "?" to open the help at a refusal's row.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/feed_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Painter;
struct Galley;
}

namespace wq::hud {

// A message shows this long after its time.
inline constexpr f32 FEED_LIFE_SECONDS = 12.0f;

// How much of a row shows: its text, stripe and buttons fade between 2.5 s and
// 0.5 s before expiry, and its box with them; a row faded out is not drawn.
struct FeedRowFade {
  f32 fill = 0;
  f32 text = 0;
};
FeedRowFade feed_row_fade(f32 time, f32 now);

// One laid-out text a message, in list order: its text with its repeat count, in
// the touch layout's wording when `touch`, in its colour faded by its age
// (`feed_line_fade`), in the body font at 13 points, wrapped 22 points earlier
// when the row has a badge.
std::vector<std::shared_ptr<const ui::Galley>> feed_line_texts(std::span<const FeedMessage> messages, f32 now,
                                                               bool touch, ui::Painter& painter);

// Which rows of the list show when room is short: the highest priority and,
// among equals, the newest first; the first of them always, even when it alone
// is taller than the room, the others each while it still fits (so that they
// keep above the dock and the culture hand); with `touch` the shown rows are
// then cut where, in list order, they pass the room.
struct FeedRowSize {
  f32 height = 0;  // with the item spacing
  FeedPriority priority = FeedPriority::Yours;
};
std::vector<bool> choose_feed_rows(std::span<const FeedRowSize> rows, f32 room, f32 spacing, bool touch);

struct FeedStripInputs {
  std::span<const FeedMessage> messages;
  f32 now = 0;
  std::optional<f32> touch_size;  // the least row and button size of the touch layout
  f32 room = 0;                   // the height from the strip's top down
  f32 top = 0;                    // the strip's top
  HudActions* actions = nullptr;
  f32 right = 12;                 // from the screen's right edge to the strip's
  std::optional<f32> left;        // set: the strip stands this far in from the screen's left edge instead
};
// Draws the strip; its rectangle.
ui::Rect message_feed_strip(ui::Context& ctx, const FeedStripInputs& in);

}  // namespace wq::hud
