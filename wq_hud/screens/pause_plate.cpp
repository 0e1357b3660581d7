#include "wq_hud/screens/pause_plate.h"

#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 PAUSE_PLATE_TITLE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 PAUSE_PLATE_LINE = ui::Color32::from_rgb(196, 204, 222);

}  // namespace

void pause_plate(ui::Ui& ui, std::string_view title, std::optional<f32> phone_scale, const std::vector<std::string>& lines,
                 bool show_resume, bool& resume_clicked, std::optional<ui::Rect>* resume_rect) {
  const f32 s = phone_scale.value_or(1);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(title), ui::display_font(20 * s), PAUSE_PLATE_TITLE)).ui(ui);
  const f32 line_size = phone_scale ? 15 * s : 13;
  for (const std::string& line : lines)
    ui::Label(ui::LayoutJob::simple_singleline(line, ui::body_font(line_size), PAUSE_PLATE_LINE)).ui(ui);
  if (!show_resume) return;
  ui.add_space(4);
  ui::Response r;
  if (phone_scale) {
    r = ui::lit_button(ui, {.scale = s, .label = "Resume", .size = ui::button_size::MinWidth{160 * s, 48 * s},
                            .kind = ui::ButtonKind::Primary});
  } else {
    r = ui::lit_button(ui, {.label = "Resume", .hotkey = "Space", .kind = ui::ButtonKind::Primary});
  }
  ui::register_anchor(ui.ctx(), "pauseplate.Resume", r.rect());
  if (resume_rect) *resume_rect = r.rect();
  resume_clicked = r.clicked();
}

void pause_plate_body(ui::Ui& ui, const std::function<void(ui::Ui&)>& contents) {
  ui.with_layout(ui::Layout::top_down(ui::Align::Center), [&](ui::Ui& column) { contents(column); });
}

void pause_vote_body(ui::Ui& ui, bool show_status, std::string_view status, std::optional<f32> touch_scale,
                     const std::vector<std::string>& lines,
                     const std::function<void(ui::Ui&, const std::string&, usize)>& line_row,
                     const std::function<void(ui::Ui&)>& buttons) {
  if (show_status) {
    const f32 size = touch_scale ? 15 * *touch_scale : 13;
    ui::Label(ui::LayoutJob::simple_singleline(std::string(status), ui::body_font(size), PAUSE_PLATE_TITLE)).ui(ui);
    return;
  }
  for (usize i = 0; i < lines.size(); ++i) ui.horizontal([&](ui::Ui& row) { line_row(row, lines[i], i); });
  ui.horizontal([&](ui::Ui& row) { buttons(row); });
}

}  // namespace wq::hud
