#pragma once
// The icons the research painters draw for projects and building kinds, and the
// points of a running project's progress arc.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud::research {

// The toolkit icon number (an `IconKind` index) of a project, 0 to 15.
u8 project_icon_ids(u8 project);
// The icon of a unit kind; none for the kinds that have no icon (trains and the units).
std::optional<u8> kind_icon_ids(u8 kind);
// The n + 1 points of a progress arc of progress p (clamped to 0..1) around the
// centre, from 12 o'clock clockwise on screen.
std::vector<ui::Pos2> collect_index_range(f64 p, u32 n, ui::Pos2 centre, f32 radius);

}  // namespace wq::hud::research
