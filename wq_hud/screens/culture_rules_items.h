#pragma once
// A culture's rules as the touch layouts list them: PASSIVE, ITEM, UNIQUE,
// WEAKNESS and RESEARCH, the research item saying what the culture knows from
// the start and what its own Heritage project needs; the two texts of that
// project that the desktop rules share; and one item painted into a column.

#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct CultureInfoRow;

// The items of the culture (255 the Random card), the research item rewritten.
std::vector<CultureInfoRow> phone_culture_rules(u8 culture);
// One item: a title row with its glyph (and, for the item, its charge dots),
// then the body as a wrapping label. The research item's rectangle is kept in
// the GUI's memory under "culture_research".
void paint_culture_rule(ui::Ui& ui, u8 culture, const CultureInfoRow& item, f32 scale, ui::Color32 tint);

}  // namespace wq::hud
