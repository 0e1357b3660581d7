#include "wq_hud/story/pin.h"

#include <algorithm>

#include "wq_hud/story/panel.h"
#include "wq_hud/story/place.h"
#include "wq_hud/story/speaker.h"
#include "wq_hud/story/text_job.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::story {

namespace {
constexpr ui::Color32 PIN_TEXT = ui::Color32::from_rgb(255, 214, 140);
constexpr ui::Color32 PIN_FILL = ui::Color32::from_rgb(16, 20, 32);
}  // namespace

std::string lesson_pin_text(std::string_view title, std::optional<std::string_view> body) {
  std::string out(title);
  if (body) out += "\n\n" + std::string(*body);
  return out;
}

f32 lesson_pin_width(const StoryLayout& layout) {
  const f32 w = story_panel_rect(layout, 40).width();
  return layout.phone ? std::min(w, 580 * layout.scale) : w;
}

ui::Rect show_lesson_pin(ui::Context& ctx, const StoryLayout& layout, std::string_view title,
                         std::optional<std::string_view> body) {
  const f32 s = layout.scale;
  const bool phone = layout.phone.has_value();
  const f32 g = phone ? 14 * s : 10 * s;
  const f32 first = phone ? 17 * s : 15 * s, least = phone ? 15 * s : 14 * s;
  const f32 limit = std::max(layout.screen.height() * (phone ? 0.3f : 0.4f) - 2 * g, 20.0f);
  const f32 width = lesson_pin_width(layout);
  const f32 wrap = width - 2 * g - 14 * s;
  const std::string text = lesson_pin_text(title, body);
  std::shared_ptr<const ui::Galley> galley;
  fit_text_size(first, least, limit, [&](f32 size) {
    galley = ctx.layout(story_text_job(text, ALL_CHARS, ui::body_font(size), PIN_TEXT, false, wrap));
    return galley->size().y;
  });
  const f32 height = galley->size().y + 2 * g;
  const ui::Rect place = story_panel_rect(layout, height);
  const ui::Rect pin = ui::Rect::from_min_size({place.center().x - width / 2, place.min.y}, {width, height});
  ui::Area(ui::Id::make(PIN_AREA))
      .order(ui::Order::Foreground)
      .fixed_pos(pin.min)
      .constrain_to(std::nullopt)
      .interactable(false)
      .show(ctx, [&](ui::Ui& ui) {
        ui::Response r = ui.allocate_rect(pin, ui::Sense::hover());
        r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, text));
        ui::Painter& p = ui.painter();
        p.rect_filled(pin.translate({0, 3 * s}), ui::CornerRadius::same(12),
                      ui::Color32::from_rgba_premultiplied(0, 0, 0, 90));
        p.rect(pin, ui::CornerRadius::same(12), PIN_FILL, {1.5f, PIN_TEXT});
        const f32 x0 = pin.min.x + g, m = pin.center().y;
        p.polygon({{x0, m - 6 * s}, {x0 + 9 * s, m}, {x0, m + 6 * s}}, PIN_TEXT, {});
        p.galley({pin.min.x + g + 14 * s, pin.min.y + g}, galley, ui::TRANSPARENT);
      });
  return pin;
}

}  // namespace wq::hud::story
