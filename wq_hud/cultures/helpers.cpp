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

}  // namespace wq::hud
