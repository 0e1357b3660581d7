#pragma once
// The message bar's per-frame entry: places the bar, builds the research chip,
// ages the queue, draws the lines and the chip in the area "msgbar", records
// their rectangles and turns clicks into camera moves and the research sheet.

#include <optional>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"

namespace wq::ui {
class Context;
}
namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;

// Below this window height the bar shows one line, else two.
inline constexpr f32 TWO_LINE_HEIGHT = 800;

void msgbar_frame(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

// Where the local realm and each realm it fights meet: for every running attack
// between them (first attack first), the front tile nearest the front's middle.
std::vector<HudInput::RealmPairPoint> realm_meeting_points(const sim::Match& match, std::optional<u16> local);

}  // namespace wq::hud
