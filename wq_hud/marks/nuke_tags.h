#pragma once
// Who launched the warheads in flight: over each group a dark tag with a dot in
// the launcher's colour, "From {}" or "{} from {}", and a stem down to its
// point. Tags of warheads aimed at the viewer's side are drawn at full
// strength, the others faded; they dodge upward and keep off the HUD's panels.

#include <span>

#include "wq_hud/input.h"
#include "wq_ui/widgets/panels.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud {

// "From Bern", "3 from Bern".
std::string nuke_tag_text(const sim::Match& match, const NukeTag& tag);
void draw_nuke_tags(ui::Painter& p, const sim::Match& match, std::span<const NukeTag> tags,
                    std::span<const ui::NamedRect> avoid);

}  // namespace wq::hud
