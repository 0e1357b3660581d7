#pragma once
// Conversions of small fixed tables and sets of numbers into owned rows and
// texts: the help card's key rows, numbers, minutes and clock marks. Each maps
// every input the same way and keeps the input's length and order.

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


// Each number in decimal digits.
template <usize N>
std::array<std::string, N> decimal_texts(const std::array<u32, N>& numbers) {
  std::array<std::string, N> out;
  for (usize i = 0; i < N; ++i) out[i] = std::to_string(numbers[i]);
  return out;
}

// "{m} min" for each.
std::array<std::string, 3> minutes_texts(const std::array<u32, 3>& minutes);

}  // namespace wq::hud
