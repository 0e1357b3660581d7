#include "wq_hud/campaign/story/pin.h"

#include <algorithm>

#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/place.h"

namespace wq::hud::story {

std::string lesson_pin_text(std::string_view title, std::optional<std::string_view> body) {
  std::string out(title);
  if (body) out += "\n\n" + std::string(*body);
  return out;
}

f32 lesson_pin_width(const StoryLayout& layout) {
  const f32 w = story_panel_rect(layout, 40).width();
  return layout.phone ? std::min(w, 580 * layout.scale) : w;
}

}  // namespace wq::hud::story
