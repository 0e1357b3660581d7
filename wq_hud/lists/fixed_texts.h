#pragma once
// Conversions of small fixed tables and sets of numbers into owned rows and
// texts: the help card's key rows, a point's coordinates, numbers, minutes,
// clock marks and the mode banner's two row layouts (the preview poll's options
// are owned where the preview is made). Each maps every input the same way and keeps the input's length
// and order.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud {

// Each row keeps its key (borrowed from the table) and owns a copy of its text.
template <usize N>
std::array<std::pair<std::string_view, std::string>, N> own_help_texts(
    const std::array<std::pair<std::string_view, std::string_view>, N>& table) {
  std::array<std::pair<std::string_view, std::string>, N> out;
  for (usize i = 0; i < N; ++i) out[i] = {table[i].first, std::string(table[i].second)};
  return out;
}

// x, y and z, each with two decimals.
std::array<std::string, 3> point_coordinate_texts(f32 x, f32 y, f32 z);

// Each number in decimal digits.
template <usize N>
std::array<std::string, N> decimal_texts(const std::array<u32, N>& numbers) {
  std::array<std::string, N> out;
  for (usize i = 0; i < N; ++i) out[i] = std::to_string(numbers[i]);
  return out;
}

// "{m} min" for each.
std::array<std::string, 3> minutes_texts(const std::array<u32, 3>& minutes);
// "{m}:{ss}" for each count of minutes: a whole number of minutes reads m:00.
std::array<std::string, 4> clock_mark_texts(const std::array<u32, 4>& minutes);

// The mode banner's row: up to four items laid out left to right with `spacing`
// between them; the left edge of each item and the row's width.
struct BannerRow {
  std::vector<f32> lefts;
  f32 width = 0;
  friend bool operator==(const BannerRow&, const BannerRow&) = default;
};
// The row of items of these widths within `room` points; none when there is no
// item, more than four, or the row is wider than the room.
std::optional<BannerRow> banner_row_layout(std::span<const f32> widths, f32 room, f32 spacing);
// The mode banner's row laid out with the spacing 4 and then with 0, in that
// order; the banner shows the first that is not none.
std::pair<std::optional<BannerRow>, std::optional<BannerRow>> banner_layout_pair(std::span<const f32> widths,
                                                                                 f32 room);

}  // namespace wq::hud
