#pragma once
// Who launched the warheads in flight: over each group a dark tag with a dot in
// the launcher's colour, "From {}" or "{} from {}", and a stem down to its
// point. Tags of warheads aimed at the viewer's side are drawn at full
// strength, the others faded; they dodge upward and keep off the HUD's panels.

#include <span>

#include "wq_base/types.h"
#include "wq_ui/widgets/panels.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud {

struct NukeTag {
  u32 count = 0;  // warheads in the group
  f32 eta = 0;    // the earliest arrival, seconds
  std::pair<f32, f32> target_point{0, 0};
  u16 launcher = 0;
  u8 at_us = 0;  // aimed at the viewer's side
  u8 near = 0;
  std::pair<f32, f32> screen_point{0, 0};
};

// "From Bern", "3 from Bern".
std::string nuke_tag_text(const sim::Match& match, const NukeTag& tag);
void draw_nuke_tags(ui::Painter& p, const sim::Match& match, std::span<const NukeTag> tags,
                    std::span<const ui::NamedRect> avoid);

}  // namespace wq::hud
