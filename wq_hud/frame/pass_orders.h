#pragma once
// The orders and small gatherings of the HUD pass: which of its map labels is
// drawn first (and so wins a contested place on the screen), and the lists of
// rectangles that later labels keep clear of. Every ordering is stable.

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Context;
}

namespace wq::hud {


struct OptionalRect {
  u32 present = 0;
  ui::Rect rect;
};
struct TimerChip {
  u64 count = 0;
  f32 seconds = 0;
  f32 x = 0, y = 0;  // the chip's centre
};
struct TaggedRect {
  u32 tag = 0;
  ui::Rect rect;
};
struct PairedEntry {
  u64 first = 0;
  u32 second = 0;
  std::array<f32, 4> values{};
  friend bool operator==(const PairedEntry&, const PairedEntry&) = default;
};
struct TaggedEntry {
  std::array<u64, 3> words{};
  u32 tag = 0;
  friend bool operator==(const TaggedEntry&, const TaggedEntry&) = default;
};

// Indices into the fronts' troop labels: the local realm's attacks first (when
// it is known), then the most troops.
std::vector<usize> order_local_first(std::span<const FrontLabel> entries, std::optional<u16> local);
// Indices into the countdown marks by their seconds, lowest first; seconds that
// compare false with a neighbour's (NaN) stay where they are.
std::vector<usize> order_by_key_a(std::span<const CountdownMark> entries);
// Indices into the caption marks by their age, youngest first, in the total
// order of floats.
std::vector<usize> order_by_key_b(std::span<const CaptionMark> entries);

// Each present rectangle, 7 taller at its bottom.
std::vector<ui::Rect> padded_rects(std::span<const OptionalRect> rects);
// Each chip's rectangle as the reload chips measure theirs: "{}s" below a
// count of 2, else "x{} · {}s", in the display font at 11, grown by (8, 3),
// centred on the chip's centre.
std::vector<ui::Rect> timer_chip_rects(ui::Context& ctx, std::span<const TimerChip> chips);
// The first list's rectangles (whatever their tag), then the second's.
std::vector<ui::Rect> chained_rects(std::span<const TaggedRect> tagged, std::span<const ui::Rect> more);
// The pairs with the four values beside them, up to the shorter list's length.
std::vector<PairedEntry> paired_entries(std::span<const std::pair<u64, u32>> pairs,
                                        std::span<const std::array<f32, 4>> values);
// The boxes of the stronghold marks' name tags; marks of other units give none.
std::vector<ui::Rect> stronghold_label_rects(ui::Context& ctx, const sim::Match& match,
                                             std::span<const UnitMark> marks);
// The realm's live satellites in unit order.
std::vector<const sim::Unit*> realm_satellites(std::span<const sim::Unit> units, u16 realm);
// Each entry followed by the tag.
std::vector<TaggedEntry> tagged_entries(std::span<const std::array<u64, 3>> entries, u32 tag);

}  // namespace wq::hud
