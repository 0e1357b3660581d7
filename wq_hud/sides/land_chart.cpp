#include "wq_hud/sides/land_chart.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_sim/game/match.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 LAND_CHART_PALE{196, 204, 222, 255};
constexpr ui::Color32 LAND_CHART_WASH = ui::Color32::from_rgba_premultiplied(17, 17, 18, 18);
constexpr f32 LAND_CHART_LINE_WIDTH = 1.5f;


ui::Color32 land_chart_colour(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return LAND_CHART_PALE;
  const ui::Rgba c = ui::realm_colour(m.players[realm]);
  return ui::opaque_colour(c);
}

}  // namespace

std::optional<std::string> land_chart_title(const sim::Match& m, std::span<const LandSnapshot> history) {
  if (history.size() < 2 || history.back().shares.empty()) return std::nullopt;
  const auto [realm, share] = history.back().shares.front();
  const std::string_view name = realm < m.players.size() ? std::string_view(m.players[realm].name) : "Nobody";
  return fmt::format("{} leads with {:.1f}% of the land", name, share);
}

std::vector<LandChartLine> land_chart_lines(const sim::Match& m, std::span<const LandSnapshot> history, ui::Rect area) {
  std::vector<LandChartLine> out;
  if (history.size() < 2) return out;
  const u32 t0 = history.front().tick;
  const f32 span = static_cast<f32>(std::max<u32>(history.back().tick > t0 ? history.back().tick - t0 : 0, 1));
  f32 top = 0.1f;
  for (const LandSnapshot& s : history)
    for (const auto& [realm, share] : s.shares) top = std::max(top, share);
  for (const auto& [realm, last_share] : history.back().shares) {
    LandChartLine line{realm, {}, land_chart_colour(m, realm)};
    for (const LandSnapshot& s : history) {
      const auto it = std::find_if(s.shares.begin(), s.shares.end(), [&](const auto& e) { return e.first == realm; });
      if (it == s.shares.end()) continue;
      const f32 x = area.min.x + static_cast<f32>(s.tick - t0) / span * area.width();
      const f32 y = area.max.y - std::clamp(it->second / top, 0.0f, 1.0f) * area.height();
      line.points.push_back({x, y});
    }
    if (line.points.size() >= 2) out.push_back(std::move(line));
  }
  return out;
}

void land_history_chart(ui::Ui& ui, const sim::Match& m, std::span<const LandSnapshot> history) {
  if (history.size() < 2) return;
  if (const std::optional<std::string> title = land_chart_title(m, history)) {
    auto galley = ui.painter().layout_no_wrap(*title, ui::body_font(12), LAND_CHART_PALE);
    const auto [rect, resp] = ui.allocate_exact_size(galley->size(), ui::Sense::hover());
    ui.painter().galley(rect.min, galley, LAND_CHART_PALE);
    resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, *title));
  }
  const auto [area, resp] = ui.allocate_exact_size({LAND_CHART_WIDTH, LAND_CHART_HEIGHT}, ui::Sense::hover());
  ui.painter().rect_filled(area, ui::CornerRadius::same(4), LAND_CHART_WASH);
  for (LandChartLine& line : land_chart_lines(m, history, area))
    ui.painter().line(std::move(line.points), ui::Stroke{LAND_CHART_LINE_WIDTH, line.colour});
}

}  // namespace wq::hud
