#pragma once
// The six lines of the campaign's closing scene about its strongman, built from
// the finished run's medals and the seconds the bunker was held, and how long
// they take to read.

#include <array>
#include <string>
#include <utility>

#include "wq_base/types.h"

namespace wq::hud {

// Name, title, medals, conquest, final election and bunker lines, in order.
using EpilogueTexts = std::array<std::string, 6>;

EpilogueTexts epilogue_texts(u64 medals, u32 bunker_seconds);
// (the whole reading time, the last line's own): a line of n characters reads
// for n / 38 + 0.7 s, and the whole adds 0.6 s.
std::pair<f32, f32> epilogue_reading_time(const EpilogueTexts& texts);

}  // namespace wq::hud
