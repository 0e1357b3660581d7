#include "wq_hud/campaign/story/cards.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

void paint_card_illustration(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, const StoryItem& item,
                             f32 opacity, f32 scale, f64 clock) {
  namespace c = game::cards;
  std::visit(
      [&](const auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, c::Medal>) paint_medal(p, canvas, layout, it.title, it.line, opacity, scale, clock);
        else if constexpr (std::is_same_v<T, c::Intertitle>) paint_intertitle(p, canvas, layout, it.text, opacity, scale, clock);
        else if constexpr (std::is_same_v<T, c::Paper>)
          paint_paper(p, canvas, layout, it.masthead, it.headline, it.deck, opacity, scale);
        else if constexpr (std::is_same_v<T, c::Poster>) paint_poster(p, canvas, layout, it.text, opacity, scale);
        else if constexpr (std::is_same_v<T, c::Election>) paint_election(p, canvas, layout, it.rows, opacity, scale);
        else if constexpr (std::is_same_v<T, c::Still>) paint_still(p, canvas, layout, it.key, it.caption, opacity, scale);
      },
      item);
}

void paint_peaked_cap(ui::Painter& p, f32 x, f32 y, f32 s, ui::Color32 cloth, ui::Color32 trim) {
  p.polygon({{x - 0.62f * s, y + 0.04f * s}, {x + 0.62f * s, y + 0.04f * s}, {x + 0.775f * s, y - 0.78f * s},
             {x - 0.775f * s, y - 0.78f * s}},
            cloth, {});
  p.rect_filled({{x - 0.775f * s, y - 0.835f * s}, {x + 0.775f * s, y - 0.725f * s}},
                ui::CornerRadius::same(ui::CornerRadius::clamp_round(0.05f * s)), trim);
  p.rect_filled({{x - 0.62f * s, y + 0.04f * s}, {x + 0.62f * s, y + 0.26f * s}}, {}, trim);
  std::vector<ui::Pos2> visor;
  for (int i = 0; i <= 14; ++i) {
    const f32 a = static_cast<f32>(i) * std::numbers::pi_v<f32> / 14.0f;
    visor.push_back({x + 0.6696f * s * std::cos(a), y + 0.26f * s + 0.2f * s * std::sin(a)});
  }
  p.polygon(std::move(visor), cloth, {});
  p.circle_filled({x, y + 0.15f * s}, 0.12f * s, cloth);
  p.circle_filled({x, y + 0.15f * s}, 0.055f * s, trim);
}

}  // namespace wq::hud::story
