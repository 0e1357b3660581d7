#include "wq_hud/screens/net_banner.h"

#include <algorithm>

#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {
namespace bst = net::session_status;
}  // namespace

std::optional<BannerLook> banner_look(const net::SessionStatus& status, std::string_view server, u64 now_ms) {
  const std::optional<net::StatusText> text = session_status_text(status, server, now_ms);
  if (!text) return std::nullopt;
  BannerLook look{text->heading, text->detail};
  const bool reconnecting = std::holds_alternative<bst::Reconnecting>(status);
  const bool desynced = std::holds_alternative<bst::Desync>(status);
  const bool ended = std::holds_alternative<bst::Ended>(status);
  const bool failed = std::holds_alternative<bst::Failed>(status);
  look.red_title = look.red_outline = reconnecting || desynced || failed;
  look.leave = desynced || ended || failed;
  return look;
}

f32 banner_top(bool spawn_phase, std::optional<f32> touch_scale) {
  return (spawn_phase ? 140.0f : 12.0f) + (touch_scale ? 60.0f * *touch_scale : 0.0f);
}

std::optional<BannerLook> hud_banner_look(const Hud& hud) {
  if (!hud.net || !hud.net->view) return std::nullopt;
  const net::SessionView& view = *hud.net->view;
  return banner_look(view.status, view.server, view.made_ms);
}

void net_banner_card(ui::Ui& inner, std::string_view body, std::string_view title, ui::Color32 title_colour, bool leave,
                     HudActions& actions) {
  ui::Label(ui::LayoutJob::simple_singleline(std::string(title), ui::display_font(20), title_colour)).ui(inner);
  ui::Label(ui::LayoutJob::simple(std::string(body), ui::body_font(13), ui::LIGHT_TEXT, 420)).ui(inner);
  if (!leave) return;
  inner.add_space(8);
  if (ui::lit_button(inner, {.label = "Leave"}).clicked()) actions.push_back(hud_action::LeaveMatch{});
}

void poor_line_label(ui::Ui& ui, f32 width, std::string_view text) {
  ui::Ui row = ui.child_ui(
      ui::Rect{ui.available_rect_before_wrap().min, {ui.available_rect_before_wrap().min.x + width, ui.max_rect().max.y}},
      ui::Layout::left_to_right(ui::Align::Center));
  const ui::Response r =
      ui::Label(ui::LayoutJob::simple_singleline(std::string(text), ui::body_font(12), ui::ALERT_RED)).ui(row);
  ui::hover_text(r, POOR_LINE_HOVER);
  ui.advance_cursor_after_rect(row.min_rect());
}

}  // namespace wq::hud
