#pragma once
// The graphics choices that the settings file and the command line share: the
// quality, the ground's detail and shading, the kind of machine, and the menu
// backdrop's mode, with the words that name them.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::app {

enum class QualityChoice : u8 { Auto, Low, High };
enum class GroundDetail : u8 { Full, High, Medium, Low, Coarse };
enum class GroundShading : u8 { Full, Mobile, Budget };
enum class GpuTier : u8 { Pc, Laptop, Mobile, Budget };
enum class BackdropMode : u8 { Live, Calm, Still, Off };
enum class BattleDensity : u8 { Sparse, Normal, Dense };

// The graphics group of `settings.json` (its keys begin with "gfx_").
struct GraphicsSettings {
  QualityChoice quality = QualityChoice::Auto;
  bool models = true;  // detailed models
  BattleDensity battle = BattleDensity::Normal;
  bool shadows = true;
  bool trails = true;  // trails and smoke
  u32 fps_cap = 0;     // frames a second, 0 uncapped
  bool antialias = true;
  bool real_colours = false;  // the realistic look on every map
  bool show_fps = false;
  std::optional<f32> render_scale;  // 0.4 .. 1
  std::optional<GroundDetail> ground_detail;
  std::optional<GroundShading> ground_shading;
  std::optional<GpuTier> tier;  // Mobile or Budget; none: chosen by the machine
  std::map<std::string, bool> real_look;  // per map, at most 32 keys
  bool fullscreen = true;
  friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

// The graphics group of the settings file at `path`; none when the file is over
// 4096 bytes, cannot be read, is not JSON, or holds no non-negative integer
// "gfx_quality". Keys of another form keep their defaults.
std::optional<GraphicsSettings> read_graphics_settings(const std::filesystem::path& path);

// Word parsers: the lower-case words are the written forms; any ASCII letter
// case is accepted. Only `parse_backdrop_mode` trims white space first.
std::optional<BackdropMode> parse_backdrop_mode(std::string_view text);  // live, calm, still, off
std::optional<GroundDetail> parse_ground_detail(std::string_view text);  // full, high, medium, low, coarse
std::optional<GroundShading> parse_ground_shading(std::string_view text);  // full, mobile, budget
// pc or discrete, laptop or integrated, mobile or phone, budget.
std::optional<GpuTier> parse_gpu_tier(std::string_view text);

}  // namespace wq::app
