#include "wq_hud/cultures/colours.h"

#include <algorithm>
#include <cctype>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/face.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

ui::Color32 card_accent(u8 card) {
  if (card == RANDOM_CARD) return ui::Color32::from_rgb(154, 134, 216);
  const CultureCard* record = culture_by_id(card);
  if (record == nullptr) return ui::AMBER;
  return ui::Color32::from_rgb(record->colour[0], record->colour[1], record->colour[2]);
}

ui::Color32 card_tint(ui::Color32 accent) { return ui::lerp_colour(accent, ui::Color32::from_rgb(255, 255, 255), 0.32F); }

std::string upper_text(std::string t) {
  std::transform(t.begin(), t.end(), t.begin(), [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
  return t;
}

std::string upper_title(u8 card) { return upper_text(culture_card_caption(card).first); }

}  // namespace wq::hud
