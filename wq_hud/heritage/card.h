#pragma once
// The heritage path card: the culture's sigil, the path's name, what it does
// and where it stands (chosen, fitting, the research it waits for, its price or
// why not), drawn under a building card's path rows and in the phone's
// heritage sheet. A click on an open card orders the path; on a card that
// waits for the Heritage research it opens the research screen there.

#include <memory>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {
class Ui;
class Painter;
struct FontId;
class Galley;
}

namespace wq::hud {

struct HeritagePathOffer;

inline constexpr f32 HERITAGE_CARD_HEIGHT = 70;

// The culture's colour, amber for none.
ui::Color32 heritage_culture_colour(u8 culture);
// One line of `text` in `font` and `colour`, cut with "…" when it is wider
// than `width`: each line of the card's text column.
std::shared_ptr<const ui::Galley> single_line_text(const ui::Painter& painter, std::string_view text,
                                                   const ui::FontId& font, ui::Color32 colour, f32 width);
// Paints the card `width` wide and 70 × `scale` high; it takes clicks only when
// `enabled` and the offer is open or waits for the research. A chosen path's
// notes (another culture's building, not counting) follow below it.
ui::Response paint_heritage_path_card(ui::Ui& ui, const HeritagePathOffer& offer, f32 width, f32 scale, bool selected,
                                      bool enabled);

}  // namespace wq::hud
