#include "wq_hud/front/pages/create_page.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/lobbyteams.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/panel_layout.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/lobby_room.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_strip.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/choice_rows.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

struct ModeRange {
  u8 low;
  u8 high;
};
constexpr ModeRange MODE_RANGES[] = {{0, 0}, {2, 8}, {2, 8}, {2, 6}, {2, 6}, {1, 8}};

void create_row_label(ui::Ui& ui, std::string text, ui::Color32 colour, f32 size, bool body) {
  ui::Label(ui::LayoutJob::simple_singleline(std::move(text), body ? ui::body_font(size) : ui::display_font(size), colour))
      .ui(ui);
}

// A row's closure over its cell, left to right and centred, 8 apart.
template <class Row>
void create_row_cell(ui::Ui& ui, ui::Rect cell, usize index, Row&& row) {
  ui::Ui c = ui.child_ui_with_id(cell, ui::Layout::left_to_right(ui::Align::Center),
                                 ui.id().with("create_row").with(static_cast<u64>(index)));
  row(c);
}

void create_caption_at(ui::Ui& ui, ui::Rect rect, std::string_view text) {
  ui::Ui c = ui.child_ui(rect, ui::Layout::left_to_right(ui::Align::Center));
  ui::dim_caption_label(c, text, false, 1);
}

void create_name_row(ui::Ui& row, net::CreateLobbyForm& form, std::string_view player) {
  if (form.mode != 0) {
    create_row_label(row, join_dot_ellipsized(player, form.mode), ui::LIGHT_TEXT, 13, true);
    create_row_label(row, std::string(MODE_NAMES_LOBBY_TEXT), ui::SOFT_OUTLINE, 12, true);
    return;
  }
  ui::text_field(row, form.name, {.id = ui::Id::make("create_lobby_name"), .hint = "a name for the lobby",
                                  .char_limit = 32, .width = 320});
}

void create_visibility_row(ui::Ui& row, net::CreateLobbyForm& form) {
  const ui::Id group = ui::focus_group_begin(row.ctx(), "create_public");
  if (ui::hover_text(ui::steady_chip(row, "Public", form.is_public, std::nullopt), "Listed for everyone on the server.")
          .clicked())
    form.is_public = true;
  if (ui::hover_text(ui::steady_chip(row, "Private", !form.is_public, std::nullopt),
                     "Not listed: only those you give the code to find it.")
          .clicked())
    form.is_public = false;
  ui::focus_keys_step(row.ctx(), group);
}

void create_password_row(ui::Ui& row, net::CreateLobbyForm& form) {
  ui::hover_text(ui::text_field(row, form.password, {.id = ui::Id::make("create_lobby_password"), .hint = "none",
                                                     .char_limit = 32, .width = 320, .password = true}),
                 "Optional. Anyone joining must type it.");
}

void create_players_row(ui::Ui& row, net::CreateLobbyForm& form, u16 cap) {
  if (const std::optional<std::string> range = mode_players_text(form.mode)) {
    create_row_label(row, *range, ui::SOFT_OUTLINE, 12, true);
    return;
  }
  u32 value = shown_max_players(form.max_players, cap);
  number_stepper(row, "", value, 2, cap < 3 ? 2 : cap, "", 44, "create_players");
  form.max_players = static_cast<u16>(value);
  create_row_label(row, "you included", ui::SOFT_OUTLINE, 12, true);
}

}  // namespace

// The strip works on the set-up page's record: it is lent the form's mode and
// given back untouched.
void create_mode_strip(ui::Ui& ui, ui::Rect strip, Hud& hud, net::CreateLobbyForm& form, bool& how_open, f32 scale) {
  const game::MatchChoices kept = hud.match_choices;
  const ModeChoiceMemory memory = hud.mode_memory;
  hud.match_choices.mode = static_cast<sim::Mode>(form.mode);
  HudActions scratch;
  segment_strip(ui, strip, hud, false, 1, scale, scratch);
  const u8 chosen = static_cast<u8>(hud.match_choices.mode);
  hud.match_choices = kept;
  hud.mode_memory = memory;
  if (chosen != form.mode && chosen < 6) {
    form.mode = chosen;
    how_open = false;
  }
}

std::optional<std::string> mode_players_text(u8 mode) {
  if (mode == 0 || mode >= 6) return std::nullopt;
  return fmt::format("{} is for {}\u2013{} players, you included", lobby_mode_name(mode), MODE_RANGES[mode].low,
                     MODE_RANGES[mode].high);
}

u16 shown_max_players(u16 stored, u16 cap) { return std::clamp<u16>(stored, 2, cap < 3 ? 2 : cap); }

bool heavy_note_due(u8 device_profile, bool switched) { return device_profile > 1 && switched; }

void heavy_lobby_note(ui::Ui& ui, bool touch, f32 scale) { ui::touch_label(ui, HEAVY_LOBBY_TEXT, touch, scale); }

f32 create_body_height(f32 width, bool tall, bool note) { return match_panel_height(width, tall, note); }

void create_notice(ui::Ui& ui, std::string_view notice) {
  warning_panel(ui, notice);
  ui.add_space(8);
}

void create_lobby_page(ui::Ui& ui, Hud& hud, const net::SessionView& view, f32 width) {
  LobbyUiState& net = *hud.net;
  net::CreateLobbyForm& form = net.lobby.create_form;
  const bool tall = ui.ctx().screen_rect().height() >= 800;
  if (view.notice) create_notice(ui, view.notice->text);
  // The desktop is no phone: the heavy-map note never shows here.
  const bool note = heavy_note_due(1, false);
  // Laid out from the cursor, so that the body can run inside a scroll area.
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  const MatchPanelRects r = match_panel_layout(at.x, at.y, width, tall, form.mode, note);
  create_caption_at(ui, r.column.head, "MODE");
  create_mode_strip(ui, r.column.first_block, hud, form, net.mode_rules_open);

  const std::vector<std::string> maps = map_choice_list(hud, form.mode);
  const game::LobbySetup fitted = fit_setup_to_mode(lobby_setup_of(hud.match_choices), maps, form.mode, nullptr);
  const game::MatchChoices shown = match_choices_of_setup(fitted);
  // The card reads the page's whole map list (its MAPS row names the maps left
  // out, as the room's does) and shows the chosen map's picture.
  const std::vector<std::string> listed = page_map_list(hud);
  const HeroCardInput input{.maps = listed, .thumb = hero_card_thumb(ui.ctx(), hud, shown.map), .players = 1};
  const std::optional<std::pair<ui::Rect, bool>> card = mode_hero_card(ui, r.column.second_block, shown, input);
  if (card && card->second) net.mode_rules_open = !net.mode_rules_open;
  if (!card) net.mode_rules_open = false;
  if (card && net.mode_rules_open) {
    ui::Rect popup;
    if (mode_rules_popover(ui.ctx(), "create_how", card->first, fitted.mode, fitted.map, &popup))
      net.mode_rules_open = false;
    // A press outside both the explanation and its card puts the explanation away.
    const ui::PointerState& pointer = ui.ctx().input().pointer;
    if (pointer.button_pressed(ui::PointerButton::Primary) && pointer.interact_pos &&
        !popup.contains(*pointer.interact_pos) && !card->first.contains(*pointer.interact_pos))
      net.mode_rules_open = false;
  }

  static constexpr std::string_view CAPTIONS[] = {"NAME", "WHO SEES IT", "PASSWORD", "PLAYERS"};
  for (usize i = 0; i < 4; ++i) create_caption_at(ui, r.captions[i], CAPTIONS[i]);
  const u16 cap = lobby_player_cap(view.has_hello, view.limits.max_members);
  create_row_cell(ui, r.cells[0], 0, [&](ui::Ui& row) { create_name_row(row, form, net.form.form.name); });
  create_row_cell(ui, r.cells[1], 1, [&](ui::Ui& row) { create_visibility_row(row, form); });
  create_row_cell(ui, r.cells[2], 2, [&](ui::Ui& row) { create_password_row(row, form); });
  create_row_cell(ui, r.cells[3], 3, [&](ui::Ui& row) { create_players_row(row, form, cap); });
  if (note && r.extra) {
    ui::Ui n = ui.child_ui(*r.extra, ui::Layout::top_down(ui::Align::Min));
    heavy_lobby_note(n, false, 1);
  }
  ui.advance_cursor_after_rect(ui::Rect{at, {at.x + width, at.y + r.bottom - at.y}});
}

void open_create_page(Hud& hud) {
  if (!hud.net) return;
  LobbyUiState& net = *hud.net;
  open_create_page(net.lobby.create_form, net.form.form.name);
  game::LobbySetup setup = lobby_setup_of(hud.match_choices);
  net.heavy_note = lighten_for_phone(static_cast<u8>(hud.tier), setup);
  if (net.heavy_note) hud.match_choices = match_choices_of_setup(setup);
  hud.how_open = false;
}

void request_create_lobby(Hud& hud, bool has_limits, u16 max_members, HudActions& actions) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  LobbyUiState& net = *hud.net;
  // The lobby's first match: the player's saved set-up, fitted to the form's mode.
  const net::CreateLobbyForm& form = net.lobby.create_form;
  const game::LobbySetup setup =
      fit_setup_to_mode(lobby_setup_of(hud.match_choices), map_choice_list(hud, form.mode), form.mode, nullptr);
  net::NewLobby request = build_create_request(net.lobby.create_form, trim(net.form.form.name), setup,
                                               lobby_player_cap(has_limits, max_members));
  net.lobby.create_setup = setup;
  actions.push_back(lobby_hud_action(lobby_action::Create{std::move(request), setup}));
}

namespace {

// The create page's "Create lobby" button: lit when the form can open a lobby;
// whether it was clicked while lit.
bool open_lobby_button(ui::Ui& right, const net::CreateLobbyForm& form, f32 footer_h) {
  const bool lit = can_create(form);
  const ui::ButtonSpec open{.label = "Create lobby",
                            .size = ui::button_size::Fixed{200, footer_h},
                            .kind = lit ? ui::ButtonKind::Primary : ui::ButtonKind::Muted};
  const bool clicked = ui::hover_text(ui::lit_button(right, open),
                                      lit ? "Open the lobby; you set the match inside it." : "Type a name for the lobby.")
                           .clicked();
  return clicked && lit;
}

// The create page's bottom row: "Cancel" at the left (Escape too), the create
// button and the version note at the right.
void create_page_footer(ui::Ui& ui, ui::Rect footer, f32 footer_h, Hud& hud, const net::SessionView& view,
                        HudActions& actions) {
  net::CreateLobbyForm& form = hud.net->lobby.create_form;
  ui::Ui row = ui.child_ui(footer, ui::Layout::left_to_right(ui::Align::Center));
  if (ui::lit_button(row, {.label = "Cancel", .hotkey = "Esc"}).clicked() ||
      ui.ctx().input().key_pressed(ui::keys::ESCAPE))
    form.create_open = false;
  ui::Ui right = ui.child_ui(footer, ui::Layout::right_to_left(ui::Align::Center));
  const bool open = open_lobby_button(right, form, footer_h);
  right.add_space(12);
  footer_note(right, version_note(view.round_trip_ms));
  if (open) request_create_lobby(hud, view.has_hello, view.limits.max_members, actions);
}

}  // namespace

void create_lobby_screen(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions) {
  if (!hud.net) return;
  page_title(ui, CREATE_TITLE);
  const f32 footer_h = lobby_footer_button_height(ui.ctx().screen_rect().height());
  const f32 footer_area = footer_h == 48 ? 82.0f : 78.0f;
  const bool tall = ui.ctx().screen_rect().height() >= 800;
  const f32 body_w = lobby_page_width(ui.max_rect().width()) - 40;
  // The body's full height, then the panel's: the body's top inset and the footer area under it.
  const f32 need = (view.notice ? 52.0f : 0.0f) + create_body_height(body_w, tall, false);
  const f32 want = need + 16 + footer_area;
  const f32 room = ui.max_rect().max.y - 8 - cursor_y_of(ui);
  const PageRects rects = page_rects(ui, std::max(std::min(want, room), footer_area + 120), footer_h);
  const auto body = [&](ui::Ui& b) { create_lobby_page(b, hud, view, b.max_rect().width()); };
  // A short window keeps the footer in view and scrolls the body above it.
  if (want <= room) {
    ui::Ui plain = ui.child_ui_with_id(rects.body, ui::Layout::top_down(ui::Align::Min), ui.id().with("create_body"));
    body(plain);
  } else {
    panel_child_area(ui, rects.body, "create_body", rects.body.height(), body);
  }
  create_page_footer(ui, rects.footer, footer_h, hud, view, actions);
}

}  // namespace wq::hud
