#include "wq_hud/front/pages/hero_card.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/rule_rows.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {
namespace {

std::string fmt_key(std::string_view what, usize i) { return fmt::format("{}{}", what, i); }

// Paints a laid-out text and reports it in the frame's widget log.
void hero_text(ui::Ui& ui, std::string_view key, ui::Pos2 at, const ui::GalleyRef& g, ui::Color32 colour) {
  ui.painter().galley(at, g, colour);
  const ui::Rect rect{at, {at.x + g->size().x, at.y + g->size().y}};
  ui.interact(rect, ui.id().with("hero_text").with(key), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, ui.is_enabled(), g->text()));
}

}  // namespace

std::optional<MapThumb> hero_card_thumb(ui::Context& ctx, Hud& hud, std::string_view map) {
  const std::optional<ThumbTexture>& t = map_thumbnail(ctx, hud, map).thumb_texture;
  if (!t) return std::nullopt;
  return MapThumb{t->id, {static_cast<f32>(t->width), static_cast<f32>(t->height)}};
}

std::vector<PlacedRuleRow> hero_card_text_rows(ui::Context& ctx, const game::MatchChoices& c, const HeroCardInput& in,
                                               f32 card_width) {
  const std::vector<RuleRow> rows = mode_rule_rows(c, in.maps, in.rows_flag);
  return rule_rows_column(ctx, rows, 0, 0, card_width - 20 * in.scale, in.scale);
}

f32 hero_card_text_height(std::span<const PlacedRuleRow> rows, f32 s) {
  const f32 last = rows.empty() ? 0.0f : rows.back().value_at.y + rows.back().value->size().y;
  return last + 16 * s;
}

std::optional<std::pair<ui::Rect, bool>> mode_hero_card(ui::Ui& ui, ui::Rect card, const game::MatchChoices& c,
                                                        const HeroCardInput& in) {
  ui::Context& ctx = ui.ctx();
  const f32 s = in.scale;
  const bool touch = s != 1.0f || ui::touch_layout_flag();
  const u8 mode = static_cast<u8>(c.mode);
  const bool classic = mode == 0;

  ui::paint_panel_box(ui::BoxStyle{.stroke = {1, ui::RIM}, .fill = ui::CONTROL_FILL, .corner_radius = 10 * s},
                      ui.painter(), card);
  if (in.locked) ui::hover_text(ui.interact(card, ui.id().with("hero_locked"), ui::Sense::hover()), HERO_LOCKED_TEXT);

  const std::vector<RuleRow> rows = mode_rule_rows(c, in.maps, in.rows_flag);
  const f32 x0 = card.min.x, y0 = card.min.y, x1 = card.max.x, y1 = card.max.y;
  f32 bottom = y1;
  std::vector<PlacedRuleRow> touch_rows;
  if (touch) {
    bottom = y1 - hero_card_text_height(hero_card_text_rows(ctx, c, in, x1 - x0), s);
    touch_rows = rule_rows_column(ctx, rows, x0 + 8 * s, bottom + 8 * s, x1 - x0 - 20 * s, s);
  }
  const f32 centre = std::round((x0 + x1) / 2);
  const ui::Rect picture{{x0 + 8 * s, y0 + 8 * s}, {centre, bottom - 8 * s}};
  const ui::Rect text{{centre + 14 * s, y0 + 10 * s}, {x1 - 12 * s, bottom - 8 * s}};

  // The picture of the map with the mode's places.
  const std::pair<u32, u32> size = game::map_size(c.map, c.resolution);
  const std::optional<sim::Starts> places = mode_places_data(c, in.players);
  const std::string map_name = game::map_display_name(c.map);
  const std::string names[] = {map_name};
  const ui::Rect image = mode_picture_panel(ui.painter(), picture, in.thumb, size.first, size.second, places, names,
                                            true, touch, s);
  if (!touch && places) {
    const ui::Response pic = ui.interact(image, ui.id().with("hero_pic"), ui::Sense::hover());
    const std::optional<ui::Pos2> pointer = ctx.input().pointer.hover_pos;
    if (pic.hovered() && pointer) {
      const std::vector<std::string> under =
          places_under_pointer(picture, in.thumb ? std::optional(in.thumb->size) : std::nullopt, size.first,
                               size.second, *places, *pointer, s);
      std::string joined;
      for (const std::string& n : under) joined += (joined.empty() ? "" : " \u00b7 ") + n;
      if (!joined.empty()) ui::hover_text_owned(pic, std::move(joined));
    }
  }

  // The title and the line probe.
  const ui::GalleyRef title =
      ctx.layout_no_wrap(std::string(MODE_TITLES[std::min<u8>(mode, 5)]), ui::display_font(touch ? 20 * s : 20),
                         ui::LIGHT_TEXT);
  const f32 t = text.min.y + title->size().y;
  const f32 line = ctx.layout_no_wrap("Ag", ui::body_font(touch ? 15 * s : 13), ui::LIGHT_TEXT)->size().y;
  const std::string description = mode_one_liner(banner_of_mode(mode), c.map).value_or("The normal game.");
  hero_text(ui, "title", text.min, title, ui::LIGHT_TEXT);

  std::optional<ui::Rect> button;
  if (touch) {
    const f32 room = text.max.y - (t + 4 * s) - 8 * s - 44 * s;
    usize n = room > 0 ? static_cast<usize>(std::floor(room / line)) : 0;
    n = std::clamp<usize>(n, 1, 3);
    const ui::GalleyRef d = ui::wrapped_galley(ctx, description, 15 * s, ui::LIGHT_TEXT, text.width(), n);
    f32 below = t + 8 * s;
    if (!d->elided) {
      hero_text(ui, "description", {text.min.x, t + 4 * s}, d, ui::LIGHT_TEXT);
      below = t + 4 * s + d->size().y + 8 * s;
    }
    if (!classic) button = ui::Rect{{text.min.x, below}, {text.max.x, below + 44 * s}};
    for (usize i = 0; i < touch_rows.size(); ++i) {
      const PlacedRuleRow& r = touch_rows[i];
      hero_text(ui, fmt_key("caption", i), r.caption_at, r.caption, ui::DIM_TEXT);
      hero_text(ui, fmt_key("value", i), r.value_at, r.value, ui::SOFT_OUTLINE);
    }
  } else {
    const f32 rows_end = classic ? text.max.y : text.max.y - 36;
    if (!classic) button = ui::Rect{{text.min.x, text.max.y - 28}, {text.max.x, text.max.y}};
    const ui::GalleyRef d = ui::wrapped_galley(ctx, description, 13, ui::LIGHT_TEXT, text.width(), 4);
    const f32 value_width = text.width() - 72;
    bool keep = !d->elided;
    if (keep) {
      const f32 from = t + 4 + d->size().y + 8;
      const std::optional<RuleRowsFit> fit = fit_rule_rows(ctx, rows, value_width, rows_end - from, rows.size() < 5);
      if (!fit || fit->shortest_used) keep = false;
    }
    f32 y = t + 4;
    if (keep) {
      hero_text(ui, "description", {text.min.x, t + 4}, d, ui::LIGHT_TEXT);
      y = t + 4 + d->size().y + 8;
    }
    const std::optional<RuleRowsFit> fit = fit_rule_rows(ctx, rows, value_width, rows_end - y, false);
    const f32 a = ctx.layout(ui::dim_caption_job("A", false, 1.0f))->size().y;
    const usize drawn = fit ? fit->variant.size() : rows.size();
    for (usize i = 0; i < drawn; ++i) {
      const RuleRow& row = rows[i];
      const usize v = fit ? fit->variant[i] : (row.variants.empty() ? 0 : row.variants.size() - 1);
      const std::string value = row.variants.empty() ? std::string() : row.variants[std::min(v, row.variants.size() - 1)];
      const ui::GalleyRef vg = rule_value_galley(ctx, value, value_width, ui::SOFT_OUTLINE);
      const ui::GalleyRef cg = rule_caption_galley(ctx, row.caption);
      const ui::Pos2 caption_at{text.min.x, y + (line - a) / 2};
      hero_text(ui, fmt_key("caption", i), caption_at, cg, ui::DIM_TEXT);
      hero_text(ui, fmt_key("value", i), {text.min.x + 72, y}, vg, ui::SOFT_OUTLINE);
      y = std::max(caption_at.y + cg->size().y, y + vg->size().y) + (fit ? fit->gap : 0.0f);
    }
  }

  if (!button) return std::nullopt;
  ui::Ui area = ui.child_ui_with_id(*button, ui::Layout::top_down(), ui.id().with("hero_how"));
  const ui::Response r = how_mode_works_button(button->width(), area);
  return std::pair{r.rect(), r.clicked()};
}

}  // namespace wq::hud
