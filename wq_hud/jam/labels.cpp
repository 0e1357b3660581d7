#include "wq_hud/jam/labels.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 LABEL_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 LABEL_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr u32 DAZED_PERCENT = 60;


// A heading that the widget-info log reports by its text.
void jam_heading(ui::Ui& ui, std::string text, ui::Color32 colour) {
  ui::section_heading(ui, text, colour).widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(text)));
}

}  // namespace

void jammed_label(ui::Ui& ui, const sim::Match& match, u16 realm) {
  if (const auto [jammed, end] = sim::jammed_until(match, realm); jammed)
    jam_heading(ui, fmt::format("JAMMED {}", game::format_clock(end - match.tick)), LABEL_RED);
  if (const auto [immune, end] = sim::jam_immune_until(match, realm); immune)
    jam_heading(ui, fmt::format("MARTIAL LAW {}", game::format_clock(end - match.tick)), LABEL_AMBER);
}

std::optional<std::string> dazed_line(const sim::Match& match, u16 realm) {
  const auto [jammed, end] = sim::jammed_until(match, realm);
  if (!jammed) return std::nullopt;
  return fmt::format("DAZED \u2212{}% {}", DAZED_PERCENT, game::format_clock(end - match.tick));
}

}  // namespace wq::hud
