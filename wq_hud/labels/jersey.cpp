#include "wq_hud/labels/jersey.h"

#include <algorithm>
#include <string>
#include <vector>

#include "wq_sim/game/modes_record.h"
#include "wq_sim/modes/tour.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

std::optional<sim::Side> side_result(const sim::Match& match) {
  // The sides by their stage wins, most first; the leaders are those level with the first.
  const std::vector<sim::SideWins> sides = sim::teams_and_solos(match);
  if (sides.empty()) return std::nullopt;
  const auto leads = [&](const sim::Side& side) {
    return std::ranges::any_of(sides, [&](const sim::SideWins& w) { return w.wins == sides.front().wins && w.side == side; });
  };
  const std::vector<u16>& winners = match.modes->stage_winners;
  for (auto it = winners.rbegin(); it != winners.rend(); ++it) {
    if (*it == 0) continue;
    const sim::Side side = sim::realm_side(match, *it);
    if (leads(side)) return side;
  }
  return std::nullopt;
}

void jersey_badge(ui::Painter& painter, f32 x, f32 y, f32 size, Color32 fill, Color32 outline, bool show_number,
                  u32 number) {
  const f32 z = size, t = y - z / 2;
  auto at = [&](f32 a, f32 b) { return ui::Pos2{x + a * z, t + b * z}; };
  const ui::Stroke stroke{outline == Color32{} ? 0.0f : 1.0f, outline};
  for (const f32 sign : {-1.0f, 1.0f}) {
    painter.polygon({at(sign * 0.31f, 0.22f), at(sign * 0.31f, 0.06f), at(sign * 0.57f, 0.26f),
                     at(sign * 0.45f, 0.44f), at(sign * 0.31f, 0.40f)},
                    fill, stroke);
  }
  painter.polygon({at(-0.31f, 0.22f), at(-0.14f, 0), at(0.14f, 0), at(0.31f, 0.22f), at(0.31f, 1), at(-0.31f, 1)},
                  fill, stroke);
  if (show_number)
    painter.text({x, t + 0.6f * z}, ui::Align2::center_center(), std::to_string(number), ui::display_font(z / 2),
                 Color32::from_rgb(18, 20, 28));
}

}  // namespace wq::hud
