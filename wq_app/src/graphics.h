#pragma once
// The graphics choices that the settings file and the command line share: the
// quality, the ground's detail and shading, the kind of machine, and the menu
// backdrop's mode, with the words that name them.

#include <optional>
#include <string_view>

#include "wq_base/types.h"

namespace wq::app {

enum class QualityChoice : u8 { Auto, Low, High };
enum class GroundDetail : u8 { Full, High, Medium, Low, Coarse };
enum class GroundShading : u8 { Full, Mobile, Budget };
enum class GpuTier : u8 { Pc, Laptop, Mobile, Budget };
enum class BackdropMode : u8 { Live, Calm, Still, Off };

// Word parsers: the lower-case words are the written forms; any ASCII letter
// case is accepted. Only `parse_backdrop_mode` trims white space first.
std::optional<BackdropMode> parse_backdrop_mode(std::string_view text);  // live, calm, still, off
std::optional<GroundDetail> parse_ground_detail(std::string_view text);  // full, high, medium, low, coarse
std::optional<GroundShading> parse_ground_shading(std::string_view text);  // full, mobile, budget
// pc or discrete, laptop or integrated, mobile or phone, budget.
std::optional<GpuTier> parse_gpu_tier(std::string_view text);

}  // namespace wq::app
