#include "wq_hud/front/lobby/note_rows.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 NOTE_PALE = ui::Color32::from_rgb(196, 204, 222);

}  // namespace

ui::Response touch_note_label(ui::Ui& ui, std::string_view text) {
  std::string shown = ui::touch_wording(ui::touch_layout_flag(), text).into_string();
  const f32 wrap = std::max(ui.available_width(), 1.0f);
  return ui::Label(ui::LayoutJob::simple(std::move(shown), ui::body_font(12), NOTE_PALE, wrap)).ui(ui);
}

}  // namespace wq::hud
