#include "wq_hud/labels/body_text.h"

#include <string>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {
constexpr ui::Color32 BODY_TEXT_PALE = ui::Color32::from_rgb(196, 204, 222);
}  // namespace

ui::Response body_text_scaled(ui::Ui& ui, f32 s, std::string_view text) {
  return ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(13 * s), BODY_TEXT_PALE, ui.available_width()))
      .ui(ui);
}

}  // namespace wq::hud
