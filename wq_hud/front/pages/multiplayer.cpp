#include "wq_hud/front/pages/multiplayer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/panel_layout.h"
#include "wq_hud/front/pages/create_page.h"
#include "wq_hud/front/pages/lobby_room.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/settings/rows.h"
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

// A column exactly `width` wide under the cursor; the cursor moves below it.
template <class Body>
void in_width(ui::Ui& ui, f32 width, Body&& body) {
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  ui::Ui column = ui.child_ui(ui::Rect{at, {at.x + std::max(width, 0.0f), ui.max_rect().max.y}}, ui::Layout::top_down());
  column.allocate_exact_size({column.available_width(), 0}, ui::Sense::hover());
  body(column);
  ui.advance_cursor_after_rect(column.min_rect());
}

// A grid row: the caption in the first column, `field` in the second.
template <class F>
void form_row(ui::Ui& ui, std::string_view caption, F&& field) {
  ui.horizontal([&](ui::Ui& row) {
    const auto [rect, resp] = row.allocate_exact_size({CAPTION_WIDTH, 32}, ui::Sense::hover());
    ui::Ui cap = row.child_ui(rect, ui::Layout::left_to_right(ui::Align::Center));
    if (!caption.empty()) ui::dim_caption_label(cap, caption, false, 1);
    field(row);
  });
}

// The name row in its grid "online_form": the field pulls the keyboard focus
// while it is empty and has never had it.
void name_form_row(ui::Ui& outer, LobbyUiState& net) {
  ui::Ui ui = outer.child_ui_with_id(outer.available_rect_before_wrap(), ui::Layout::top_down(ui::Align::Min),
                                     outer.id().with("online_form"));
  {
    ui::Style style = ui.style();
    style.spacing.item_spacing = {12, 4};
    ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
  }
  form_row(ui, "NAME", [&](ui::Ui& row) {
    const ui::Response field =
        ui::text_field(row, net.form.form.name,
                       {.id = ui::Id::make("net_form_name"), .hint = "your name", .char_limit = NAME_LIMIT, .width = 380});
    const bool wanted = trim(net.form.form.name).empty() && !net.name_focused;
    if (wanted) {
      if (field.has_focus())
        net.name_focused = true;
      else
        field.request_focus();
    }
    if (!trim(net.form.form.name).empty()) net.name_focused = true;
  });
  form_row(ui, "", [&](ui::Ui& row) { ui::touch_label(row, NAME_NOTE, false, 1); });
  outer.advance_cursor_after_rect(ui.min_rect());
}

// The server rows in their grid "online_advanced": the field, the button that
// puts the game's own server back, and the note that names it. Without a
// server of the game's own there is none to name or to put back.
void server_form_row(ui::Ui& ui, LobbyUiState& net) {
  // The paste button stands beside the field where the lobby pages show theirs.
  form_row(ui, "SERVER", [&](ui::Ui& row) { server_field(row, net.capture, net.form.form.server); });
  if (default_server_button_shown(net.form.form.server))
    form_row(ui, "", [&](ui::Ui& row) { default_server_button(row, net.form.form.server); });
  if (default_server_notes_shown())
    form_row(ui, "", [&](ui::Ui& row) {
      ui::touch_label(row, fmt::format("For testing a server of your own. Velmora plays on {}.", net::DEFAULT_SERVER),
                      false, 1);
    });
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

void server_field(ui::Ui& row, bool show_paste, std::string& server) {
  const bool named = default_server_notes_shown();
  const ui::Response field = ui::text_field(
      row, server,
      {.id = ui::Id::make("net_form_server"), .hint = named ? net::DEFAULT_SERVER : std::string_view("ws://host:port/"),
       .char_limit = SERVER_LIMIT, .width = show_paste ? 242.0f : 316.0f});
  if (named) ui::hover_text_owned(field, fmt::format("The Velmora server is {}", net::DEFAULT_SERVER));
  paste_button(row, show_paste);
}

void default_server_button(ui::Ui& ui, std::string& server) {
  ui.add_space(4);
  if (ui::lit_button(ui, {.label = "Use the Velmora server", .size = ui::button_size::Compact{}}).clicked())
    server = std::string(net::DEFAULT_SERVER);
}

void continue_button(ui::Ui& ui, bool& pressed) {
  const ui::ButtonSpec go{.label = "Continue", .size = ui::button_size::MinWidth{120, 40}, .kind = ui::ButtonKind::Primary};
  if (ui::hover_text(ui::lit_button(ui, go), CONTINUE_HOVER).clicked()) pressed = true;
  // The version that players must share, in the room the row has left.
  right_note(ui, same_version_note(), false, 1);
}

void multiplayer_cards(ui::Ui& ui, LobbyUiState& net, bool error, const std::function<void(ui::Ui&)>& main_card,
                       const std::function<void(ui::Ui&)>& advanced_card) {
  ui::panel_frame_show(card_style(error), ui, main_card);
  ui.add_space(8);
  if (!version_expander(ui, net)) return;
  ui.add_space(4);
  ui::panel_frame_show(card_style(false), ui, advanced_card);
}

void form_error_text(ui::Ui& ui, std::string_view text) {
  ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(13), ui::ALERT_RED, ui.available_width())).ui(ui);
}

void online_intro_line(ui::Ui& ui) { ui::touch_label(ui, ONLINE_INTRO, false, 1); }

void online_form_buttons(ui::Ui& row, MultiplayerFlags& flags, LobbyUiState& net) {
  const ui::ButtonSpec back{.label = std::string(PAGE_BACK), .hotkey = "Esc", .size = ui::button_size::MinWidth{96, 40}};
  if (ui::lit_button(row, back).clicked() || row.ctx().input().key_pressed(ui::keys::ESCAPE)) flags.leave = true;
  ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
  bool pressed = false;
  continue_button(right, pressed);
  if (pressed) {
    net.notice.reset();
    flags.connect = true;
  }
}

void online_form_panel(ui::Ui& outer, f32 width, f32 margin, LobbyUiState& net, MultiplayerFlags& flags) {
  in_width(outer, width - 2 * margin, [&](ui::Ui& card) {
  name_form_row(card, net);
  if (const std::optional<std::string>& problem = net.form.error ? net.form.error : net.notice) {
    card.add_space(12);
    const ui::BoxStyle error_box{.stroke = {1.5f, ui::ALERT_RED},
                                 .margin = {12, 12},
                                 .fill = ui::CONTROL_FILL,
                                 .corner_radius = 10,
                                 .sheen_colour = ui::AMBER,
                                 .sheen = false};
    ui::panel_frame_show(error_box, card, [&](ui::Ui& inner) { form_error_text(inner, *problem); });
  }
  card.add_space(16);
  const ui::ButtonMetrics m = ui::button_metrics(
      card.painter(), card.ctx(),
      {.label = "Continue", .size = ui::button_size::MinWidth{120, 40}, .kind = ui::ButtonKind::Primary});
  const auto [rect, unused] = card.allocate_exact_size({card.available_width(), m.alloc_size.y}, ui::Sense::hover());
  ui::Ui row = card.child_ui(rect, ui::Layout::left_to_right(ui::Align::Center));
  online_form_buttons(row, flags, net);
  });
}

void advanced_server_grid(ui::Ui& card, LobbyUiState& net) {
  ui::Ui grid = card.child_ui_with_id(card.available_rect_before_wrap(), ui::Layout::top_down(ui::Align::Min),
                                      card.id().with("online_advanced"));
  server_form_row(grid, net);
  card.advance_cursor_after_rect(grid.min_rect());
}

void online_server_block(ui::Ui& card, LobbyUiState& net) {
  ui::dim_caption_label(card, advanced_caption(net.form.form.server, false), false, 1);
  card.add_space(4);
  advanced_server_grid(card, net);
}

void online_server_panel(ui::Ui& outer, f32 width, f32 margin, LobbyUiState& net) {
  in_width(outer, width - 2 * margin, [&](ui::Ui& card) { online_server_block(card, net); });
}

void multiplayer_form(ui::Ui& col, Hud& hud, f32 width, MultiplayerFlags& flags) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  LobbyUiState& net = *hud.net;
  const bool error = net.form.error.has_value() || net.notice.has_value();
  const ui::Rect room = col.available_rect_before_wrap();
  const f32 left = room.center().x - width / 2;
  ui::Ui form = col.child_ui(ui::Rect{{left, room.min.y}, {left + width, room.max.y}}, ui::Layout::top_down(ui::Align::Min));
  constexpr f32 MARGIN = 24;
  multiplayer_cards(
      form, net, error, [&](ui::Ui& card) { online_form_panel(card, width, MARGIN, net, flags); },
      [&](ui::Ui& card) { online_server_panel(card, width, MARGIN, net); });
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
  // Byte for byte: the same address in other letters or without its last "/" still offers the button.
  return default_server_notes_shown() && typed_server != net::DEFAULT_SERVER;
}

bool default_server_notes_shown() { return !net::DEFAULT_SERVER.empty(); }

void multiplayer_page_body(ui::Ui& ui, Hud& hud, HudActions& actions) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  LobbyUiState& net = *hud.net;
  if (net.view) {
    switch (lobby_page_for(net.view->status, net.view->lobby, net.lobby.create_form.create_open)) {
      case LobbyPage::Create: create_lobby_screen(ui, hud, *net.view, actions); break;
      case LobbyPage::Room: lobby_room(ui, hud, *net.view, actions); break;
      default:
        if (lobby_screen(ui, hud, actions)) open_create_page(hud);
        break;
    }
    return;
  }
  form_page(ui, hud, net, actions);
}

}  // namespace wq::hud
