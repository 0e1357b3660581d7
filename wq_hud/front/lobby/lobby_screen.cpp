#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/front/lobby/panel_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_net/wire/display_text.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

namespace st = net::session_status;
namespace os = net::online_status;

constexpr std::string_view PRODUCT = "Velmora";
constexpr std::string_view BUILD_VERSION = "1.0.14";
constexpr usize LOBBY_NAME_CHARS = 32;
constexpr usize CODE_CHARS = 8;
constexpr usize SHOWN_CHARS = 64;  // a server's text shown in a cell
constexpr f32 ROW_BAND = 36;
constexpr f32 LIST_COLUMN_GAP = 16;
constexpr f32 HEADER_BAND = 24;
constexpr u8 FEATURE_LOBBY_MODE = 0;
constexpr u8 FEATURE_LOBBY_VERSION = 1;

std::string cut_chars(std::string_view text, usize limit) {
  std::string out;
  usize n = 0;
  for (usize i = 0; i < text.size() && n < limit;) {
    const auto c = static_cast<unsigned char>(text[i]);
    const usize len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    out.append(text.substr(i, len));
    i += len;
    ++n;
  }
  return out;
}

LobbyUiState& screens(Hud& hud) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  return *hud.net;
}

void lobby_text(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour, bool display = false) {
  ui::Label(ui::LayoutJob::simple_singleline(std::move(text), display ? ui::display_font(size) : ui::body_font(size),
                                             colour))
      .ui(ui);
}

void wrapped_line(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour, f32 width) {
  ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(size), colour, width)).ui(ui);
}

}  // namespace

void warning_panel(ui::Ui& ui, std::string_view text) {
  const ui::BoxStyle style{.stroke = {1.5f, ui::ALERT_RED},
                           .margin = {12, 12},
                           .fill = ui::CONTROL_FILL,
                           .corner_radius = 10,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
  const f32 width = ui.available_width() - 24;
  ui::panel_frame_show(style, ui, [&](ui::Ui& inner) { wrapped_line(inner, std::string(text), 13, ui::AMBER, width); });
}

PageRects page_rects(ui::Ui& ui, f32 height, f32 footer_h) {
  const ui::Rect full = ui.max_rect();
  const f32 width = lobby_page_width(full.width());
  const f32 left = (full.min.x + full.max.x) / 2 - width / 2;
  const f32 top = cursor_y_of(ui);
  const ui::Rect panel{{left, top}, {left + width, top + height}};
  ui.advance_cursor_after_rect(panel);
  const ui::BoxStyle style{.stroke = {1.5f, ui::RIM},
                           .margin = {24, 24},
                           .fill = ui::PANEL_FILL,
                           .corner_radius = 14,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
  ui::paint_panel_box(style, ui.painter(), panel);
  const f32 footer_top = panel.max.y - 16 - footer_h;
  const f32 line = footer_top - 10.5f;
  ui.painter().line_segment({panel.min.x + 1, line}, {panel.max.x - 1, line}, {1, ui::RIM});
  return {panel, ui::Rect{{panel.min.x + 20, panel.min.y + 16}, {panel.max.x - 20, line - 8}},
          ui::Rect{{panel.min.x + 20, footer_top}, {panel.max.x - 20, panel.max.y - 16}}};
}

void page_title(ui::Ui& ui, std::string_view title) {
  const ui::Rect full = ui.max_rect();
  const f32 left = (full.min.x + full.max.x) / 2 - lobby_page_width(full.width()) / 2;
  ui::Ui head = ui.child_ui(ui::Rect{{left, cursor_y_of(ui)}, {full.max.x, full.max.y}},
                            ui::Layout::top_down(ui::Align::Min));
  head.add_space(22);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(title), ui::display_font(24), ui::AMBER)).ui(head);
  ui.advance_cursor_after_rect(head.min_rect());
  const f32 want = full.min.y + 74 - cursor_y_of(ui);
  if (want > 0) ui.add_space(space_q(want));
}

namespace {

bool has_feature(const net::SessionView& view, u8 feature) {
  return std::ranges::find(view.features, feature) != view.features.end();
}

void push_join(HudActions& actions, lobby_action::Join join) { actions.push_back(lobby_hud_action(std::move(join))); }

}  // namespace

void footer_note(ui::Ui& row, const std::string& note) {
  if (row.available_width() < 24) return;
  ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
  lobby_text(right, note, 12, ui::SOFT_OUTLINE);
}

f32 plate_scope(ui::Ui& ui, ui::Rect plate, f32 value, std::string_view name, const PlateBody& body) {
  ui::Ui region = ui.child_ui(ui::Rect{plate.min, {plate.max.x + 12, plate.max.y}}, ui::Layout::top_down(ui::Align::Min));
  return body(region, name, plate, value);
}

void plate_scroll_body(ui::Ui& ui, ui::Rect plate, std::string_view name, f32 fade_width,
                       const std::function<void(ui::Ui&)>& content) {
  ui::Context& ctx = ui.ctx();
  const ui::Id id = ui::Id::make("plate_scroll_most").with(name);
  const ui::Id largest_id = id.with("largest");
  if (const f32 forced = panel_page_scroll(); forced > 0) {
    ui::ScrollState state = ctx.data().get_temp<ui::ScrollState>(id).value_or(ui::ScrollState{});
    state.offset = std::min(forced, ctx.data().get_temp<f32>(largest_id).value_or(0.0f));
    ctx.data().insert_temp(id, state);
  }
  const ui::ScrollState after = ui::vertical_scroll_area(ui, plate, id, content);
  ctx.data().insert_temp(largest_id, std::max(after.content_height - plate.height(), 0.0f));
  const ui::Rect band = ui::Rect::from_min_size(plate.min, {std::min(fade_width, plate.width()), plate.height()});
  ui::Painter painter = ui.painter().with_clip_rect(band.intersect(ui.clip_rect()));
  ui::paint_scroll_fades(painter, ui::ScrollView{band, after.content_height, after.offset}, PLATE_FILL);
}

bool new_lobby_button(ui::Ui& ui, bool allowed, bool plain, f32 height) {
  bool clicked = false;
  const ui::ButtonSpec create{.label = "Create lobby",
                              .size = ui::button_size::Fixed{160, height},
                              .kind = plain ? ui::ButtonKind::Plain : ui::ButtonKind::Primary};
  ui.add_enabled_ui(allowed, [&](ui::Ui& b) {
    clicked = ui::hover_text(ui::lit_button(b, create), "Open a lobby of your own and set the match.").clicked() && allowed;
  });
  return clicked;
}

bool create_lobby_row(ui::Ui& row, bool allowed, bool plain, f32 height, const std::string& note) {
  bool clicked = false;
  row.scope([&](ui::Ui& scope) { clicked = new_lobby_button(scope, allowed, plain, height); });
  row.add_space(12);
  footer_note(row, note);
  return clicked;
}

namespace {

// ---- the lobby list

void open_lobbies_header(ui::Ui& ui, usize count) {
  ui.horizontal([&](ui::Ui& row) {
    lobby_text(row, fmt::format("{}", count), 22, ui::LIGHT_TEXT, true);
    ui::dim_caption(row, "Open lobbies", false, 1);
    lobby_text(row, "· the list is live", 12, ui::SOFT_OUTLINE);
  });
}

void password_prompt_band(ui::Ui& ui, const net::LobbyInfo& lobby, LobbyUiState& net, HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    ui::dim_caption(row, "Password", false, 1);
    std::string& typed = net.lobby.password_prompt->second;
    const ui::Response field = ui::text_field(
        row, typed, ui::TextFieldSpec{.id = row.id().with("lobby_prompt").with(lobby.id), .hint = "password",
                                      .char_limit = 32, .width = 220, .password = true});
    paste_button(row, net.capture);
    const bool enter = field.lost_focus() && enter_pressed(row.ctx());
    const bool join = ui::lit_button(row, {.label = "Join", .kind = ui::ButtonKind::Primary}).clicked() || enter;
    const bool cancel = ui::lit_button(row, {.label = "Cancel"}).clicked();
    if (join) push_join(actions, lobby_action::Join{lobby_action::ById{lobby.id}, typed});
    if (cancel) net.lobby.password_prompt.reset();
  });
}

void lobby_row(ui::Ui& ui, Hud& hud, const net::LobbyInfo& lobby, const std::vector<f32>& columns, bool with_mode,
               bool with_version, std::span<const std::string> local_maps, LobbyUiState& net, HudActions& actions,
               usize index) {
  const ui::Rect area = ui.available_rect_before_wrap();
  const f32 top = area.min.y;
  f32 bottom = top + ROW_BAND;
  f32 x = area.min.x;
  usize column = 0;
  auto cell = [&](const std::function<void(ui::Ui&)>& body) {
    const f32 w = columns[column++];
    const ui::Rect r{{x, top}, {x + w, top + 2000}};
    x += w + LIST_COLUMN_GAP;
    ui::Ui c = ui.child_ui(r, ui::Layout::top_down(ui::Align::Min));
    // The cell's first line of text centred in the row's band.
    c.add_space(std::max(0.0f, 0.5f * (ROW_BAND - ui.ctx().fonts().row_height(ui::body_font(13)))));
    body(c);
    bottom = std::max(bottom, c.min_rect().max.y + (c.min_rect().height() > ROW_BAND ? 8 : 0));
  };
  // A cell of controls (chips, a button): one run centred in the row's band,
  // where the texts of the other cells stand.
  auto band_cell = [&](ui::Layout layout, const std::function<void(ui::Ui&)>& body) {
    const f32 w = columns[column++];
    const ui::Rect r{{x, top}, {x + w, top + ROW_BAND}};
    x += w + LIST_COLUMN_GAP;
    ui::Ui c = ui.child_ui(r, layout);
    body(c);
    bottom = std::max(bottom, c.min_rect().max.y);
  };
  if (index % 2 == 1) ui.painter().rect_filled({{area.min.x, top}, {area.max.x, top + ROW_BAND}}, ui::CornerRadius::same(4),
                                              ui::Color32::from_rgba_unmultiplied(11, 13, 19, 90));
  cell([&](ui::Ui& c) {
    // Top-aligned like the other cells: a centred run would stand as tall as a control and push the name down.
    team_stat_line(c, ui::Layout::left_to_right(ui::Align::Min), [&](ui::Ui& r) {
      if (lobby.locked) {
        const auto [rect, resp] = r.allocate_exact_size({16, 16}, ui::Sense::hover());
        ui::draw_icon(r.painter(), rect, ui::IconKind::Lock, ui::LIGHT_TEXT);
        r.add_space(4);
      }
      lobby_text(r, net::strip_control_chars(lobby.name, SHOWN_CHARS), 13, ui::LIGHT_TEXT);
    });
    if (!lobby.same_build) {
      wrapped_line(c, with_version ? platform::lobby_version_note(lobby.version) : platform::own_version_text(), 12, ui::SOFT_OUTLINE,
                   columns[0]);
      update_line(c, hud, with_version ? std::optional<std::string_view>(lobby.version) : std::nullopt);
    }
  });
  cell([&](ui::Ui& c) { lobby_text(c, net::strip_control_chars(lobby.host, SHOWN_CHARS), 13, ui::SOFT_OUTLINE); });
  if (with_mode)
    cell([&](ui::Ui& c) { lobby_text(c, net::strip_control_chars(lobby.mode, SHOWN_CHARS), 13, ui::SOFT_OUTLINE); });
  cell([&](ui::Ui& c) { lobby_text(c, fmt::format("{} / {}", lobby.players, lobby.max_players), 13, ui::LIGHT_TEXT); });
  cell([&](ui::Ui& c) { lobby_text(c, lobby_map_text(lobby.map, local_maps, SHOWN_CHARS), 13, ui::LIGHT_TEXT); });
  const std::string_view word = lobby_status_word(lobby);
  band_cell(ui::Layout::left_to_right(ui::Align::Center), [&](ui::Ui& r) {
    ui::lit_chip(r, {.style = ui::ChipStyle::Tag, .selected = static_cast<u8>(word == "waiting" ? 1 : 0), .label = word});
    if (!lobby.same_build)
      ui::hover_text(ui::lit_chip(r, {.style = ui::ChipStyle::Tag, .selected = 3, .label = "OTHER VERSION"}),
                     OTHER_VERSION_HOVER);
  });
  band_cell(ui::Layout::right_to_left(ui::Align::Center), [&](ui::Ui& right) {
    if (!lobby.same_build) return;
    if (word != "waiting") {
      lobby_text(right, std::string(word), 12, ui::DIM_TEXT);
      return;
    }
    if (net.lobby.password_prompt && net.lobby.password_prompt->first == lobby.id) return;
    const ui::ButtonSpec spec{.label = lobby.locked ? "Join..." : "Join", .size = ui::button_size::Compact{24}};
    const ui::Response join =
        ui::hover_text(ui::lit_button(right, spec), lobby.locked ? "This lobby has a password." : "Join this lobby.");
    if (!join.clicked()) return;
    if (lobby.locked)
      net.lobby.password_prompt = std::pair<u64, std::string>{lobby.id, std::string()};
    else
      push_join(actions, lobby_action::Join{lobby_action::ById{lobby.id}, std::nullopt});
  });
  ui.advance_cursor_after_rect({{area.min.x, top}, {area.max.x, bottom}});
  const bool joinable = lobby.same_build && lobby_status_word(lobby) == "waiting";
  if (joinable && net.lobby.password_prompt && net.lobby.password_prompt->first == lobby.id)
    password_prompt_band(ui, lobby, net, actions);
}

// One row per lobby, in the relay's order, inside the list's scroll area.
void lobby_list_rows(ui::Ui& list, Hud& hud, std::span<const net::LobbyInfo> lobbies, const std::vector<f32>& columns,
                     bool with_mode, bool with_version, std::span<const std::string> local_maps, LobbyUiState& net,
                     HudActions& actions) {
  for (usize i = 0; i < lobbies.size(); ++i)
    lobby_row(list, hud, lobbies[i], columns, with_mode, with_version, local_maps, net, actions, i);
}

void lobby_list_table(ui::Ui& ui, Hud& hud, ui::Rect area, const net::SessionView& view,
                      std::span<const std::string> local_maps, LobbyUiState& net, HudActions& actions) {
  if (view.lobbies.empty()) {
    ui::Ui centre = ui.child_ui(area, ui::Layout::top_down(ui::Align::Center));
    centre.add_space(std::max(0.0f, area.height() / 2 - 8));
    lobby_text(centre, std::string(NO_LOBBIES_TEXT), 12, ui::SOFT_OUTLINE);
    return;
  }
  const bool with_mode = has_feature(view, FEATURE_LOBBY_MODE);
  const bool with_version = has_feature(view, FEATURE_LOBBY_VERSION);
  const std::vector<f32> columns = lobby_list_columns(area.width(), with_mode);
  std::vector<std::string_view> heads{"LOBBY", "HOST"};
  if (with_mode) heads.push_back("MODE");
  heads.push_back("PLAYERS");
  heads.push_back("MAP");
  f32 x = area.min.x;
  for (usize i = 0; i < heads.size(); ++i) {
    ui::Ui head = ui.child_ui({{x, area.min.y}, {x + columns[i], area.min.y + HEADER_BAND}},
                              ui::Layout::left_to_right(ui::Align::Center));
    ui::Label(ui::dim_caption_job(heads[i], false, 1)).ui(head);
    x += columns[i] + LIST_COLUMN_GAP;
  }
  const ui::Rect rows{{area.min.x, area.min.y + HEADER_BAND}, area.max};
  plate_scope(ui, rows, rows.width(), "lobby_list", [&](ui::Ui& region, std::string_view name, ui::Rect plate, f32 fade) {
    plate_scroll_body(region, plate, name, fade, [&](ui::Ui& list) {
      lobby_list_rows(list, hud, view.lobbies, columns, with_mode, with_version, local_maps, net, actions);
    });
    return plate.height();
  });
}

void join_by_code_row(ui::Ui& ui, LobbyUiState& net, bool& join) {
  ui.horizontal([&](ui::Ui& row) {
    ui::dim_caption(row, "JOIN BY CODE", false, 1);
    row.add_space(8);
    const ui::Response code = ui::text_field(
        row, net.join_code_text, {.id = row.id().with("net_browser_code"), .hint = "CODE", .char_limit = 12,
                             .text_role = ui::TEXT_HEADING, .width = 160});
    paste_button(row, net.capture);
    const ui::Response pass = ui::text_field(
        row, net.join_code_password, {.id = row.id().with("net_browser_code_pass"), .hint = "password, if it has one",
                                 .char_limit = 32, .width = 220, .password = true});
    paste_button(row, net.capture);
    const bool enter = enter_pressed(row.ctx());
    if ((code.lost_focus() || pass.lost_focus()) && enter) join = true;
    const bool any = !normalise_lobby_code(net.join_code_text).empty();
    row.add_enabled_ui(any, [&](ui::Ui& b) {
      if (ui::lit_button(b, {.label = "Join"}).clicked() && any) join = true;
    });
  });
}

void lobby_browser(ui::Ui& ui, Hud& hud, ui::Rect page, const net::SessionView& view,
                   std::span<const std::string> local_maps, LobbyUiState& net, HudActions& actions) {
  ui::Ui body = ui.child_ui(page, ui::Layout::top_down(ui::Align::Min));
  if (view.notice) {
    warning_panel(body, view.notice->text);
    body.add_space(8);
  }
  open_lobbies_header(body, view.lobbies.size());
  const f32 list_h = std::max(120.0f, body.available_height() - 12 - 52 - 40);
  const ui::Rect list{{page.min.x, cursor_y_of(body)}, {page.max.x, cursor_y_of(body) + list_h}};
  body.advance_cursor_after_rect(list);
  lobby_list_table(body, hud, list, view, local_maps, net, actions);
  body.add_space(16);
  bool join = false;
  join_by_code_row(body, net, join);
  body.add_space(4);
  ui::touch_label(body, CODE_NOTE, false, 1);
  if (!join) return;
  const std::string code = normalise_lobby_code(net.join_code_text);
  if (code.empty()) return;
  const std::string_view password = trim(net.join_code_password);
  push_join(actions, lobby_action::Join{lobby_action::ByCode{code}, password.empty() ? std::nullopt : std::optional<std::string>(password)});
}

// The list page's bottom row: "Leave the server" at the left (Escape too), the
// create button and the version note at the right.
bool browser_footer(ui::Ui& ui, ui::Rect footer, f32 footer_h, const net::SessionView& view, LobbyUiState& net,
                    HudActions& actions) {
  ui::Ui row = ui.child_ui(footer, ui::Layout::left_to_right(ui::Align::Center));
  const ui::Response leave = ui::lit_button(row, {.label = "Leave the server", .hotkey = "Esc", .kind = ui::ButtonKind::Danger});
  if (leave.clicked() || ui.ctx().input().key_pressed(ui::keys::ESCAPE)) actions.push_back(hud_action::LeaveMatch{});
  ui::Ui right = ui.child_ui(footer, ui::Layout::right_to_left(ui::Align::Center));
  return create_lobby_row(right, view.has_hello, net.lobby.password_prompt.has_value(), footer_h, version_note(view.round_trip_ms));
}

bool lobby_list_page(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions) {
  LobbyUiState& net = screens(hud);
  page_title(ui, LOBBY_LIST_TITLE);
  const f32 footer_h = lobby_footer_button_height(ui.ctx().screen_rect().height());
  const f32 height = std::max(ui.max_rect().max.y - 8 - cursor_y_of(ui), footer_h == 48 ? 202.0f : 198.0f);
  const PageRects rects = page_rects(ui, height, footer_h);
  lobby_browser(ui, hud, rects.body, view, hud.map_folders, net, actions);
  return browser_footer(ui, rects.footer, footer_h, view, net, actions);
}

// ---- the status page

void online_status_page(ui::Ui& ui, const net::SessionView& view, u64 now_ms, HudActions& actions) {
  const StatusLook look = status_look(view.status, view.server, now_ms);
  ui::Ui col = ui.child_ui(ui.max_rect(), ui::Layout::top_down(ui::Align::Center));
  col.add_space(space_q(0.12f * ui.max_rect().height()));
  lobby_text(col, "VELMORA", 74, ui::AMBER, true);
  lobby_text(col, "a world in 2.5D", 18, ui::SOFT_OUTLINE);
  col.add_space(40);
  const ui::BoxStyle style{.stroke = {1.5f, look.red ? ui::ALERT_RED : ui::RIM},
                           .margin = {24, 24},
                           .fill = ui::PANEL_FILL,
                           .corner_radius = 14,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
  const WaitingCard card = waiting_card_for(view, now_ms);
  ui::panel_frame_show(style, col, [&](ui::Ui& inner) { match_card_panel(inner, card); });
  col.add_space(24);
  if (ui::lit_button(col, {.label = look.button, .hotkey = "Esc"}).clicked() ||
      ui.ctx().input().key_pressed(ui::keys::ESCAPE))
    actions.push_back(hud_action::LeaveMatch{});
}

}  // namespace

LobbyPage lobby_page_for(const net::SessionStatus& status, const std::optional<net::LobbyState>& lobby, bool page_open) {
  if (std::holds_alternative<st::Browsing>(status)) return page_open ? LobbyPage::Create : LobbyPage::List;
  if (std::holds_alternative<st::Waiting>(status) && lobby && lobby->status == net::LobbyStatus::Waiting)
    return LobbyPage::Room;
  return LobbyPage::Status;
}

f32 lobby_page_width(f32 available) {
  return std::max(std::min(std::clamp(available - 64, 960.0f, 1240.0f), available - 16), 320.0f);
}

f32 lobby_footer_button_height(f32 content_height) { return content_height >= 800 ? 48.0f : 44.0f; }

std::string default_lobby_name(std::string_view player_name) {
  const std::string_view name = trim(player_name);
  return cut_chars(name.empty() ? std::string("New lobby") : fmt::format("{}'s game", name), LOBBY_NAME_CHARS);
}

std::string normalise_lobby_code(std::string_view typed) {
  std::string out;
  for (const char c : typed) {
    if (out.size() == CODE_CHARS) break;
    if (c >= 'a' && c <= 'z') out.push_back(static_cast<char>(c - 'a' + 'A'));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out;
}

u16 lobby_player_cap(bool has_limits, u16 max_members) {
  if (!has_limits) return 16;
  return max_members < 3 ? 2 : max_members;
}

std::string version_note(std::optional<u64> round_trip_ms) {
  std::string note = fmt::format("{} {}", PRODUCT, platform::short_version(BUILD_VERSION));
  if (round_trip_ms) note += fmt::format(" · {} ms", *round_trip_ms);
  return note;
}

std::optional<net::StatusText> session_status_text(const net::SessionStatus& status, std::string_view server,
                                                   u64 now_ms) {
  const net::OnlineStatus shown = std::visit(
      [](const auto& s) -> net::OnlineStatus {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, st::Connecting>) return os::Connecting{};
        else if constexpr (std::is_same_v<T, st::Browsing>) return os::Browsing{};
        else if constexpr (std::is_same_v<T, st::Waiting>) {
          os::Waiting w{s.seat, {}, s.since_ms};
          for (const net::SessionPlayer& p : s.players) w.players.push_back({p.id, p.name});
          return w;
        } else if constexpr (std::is_same_v<T, st::Starting>) return os::Starting{};
        else if constexpr (std::is_same_v<T, st::Playing>) return os::Playing{};
        else if constexpr (std::is_same_v<T, st::CatchingUp>) return os::CatchingUp{s.turns};
        else if constexpr (std::is_same_v<T, st::Reconnecting>) return os::Reconnecting{s.attempt, s.until_ms, s.in_match};
        else if constexpr (std::is_same_v<T, st::Desync>) return os::Desync{s.turn, s.agreeing, s.voters};
        else if constexpr (std::is_same_v<T, st::Ended>) return os::Ended{s.text};
        else return os::Failed{s.text};
      },
      status);
  return net::waiting_for_players_text(shown, server, now_ms);
}

StatusLook status_look(const net::SessionStatus& status, std::string_view server, u64 now_ms) {
  StatusLook look;
  if (const std::optional<net::StatusText> text = session_status_text(status, server, now_ms)) {
    look.heading = text->heading;
    look.detail = text->detail;
  } else {
    look.heading = "Online";
  }
  look.red = std::holds_alternative<st::Reconnecting>(status) || std::holds_alternative<st::Desync>(status) ||
             std::holds_alternative<st::Failed>(status);
  look.button = std::holds_alternative<st::Connecting>(status) ? "Cancel" : "Leave";
  return look;
}

std::string_view lobby_status_word(const net::LobbyInfo& lobby) {
  if (lobby.status == net::LobbyStatus::Playing) return "playing";
  return lobby.players < lobby.max_players ? "waiting" : "full";
}

std::string lobby_map_text(std::string_view map, std::span<const std::string> local_maps, usize limit) {
  if (std::ranges::find(local_maps, map) != local_maps.end()) return game::map_display_name(map);
  return net::strip_control_chars(map, limit);
}

std::vector<f32> lobby_list_columns(f32 width, bool with_mode) {
  static constexpr f32 PLAIN[] = {0.14f, 0.07f, 0.14f, 0.17f, 0.07f};
  static constexpr f32 MODE[] = {0.12f, 0.10f, 0.06f, 0.12f, 0.17f, 0.07f};
  const std::span<const f32> fractions = with_mode ? std::span<const f32>(MODE) : std::span<const f32>(PLAIN);
  std::vector<f32> columns{0};
  f32 fixed = 0;
  for (const f32 f : fractions) {
    columns.push_back(std::round(f * width));
    fixed += columns.back() + LIST_COLUMN_GAP;
  }
  columns[0] = std::max(16.0f, width - fixed);
  return columns;
}

bool can_create(const net::CreateLobbyForm& form) {
  return form.mode != game::MODE_CLASSIC || !trim(form.name).empty();
}

void open_create_page(net::CreateLobbyForm& form, std::string_view player_name) {
  if (trim(form.name).empty()) form.name = default_lobby_name(player_name);
  form.create_open = true;
}


void paste_button(ui::Ui& ui, bool shown) {
  if (!shown) return;
  ui::hover_text(ui::lit_button(ui, {.label = "Paste", .size = ui::button_size::Compact{24}}), "From the clipboard.");
}

std::string waiting_card_clock(u64 since_ms, u64 now_ms) {
  const u64 elapsed = now_ms > since_ms ? now_ms - since_ms : 0;
  return fmt::format("{}:{:02}", elapsed / 60000, (elapsed / 1000) % 60);
}

void match_waiting_card(ui::Ui& ui, const WaitingCard& card) {
  lobby_text(ui, card.title, 34, card.title_colour, true);
  ui.add_space(8);
  if (!card.lobby) {
    wrapped_line(ui, card.subtitle, 13, ui::LIGHT_TEXT, ui.available_width());
    if (!card.show_status) return;
    ui.add_space(8);
    ui::touch_label(ui, card.status, false, 1);
    return;
  }
  const WaitingCardLobby& lobby = *card.lobby;
  const net::LobbyNotes notes = net::lobby_fill_note(lobby.own, lobby.members);
  ui::dim_caption(ui, "In the match", false, 1);
  ui.add_space(4);
  for (usize i = 0; i < std::min(lobby.members.size(), notes.names.size()); ++i) {
    const bool own = lobby.members[i].id == lobby.own;
    lobby_text(ui, fmt::format("{}. {}", i + 1, notes.names[i]), 15, own ? ui::LIGHT_TEXT : ui::SOFT_OUTLINE);
  }
  ui.add_space(8);
  ui::touch_label(ui, fmt::format("Waiting {} · {}", waiting_card_clock(lobby.since_ms, card.now_ms), card.status),
                  false, 1);
}

void match_card_panel(ui::Ui& ui, const WaitingCard& card) {
  // A 500-wide strip placed by the panel's own layout (centred on the status
  // page), the card in a left-aligned column under it.
  const ui::Rect strip = ui.allocate_exact_size({500, 0}, ui::Sense::hover()).first;
  const ui::Pos2 top{strip.min.x, strip.max.y};
  ui::Ui column = ui.child_ui(ui::Rect{top, {strip.max.x, std::max(ui.max_rect().max.y, top.y)}},
                              ui::Layout::top_down(ui::Align::Min));
  match_waiting_card(column, card);
  ui.advance_cursor_after_rect(ui::Rect{top, {strip.max.x, std::max(column.min_rect().max.y, top.y)}});
}

WaitingCard waiting_card_for(const net::SessionView& view, u64 now_ms) {
  const StatusLook look = status_look(view.status, view.server, now_ms);
  WaitingCard card{.subtitle = look.detail,
                   .title = look.heading,
                   .title_colour = look.red ? ui::ALERT_RED : ui::AMBER,
                   .show_status = !std::holds_alternative<st::Connecting>(view.status),
                   .now_ms = now_ms};
  if (const auto* waiting = std::get_if<st::Waiting>(&view.status)) {
    WaitingCardLobby lobby{{}, waiting->seat, waiting->since_ms};
    for (const net::SessionPlayer& p : waiting->players) lobby.members.push_back({p.id, p.name});
    card.status = net::lobby_fill_note(lobby.own, lobby.members).count_note;
    card.lobby = std::move(lobby);
  }
  return card;
}

bool lobby_screen(ui::Ui& ui, Hud& hud, HudActions& actions) {
  if (!hud.net || !hud.net->view) return false;
  const net::SessionView view = *hud.net->view;
  switch (lobby_page_for(view.status, view.lobby, hud.net->lobby.create_form.create_open)) {
    case LobbyPage::List: return lobby_list_page(ui, hud, view, actions);
    // The create page and the room are the Multiplayer page's own.
    case LobbyPage::Create:
    case LobbyPage::Room: break;
    default: online_status_page(ui, view, view.made_ms, actions); break;
  }
  return false;
}

}  // namespace wq::hud
