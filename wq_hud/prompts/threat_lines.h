#pragma once
// Small producers that the aim facts and the phone layout share: the red
// threat lines of the SAM launchers and silos covering a target, and a
// progress badge.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

struct ThreatLine {
  std::string text;
  Rgba colour{};
  friend bool operator==(const ThreatLine&, const ThreatLine&) = default;
};

// One red line per entry, in order.
void sam_threat_lines(const std::vector<SamThreat>& sams, std::vector<ThreatLine>& out);
void silo_threat_lines(const std::vector<SiloThreat>& silos, std::vector<ThreatLine>& out);

// A bar across the rectangle filled up to `fraction` (clamped), with a gold
// knob at its end that shows fraction × 100 (unclamped).
void progress_badge(ui::Context& ctx, ui::Painter& painter, ui::Rect rect, f32 fraction);


}  // namespace wq::hud
