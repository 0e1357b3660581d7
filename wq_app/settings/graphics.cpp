#include "wq_app/settings/graphics.h"

#include <cmath>
#include <system_error>
#include <utility>

#include "wq_app/settings/config.h"
#include "wq_app/settings/settings.h"
#include "wq_base/json.h"
#include "wq_platform/platform.h"

namespace wq::app {
std::optional<GraphicsSettings> read_graphics_settings(const std::filesystem::path& path) {
  auto text = platform::read_state_file(path, SETTINGS_FILE_LIMIT);
  if (!text) return std::nullopt;
  auto parsed = json::parse_tree(*text);
  if (!parsed) return std::nullopt;
  const json::Value& root = *parsed;
  const json::Value* quality = root.find("gfx_quality");
  const json::Number* q = quality ? quality->as_number() : nullptr;
  if (q == nullptr || q->kind != json::Number::Kind::PosInt) return std::nullopt;
  GraphicsSettings g;
  switch (static_cast<u8>(q->u)) {
    case 0:
      g.quality = game::QualityChoice::Auto;
      break;
    case 1:
      g.quality = game::QualityChoice::Low;
      break;
    default:
      g.quality = game::QualityChoice::High;
      break;
  }
  json::read_bool(root, "gfx_models", g.models);
  g.antialias = g.models;
  json::read_bool(root, "gfx_shadows", g.shadows);
  json::read_bool(root, "gfx_trails", g.trails);
  json::read_bool(root, "gfx_antialias", g.antialias);
  json::read_bool(root, "gfx_real_colours", g.real_colours);
  json::read_bool(root, "gfx_show_fps", g.show_fps);
  json::read_bool(root, "gfx_fullscreen", g.fullscreen);
  if (const json::Value* v = root.find("gfx_battle"); v && v->as_string()) {
    if (*v->as_string() == "sparse") g.battle = game::BattleDensity::Sparse;
    if (*v->as_string() == "dense") g.battle = game::BattleDensity::Dense;
  }
  if (const json::Value* v = root.find("gfx_fps_cap"); v && v->as_number() && v->as_number()->kind == json::Number::Kind::PosInt)
    g.fps_cap = static_cast<u32>(v->as_number()->u);
  if (const json::Value* v = root.find("gfx_render_scale"); v && v->as_number()) {
    const f32 s = static_cast<f32>(v->as_number()->as_f64());
    if (std::isfinite(s)) g.render_scale = std::clamp(s, 0.4f, 1.0f);
  }
  const json::Value* shading = root.find("gfx_ground_shading");
  if (shading && shading->as_string()) g.ground_shading = game::parse_ground_shading(*shading->as_string());
  if (const json::Value* v = root.find("gfx_ground_detail"); v && v->as_string()) {
    g.ground_detail = game::parse_ground_detail(*v->as_string());
    // Low ground under the Budget shading was written before Coarse existed.
    if (g.ground_detail == game::GroundDetail::Low && shading && shading->as_string() &&
        *shading->as_string() == "budget")
      g.ground_detail = game::GroundDetail::Coarse;
  }
  if (const json::Value* v = root.find("gfx_tier"); v && v->as_string()) {
    auto t = game::parse_gpu_tier(*v->as_string());
    if (t == game::GpuTier::Mobile || t == game::GpuTier::Budget) g.tier = t;
  }
  if (const json::Value* v = root.find("gfx_real_look"); v && v->as_object()) {
    // A tree object holds its keys in ascending byte order.
    for (const auto& [key, value] : *v->as_object())
      if (value.as_bool()) set_flag_key(g.real_look, key, *value.as_bool());
  }
  return g;
}

}  // namespace wq::app
