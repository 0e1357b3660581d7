#pragma once
// The graphics group of the settings file; the choices it holds and their words
// are the set-up's (wq_app/setup/graphics_choices.h).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"

namespace wq::app {

// The graphics group of `settings.json` (its keys begin with "gfx_").
struct GraphicsSettings {
  game::QualityChoice quality = game::QualityChoice::Auto;
  bool models = true;  // detailed models
  game::BattleDensity battle = game::BattleDensity::Normal;
  bool shadows = true;
  bool trails = true;  // trails and smoke
  u32 fps_cap = 0;     // frames a second, 0 uncapped
  bool antialias = true;
  bool real_colours = false;  // the realistic look on every map
  bool show_fps = false;
  std::optional<f32> render_scale;  // 0.4 .. 1
  std::optional<game::GroundDetail> ground_detail;
  std::optional<game::GroundShading> ground_shading;
  std::optional<game::GpuTier> tier;      // Mobile or Budget; none: chosen by the machine
  std::map<std::string, bool> real_look;  // per map, at most 32 keys
  bool fullscreen = true;
  friend bool operator==(const GraphicsSettings&, const GraphicsSettings&) = default;
};

// The graphics group of the settings file at `path`; none when the file is over
// 65536 bytes (the one limit of the whole file), cannot be read, is not JSON, or holds no non-negative integer
// "gfx_quality". Keys of another form keep their defaults.
std::optional<GraphicsSettings> read_graphics_settings(const std::filesystem::path& path);

}  // namespace wq::app
