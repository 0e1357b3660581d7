#include "wq_hud/screens/culture_rules_items.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/screens/culture_rules_panel.h"
#include "wq_sim/research.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr u8 RESEARCH_KIND = 4;
constexpr u8 ITEM_KIND = 3;


// The research item's body for a culture with a Heritage record.
std::string heritage_research_body(u8 culture, const sim::HeritageProject& heritage) {
  const CultureCard* card = culture_by_id(culture);
  const std::string_view needed = sim::research_project_info(heritage.opens_after).name;
  const std::array<u8, 2> kinds = card != nullptr ? sim::culture_unique_kinds(*card) : std::array<u8, 2>{255, 255};
  const u8 needed_id = static_cast<u8>(heritage.opens_after);
  const bool first = kinds[0] < 254;
  const bool second = kinds[1] != 254 && kinds[1] != 255;
  const bool own = (first && kinds[0] == needed_id) || (second && kinds[1] == needed_id);
  const std::optional<std::string> uniques = first && second ? research::fitted_uniques_text(culture, 24) : std::nullopt;
  if (uniques) {
    const std::string known = fmt::format("{}\nknown from the start", *uniques);
    const std::string project = research::culture_project_text(culture);
    return fmt::format("{}\n{}", known, own ? project : fmt::format("{} first \u00b7 {}", needed, project));
  }
  const std::string line = research::culture_project_line(culture);
  return own ? line : fmt::format("{} first \u00b7 {}", needed, line);
}

}  // namespace

std::vector<CultureInfoRow> phone_culture_rules(u8 culture) {
  std::vector<CultureInfoRow> items = culture_item_text(culture);
  const sim::HeritageProject* heritage = culture == RANDOM_CARD ? nullptr : sim::culture_heritage(static_cast<sim::Culture>(culture));
  for (CultureInfoRow& item : items) {
    if (item.glyph != RESEARCH_KIND) continue;
    item.text = heritage == nullptr ? research::culture_project_line(culture) : heritage_research_body(culture, *heritage);
  }
  return items;
}

void paint_culture_rule(ui::Ui& ui, u8 culture, const CultureInfoRow& item, f32 s, ui::Color32 tint) {
  ui::Context& ctx = ui.ctx();
  // 1. The title row.
  const auto [row, response] = ui.allocate_exact_size({ui.available_width(), 18 * s}, ui::Sense::hover());
  const f32 m = row.center().y;
  std::vector<ui::Shape> shapes;
  // 2. The glyph.
  paint_glyph(shapes, ui::Rect::from_center_size({row.min.x + 6 * s, m}, {12 * s, 12 * s}), item.glyph, ui::LIGHT_TEXT);
  // 3. The title.
  const auto title = ctx.layout(ui::dim_caption_job(item.label, true, s));
  const f32 title_x = row.min.x + 18 * s;
  shapes.push_back(ui::TextShape{{title_x, m - title->size().y / 2}, title, ui::DIM_TEXT, {}, 1, 0, 1});
  // 4. The item's charges, from the card face's item record.
  if (item.glyph == ITEM_KIND) {
    const CardFaceTexts face = card_face_texts(culture);
    if (face.is_culture && face.max_charges > 0) {
      const f32 rd = 3.6F * s;
      const f32 step = 2 * rd + 4 * s;
      const f32 start = title_x + title->size().x + 10 * s;
      f32 x = start + rd;
      for (u8 j = 0; j < face.max_charges; ++j, x += step) {
        if (j < face.start_charges) shapes.push_back(ui::circle_filled({x, m}, rd, tint));
        else shapes.push_back(ui::circle_stroke({x, m}, rd - 0.6F, {1, ui::DIM_TEXT}));
      }
      const f32 last = start + rd + step * static_cast<f32>(face.max_charges - 1);
      const auto count = ctx.layout_no_wrap(fmt::format("{} of {}", face.start_charges, face.max_charges),
                                            ui::body_font(12 * s), ui::DIM_TEXT);
      shapes.push_back(ui::TextShape{{last + rd + 4 * s, m - count->size().y / 2}, count, ui::DIM_TEXT, {}, 1, 0, 1});
    }
  }
  // 5. The row's shapes together.
  ui.painter().extend(std::move(shapes));
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(item.label)));
  // 6. The body.
  const ui::Response body = ui::Label(ui::LayoutJob::simple(glue_number_units(item.text), ui::body_font(15 * s),
                                                            ui::SOFT_OUTLINE, ui.available_width()))
                                .ui(ui);
  // 7. Where the research item lies, for the tour that points at it.
  if (item.glyph == RESEARCH_KIND) ctx.data().insert_temp(ui::Id::make("culture_research"), row.union_with(body.rect()));
  // 8. Space under the item.
  ui.add_space(pager_space(8 * s));
}

}  // namespace wq::hud
