#include "wq_hud/labels/body_text.h"

#include <string>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/toggles.h"

namespace wq::hud {

namespace {
constexpr ui::Color32 BODY_TEXT_PALE = ui::Color32::from_rgb(196, 204, 222);
}  // namespace

ui::Response body_text_scaled(ui::Ui& ui, f32 s, std::string_view text) {
  return ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(13 * s), BODY_TEXT_PALE, ui.available_width()))
      .ui(ui);
}

bool labelled_toggle(ui::Ui& ui, std::string_view label, f32 s, u8& value) {
  bool on = value != 0;
  const bool changed = ui::pill_button(ui, on, label, 13 * s, BODY_TEXT_PALE, on ? 1 : 0).changed();
  if (changed) value = on ? 1 : 0;
  return changed;
}

}  // namespace wq::hud
