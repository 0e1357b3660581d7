#include "wq_hud/menus/multiplayer.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/lobby/lobby_screen.h"
#include "wq_hud/lobby/panel_layout.h"
#include "wq_hud/lobby/net_record.h"
#include "wq_hud/menus/create_page.h"
#include "wq_hud/menus/lobby_room.h"
#include "wq_hud/menus/page_frame.h"
#include "wq_hud/settings/rows.h"
#include "wq_net/client/netform.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr std::string_view FORM_PRODUCT = "Velmora";
constexpr std::string_view FORM_VERSION = "1.0.14";
constexpr f32 CAPTION_WIDTH = 96;
constexpr f32 FORM_WIDTH = 560;

ui::BoxStyle card_style(bool red) {
  return ui::BoxStyle{.stroke = {1.5f, red ? ui::ALERT_RED : ui::RIM},
                      .margin = {24, 24},
                      .fill = ui::PANEL_FILL,
                      .corner_radius = 14,
                      .sheen_colour = ui::AMBER,
                      .sheen = false};
}

// A grid row: the caption in the first column, `field` in the second.
template <class F>
void form_row(ui::Ui& ui, std::string_view caption, F&& field) {
  ui.horizontal([&](ui::Ui& row) {
    const auto [rect, resp] = row.allocate_exact_size({CAPTION_WIDTH, 32}, ui::Sense::hover());
    ui::Ui cap = row.child_ui(rect, ui::Layout::left_to_right(ui::Align::Center));
    if (!caption.empty()) ui::dim_caption(cap, caption, false, 1);
    field(row);
  });
}

void name_form_row(ui::Ui& ui, LobbyUiState& net) {
  form_row(ui, "NAME", [&](ui::Ui& row) {
    const ui::Response field =
        ui::text_field(row, net.form.form.name,
                       {.id = ui::Id::make("net_form_name"), .hint = "your name", .width = 380, .max_chars = NAME_LIMIT});
    const bool wanted = trim(net.form.form.name).empty() && !net.name_focus_taken;
    if (wanted) {
      if (field.has_focus())
        net.name_focus_taken = true;
      else
        field.request_focus();
    }
    if (!trim(net.form.form.name).empty()) net.name_focus_taken = true;
  });
  form_row(ui, "", [&](ui::Ui& row) { ui::touch_label(row, NAME_NOTE, false, 1); });
}

void server_form_row(ui::Ui& ui, LobbyUiState& net) {
  form_row(ui, "SERVER", [&](ui::Ui& row) {
    ui::text_field(row, net.form.form.server,
                   {.id = ui::Id::make("net_form_server"), .hint = "ws://host:port/", .width = 316,
                    .max_chars = SERVER_LIMIT});
  });
  // Without a server of the game's own there is none to name or to put back.
  if (default_server_button_shown(net.form.form.server))
    form_row(ui, "", [&](ui::Ui& row) {
      if (ui::lit_button(row, {.label = "Use the Velmora server", .size = ui::button_size::Compact{}}).clicked())
        net.form.form.server = std::string(net::DEFAULT_SERVER);
    });
}

// The fold's grid: its one row is the server's, under the id "online_advanced".
void advanced_server_grid(ui::Ui& ui, LobbyUiState& net) {
  ui::Ui grid = ui.child_ui_with_id(ui.available_rect_before_wrap(), ui::Layout::top_down(ui::Align::Min),
                                    ui.id().with("online_advanced"));
  server_form_row(grid, net);
  ui.advance_cursor_after_rect(grid.min_rect());
}

// The one-line expander under the main card; whether the fold is open after it.
bool version_expander(ui::Ui& ui, LobbyUiState& net) {
  const std::string label = version_ping_text(net.view ? net.view->round_trip_ms : std::nullopt);
  const auto galley = ui.ctx().layout_no_wrap(label, ui::body_font(13), ui::SOFT_OUTLINE);
  const f32 width = expander_width(ui.available_width(), galley->size().x);
  const auto [rect, response] = ui.allocate_exact_size({width, 26}, ui::Sense::click());
  ui::paint_focus_ring(ui, response, rect, 8, false, 1, ADVANCED_LABEL, false);
  const ui::Color32 c = response.hovered() ? ui::LIGHT_TEXT : ui::SOFT_OUTLINE;
  const f32 x = rect.min.x, y = rect.center().y;
  const ui::Stroke stroke{1.5f, c};
  if (net.form.advanced_open)
    ui.painter().polygon({{x + 8, y - 2}, {x + 12, y + 2.5f}, {x + 16, y - 2}}, ui::TRANSPARENT, stroke);
  else
    ui.painter().polygon({{x + 10, y - 4}, {x + 14.5f, y}, {x + 10, y + 4}}, ui::TRANSPARENT, stroke);
  ui.painter().galley({x + 26, y - galley->size().y / 2}, galley, c);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(ADVANCED_LABEL)));
  if (response.hovered()) ui.ctx().output().cursor_icon = ui::CursorIcon::PointingHand;
  if (response.clicked()) net.form.advanced_open = !net.form.advanced_open;
  return net.form.advanced_open;
}

void form_page(ui::Ui& ui, Hud& hud, LobbyUiState& /*net*/, HudActions& actions) {
  const ui::Rect full = ui.max_rect();
  const f32 width = std::min(FORM_WIDTH, full.width() - 32);
  const ui::Rect column{{full.center().x - width / 2, full.min.y}, {full.center().x + width / 2, full.max.y}};
  ui::Ui col = ui.child_ui(column, ui::Layout::top_down(ui::Align::Min));
  page_heading(col, "MULTIPLAYER");
  col.add_space(24);
  MultiplayerFlags flags;
  multiplayer_form(col, hud, width, flags);
  if (flags.leave) {
    hud.menu_page = 0;
  } else if (flags.connect) {
    actions.push_back(hud_action::GoOnline{});
  }
}

}  // namespace

void multiplayer_form(ui::Ui& col, Hud& hud, f32 width, MultiplayerFlags& flags) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  LobbyUiState& net = *hud.net;
  const std::optional<std::string>& problem = net.form.error ? net.form.error : net.notice;
  const ui::Rect room = col.available_rect_before_wrap();
  const f32 left = room.center().x - width / 2;
  ui::Ui form = col.child_ui(ui::Rect{{left, room.min.y}, {left + width, room.max.y}}, ui::Layout::top_down(ui::Align::Min));
  ui::panel_frame_show(card_style(problem.has_value()), form, [&](ui::Ui& card) {
    name_form_row(card, net);
    if (problem) {
      card.add_space(8);
      ui::Label(ui::LayoutJob::simple(*problem, ui::body_font(13), ui::ALERT_RED, width - 48)).ui(card);
    }
  });
  form.add_space(8);
  if (version_expander(form, net)) {
    form.add_space(4);
    ui::panel_frame_show(card_style(false), form, [&](ui::Ui& card) {
      ui::dim_caption(card, advanced_caption(net.form.form.server, false), false, 1);
      card.add_space(4);
      advanced_server_grid(card, net);
    });
  }
  form.add_space(16);
  form.horizontal([&](ui::Ui& row) {
    const bool back = ui::lit_button(row, {.label = std::string(PAGE_BACK), .size = ui::button_size::MinWidth{96, 40}})
                          .clicked();
    if (back || col.ctx().input().key_pressed(ui::keys::ESCAPE)) flags.leave = true;
    const ui::ButtonSpec go{.label = "Continue", .size = ui::button_size::MinWidth{120, 40},
                            .kind = ui::ButtonKind::Primary};
    if (ui::hover_text(ui::lit_button(row, go), CONTINUE_HOVER).clicked()) {
      net.notice.reset();
      flags.connect = true;
    }
    if (row.available_width() >= 24) {
      ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
      ui::Label(ui::LayoutJob::simple_singleline(same_version_note(), ui::body_font(12), ui::SOFT_OUTLINE)).ui(right);
    }
  });
  col.advance_cursor_after_rect(form.min_rect());
}


std::string version_ping_text(std::optional<u64> round_trip_ms) {
  std::string text = fmt::format("{} {}", FORM_PRODUCT, FORM_VERSION);
  if (round_trip_ms) text += fmt::format(" · {} ms", *round_trip_ms);
  return text;
}

std::string same_version_note() {
  return fmt::format("{} {}: players meet only with the same version.", FORM_PRODUCT, platform::short_version(FORM_VERSION));
}

f32 expander_width(f32 available, f32 label_width) { return std::max(std::min(available, label_width + 40), 120.0f); }

bool default_server_button_shown(std::string_view typed_server) {
  return default_server_notes_shown() && trim(typed_server) != trim(net::DEFAULT_SERVER);
}

bool default_server_notes_shown() { return !net::DEFAULT_SERVER.empty(); }

void multiplayer_page_body(ui::Ui& ui, Hud& hud, HudActions& actions) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  LobbyUiState& net = *hud.net;
  if (net.view) {
    switch (lobby_page_for(net.view->status, net.view->lobby, net.lobby.create_form.page_open)) {
      case LobbyPage::Create: create_lobby_screen(ui, hud, *net.view, actions); break;
      case LobbyPage::Room: lobby_room(ui, hud, *net.view, actions); break;
      default: lobby_screen(ui, hud, actions); break;
    }
    return;
  }
  form_page(ui, hud, net, actions);
}

}  // namespace wq::hud
