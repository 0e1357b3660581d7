#include "wq_hud/ring/ring_card.h"

#include <algorithm>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 CARD_TEXT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 CARD_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 CARD_RED = ui::Color32::from_rgb(255, 92, 92);

void card_line(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour, f32 width) {
  ui::Label(ui::LayoutJob::simple(std::move(text), std::move(font), colour, width)).ui(ui);
}

}  // namespace

void ring_card(ui::Ui& ui, f32 width, f32 s, const std::optional<RingChoice>& choice, bool finger_down) {
  const f32 inner = std::max(width - 16 * s, 1.0f);
  ui.vertical([&](ui::Ui& card) {
    ui::Style style = card.style();
    style.spacing.item_spacing.y = 3 * s;
    card.set_style(std::make_shared<const ui::Style>(std::move(style)));
    if (!choice) {
      card_line(card, "Choose", ui::display_font(16 * s), CARD_TEXT, inner);
      card_line(card, "Slide to a choice and lift, or lift and tap one. The middle closes.", ui::body_font(13 * s),
                CARD_DIM, inner);
      return;
    }
    card_line(card, choice->title, ui::display_font(16 * s), choice->available ? CARD_TEXT : CARD_DIM, inner);
    card_line(card, choice->detail, ui::body_font(13 * s), CARD_DIM, inner);
    if (choice->available)
      card_line(card, finger_down ? "Lift to choose" : "Tap it to choose", ui::body_font(13 * s), CARD_TEXT, inner);
    else
      card_line(card, "Not available now", ui::body_font(13 * s), CARD_RED, inner);
  });
}

}  // namespace wq::hud
