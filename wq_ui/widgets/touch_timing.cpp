#include "wq_ui/widgets/touch_timing.h"

#include <cmath>

namespace wq::ui {

namespace {

const Id TOUCH_TIMING_KEY = Id::make("wq_ui::touch_timing");

}  // namespace

void apply_touch_timing(Context& ctx, bool touch) {
  ctx.data().insert_temp(TOUCH_TIMING_KEY, touch);
  const f32 delay = touch ? 0.35f : 0.5f;
  for (Theme theme : {Theme::Dark, Theme::Light})
    if (std::abs(ctx.style_of(theme).interaction.tooltip_delay - delay) > 0x1p-23f)
      ctx.style_mut_of(theme, [&](Style& s) { s.interaction.tooltip_delay = delay; });
  const f64 click = touch ? 0.4 : 0.8;
  f64& longest = ctx.pointer_tracker().max_click_duration;
  if (std::abs(longest - click) > 0x1p-52) longest = click;
}

bool touch_timing_flag(const Context& ctx) {
  return ctx.data().get_temp<bool>(TOUCH_TIMING_KEY).value_or(false);
}

}  // namespace wq::ui
