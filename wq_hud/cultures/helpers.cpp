#include "wq_hud/cultures/helpers.h"

#include <algorithm>
#include <array>

#include "wq_hud/cultures/face.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr std::array<std::string_view, 6> SPECIAL_CARD_NAMES{"Dates and Milk", "Winged Hussars",   "R\u00e9duit",
                                                              "Trojan Horse",   "Freedom Delivery", "Military Parade"};

}  // namespace

std::vector<CardTextLine> culture_card_text(ui::Context& ctx, const CardTextInput& in, f32 wrap_width) {
  std::vector<CardTextLine> out;
  if (!in.heading) {
    out.push_back({layout_text_galley(ctx, in.name, ui::display_font(16), ui::LIGHT_TEXT, wrap_width), ui::LIGHT_TEXT});
  } else {
    out.push_back({layout_text_galley(ctx, *in.heading, ui::body_font(13), ui::LIGHT_TEXT, wrap_width), ui::LIGHT_TEXT});
    if (in.sub_line) out.push_back({layout_line_galley(ctx, in.name, ui::body_font(11), in.accent), in.accent});
  }
  if (!in.note.empty()) out.push_back({layout_line_galley(ctx, in.note, ui::body_font(11), in.accent), in.accent});
  if (!in.footer.empty())
    out.push_back({layout_text_galley(ctx, in.footer, ui::body_font(12), ui::SOFT_OUTLINE, wrap_width), ui::SOFT_OUTLINE});
  return out;
}

void push_bullet_item(BulletList& list, u8 glyph, std::string_view text, ui::Color32 text_colour,
                      ui::Color32 glyph_colour) {
  if (list.overflow) return;
  const f32 s = list.glyph;
  const auto g = layout_text_galley(list.ctx, glue_number_units(text), list.font, text_colour,
                                    list.right - s - 7 * list.unit);
  const f32 th = g->size().y;
  const f32 h = std::max(th, s);
  if (list.y + h > list.bottom) {
    list.overflow = true;
    return;
  }
  const f32 x = list.left + list.offset;
  const f32 gy = list.y + (std::min(th, 1.4F * s) - s) / 2;
  paint_glyph(list.shapes, ui::Rect{{x, gy}, {x + s, gy + s}}, glyph, glyph_colour);
  list.shapes.push_back(ui::TextShape{{x + s + 7 * list.unit, list.y}, g, text_colour, {}, 1, 0, 1});
  list.y += h + 6 * list.unit + list.gap / 2;
}

std::shared_ptr<const ui::Galley> heritage_title_galley(ui::Context& ctx, usize culture_index, f32 font_size,
                                                        ui::Rect header, f32 unit) {
  if (culture_index >= SPECIAL_CARD_NAMES.size()) return nullptr;
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(SPECIAL_CARD_NAMES[culture_index]), ui::display_font(font_size),
                                            ui::LIGHT_TEXT, header.width() - 6 * unit);
  job.wrap.max_rows = 3;
  job.wrap.overflow_character = U'\u2026';
  return ctx.layout(std::move(job));
}

void paint_centred_line(ui::Painter& painter, f32 x, f32 y, std::string_view text, f32 font_size) {
  if (text.empty()) return;
  const auto g = painter.ctx().layout_no_wrap(std::string(text), ui::display_font(font_size), ui::LIGHT_TEXT);
  painter.galley({x - g->size().x / 2, y}, g, ui::LIGHT_TEXT);
}

std::string_view culture_back_label(bool timed, bool chosen) {
  if (!timed) return "Back";
  return chosen ? "Chosen" : "Skip";
}

ui::Response culture_back_button(ui::Ui& ui, bool timed, bool chosen, bool& leave) {
  const ui::ButtonSpec spec{.label = std::string(culture_back_label(timed, chosen)),
                            .hotkey = "Esc",
                            .kind = timed && chosen ? ui::ButtonKind::Muted : ui::ButtonKind::Plain};
  ui::Response r = ui::lit_button(ui, spec);
  if (r.clicked()) leave = true;
  return r;
}

ui::Response culture_back_row(ui::Ui& ui, bool timed, bool chosen, bool& leave) {
  const ui::Layout outer = ui.layout();
  const bool rtl = outer.prefer_right_to_left() || (!outer.is_horizontal() && outer.cross_align == ui::Align::Max);
  std::optional<ui::Response> button;
  ui.with_layout(rtl ? ui::Layout::right_to_left(ui::Align::Center) : ui::Layout::left_to_right(ui::Align::Center),
                 [&](ui::Ui& row) { button = culture_back_button(row, timed, chosen, leave); });
  return *button;
}

}  // namespace wq::hud
