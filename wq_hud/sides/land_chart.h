#pragma once
// Who is ahead and who won: the chart of every leading realm's share of the
// land over the match, and the one-line result of an Outside Threat match.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/sides/result_lines.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}
namespace wq::sim {
struct Match;
}

namespace wq::hud {

// One sample of the land: its tick and (realm, share in percent), the leader
// first; the chronicle keeps them.
using LandSnapshot = ChronicleSample;

// The chart's size, under the standings.
inline constexpr f32 LAND_CHART_WIDTH = 300;
inline constexpr f32 LAND_CHART_HEIGHT = 46;

// One realm's line of the chart: its points in the chart's frame and its colour.
struct LandChartLine {
  u16 realm = 0;
  std::vector<ui::Pos2> points;
  ui::Color32 colour;
  friend bool operator==(const LandChartLine&, const LandChartLine&) = default;
};

// "{leader} leads with {share:.1}% of the land" from the last sample's first
// entry; none for fewer than two samples or an empty last sample.
std::optional<std::string> land_chart_title(const sim::Match& match, std::span<const LandSnapshot> history);
// The lines over the area, one per realm of the last sample in its order, each
// with the realm's points of every sample that lists it (time across, share
// up against the largest share of the history, at least 0.1); a realm with
// fewer than two points gets none. Nothing for fewer than two samples.
std::vector<LandChartLine> land_chart_lines(const sim::Match& match, std::span<const LandSnapshot> history, ui::Rect area);
// The title and the chart, stacked where the region lays out next; nothing
// for fewer than two samples.
void land_history_chart(ui::Ui& ui, const sim::Match& match, std::span<const LandSnapshot> history);

// The Outside Threat result line (`outside_threat_win_line`) is in
// sides/result_lines.h, where the feed reaches it.

}  // namespace wq::hud
