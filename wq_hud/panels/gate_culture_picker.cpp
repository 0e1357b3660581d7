#include "wq_hud/panels/gate_culture_picker.h"

#include <algorithm>
#include <chrono>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/hud.h"
#include "wq_sim/cultures.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

void gate_culture_picker(ui::Ui& ui, Hud& hud, std::string_view header, HudActions& /*actions*/) {
  if (!hud.culture_screen) return;
  CultureScreenState& screen = *hud.culture_screen;
  ui::Ui column = ui.child_ui(ui.max_rect().shrink(24), ui::Layout::top_down(ui::Align::Center));
  column.add_space(48);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(header), ui::display_font(24), ui::LIGHT_TEXT)).ui(column);
  column.add_space(24);
  column.horizontal([&](ui::Ui& row) {
    for (usize i = 0; i < screen.deal.size(); ++i) {
      const u8 card = screen.deal[i];
      const std::string name(card == RANDOM_CARD ? std::string_view("Random") : sim::culture_name(card));
      const bool chosen = screen.chosen && screen.chosen->first == i;
      const ui::ButtonSpec spec{.label = name,
                                .size = ui::button_size::MinWidth{160, 48},
                                .kind = chosen ? ui::ButtonKind::Gold : ui::ButtonKind::Plain};
      const ui::Response r = ui::lit_button(row, spec);
      ui::button_widget_info(r, row.is_enabled(), name);
      // Once a card is taken the others stay on show and take no click.
      if (!r.clicked() || screen.chosen) continue;
      if (card == RANDOM_CARD) {
        // The Random card rolls one of the six.
        screen.focus = i;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        hud.culture_choice = culture_for_seat(screen, static_cast<u64>(std::max<i64>(1, std::chrono::nanoseconds(now).count())));
      } else {
        hud.culture_choice = card;
      }
    }
  });
}

}  // namespace wq::hud
