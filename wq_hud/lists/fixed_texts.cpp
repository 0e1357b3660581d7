#include "wq_hud/lists/fixed_texts.h"

#include <fmt/format.h>

#include "wq_base/numfmt.h"

namespace wq::hud {

std::array<std::string, 3> point_coordinate_texts(f32 x, f32 y, f32 z) {
  std::array<std::string, 3> out;
  const std::array<f32, 3> v{x, y, z};
  for (usize i = 0; i < 3; ++i) append_fixed(out[i], v[i], 2);
  return out;
}

std::array<std::string, 3> minutes_texts(const std::array<u32, 3>& minutes) {
  std::array<std::string, 3> out;
  for (usize i = 0; i < 3; ++i) out[i] = fmt::format("{} min", minutes[i]);
  return out;
}

std::array<std::string, 4> clock_mark_texts(const std::array<u32, 4>& minutes) {
  std::array<std::string, 4> out;
  for (usize i = 0; i < 4; ++i) {
    const u32 seconds = minutes[i] * 60;
    out[i] = fmt::format("{}:{:02}", seconds / 60, seconds % 60);
  }
  return out;
}

std::optional<BannerRow> banner_row_layout(std::span<const f32> widths, f32 room, f32 spacing) {
  if (widths.empty() || widths.size() > 4) return std::nullopt;
  BannerRow row;
  row.lefts.reserve(widths.size());
  f32 x = 0;
  for (usize i = 0; i < widths.size(); ++i) {
    if (i > 0) x += spacing;
    row.lefts.push_back(x);
    x += widths[i];
  }
  row.width = x;
  if (row.width > room) return std::nullopt;
  return row;
}

std::pair<std::optional<BannerRow>, std::optional<BannerRow>> banner_layout_pair(std::span<const f32> widths,
                                                                                 f32 room) {
  return {banner_row_layout(widths, room, 4.0f), banner_row_layout(widths, room, 0.0f)};
}

}  // namespace wq::hud
