#pragma once
// Two clickable widgets of the air-focus rows: the count button (an icon, a
// number and a coloured caption on a small rounded card) and the text chip (a
// tinted pill of up to three coloured text runs). Both size themselves from
// their texts, take at least the touch target in the touch layout, and return
// the response so that the caller adds the hover text and answers the click.

#include <string_view>

#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"

namespace wq::hud {

ui::Response count_button(ui::Ui& ui, ui::IconKind icon, std::string_view count, std::string_view caption,
                          ui::Color32 caption_colour);

ui::Response text_chip(ui::Ui& ui, std::string_view first, std::string_view second, ui::Color32 second_colour,
                       std::string_view third, ui::Color32 chip_colour);

// A chip that closes what it names: the text, then the mark (" ×") in its own colour.
ui::Response close_chip(ui::Ui& ui, std::string_view text, ui::Color32 text_colour, std::string_view mark,
                        ui::Color32 mark_colour);
// A tag of two texts in two colours; the box takes the first one's colour.
ui::Response two_tone_tag(ui::Ui& ui, std::string_view first, ui::Color32 first_colour, std::string_view second,
                          ui::Color32 second_colour);

}  // namespace wq::hud
