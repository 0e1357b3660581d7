#include "wq_hud/front/pages/lobby_room.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/note_rows.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/setup_host.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_net/client/netstatus.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/netem/netem.h"
#include "wq_net/wire/display_text.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/dropdown.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/toggles.h"
#include "wq_ui/widgets/words.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {
namespace {

constexpr f32 FOOT_HEIGHT = 60;
constexpr f32 CHAT_BLOCK = 180;
constexpr f32 CHAT_LINES_HEIGHT = 120;
constexpr usize MAP_NAME_CHARS = 32;
constexpr usize ROOM_NAME_CHARS = 64;
constexpr ui::Color32 ROOM_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr std::array<std::string_view, 3> LAG_ITEMS{"Germany", "US", "Egypt"};
constexpr std::array<std::string_view, 6> MODE_NAMES{"Classic",          "Doomsday",       "Whiteout",
                                                     "Capture the flag", "Tour de Suisse", "Outside Threat"};
const std::array<std::string, 5> MOVE_ITEMS{"Random", "Red", "Blue", "Green", "Purple"};

void room_text(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour, bool display = false) {
  ui::Label(ui::LayoutJob::simple_singleline(std::move(text), display ? ui::display_font(size) : ui::body_font(size),
                                             colour))
      .ui(ui);
}

void room_warning(ui::Ui& ui, std::string_view text, f32 width) {
  const ui::BoxStyle style{.stroke = {1.5f, ui::ALERT_RED}, .margin = {12, 12}, .fill = ui::CONTROL_FILL, .corner_radius = 10};
  ui::panel_frame_show(style, ui, [&](ui::Ui& inner) {
    ui::Label(ui::LayoutJob::simple(std::string(text), ui::body_font(13), ui::AMBER, std::max(40.0f, width - 24))).ui(inner);
  });
}

std::vector<std::string> lag_items() { return {LAG_ITEMS.begin(), LAG_ITEMS.end()}; }
std::vector<std::string> lag_hovers() {
  const netem::NetProfile order[] = {netem::NetProfile::Germany, netem::NetProfile::Us, netem::NetProfile::Egypt};
  return net::lag_profile_lines(order);
}

}  // namespace

std::optional<u8> lag_dropdown(ui::Ui& ui, ui::Id id, u8 lag) {
  const std::vector<std::string> items = lag_items();
  const std::vector<std::string> hovers = lag_hovers();
  const ui::DropdownSpec spec{.id = id, .label = lag_label(lag), .choices = items, .hover_texts = hovers,
                              .current = std::min<usize>(lag, 2)};
  const auto [rect, placed] = ui.allocate_exact_size(ui::dropdown_size(ui.ctx(), spec), ui::Sense::hover());
  const ui::DropdownResult r = ui::dropdown(ui, rect, spec);
  ui::hover_text(r.response, lag_hover(lag));
  if (!r.chosen) return std::nullopt;
  return static_cast<u8>(*r.chosen);
}

namespace {

// ---- the players panel

struct PanelInput {
  const net::LobbyState& lobby;
  const std::optional<LobbyTeamView>& teams;
  const std::vector<u16>& test_ids;
  bool tall = false;
};

const TeamEntry* entry_of(const std::optional<LobbyTeamView>& teams, u16 member) {
  if (!teams) return nullptr;
  for (const TeamEntry& e : teams->entries)
    if (e.member == member) return &e;
  return nullptr;
}

void players_header(ui::Ui& ui, const PanelInput& in, LobbyUiState& net, bool& shuffle) {
  ui.horizontal([&](ui::Ui& row) {
    room_text(row, fmt::format("{} / {}", in.lobby.members.size(), in.lobby.max_players), 22, ui::LIGHT_TEXT, true);
    ui::dim_caption(row, "PLAYERS", false, 1);
    if (!in.teams) return;
    const bool locked_out = in.teams->teams_locked && !in.teams->is_host;
    ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
    right.add_enabled_ui(!locked_out, [&](ui::Ui& b) {
      const ui::Response r = ui::hover_text(
          ui::lit_button(b, {.label = "Shuffle", .size = ui::button_size::Compact{}}),
          locked_out ? LOCK_TEXT : "Deal everyone to a team again, evenly. Press again for another deal.");
      if (r.clicked() && !locked_out) shuffle = true;
    });
  });
  (void)net;
}

void lock_line(ui::Ui& ui, const PanelInput& in, std::optional<bool>& lock) {
  if (!in.teams) return;
  if (in.teams->is_host) {
    bool on = in.teams->teams_locked;
    const ui::Response r = ui::hover_text(ui::pill_button(ui, on, LOCK_TEXT, 12, ui::SOFT_OUTLINE, on ? 1 : 0),
                                          "While on, the others can choose only their own colour; you move everyone and Shuffle.");
    if (r.changed()) lock = on;
  } else if (in.teams->teams_locked) {
    ui::touch_label(ui, LOCK_TEXT, false, 1);
  }
}

// The move menu of a member's row: a dropdown of "Random" and the teams.
std::optional<net::TeamWish> move_menu(ui::Ui& ui, const PanelInput& in, const net::LobbyMember& m, const TeamEntry& e) {
  const bool own = m.id == in.teams->you;
  const std::string label = move_menu_label(own, net::strip_control_chars(m.name, ROOM_NAME_CHARS));
  const bool locked = !in.teams->is_host && in.teams->teams_locked && !own;
  const usize teams = std::clamp<usize>(in.teams->team_count, 1, 4);
  const std::vector<std::string> items = copy_first_texts(MOVE_ITEMS, teams + 1);
  const usize current = e.shown.numbered ? std::min<usize>(e.shown.team + 1, teams) : 0;
  std::optional<net::TeamWish> wish;
  ui.add_enabled_ui(!locked, [&](ui::Ui& u) {
    const ui::DropdownSpec spec{.id = u.id().with("move").with(u64{m.id}), .label = label, .choices = items,
                                .current = current};
    const auto [rect, placed] = u.allocate_exact_size(ui::dropdown_size(u.ctx(), spec), ui::Sense::hover());
    const ui::DropdownResult r = ui::dropdown(u, rect, spec);
    if (locked) r.response.on_disabled_hover_text(LOCK_TEXT);
    if (r.chosen && !locked)
      wish = *r.chosen == 0 ? net::TeamWish{} : net::TeamWish{true, static_cast<u8>(*r.chosen - 1)};
  });
  return wish;
}

void member_rows(ui::Ui& ui, const PanelInput& in, f32 row_h,
                 std::optional<std::pair<u16, net::TeamWish>>& move) {
  for (usize i = 0; i < in.lobby.members.size(); ++i) {
    const net::LobbyMember& m = in.lobby.members[i];
    const ui::Rect band{ui.available_rect_before_wrap().min,
                        {ui.available_rect_before_wrap().max.x, ui.available_rect_before_wrap().min.y + row_h}};
    if (i % 2 == 1)
      ui.painter().rect_filled(band, ui::CornerRadius::same(4), ui::Color32::from_rgba_unmultiplied(11, 13, 19, 90));
    ui::Ui row = ui.child_ui(ui::Rect{{band.min.x + 8, band.min.y}, {band.max.x - 8, band.max.y}}, ui::Layout::left_to_right(ui::Align::Center));
    if (const TeamEntry* e = entry_of(in.teams, m.id)) {
      const auto [rect, resp] = row.allocate_exact_size({16, 16}, ui::Sense::hover());
      team_swatch(row.painter(), rect, e->dealt, e->team, false, false);
      ui::hover_text(resp, e->dealt ? team_name(e->team) : NOT_DEALT_TEXT);
    }
    room_text(row, fmt::format("{}", m.id), 12, ui::DIM_TEXT);
    room_text(row, net::strip_control_chars(m.name, ROOM_NAME_CHARS), 13, m.away ? ui::DIM_TEXT : ui::LIGHT_TEXT);
    if (m.id == in.lobby.you) room_text(row, "(you)", 12, ui::SOFT_OUTLINE);
    if (m.id == in.lobby.host) ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 1, .label = "HOST"});
    if (std::ranges::find(in.test_ids, m.id) != in.test_ids.end())
      ui::hover_text(ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 0, .label = "BOT"}),
                     "A test player: the game's own AI, started by the host.");
    if (m.away)
      ui::hover_text(ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 3, .label = "AWAY"}),
                     "The connection dropped; the place is kept a minute.");
    if (const TeamEntry* e = entry_of(in.teams, m.id)) {
      ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
      if (auto wish = move_menu(right, in, m, *e)) move = std::pair{m.id, *wish};
    }
    ui.advance_cursor_after_rect(band);
  }
}

// The width the caption and the add controls need on one line.
f32 add_row_width(ui::Ui& ui, u8 next_lag) {
  ui::Context& ctx = ui.ctx();
  const f32 button = ui::button_metrics(ui.painter(), ctx, {.label = "Add test player", .size = ui::button_size::Compact{}})
                         .alloc_size.x;
  const f32 caption = ctx.layout(ui::dim_caption_job("TEST PLAYERS", false, 1))->size().x;
  const f32 drop = ui::dropdown_size(ctx, {.label = lag_label(next_lag)}).x;
  return 2 * ui.spacing().item_spacing.x + std::max(button, 24.0f) + caption + 8 + drop;
}

void add_test_player_row(ui::Ui& row, const PanelInput& in, LobbyUiState& net, HudActions& actions) {
  const AddTestPlayerState add =
      add_test_player_state(in.lobby.members.size(), in.lobby.max_players, net.lobby.test_players, net.new_test_player_lag);
  row.add_enabled_ui(add.open, [&](ui::Ui& b) {
    const ui::Response r = ui::lit_button(b, {.label = "Add test player", .size = ui::button_size::Compact{}});
    if (add.open) r.on_hover_text(add.hover);
    else r.on_disabled_hover_text(add.hover);
    if (r.clicked() && add.open) actions.push_back(lobby_hud_action(lobby_action::AddTestPlayer{net.new_test_player_lag}));
  });
  if (auto lag = lag_dropdown(row, ui::Id::make("bot_lag_new"), net.new_test_player_lag)) net.new_test_player_lag = *lag;
}

// The section's rows stand right under one another from `top` down, as the
// height reserved for them counts them: no spacing between them.
void test_players_section(ui::Ui& ui, f32 top, const PanelInput& in, LobbyUiState& net, f32 row_h, bool two_lines,
                          HudActions& actions) {
  const std::vector<net::TestPlayerEntry>& entries = net.lobby.test_players;
  const auto caption = [&](ui::Ui& row) {
    ui::hover_text(ui::dim_caption(row, "TEST PLAYERS", false, 1),
                   "The game's own AI in a seat, started from this PC, to try the lobby alone. Each plays from the "
                   "connection you choose.");
  };
  f32 y = top;
  const auto band = [&](f32 h) {
    const ui::Rect r{{ui.max_rect().min.x, y}, {ui.max_rect().max.x, y + h}};
    ui.advance_cursor_after_rect(r);
    y += h;
    return r;
  };
  if (two_lines) {
    ui::Ui head = ui.child_ui(band(20), ui::Layout::left_to_right(ui::Align::Center));
    caption(head);
    ui::Ui add = ui.child_ui(band(row_h), ui::Layout::right_to_left(ui::Align::Center));
    add_test_player_row(add, in, net, actions);
  } else {
    const ui::Rect r = band(row_h);
    ui::Ui head = ui.child_ui(r, ui::Layout::left_to_right(ui::Align::Center));
    caption(head);
    ui::Ui add = ui.child_ui(r, ui::Layout::right_to_left(ui::Align::Center));
    add_test_player_row(add, in, net, actions);
  }
  for (const net::TestPlayerEntry& e : entries) {
    ui::Ui row = ui.child_ui(band(row_h), ui::Layout::left_to_right(ui::Align::Center));
    if (e.problem) {
      if (ui::lit_button(row, {.label = "Dismiss", .size = ui::button_size::Compact{}}).clicked())
        actions.push_back(lobby_hud_action(lobby_action::RemoveTestPlayer{e.key}));
      room_text(row, fmt::format("{}: {}", e.name, *e.problem), 13, ui::DIM_TEXT);
      continue;
    }
    if (ui::lit_button(row, {.label = "Remove", .size = ui::button_size::Compact{}}).clicked())
      actions.push_back(lobby_hud_action(lobby_action::RemoveTestPlayer{e.key}));
    if (auto lag = lag_dropdown(row, ui::Id::make("bot_lag").with(u64{e.key}), e.lag))
      actions.push_back(lobby_hud_action(lobby_action::SetTestPlayerLag{*lag, e.key}));
    room_text(row, test_player_label(e), 13, ui::LIGHT_TEXT);
  }
}

// The sides preview of the dealt members, or none outside a team match.
std::optional<std::vector<std::string>> lobby_side_notes(const PanelInput& in, const LobbyUiState& net) {
  if (!in.teams) return std::nullopt;
  std::optional<game::LobbySetup> setup;
  if (in.teams->is_host && net.lobby.desired_settings) setup = net.lobby.desired_settings;
  else if (Result<game::LobbySetup> read = net::setup_from_lobby_settings(in.lobby.settings, game::LobbySetup{}))
    setup = *read;
  if (!setup) return std::nullopt;
  std::vector<game::PreviewSeat> seats;
  for (const net::LobbyMember& m : in.lobby.members)
    if (const TeamEntry* e = entry_of(in.teams, m.id); e && e->dealt)
      seats.push_back({net::strip_control_chars(m.name, ROOM_NAME_CHARS), e->team});
  const u32 nations = std::min(setup->nations, game::map_nations(setup->map));
  return game::team_preview_rows(seats, false, nations, setup->tribes > 0, in.teams->team_count, !setup->ai_own);
}

void players_panel(ui::Ui& ui, ui::Rect rect, const PanelInput& in, LobbyUiState& net, HudActions& actions) {
  const f32 row_h = in.tall ? 36 : 32;
  // The lobby's code, framed.
  const ui::BoxStyle card{.stroke = {1.5f, ui::RIM}, .margin = {12, 12}, .fill = ui::CONTROL_FILL, .corner_radius = 10};
  ui::panel_frame_show(card, ui, [&](ui::Ui& inner) {
    lobby_code_panel(inner, rect.width(), card.margin.x, card.margin.y, in.lobby, net.copy_memory);
  });
  ui.add_space(8);
  bool shuffle = false;
  std::optional<bool> lock;
  std::optional<std::pair<u16, net::TeamWish>> move;
  players_header(ui, in, net, shuffle);
  lock_line(ui, in, lock);
  ui.add_space(8);
  const bool tests_shown = in.lobby.host == in.lobby.you && !net.capture;
  const bool two_lines = add_row_needs_two_lines(ui, net.new_test_player_lag, rect.width());
  const f32 reserved = test_players_height(tests_shown, row_h, net.lobby.test_players.size(), two_lines);
  const f32 top = ui.available_rect_before_wrap().min.y;
  const f32 list_h = std::max(rect.max.y - reserved - top, row_h);
  const ui::Rect list{{rect.min.x, top}, {rect.max.x, top + list_h}};
  ui.advance_cursor_after_rect(list);
  const std::optional<std::vector<std::string>> notes = lobby_side_notes(in, net);
  ui::vertical_scroll_area(ui, list, ui::Id::make("lobby_members"), [&](ui::Ui& rows) {
    member_rows(rows, in, row_h, move);
    if (notes && !notes->empty()) {
      // The notes are one preview in shorter and shorter wordings: the longest
      // that fits two rows is shown, never the wordings one after another.
      const ui::GalleyRef fitting = ui::dot_line_galley(rows.ctx(), *notes, ui::body_font(12), ui::SOFT_OUTLINE,
                                                        rect.width() - 16, 2, true);
      ui::Label(ui::LayoutJob::simple(fitting->text(), ui::body_font(12), ui::SOFT_OUTLINE, rect.width() - 16)).ui(rows);
    }
  });
  // The reserved height holds 8 points between the list and the section.
  if (tests_shown) test_players_section(ui, list.max.y + 8, in, net, row_h, two_lines, actions);
  if (move) actions.push_back(lobby_hud_action(lobby_action::MovePlayer{move->second, move->first}));
  if (shuffle) actions.push_back(lobby_hud_action(lobby_action::Shuffle{}));
  if (lock) actions.push_back(lobby_hud_action(lobby_action::SetLock{*lock}));
}

// ---- the chat

void chat_lines_area(ui::Ui& ui, ui::Rect area, const std::vector<net::ServerChat>& lines, const net::LobbyState& lobby,
                     const std::vector<u16>& test_ids) {
  const ui::Id id = ui.id().with("lobby_chat_lines");
  // A new line scrolls into view.
  usize& seen = ui.ctx().data().get_temp_mut_or_default<usize>(id.with("count"));
  if (seen != lines.size()) {
    ui.ctx().data().insert_temp(id, ui::ScrollState{1.0e9f, 1.0e9f});
    seen = lines.size();
  }
  ui::vertical_scroll_area(ui, area, id, [&](ui::Ui& list) {
    if (lines.empty()) {
      room_text(list, std::string(NO_CHAT_TEXT), 12, ui::SOFT_OUTLINE);
      return;
    }
    for (const net::ServerChat& line : lines) {
      ui::Color32 colour = ui::SOFT_OUTLINE;
      for (usize i = 0; i < lobby.members.size(); ++i)
        if (lobby.members[i].id == line.from) colour = ui::label_colour(ui::realm_palette_colour(static_cast<u16>(i), 0));
      ui::LayoutJob job;
      job.wrap.max_width = area.width() - 8;
      job.append(net::strip_control_chars(line.name, ROOM_NAME_CHARS) + ": ", 0, {.font_id = ui::body_font(13), .color = colour});
      if (std::ranges::find(test_ids, line.from) != test_ids.end())
        job.append("(bot) ", 0, {.font_id = ui::body_font(12), .color = ui::DIM_TEXT});
      job.append(net::strip_control_chars(line.text, 400), 0, {.font_id = ui::body_font(13), .color = ui::LIGHT_TEXT});
      ui::Label(std::move(job)).ui(list);
    }
  });
}

void chat_input_row(ui::Ui& ui, usize limit, std::string& entry, bool& send) {
  ui.horizontal([&](ui::Ui& row) {
    const ui::ButtonSpec send_spec{.label = "Send", .size = ui::button_size::Compact{},
                                   .kind = trim(entry).empty() ? ui::ButtonKind::Muted : ui::ButtonKind::Plain};
    const f32 send_w = std::max(24.0f, ui::button_metrics(row.painter(), row.ctx(), send_spec).alloc_size.x);
    const ui::Id field_id = ui::Id::make("lobby_chat");
    const ui::Response field = ui::text_field(
        row, entry, {.id = field_id, .hint = "say something", .char_limit = limit,
                     .width = std::max(120.0f, row.available_width() - send_w - 8)});
    if (field.lost_focus() && enter_pressed(row.ctx())) {
      send = true;
      field.request_focus();
    }
    const bool has_text = !trim(entry).empty();
    if (ui::lit_button(row, send_spec).clicked() && has_text) send = true;
  });
}

// ---- the match

}  // namespace

game::MatchChoices match_choices_of_setup(const game::LobbySetup& s) {
  game::MatchChoices c;
  c.map = s.map;
  c.name = s.name.empty() ? "You" : s.name;
  c.match_minutes = s.match_minutes;
  c.seed = s.seed;
  c.infinite_gold = s.infinite_gold;
  c.instant_build = s.instant_build;
  c.instant_research = s.instant_research;
  c.no_nukes = s.no_nukes;
  c.starting_protection = s.early_grace_on;
  c.cultures = s.cultures;
  c.deal = s.deal3;
  c.strength = static_cast<sim::Strength>(s.strength);
  c.resolution = static_cast<sim::Resolution>(s.resolution);
  c.difficulty = static_cast<sim::Difficulty>(s.difficulty);
  c.ai_on_own = s.ai_own;
  take_mode_fields(c, s);
  return c;
}

namespace {

void room_match_settings(ui::Ui& ui, f32 width, bool is_host, Hud& hud, const net::LobbyState& lobby,
                         HudActions& actions) {
  LobbyUiState& net = *hud.net;
  if (is_host && net.lobby.desired_settings) {
    lobby_match_panel(ui, width, hud, *net.lobby.desired_settings, true, actions);
    return;
  }
  const Result<game::LobbySetup> read = net::setup_from_lobby_settings(lobby.settings, game::LobbySetup{});
  if (!read) {
    room_warning(ui, read.error().chained(), width);
    return;
  }
  if (std::ranges::find(hud.map_folders, read->map) == hud.map_folders.end()) {
    room_warning(ui, missing_map_text(read->map), width);
    ui.add_space(8);
  }
  game::LobbySetup shown = *read;
  lobby_match_panel(ui, width, hud, shown, false, actions);
}

// ---- the bar

// The host's side of the bar, right to left: "Start match" (muted while the
// lobby cannot start), then the start warning or the host's note.
void start_match_controls(ui::Ui& row, const net::LobbyState& lobby, LobbyUiState& net, HudActions& actions) {
  ui::Ui right = row.child_ui(row.available_rect_before_wrap(), ui::Layout::right_to_left(ui::Align::Center));
  const std::optional<std::string> refusal = net::lobby_start_refusal(lobby);
  const ui::ButtonSpec lit{.label = "Start match", .kind = ui::ButtonKind::Primary};
  const ui::Vec2 size = ui::button_metrics(right.painter(), right.ctx(), lit).alloc_size;
  ui::ButtonSpec spec = lit;
  if (refusal) {
    spec.kind = ui::ButtonKind::Muted;
    spec.size = ui::button_size::Fixed{size.x, size.y};
  }
  if (ui::hover_text(ui::lit_button(right, spec), START_HOVER).clicked())
    actions.push_back(lobby_hud_action(lobby_action::StartMatch{}));
  right.add_space(12);
  const std::optional<std::string> note = lobby_start_warning(net.lobby.teams.warned_teams, lobby);
  if (note) room_text(right, *note, 13, ui::ALERT_RED);
  else ui::touch_label(right, host_start_note(present_members(lobby)), false, 1);
}

// "Leave lobby" (Escape too) and the session's notice; then the host's start
// controls, or for a member the line that the host starts the match.
void leave_lobby_controls(ui::Ui& row, const net::SessionView& view, const net::LobbyState& lobby, LobbyUiState& net,
                          HudActions& actions) {
  if (ui::lit_button(row, {.label = "Leave lobby", .hotkey = "Esc"}).clicked() ||
      row.ctx().input().key_pressed(ui::keys::ESCAPE))
    actions.push_back(lobby_hud_action(lobby_action::Leave{}));
  if (view.notice) {
    row.add_space(12);
    room_text(row, view.notice->text, 13, ui::ALERT_RED);
  }
  if (lobby.host != lobby.you) {
    row.add_space(12);
    ui::touch_label(row, waiting_for_host_text(room_host_name(lobby)), false, 1);
    return;
  }
  start_match_controls(row, lobby, net, actions);
}

void room_footer(ui::Ui& ui, const net::SessionView& view, const net::LobbyState& lobby, LobbyUiState& net,
                 HudActions& actions) {
  ui::Ui row = ui.child_ui(ui.max_rect(), ui::Layout::left_to_right(ui::Align::Center));
  leave_lobby_controls(row, view, lobby, net, actions);
}

// The title row: the lobby's name large, then its chips: who finds it, the
// password, and the mode it was opened with.
void room_title_row(ui::Ui& ui, const net::LobbyState& lobby) {
  ui.horizontal([&](ui::Ui& row) {
    title_label(row, net::strip_control_chars(lobby.name, ROOM_NAME_CHARS));
    row.add_space(12);
    ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 0, .label = lobby.is_public ? "PUBLIC" : "PRIVATE"});
    if (lobby.locked) ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 0, .label = "PASSWORD"});
    ui::hover_text(ui::lit_chip(row, {.style = ui::ChipStyle::Tag, .selected = 0, .label = lobby_mode_name(lobby_mode_index(lobby))}),
                   "The mode is set when the lobby is opened.");
  });
}

// The head of the match column: "THE MATCH" and who sets the match.
void match_summary_caption(ui::Ui& col, bool is_host, std::string_view host) {
  ui::dim_caption(col, "THE MATCH", false, 1);
  col.add_space(8);
  ui::touch_label(col, match_set_by_text(is_host, host), false, 1);
}

}  // namespace

bool add_row_needs_two_lines(ui::Ui& ui, u8 next_lag, f32 width) { return width < add_row_width(ui, next_lag); }

f32 room_width(f32 available) {
  return std::max(std::min(std::clamp(0.88f * available, 640.0f, 1500.0f), available - 32), 320.0f);
}

std::string players_count_text(usize present) {
  return present == 1 ? std::string("1 player") : fmt::format("{} players", present);
}

std::string host_start_note(usize present) { return players_count_text(present) + " in \u00b7 you start the match"; }

std::string waiting_for_host_text(std::string_view host) { return fmt::format("Waiting for {} to start the match", host); }

std::optional<std::string> lobby_start_warning(const std::optional<std::vector<u8>>& shown_teams,
                                               const net::LobbyState& lobby) {
  if (lobby.host != lobby.you) return std::nullopt;
  if (std::optional<std::string> refusal = net::lobby_start_refusal(lobby)) return refusal;
  if (!shown_teams) return std::nullopt;
  const auto [team_count, seat_teams] = net::lobby_team_split(lobby);
  if (seat_teams != *shown_teams) return std::nullopt;
  return net::team_balance_question(seat_teams, team_count);
}

std::string room_host_name(const net::LobbyState& lobby) {
  for (const net::LobbyMember& m : lobby.members)
    if (m.id == lobby.host) return net::strip_control_chars(m.name, ROOM_NAME_CHARS);
  return "the host";
}

usize present_members(const net::LobbyState& lobby) {
  return static_cast<usize>(std::ranges::count_if(lobby.members, [](const net::LobbyMember& m) { return !m.away; }));
}

std::string match_set_by_text(bool is_host, std::string_view host) {
  if (is_host) return std::string(HOST_SETS_TEXT);
  return fmt::format("Set by {}. You see each change as it is made.", host);
}

std::string missing_map_text(std::string_view map) {
  return fmt::format("The host chose the map \"{}\", which this game does not have.",
                     net::strip_control_chars(map, MAP_NAME_CHARS));
}

u8 lobby_mode_index(const net::LobbyState& lobby) {
  const Result<game::LobbySetup> read = net::setup_from_lobby_settings(lobby.settings, game::LobbySetup{});
  if (!read || read->mode >= MODE_NAMES.size()) return 0;
  return read->mode;
}

std::string_view lobby_mode_name(u8 mode) { return MODE_NAMES[std::min<usize>(mode, MODE_NAMES.size() - 1)]; }

std::vector<net::ServerChat> chat_lines_without_commands(const std::vector<net::ServerChat>& chat) {
  std::vector<net::ServerChat> out;
  for (const net::ServerChat& line : chat)
    if (!net::parse_team_command(line.text)) out.push_back(line);
  return out;
}

std::optional<std::string> take_chat_line(std::string& entry) {
  if (trim(entry).empty()) return std::nullopt;
  return std::exchange(entry, std::string());
}

usize chat_limit(bool has_limits, u16 chat_chars) { return has_limits ? chat_chars : 200; }

std::string lag_label(u8 lag) { return "from " + std::string(LAG_ITEMS[std::min<usize>(lag, 2)]); }

std::string lag_hover(u8 lag) { return lag_hovers()[std::min<usize>(lag, 2)]; }

AddTestPlayerState add_test_player_state(usize members, u16 max_players, const std::vector<net::TestPlayerEntry>& entries,
                                         u8 next_lag) {
  const usize running =
      static_cast<usize>(std::ranges::count_if(entries, [](const net::TestPlayerEntry& e) { return !e.problem; }));
  if (members >= max_players) return {false, "The lobby is full."};
  if (running >= net::MAX_TEST_PLAYERS) return {false, fmt::format("At most {} test players.", net::MAX_TEST_PLAYERS)};
  return {true, fmt::format("One more, {}.", net::lag_description(next_lag))};
}

f32 test_players_height(bool shown, f32 row, usize entries, bool two_lines) {
  if (!shown) return 0;
  return row * static_cast<f32>(entries + 1) + (two_lines ? 28.0f : 8.0f);
}

std::string test_player_label(const net::TestPlayerEntry& entry) {
  return entry.member == 0 ? entry.name + " (joining)" : entry.name;
}

std::string move_menu_label(bool own_row, std::string_view name) {
  return own_row ? std::string(OWN_MOVE_LABEL) : fmt::format("Move {}", name);
}

std::optional<std::vector<std::string>> lobby_team_notes(const LobbyUiState& net, const net::LobbyState& lobby,
                                                        const std::optional<LobbyTeamView>& teams) {
  const std::vector<u16> test_ids = net::test_player_ids(lobby);
  return lobby_side_notes(PanelInput{lobby, teams, test_ids, false}, net);
}

std::string_view copy_button_label(std::optional<f64> copied_at, f64 now) {
  return copied_at && now - *copied_at < 2.0 ? "Copied" : "Copy";
}

std::string_view lobby_finders_text(bool is_public) {
  return is_public ? "Listed for everyone; the code finds it too." : "Not listed: give the code to whoever you want in.";
}

bool lobby_code_note_beside(f32 available, f32 note_width, f32 caption_width, f32 spacing) {
  return note_width + 2 * spacing + caption_width + 4 <= available;
}

namespace {

// "LOBBY CODE" with the note of who can find the lobby on the same line.
void lobby_code_caption_row(ui::Ui& row, const std::string& note) {
  ui::dim_caption(row, "LOBBY CODE", false, 1);
  row.add_space(4);
  touch_note_label(row, note);
}

// The code in large type and its Copy button, which reads "Copied" for two
// seconds after a click.
void lobby_code_copy_row(ui::Ui& row, const net::LobbyState& lobby, std::optional<f64>& copy_memory) {
  ui::Context& ctx = row.ctx();
  room_text(row, lobby.code, 28, ui::Color32::from_rgb(242, 244, 248), true);
  row.add_space(12);
  const f64 now = ctx.input().time;
  if (ui::lit_button(row, {.label = std::string(copy_button_label(copy_memory, now))}).clicked()) {
    ctx.output().copied_text = lobby.code;
    copy_memory = now;
  }
  if (copy_memory && now - *copy_memory < 2.0) ctx.request_repaint_after(2.0 - (now - *copy_memory));
}

}  // namespace

void lobby_code_panel(ui::Ui& ui, f32 panel_width, f32 margin_x, f32 margin_y, const net::LobbyState& lobby,
                       std::optional<f64>& copy_memory) {
  ui::Context& ctx = ui.ctx();
  auto tight = std::make_shared<ui::Style>(ui.style());
  tight->spacing.item_spacing.y = 0;
  ui.set_style(std::move(tight));
  ui.allocate_space({std::max(panel_width - 2 * (margin_x + margin_y), 0.0f), 0});
  const bool touch = ui::touch_layout_flag();
  const std::string note = ui::touch_wording(touch, lobby_finders_text(lobby.is_public)).into_string();
  const auto caption = ctx.layout(ui::dim_caption_job("LOBBY CODE", false, 1));
  const auto note_job = ctx.layout_no_wrap(note, ui::body_font(12), ui::Color32::from_rgb(132, 142, 166));
  if (lobby_code_note_beside(ui.available_width(), note_job->size().x, caption->size().x, ui.spacing().item_spacing.x)) {
    ui.horizontal([&](ui::Ui& row) { lobby_code_caption_row(row, note); });
  } else {
    ui::dim_caption(ui, "LOBBY CODE", false, 1);
    ui.add_space(4);
    ui::touch_label(ui, note, false, 1);
  }
  ui.add_space(4);
  ui.horizontal([&](ui::Ui& row) { lobby_code_copy_row(row, lobby, copy_memory); });
}

void lobby_room(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions) {
  if (!view.lobby || !hud.net) return;
  LobbyUiState& net = *hud.net;
  const net::LobbyState& lobby = *view.lobby;
  const bool is_host = lobby.host == lobby.you;
  const bool tall = ui.ctx().screen_rect().height() >= 800;
  const ui::Rect full = ui.max_rect();
  const f32 width = room_width(full.width());
  const f32 left = full.center().x - width / 2;
  const std::vector<u16> test_ids = net::test_player_ids(lobby);
  const std::optional<LobbyTeamView> teams = lobby_team_view(net.lobby, lobby);

  // The bar, along the bottom of the room's width. It is drawn first but its
  // buttons come last in the Tab order: their focus ids are held back until
  // the page body has registered its own.
  std::vector<ui::Id> footer_focus;
  ui::Ui room = ui.child_ui({{left, full.min.y}, {left + width, full.max.y}}, ui::Layout::top_down(ui::Align::Min));
  const ui::Rect foot =
      hud_panel(room, "lobby_foot", PanelSide::Bottom, FOOT_HEIGHT, FOOT_HEIGHT, FOOT_HEIGHT, [&](ui::Ui& panel) {
        const ui::Rect region = panel.max_rect();
        panel.painter().rect_filled(region, ui::CornerRadius::same(10), ui::PANEL_FILL);
        ui::Ui bar = panel.child_ui(ui::Rect{{region.min.x + 16, region.min.y + 8}, {region.max.x - 16, region.max.y - 8}},
                                    ui::Layout::left_to_right(ui::Align::Center));
        ui::focus_defer_begin(panel.ctx());
        room_footer(bar, view, lobby, net, actions);
        footer_focus = ui::focus_defer_end(panel.ctx());
      });

  // The title row.
  ui::Ui area = ui.child_ui({{left, full.min.y + 16}, {left + width, foot.min.y - 16}}, ui::Layout::top_down(ui::Align::Min));
  room_title_row(area, lobby);
  area.add_space(8);

  // The panel box and its two columns.
  const f32 top = area.available_rect_before_wrap().min.y;
  const ui::Rect box{{left, top}, {left + width, std::max(top + 200, foot.min.y - 16)}};
  ui::paint_panel_box({.stroke = {1.5f, ui::RIM}, .fill = ROOM_FILL, .corner_radius = 14}, ui.painter(), box);
  const f32 pad_y = tall ? 24 : 16;
  const ui::Rect inner{{box.min.x + 24, box.min.y + pad_y}, {box.max.x - 24, box.max.y - pad_y}};
  const f32 column_w = std::clamp(0.34f * inner.width(), 320.0f, 400.0f);
  const ui::Rect people{inner.min, {inner.min.x + column_w, inner.max.y - CHAT_BLOCK - pad_y}};
  // The players panel fills its column; should it still need more, the column scrolls.
  panel_child_area(ui, people, "lobby_people", people.height(), [&](ui::Ui& col) {
    const ui::Pos2 at = col.max_rect().min;
    players_panel(col, {at, at + people.size()}, PanelInput{lobby, teams, test_ids, tall}, net, actions);
  });
  const ui::Rect chat{{inner.min.x, inner.max.y - CHAT_BLOCK}, {inner.min.x + column_w, inner.max.y}};
  bool send = false;
  {
    ui::Ui col = ui.child_ui(chat, ui::Layout::top_down(ui::Align::Min));
    ui::dim_caption(col, "CHAT", false, 1);
    const f32 lines_top = chat.min.y + 20;
    chat_lines_area(col, {{chat.min.x, lines_top}, {chat.max.x, lines_top + CHAT_LINES_HEIGHT}}, chat_lines_without_commands(view.chat),
                    lobby, test_ids);
    ui::Ui input = ui.child_ui({{chat.min.x, lines_top + CHAT_LINES_HEIGHT + 8}, chat.max}, ui::Layout::top_down(ui::Align::Min));
    chat_input_row(input, chat_limit(view.has_hello, view.limits.chat_chars), net.chat_entry, send);
  }
  if (send)
    if (std::optional<std::string> line = take_chat_line(net.chat_entry))
      actions.push_back(lobby_hud_action(lobby_action::Chat{std::move(*line)}));

  const ui::Rect right{{inner.min.x + column_w + 24, inner.min.y}, inner.max};
  ui::Ui col = ui.child_ui(right, ui::Layout::top_down(ui::Align::Min));
  match_summary_caption(col, is_host, room_host_name(lobby));
  col.add_space(8);
  const ui::Rect scroll{{right.min.x, col.available_rect_before_wrap().min.y}, right.max};
  ui::vertical_scroll_area(col, scroll, col.id().with("lobby_right"), [&](ui::Ui& s) {
    room_match_settings(s, right.width() - 20, is_host, hud, lobby, actions);
  });
  ui::focus_defer_append(ui.ctx(), footer_focus);
}

}  // namespace wq::hud
