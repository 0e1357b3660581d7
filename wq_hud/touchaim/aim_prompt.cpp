#include "wq_hud/touchaim/aim_prompt.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/touchaim/tool_texts.h"
#include "wq_hud/touchaim/touch_bar.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 AIM_PROMPT_TEXT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 AIM_PROMPT_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 AIM_PROMPT_SECOND = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 AIM_PROMPT_HELP = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 AIM_PROMPT_NO_CULTURE = ui::Color32::from_rgb(255, 179, 71);
constexpr u8 AIM_BUILD = 1, AIM_NUKE = 2;

void aim_prompt_label(ui::Ui& ui, const std::shared_ptr<const ui::Galley>& g, ui::Color32 colour, std::string label) {
  const auto [r, resp] = ui.allocate_exact_size(g->size(), ui::Sense::hover());
  ui.painter().galley(r.min, g, colour);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::move(label)));
}

}  // namespace

AimPromptText aim_prompt_text(const AimPrompt& p) {
  if (p.given) return *p.given;
  if (p.box_select) return {"Drag a box round your ships", std::nullopt};
  if (p.put_back == AIM_PUT_BACK) return {"Put it back", std::nullopt};
  if (p.selected_unit && p.match) return {touch_unit_caption(*p.match, p.local, *p.selected_unit), std::nullopt};
  return {};
}

std::string aim_prompt_help_text(const sim::Match* match, std::optional<u16> local, u8 mode, u8 sub) {
  if (mode == AIM_BUILD) {
    if (!match || !local || *local >= match->players.size() || sub >= sim::UNIT_KIND_COUNT) return {};
    return structure_blurb(static_cast<sim::UnitKind>(sub), *match, *local);
  }
  return std::string(armed_tool_help(mode, sub));
}

ui::Color32 aim_prompt_price_colour(const sim::Match* match, std::optional<u16> local, u8 mode, u8 sub) {
  if (mode != AIM_NUKE || !match || !local || *local >= match->players.size() || sub >= sim::NUKE_KIND_COUNT)
    return AIM_PROMPT_GOLD;
  const auto weapon = static_cast<sim::NukeKind>(sub);
  if (!(sim::nuke_price(*match, *local, weapon) < sim::nuke_price(*match, 0, weapon))) return AIM_PROMPT_GOLD;
  const sim::CultureCard* card = sim::culture_by_id(sim::realm_culture(*match, *local));
  const ui::Color32 base =
      card ? ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]) : AIM_PROMPT_NO_CULTURE;
  return ui::lerp_colour(base, ui::WHITE, 0.32f);
}

void aim_prompt_line(ui::Ui& ui, const AimPrompt& p, const AimPromptText& line) {
  const ui::FontId font = ui::body_font(16 * p.scale);
  ui.horizontal_wrapped([&](ui::Ui& row) {
    aim_prompt_label(row, row.painter().layout_no_wrap(line.text, font, AIM_PROMPT_TEXT), AIM_PROMPT_TEXT, line.text);
    if (line.price) {
      const std::string price = game::format_compact_number(*line.price);
      const ui::Color32 colour = aim_prompt_price_colour(p.match, p.local, p.mode, p.sub);
      aim_prompt_label(row, row.painter().layout_no_wrap(price, font, colour), colour, price);
    }
  });
}

void aim_prompt_panel(ui::Ui& ui, const AimPrompt& p) {
  ui.vertical([&](ui::Ui& outer) {
    // The panel is as wide as it is told, whatever room the row leaves it:
    // the prompt's row wraps at that width and the help text is cut to it.
    ui::Rect room = outer.available_rect_before_wrap();
    room.max.x = room.min.x + p.width;
    ui::Ui col = outer.child_ui(room, ui::Layout::top_down(ui::Align::Min));
    auto style = std::make_shared<ui::Style>(col.style());
    style->spacing.item_spacing.y = p.scale;
    col.set_style(style);
    col.allocate_exact_size({p.width, 0}, ui::Sense::hover());
    aim_prompt_line(col, p, aim_prompt_text(p));
    if (p.mode == AIM_BUILD && p.second_line)
      aim_prompt_label(col, col.painter().layout(*p.second_line, ui::body_font(13 * p.scale), AIM_PROMPT_SECOND, p.width),
                       AIM_PROMPT_SECOND, *p.second_line);
    const AimPromptHelp help = p.help ? *p.help
                                      : AimPromptHelp{aim_prompt_help_text(p.match, p.local, p.mode, p.sub), AIM_PROMPT_HELP};
    if (!help.text.empty()) {
      const auto g = ui::ellipsize_text(col.ctx(), help.text, ui::body_font(13 * p.scale), help.colour, p.width, 2);
      const auto [r, resp] = col.allocate_exact_size({p.width, g->size().y}, ui::Sense::hover());
      col.painter().galley(r.min, g, help.colour);
      resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, g->text()));
    }
    outer.advance_cursor_after_rect(col.min_rect());
  });
}

}  // namespace wq::hud
