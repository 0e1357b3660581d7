#pragma once
// Conversions of small fixed tables and sets of numbers into owned rows and
// texts: the help card's key rows, the preview poll's options, a point's
// coordinates, numbers, minutes and clock marks. Each maps every input the same
// way and keeps the input's length and order.

#include <array>
#include <string>
#include <string_view>
#include <utility>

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

// The preview poll's options: (id, label) and (id, share).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> PREVIEW_POLL_LABELS{
    {{"navy", "Navy battles"}, {"cultures", "Culture identity"}, {"art", "Voxel art"}}};
inline constexpr std::array<std::pair<std::string_view, u8>, 3> PREVIEW_POLL_SHARES{
    {{"navy", 46}, {"cultures", 34}, {"art", 20}}};

struct PollShare {
  std::string id;
  u64 count = 0;
  u8 share = 0;
};
std::array<std::pair<std::string, std::string>, 3> own_poll_option_labels(
    const std::array<std::pair<std::string_view, std::string_view>, 3>& options);
std::array<PollShare, 3> own_poll_option_shares(const std::array<std::pair<std::string_view, u8>, 3>& options);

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
// "{m}:{ss}" for each count of minutes.
std::array<std::string, 4> clock_mark_texts(const std::array<u32, 4>& minutes);

}  // namespace wq::hud
