#include "wq_hud/frame/corners.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {
constexpr ui::Color32 LAG_AMBER = ui::Color32::from_rgb(235, 150, 60);
constexpr f32 DOCK_FIT_FLOOR = 0.55f;
}  // namespace

std::vector<ReadoutLine> readout_lines(const Hud& hud) {
  std::vector<ReadoutLine> lines;
  if (hud.show_fps && !hud.fps_hidden)
    lines.push_back({fmt::format("{:.0f} fps", static_cast<f64>(hud.fps)), ui::DIM_TEXT});
  if (hud.catching_up > 0.5f)
    lines.push_back({fmt::format("catching up {:.0f}s", static_cast<f64>(hud.catching_up)),
                     hud.catching_up > 2.0f ? ui::ALERT_RED : LAG_AMBER});
  return lines;
}

f32 next_dock_fit(f32 fit, f32 width, f32 room) {
  if (width > room) return std::clamp(fit * room / width, DOCK_FIT_FLOOR, 1.0f);
  if (width < 0.92f * room && fit < 1.0f) return std::min(fit * 1.05f, 1.0f);
  return fit;
}

bool minimap_picture_fits(const MinimapPicture& p) {
  if (p.width == 0 || p.height == 0) return false;
  // Guarded against overflow: a size whose byte count passes u64 never fits.
  if (p.width > ~u64{0} / 4 / p.height) return false;
  return p.pixels.size() == p.width * p.height * 4;
}

}  // namespace wq::hud
