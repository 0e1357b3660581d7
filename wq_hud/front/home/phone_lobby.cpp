#include "wq_hud/front/home/phone_lobby.h"

#include "wq_hud/front/update/banner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <variant>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/cards/card_layout.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/lobby/lobbyteams.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/panel_layout.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/front/pages/create_page.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/lobby_room.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/multiplayer.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/pages/setup_host.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/labels/body_text.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/phone/setup_panel.h"
#include "wq_net/client/netform.h"
#include "wq_net/client/netstatus.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/wire/display_text.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/dropdown.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/toggles.h"
#include "wq_ui/widgets/words.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

constexpr usize PHONE_NAME_CHARS = 32;
// The relay's feature of listing each lobby's version.
constexpr u8 RELAY_LISTS_MODES = 0;
constexpr u8 RELAY_LISTS_VERSIONS = 1;
constexpr f64 COPIED_SECONDS = 2.0;
constexpr ui::Color32 LOBBY_CARD_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 LOBBY_CARD_NOTE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 PHONE_TAB_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 PHONE_TAB_LIT = ui::Color32::from_rgb(46, 56, 80);

void phone_item_gap(ui::Ui& ui, f32 x, f32 y) {
  ui::Style style = ui.style();
  style.spacing.item_spacing.x = x;
  style.spacing.item_spacing.y = y;
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

void phone_gap(ui::Ui& ui, f32 amount) { ui.add_space(space_q(amount)); }

ui::Response phone_text(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour, f32 wrap, bool display = false) {
  return ui::Label(ui::LayoutJob::simple(std::move(text), display ? ui::display_font(size) : ui::body_font(size), colour,
                                         std::max(wrap, 1.0f)))
      .ui(ui);
}

ui::ButtonKind phone_style_kind(u8 style) {
  switch (style) {
    case 1: return ui::ButtonKind::Gold;
    case 2: return ui::ButtonKind::Danger;
    case 3: return ui::ButtonKind::Gold;
    case 4:
    case 5: return ui::ButtonKind::Muted;
    default: return ui::ButtonKind::Plain;
  }
}

// A phone button of a fixed size, 48 s high.
bool phone_fixed_button(ui::Ui& ui, std::string_view label, f32 width, f32 s, ui::ButtonKind kind) {
  const ui::ButtonSpec spec{.scale = s, .label = std::string(label), .size = ui::button_size::Fixed{width, 48 * s},
                            .kind = kind};
  return ui::lit_button(ui, spec).clicked();
}

// A plain phone button as wide as measured and at least `least` (at scale 1), 48 s high.
ui::Response phone_plain_button(ui::Ui& ui, std::string_view label, f32 s, f32 least, bool lit = true) {
  const ui::ButtonSpec spec{.scale = s, .label = std::string(label),
                            .size = ui::button_size::MinWidth{std::max(least * s, 24.0f), 48 * s},
                            .kind = lit ? ui::ButtonKind::Plain : ui::ButtonKind::Muted};
  return ui::lit_button(ui, spec);
}

// A touch button's width: what its label needs, at least `least` and its 44 × s target.
f32 touch_button_width(ui::Ui& ui, std::string_view label, f32 s, f32 least) {
  return std::max({ui::button_width(ui.ctx(), {.scale = s, .label = std::string(label)}), 44 * s, least});
}

// The mark that the password prompt of a lobby took the focus once.
ui::Id prompt_seen_id(u64 lobby) { return ui::Id::make("phone_prompt_seen").with(lobby); }

bool paste_offered(const Hud& hud) { return hud.touch_device || hud.layout_class == 2; }

// ---- the name page's cards

void phone_name_panel(ui::Ui& ui, f32 s, LobbyUiState& net) {
  phone_item_gap(ui, ui.spacing().item_spacing.x, 4 * s);
  field_row(ui, s, "Name", net.form.form.name, {.id = "net_form_name", .hint = "your name", .max_chars = NAME_LIMIT}, {});
  field_note(ui, NAME_NOTE, s);
}

}  // namespace

ui::Response server_button(ui::Ui& ui, f32 s) {
  return ui::lit_button(ui, {.scale = s, .label = "Use the Velmora server", .size = ui::button_size::MinWidth{96, 48 * s}});
}

namespace {

void phone_server_panel(ui::Ui& ui, f32 s, bool paste, LobbyUiState& net) {
  static constexpr FieldButton PASTE[] = {{"Paste", 0}};
  phone_item_gap(ui, ui.spacing().item_spacing.x, 4 * s);
  field_row(ui, s, "Server", net.form.form.server,
            {.id = "phone_net_server", .hint = "ws://host:port/", .max_chars = SERVER_LIMIT},
            paste ? std::span<const FieldButton>(PASTE) : std::span<const FieldButton>());
  // Without a server of the game's own there is none to name or to put back.
  if (default_server_button_shown(net.form.form.server)) {
    phone_gap(ui, 8 * s);
    if (server_button(ui, s).clicked()) net.form.form.server = std::string(net::DEFAULT_SERVER);
  }
  if (default_server_notes_shown())
    field_note(ui, fmt::format("For testing a server of your own. Velmora plays on {}.", net::DEFAULT_SERVER), s);
}

// ---- the lobby list

struct CardFlags {
  bool join = false;
  bool cancel = false;
};

void lobby_list_header(ui::Ui& ui, f32 s, usize count) {
  ui.horizontal([&](ui::Ui& row) {
    phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
    phone_text(row, fmt::format("{}", count), 22 * s, ui::LIGHT_TEXT, 2000, true);
    ui::dim_caption_label(row, "Open lobbies", true, s);
    phone_text(row, "\u00b7 the list is live", 13 * s, ui::SOFT_OUTLINE, 2000);
  });
}

void lobby_password_prompt(ui::Ui& ui, f32 s, bool paste, std::pair<u64, std::string>& prompt, CardFlags& flags) {
  ui.horizontal([&](ui::Ui& row) {
    phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
    const f32 paste_w = paste ? touch_button_width(row, "Paste", s, 72 * s) + 8 * s : 0;
    const f32 join_w = touch_button_width(row, "Join", s, 160 * s);
    const f32 cancel_w = touch_button_width(row, "Cancel", s, 88 * s);
    const f32 field_w = std::max(row.available_width() - 16 * s - paste_w - join_w - cancel_w, 120 * s);
    const ui::Id id = ui::Id::make(fmt::format("phone_net_prompt_{}", prompt.first));
    const ui::Response field = ui::text_field(
        row, prompt.second,
        {.touch = true, .scale = s, .id = id, .hint = "password", .char_limit = 32, .width = field_w, .password = true});
    const ui::Id seen = prompt_seen_id(prompt.first);
    if (!row.ctx().data().get_temp<bool>(seen)) {
      field.request_focus();
      row.scroll_to_rect(field.rect().expand(8 * s));
      row.ctx().data().insert_temp(seen, true);
    }
    if (field.lost_focus() && enter_pressed(row.ctx())) flags.join = true;
    if (paste) phone_fixed_button(row, "Paste", paste_w - 8 * s, s, ui::ButtonKind::Plain);
    if (phone_fixed_button(row, "Join", join_w, s, ui::ButtonKind::Primary)) flags.join = true;
    if (phone_fixed_button(row, "Cancel", cancel_w, s, ui::ButtonKind::Plain)) flags.cancel = true;
  });
}

// The card's right column: the status chips and, while the lobby can be joined
// and no password prompt is open for it, "Join", which asks for the password of
// a locked lobby or raises the page's join flag.
void lobby_card_actions(ui::Ui& join, f32 s, const net::LobbyInfo& lobby, bool join_shown, LobbyUiState& net,
                        CardFlags& flags) {
  // The chips as wide as their measure at s, 22 s tall.
  const auto chip = [&](ui::ChipSpec spec) {
    spec.fixed_size = std::pair{ui::measure_themed_button(join.painter(), spec).x, 22 * s};
    ui::lit_chip(join, spec);
  };
  const std::string_view word = lobby_status_word(lobby);
  chip({.scale = s, .style = ui::ChipStyle::Tag, .selected = static_cast<u8>(word == "waiting" ? 1 : 0), .label = word});
  if (!lobby.same_build) chip({.scale = s, .style = ui::ChipStyle::Tag, .selected = 3, .label = "OTHER VERSION"});
  if (join_shown && phone_fixed_button(join, "Join", 108 * s, s, ui::ButtonKind::Gold)) {
    if (lobby.locked)
      net.lobby.password_prompt = std::pair<u64, std::string>{lobby.id, std::string()};
    else
      flags.join = true;
  }
}

// What the card's two columns show: the lobby's details and its Join column.
struct LobbyCardColumns {
  f32 s = 1;
  const net::LobbyInfo& lobby;
  LobbyCardDetails details;
  bool join_shown = false;
  LobbyUiState& net;
  CardFlags& flags;
};

// The details column, as wide as the row leaves beside the 108 s Join column,
// and the Join column, 12 s apart.
void lobby_card_columns(ui::Ui& row, LobbyCardColumns c) {
  const f32 s = c.s;
  phone_item_gap(row, 12 * s, 4 * s);
  const f32 details_w = std::max(row.available_width() - 108 * s - 12 * s, 120 * s);
  const ui::Rect at = row.available_rect_before_wrap();
  ui::Ui details = row.child_ui(ui::Rect{at.min, {at.min.x + details_w, at.max.y}}, ui::Layout::top_down(ui::Align::Min));
  c.details.width = details_w;
  lobby_card_details(details, c.lobby, s, c.details);
  const ui::Rect join_r{{at.min.x + details_w + 12 * s, at.min.y}, {at.min.x + details_w + 12 * s + 108 * s, at.max.y}};
  ui::Ui join = row.child_ui(join_r, ui::Layout::top_down(ui::Align::Max));
  lobby_card_actions(join, s, c.lobby, c.join_shown, c.net, c.flags);
  row.advance_cursor_after_rect(ui::Rect{at.min, {join_r.max.x, std::max(details.min_rect().max.y, join.min_rect().max.y)}});
}

void lobby_card_body(ui::Ui& ui, f32 s, const net::LobbyInfo& lobby, LobbyUiState& net, Hud* hud, bool paste, u8 tier,
                     bool modes, bool versions, std::span<const std::string> local_maps, CardFlags& flags) {
  const bool prompt_open = net.lobby.password_prompt && net.lobby.password_prompt->first == lobby.id;
  const bool joinable = lobby_card_joinable(lobby);
  LobbyCardDetails details{.map_text = lobby_map_text(lobby.map, local_maps, PHONE_NAME_CHARS),
                           .heavy = lobby_map_heavy(tier, map_weight(lobby.map, 0)),
                           .modes = modes,
                           .versions = versions,
                           .hud = hud};
  ui.horizontal([&](ui::Ui& row) {
    lobby_card_columns(row, {.s = s, .lobby = lobby, .details = std::move(details), .join_shown = joinable && !prompt_open,
                             .net = net, .flags = flags});
  });
  if (prompt_open) {
    phone_gap(ui, 8 * s);
    lobby_password_prompt(ui, s, paste, *net.lobby.password_prompt, flags);
  }
}

void lobby_list(ui::Ui& ui, Hud& hud, const net::SessionView& view, f32 s, HudActions& actions) {
  LobbyUiState& net = *hud.net;
  lobby_list_header(ui, s, view.lobbies.size());
  phone_gap(ui, 8 * s);
  if (view.lobbies.empty()) {
    // The page's visible height, not the scroll area's unbounded column: the
    // line stands in the middle of what the page shows.
    const f32 shown = ui.clip_rect().max.y - ui.available_rect_before_wrap().min.y;
    const f32 h = std::max(std::min(ui.available_height(), shown) - 8 * s, 26 * s);
    const ui::Rect r{ui.available_rect_before_wrap().min,
                     {ui.available_rect_before_wrap().max.x, ui.available_rect_before_wrap().min.y + h}};
    ui.painter().text(r.center(), ui::Align2::center_center(), std::string(NO_LOBBIES_TEXT), ui::body_font(13 * s),
                      ui::SOFT_OUTLINE);
    ui.interact(r, ui.id().with("phone_no_lobbies"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(NO_LOBBIES_TEXT)));
    ui.advance_cursor_after_rect(r);
    return;
  }
  const bool paste = paste_offered(hud);
  const bool modes = std::ranges::find(view.features, RELAY_LISTS_MODES) != view.features.end();
  const bool versions = std::ranges::find(view.features, RELAY_LISTS_VERSIONS) != view.features.end();
  for (const net::LobbyInfo& lobby : view.lobbies) {
    const bool prompt_open = net.lobby.password_prompt && net.lobby.password_prompt->first == lobby.id;
    if (!prompt_open) forget_prompt_seen(ui.ctx(), lobby.id);
    CardFlags flags;
    phone_card(ui, s, [&](ui::Ui& card) {
      lobby_card_body(card, s, lobby, net, &hud, paste, static_cast<u8>(hud.tier), modes, versions, hud.map_folders, flags);
    });
    if (flags.join) {
      std::optional<std::string> password;
      if (net.lobby.password_prompt && net.lobby.password_prompt->first == lobby.id) password = net.lobby.password_prompt->second;
      actions.push_back(lobby_hud_action(lobby_action::Join{lobby_action::ById{lobby.id}, std::move(password)}));
    }
    if (flags.cancel) net.lobby.password_prompt.reset();
  }
}

// What the Join by code section's pieces share in a frame.
struct JoinCodeFrame {
  f32 s = 1;
  LobbyUiState& lobby;
  bool paste = false;
  bool& join;
  f32 paste_width = 0;
  f32 join_width = 0;
  bool prompt = false;  // a lobby card's password prompt is open
};

void join_code_password_field(ui::Ui& row, JoinCodeFrame& f, f32 width) {
  const ui::Response pass = ui::text_field(row, f.lobby.join_code_password,
                                           {.touch = true, .scale = f.s, .id = ui::Id::make("phone_net_code_pass"),
                                            .hint = "password, if it has one", .char_limit = 32, .width = width,
                                            .password = true});
  if (pass.lost_focus() && enter_pressed(row.ctx())) f.join = true;
  if (f.paste) phone_fixed_button(row, "Paste", f.paste_width, f.s, ui::ButtonKind::Plain);
}

// Join at the row's end: disabled while the code has no letter or digit, the
// accent style unless a lobby card's prompt is open.
void join_code_button(ui::Ui& row, JoinCodeFrame& f) {
  const bool lit = !normalise_lobby_code(f.lobby.join_code_text).empty();
  row.add_enabled_ui(lit, [&](ui::Ui& b) {
    // A disabled area dims it unless the area marks its row as locked, not off.
    const bool locked_row = b.ctx().data().get_temp<bool>(ui::kind_button_enabled_id()).value_or(false);
    const ui::ButtonKind kind = !b.is_enabled() && !locked_row ? ui::ButtonKind::Muted
                                : f.prompt                     ? ui::ButtonKind::Plain
                                                               : ui::ButtonKind::Primary;
    if (phone_fixed_button(b, "Join", f.join_width, f.s, kind) && lit) f.join = true;
  });
}

void join_code_row(ui::Ui& row, JoinCodeFrame& f, bool one_row) {
  const f32 s = f.s;
  phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
  const ui::Response code = ui::text_field(row, f.lobby.join_code_text,
                                           {.touch = true, .scale = s, .id = ui::Id::make("phone_net_code"),
                                            .hint = "CODE", .char_limit = 12, .text_role = ui::TEXT_HEADING,
                                            .width = 156 * s});
  if (code.lost_focus() && enter_pressed(row.ctx())) f.join = true;
  if (f.paste) phone_fixed_button(row, "Paste", f.paste_width, s, ui::ButtonKind::Plain);
  const f32 slot = f.paste ? f.paste_width + 8 * s : 0;
  if (one_row) join_code_password_field(row, f, std::max(row.available_width() - f.join_width - 8 * s - slot, 120 * s));
  join_code_button(row, f);
}

void join_code_password_row(ui::Ui& row, JoinCodeFrame& f) {
  phone_item_gap(row, 8 * f.s, row.spacing().item_spacing.y);
  const f32 slot = f.paste ? f.paste_width + 8 * f.s : 0;
  join_code_password_field(row, f, std::max(row.available_width() - slot, 120 * f.s));
}

void join_code_panel(ui::Ui& card, JoinCodeFrame& f) {
  const f32 s = f.s;
  phone_item_gap(card, card.spacing().item_spacing.x, 4 * s);
  ui::dim_caption(card, "Join by code", true, s);
  phone_gap(card, 4 * s);
  f.paste_width = touch_button_width(card, "Paste", s, 72 * s);
  f.join_width = touch_button_width(card, "Join", s, (f.prompt ? 96 : 160) * s);
  const bool one_row = join_code_one_row(card.available_width(), f.paste_width, f.join_width, s);
  card.horizontal([&](ui::Ui& row) { join_code_row(row, f, one_row); });
  if (!one_row) {
    phone_gap(card, 8 * s);
    card.horizontal([&](ui::Ui& row) { join_code_password_row(row, f); });
  }
  phone_gap(card, 4 * s);
  ui::touch_label(card, CODE_NOTE, true, s);
}

void join_code_section(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions) {
  LobbyUiState& lobby = *hud.net;
  bool join = false;
  JoinCodeFrame f{.s = s, .lobby = lobby, .paste = paste_offered(hud), .join = join,
                  .prompt = lobby.lobby.password_prompt.has_value()};
  phone_card(ui, s, [&](ui::Ui& card) { join_code_panel(card, f); });
  if (!join) return;
  if (std::optional<lobby_action::Join> request = join_code_request(lobby.join_code_text, lobby.join_code_password))
    actions.push_back(lobby_hud_action(std::move(*request)));
}

// ---- the create form

void choice_chips_row(ui::Ui& ui, f32 s, bool& is_public) {
  ui.horizontal([&](ui::Ui& row) {
    phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
    const std::pair<std::string, bool> chips[] = {{"Public", is_public}, {"Private", !is_public}};
    if (const std::optional<usize> chosen = choice_chips(row, s, chips)) is_public = *chosen == 0;
  });
}

constexpr std::string_view PLAYERS_NOTE = "you included";

// The caption cell, then the stepper of 2 up to the cap, then, when it fits
// there, the note.
void players_stepper_row(ui::Ui& row, net::CreateLobbyForm& form, f32 s, u16 cap, bool note_beside) {
  phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
  const auto [cell, resp] = row.allocate_exact_size({84 * s, 48 * s}, ui::Sense::hover());
  const auto caption = row.ctx().layout(ui::dim_caption_job("Players", true, s));
  row.painter().galley({cell.min.x, cell.center().y - caption->size().y / 2}, caption, ui::DIM_TEXT);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, caption->text()));
  u32 players = form.max_players;
  scrub_stepper(row, s, players, 2, std::max<u16>(cap, 2), "Players");
  form.max_players = static_cast<u16>(players);
  if (!note_beside) return;
  row.add_space(4 * s);
  phone_text(row, std::string(PLAYERS_NOTE), 13 * s, ui::SOFT_OUTLINE, 200 * s);
}

}  // namespace

// Classic's players: the stepper row, with "you included" beside it when the
// width holds the note and 252 points more, else under the row.
void players_row(ui::Ui& ui, net::CreateLobbyForm& form, f32 s, u16 cap) {
  form.max_players = shown_max_players(form.max_players, cap);
  const f32 note_w =
      ui.ctx().layout_no_wrap(std::string(PLAYERS_NOTE), ui::body_font(13 * s), ui::SOFT_OUTLINE)->size().x;
  const bool beside = ui.available_width() >= note_w + 252 * s;
  ui.horizontal([&](ui::Ui& row) { players_stepper_row(row, form, s, cap, beside); });
  if (!beside) field_note(ui, PLAYERS_NOTE, s);
}

namespace {

void create_lobby_form(ui::Ui& ui, f32 s, net::CreateLobbyForm& form, std::string_view player, u16 cap) {
  phone_item_gap(ui, ui.spacing().item_spacing.x, 4 * s);
  if (form.mode == game::MODE_CLASSIC) {
    field_row(ui, s, "Name", form.name, {.id = "phone_net_lobby_name", .hint = "a name for the lobby"}, {});
  } else {
    ui::dim_caption_label(ui, "Name", true, s);
    phone_gap(ui, 4 * s);
    phone_text(ui, join_dot_ellipsized(player, form.mode), 16 * s, ui::LIGHT_TEXT, ui.available_width());
    ui::touch_label(ui, MODE_NAMES_LOBBY_TEXT, true, s);
  }
  phone_gap(ui, 8 * s);
  ui::dim_caption_label(ui, "Who sees it", true, s);
  phone_gap(ui, 4 * s);
  choice_chips_row(ui, s, form.is_public);
  ui::touch_label(ui, form.is_public ? "Listed for everyone on the server." : "Not listed: only those you give the code to find it.",
                  true, s);
  phone_gap(ui, 8 * s);
  field_row(ui, s, "Password", form.password, {.id = "phone_net_lobby_pass", .hint = "none", .masked = true}, {});
  field_note(ui, "Optional. Anyone joining must type it.", s);
  phone_gap(ui, 8 * s);
  if (const std::optional<std::string> range = mode_players_text(form.mode)) {
    ui::dim_caption_label(ui, "Players", true, s);
    phone_gap(ui, 4 * s);
    ui::touch_label(ui, *range, true, s);
    return;
  }
  players_row(ui, form, s, cap);
}

void create_lobby_mode_panel(ui::Ui& ui, f32 s, Hud& hud, net::CreateLobbyForm& form) {
  LobbyUiState& net = *hud.net;
  ui::dim_caption_label(ui, "Mode", true, s);
  phone_gap(ui, 4 * s);
  // The mode strip of the set-up page, lent the form's mode.
  const ui::Rect top = ui.available_rect_before_wrap();
  const ui::Rect strip{top.min, {top.max.x, top.min.y + 100 * s}};
  create_mode_strip(ui, strip, hud, form, net.mode_rules_open, s);
  ui.advance_cursor_after_rect(strip);
  phone_gap(ui, 8 * s);
  // The chosen mode's card over the set-up it would start with: it reads the
  // page's whole map list (its MAPS row names the maps left out, as the room's
  // does) and shows the chosen map's picture.
  const game::LobbySetup fitted =
      fit_setup_to_mode(lobby_setup_of(hud.match_choices), map_choice_list(hud, form.mode), form.mode, nullptr);
  const game::MatchChoices shown = match_choices_of_setup(fitted);
  const std::vector<std::string> listed = page_map_list(hud);
  const HeroCardInput input{.maps = listed, .thumb = hero_card_thumb(ui.ctx(), hud, shown.map), .players = 1, .scale = s};
  // The picture keeps its 172 points over the rule rows the card lays out
  // under it.
  const ui::Rect at = ui.available_rect_before_wrap();
  const f32 rows_h = hero_card_text_height(hero_card_text_rows(ui.ctx(), shown, input, at.width()), s);
  const ui::Rect card{at.min, {at.max.x, at.min.y + 172 * s + rows_h}};
  const std::optional<std::pair<ui::Rect, bool>> hero = mode_hero_card(ui, card, shown, input);
  ui.advance_cursor_after_rect(card);
  if (hero && hero->second) net.mode_rules_open = !net.mode_rules_open;
  if (!hero) net.mode_rules_open = false;
  // The rules stand under the card, in the panel, until their "Back".
  if (hero && net.mode_rules_open) {
    phone_gap(ui, 8 * s);
    if (mode_rules_card(ui, fitted.mode, fitted.map, RulesCardOptions{.scale = s})) net.mode_rules_open = false;
  }
  // The strip's notice (a mode that cannot be chosen yet) over its tile while it lasts.
  draw_mode_toast(ui, hud, true, s);
}

void phone_create_form(ui::Ui& ui, Hud& hud, const net::SessionView& view, f32 s) {
  LobbyUiState& net = *hud.net;
  net::CreateLobbyForm& form = net.lobby.create_form;
  const u16 cap = lobby_player_cap(view.has_hello, view.limits.max_members);
  phone_card(ui, s, [&](ui::Ui& card) { create_lobby_form(card, s, form, trim(net.form.form.name), cap); });
  phone_card(ui, s, [&](ui::Ui& card) { create_lobby_mode_panel(card, s, hud, form); });
  // The mode panel keeps its 8 × s under it.
  if (heavy_note_due(static_cast<u8>(hud.tier), net.heavy_note)) heavy_lobby_note(ui, true, s);
}

// ---- the room

// A shrinking scroll area that sticks to its end: while it rests at its end
// (and from its first frame) it stays there as the content grows, so new lines
// come into view; once the player scrolls up it stays where he left it, until
// he scrolls back to the end.
void sticky_scroll_area(ui::Ui& ui, ui::Id id, f32 width, f32 most, const std::function<void(ui::Ui&)>& body) {
  ui::Context& ctx = ui.ctx();
  const ui::Id stuck_id = id.with("stuck");
  bool stuck = ctx.data().get_temp<bool>(stuck_id).value_or(true);
  std::optional<ui::ScrollState> last = ctx.data().get_temp<ui::ScrollState>(id);
  const f32 view = last ? std::min(last->content_height, most) : most;
  const auto end_of = [&](const ui::ScrollState& st) { return std::max(st.content_height - view, 0.0f); };
  if (stuck && last) {
    last->offset = end_of(*last);
    ctx.data().insert_temp(id, *last);
  }
  const f32 before = last ? last->offset : 0;
  ui::ScrollState after = ui::shrinking_scroll_area(ui, id, width, most, body);
  if (stuck && after.offset < before - 0.5f) stuck = false;  // the player scrolled up
  else if (!stuck && after.offset >= end_of(after) - 0.5f) stuck = true;
  if (stuck) {
    after.offset = end_of(after);
    ctx.data().insert_temp(id, after);
  }
  ctx.data().insert_temp(stuck_id, stuck);
}

void room_tabs(ui::Ui& ui, const LobbyRoomRects& r, f32 s, LobbyUiState& net, const net::LobbyState& lobby, bool dot) {
  const ui::Id group = ui::focus_group_begin(ui.ctx(), "phone_lobby_tabs");
  const std::array<std::string, 3> labels = room_tab_labels(lobby);
  const f32 w = (r.column.width() - 12 * s) / 3;
  for (u8 i = 0; i < 3; ++i) {
    const ui::Rect tab{{r.tabs.min.x + i * (w + 6 * s), r.tabs.min.y}, {r.tabs.min.x + i * (w + 6 * s) + w, r.tabs.max.y}};
    const ui::Response resp = ui.interact(tab, ui::Id::make("phone_lobby_tab").with(u64{i}), ui::Sense::click());
    const bool selected = net.room_tab == i;
    const ui::CornerRadius radius = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f)));
    ui.painter().rect_filled(tab, radius, resp.is_pointer_button_down_on() || selected ? PHONE_TAB_LIT : PHONE_TAB_FILL);
    ui.painter().rect_stroke(tab, radius, {1, ui::RIM});
    const ui::Rect text = ui.painter().text(tab.center(), ui::Align2::center_center(), labels[i], ui::body_font(15 * s),
                                            selected ? ui::LIGHT_TEXT : ui::SOFT_OUTLINE);
    if (selected)
      ui.painter().rect_filled({{tab.min.x + 10 * s, tab.max.y - 1 - 2 * s}, {tab.max.x - 10 * s, tab.max.y - 1}},
                               ui::CornerRadius::same(static_cast<u8>(std::round(1 * s))), ui::LIGHT_TEXT);
    if (i == 1 && dot) ui.painter().circle_filled({text.max.x + 9 * s, text.min.y + 2 * s}, 4.5f * s, ui::LIGHT_TEXT);
    ui::paint_focus_ring(ui, resp, tab, 10 * s, true, s, labels[i], false);
    ui::describe_selectable(resp, selected, labels[i]);
    if (resp.clicked()) net.room_tab = i;
  }
  ui::focus_keys_step(ui.ctx(), group);
}

// The header's chips, left to right 6 s apart, each as wide as its label needs.
void lobby_chips_row(ui::Ui& row, std::span<const std::string> chips, f32 s) {
  phone_item_gap(row, 6 * s, 0);
  for (const std::string& chip : chips)
    ui::lit_chip(row, {.scale = s, .style = ui::ChipStyle::Tag, .selected = 0, .label = chip});
}

void room_header(ui::Ui& ui, const LobbyRoomRects& r, f32 s, LobbyUiState& net, const net::LobbyState& lobby) {
  ui::Context& ctx = ui.ctx();
  const f64 now = ctx.input().time;
  const auto caption = ctx.layout(ui::dim_caption_job("LOBBY CODE", true, s));
  const auto code = ctx.layout_no_wrap(lobby.code, ui::display_font(28 * s), ui::LIGHT_TEXT);
  const f32 block_w = std::max(caption->size().x, code->size().x);
  const f32 block_left = r.column.max.x - 96 * s - 10 * s - block_w;
  const f32 block_h = caption->size().y + code->size().y;
  const f32 top = r.header.center().y - block_h / 2;
  ui.painter().galley({block_left, top}, caption, ui::DIM_TEXT);
  ui.painter().galley({block_left, top + caption->size().y}, code, ui::LIGHT_TEXT);
  ui.interact(ui::Rect::from_min_size({block_left, top + caption->size().y}, code->size()), ui.id().with("phone_code"),
              ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, lobby.code));
  const ui::Rect copy{{r.column.max.x - 96 * s, r.header.center().y - 22 * s}, {r.column.max.x, r.header.center().y + 22 * s}};
  ui::Ui at = ui.child_ui(copy, ui::Layout::left_to_right(ui::Align::Center));
  const ui::ButtonSpec spec{.scale = s, .label = std::string(copy_button_label(net.copy_memory, now)),
                            .size = ui::button_size::Fixed{96 * s, 44 * s}};
  if (ui::lit_button(at, spec).clicked()) {
    ctx.output().copied_text = lobby.code;
    net.copy_memory = now;
  }
  if (net.copy_memory && now - *net.copy_memory < COPIED_SECONDS)
    ctx.request_repaint_after(COPIED_SECONDS - (now - *net.copy_memory));

  // The name and the chips at the left.
  const std::vector<std::string> chips = lobby_chip_texts(lobby);
  f32 chips_w = 0;
  for (const std::string& chip : chips)
    chips_w += ui::measure_themed_button(ui.painter(), {.scale = s, .style = ui::ChipStyle::Tag, .label = chip}).x + 6 * s;
  const f32 name_block = std::max(block_left - r.column.min.x - 16 * s, 80 * s);
  ui::LayoutJob job = ui::LayoutJob::simple(net::strip_control_chars(lobby.name, 64), ui::display_font(24 * s), ui::AMBER,
                                            std::max(name_block - chips_w, 60 * s));
  const auto name = ctx.layout(std::move(job));
  const ui::Pos2 name_at{r.column.min.x, r.header.center().y - name->size().y / 2};
  ui.painter().galley(name_at, name, ui::AMBER);
  ui.interact(ui::Rect::from_min_size(name_at, name->size()), ui.id().with("phone_room_name"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, name->text()));
  const f32 left = r.column.min.x + name->size().x + 10 * s;
  const ui::Rect row{{left, r.header.center().y - 22 * s},
                     {left + std::max(name_block - name->size().x - 10 * s, 0.0f), r.header.center().y + 22 * s}};
  ui::Ui chip_row = ui.child_ui(row, ui::Layout::left_to_right(ui::Align::Center));
  lobby_chips_row(chip_row, chips, s);
}

struct PlayersRequests {
  std::optional<std::pair<u16, net::TeamWish>> move;
  bool shuffle = false;
  std::optional<bool> lock;
};

const TeamEntry* phone_entry_of(const std::optional<LobbyTeamView>& teams, u16 member) {
  if (!teams) return nullptr;
  for (const TeamEntry& e : teams->entries)
    if (e.member == member) return &e;
  return nullptr;
}

// The names of the lag profiles, by index: the network emulator's profiles.
constexpr std::array<std::string_view, 3> LAG_PROFILE_NAMES{"Germany", "US", "Egypt"};
std::string lag_profile_name(u8 lag) { return std::string(LAG_PROFILE_NAMES[std::min<usize>(lag, 2)]); }

// A dropdown of the three lag profiles with `face` on its button and the
// current profile marked; the profile chosen this frame, if any. Its width is
// the dropdown's own measure of the face.
std::optional<u8> lag_profile_dropdown(f32 s, ui::Ui& ui, std::string_view id_text, u64 id_number,
                                       std::string face, u8 current) {
  const std::vector<std::string> names(LAG_PROFILE_NAMES.begin(), LAG_PROFILE_NAMES.end());
  const ui::DropdownSpec spec{.touch = true, .scale = s, .id = ui::Id::make(id_text).with(id_number),
                              .label = std::move(face), .choices = names, .current = std::min<usize>(current, 2)};
  const auto [rect, placed] = ui.allocate_exact_size(ui::dropdown_size(ui.ctx(), spec), ui::Sense::hover());
  const ui::DropdownResult r = ui::dropdown(ui, rect, spec);
  ui::hover_text(r.response, lag_hover(current));
  if (!r.chosen) return std::nullopt;
  return static_cast<u8>(*r.chosen);
}

// One test player: an ended one offers "Dismiss" beside its name and message; a
// running one its name (" (joining)" until it has a seat), its profile and "Remove".
void test_player_row(ui::Ui& row, f32 s, const net::TestPlayerEntry& e, HudActions& actions) {
  phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
  if (e.problem) {
    if (phone_fixed_button(row, "Dismiss", 100 * s, s, ui::ButtonKind::Plain))
      actions.push_back(lobby_hud_action(lobby_action::RemoveTestPlayer{e.key}));
    phone_text(row, fmt::format("{}: {}", e.name, *e.problem), 13 * s, ui::DIM_TEXT, row.available_width());
    return;
  }
  const std::string face = lag_profile_name(e.lag);
  const f32 drop = ui::dropdown_size(row.ctx(), {.touch = true, .scale = s, .label = face}).x;
  const f32 cell = std::max(row.available_width() - 100 * s - drop - 16 * s, 60 * s);
  const auto [name_cell, placed] = row.allocate_exact_size({cell, 48 * s}, ui::Sense::hover());
  ui::Ui name = row.child_ui(name_cell, ui::Layout::left_to_right(ui::Align::Center));
  phone_text(name, test_player_label(e), 15 * s, ui::LIGHT_TEXT, cell);
  if (auto lag = lag_profile_dropdown(s, row, "phone_bot_lag", e.key, face, e.lag))
    actions.push_back(lobby_hud_action(lobby_action::SetTestPlayerLag{*lag, e.key}));
  if (phone_fixed_button(row, "Remove", 100 * s, s, ui::ButtonKind::Plain))
    actions.push_back(lobby_hud_action(lobby_action::RemoveTestPlayer{e.key}));
}

// "Add test player", disabled while none may be added; a press asks for one
// playing from the chosen profile.
void add_test_player_button(ui::Ui& row, bool may_add, f32 s, HudActions& actions, u8 lag) {
  row.add_enabled_ui(may_add, [&](ui::Ui& b) {
    if (ui::kind_button(b, "Add test player", std::nullopt, 0, s, 150).clicked() && may_add)
      actions.push_back(lobby_hud_action(lobby_action::AddTestPlayer{lag}));
  });
}

// The add row: the button and the profile the next test player plays from;
// choosing a profile only changes that.
void new_test_player_row(ui::Ui& row, f32 s, bool may_add, HudActions& actions, u8& lag) {
  phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
  add_test_player_button(row, may_add, s, actions, lag);
  if (auto chosen = lag_profile_dropdown(s, row, "phone_bot_lag_new", 0, lag_label(lag), lag)) lag = *chosen;
}

void phone_test_players(ui::Ui& ui, f32 s, const net::LobbyState& lobby, LobbyUiState& net, HudActions& actions) {
  phone_gap(ui, 10 * s);
  ui::dim_caption(ui, "Test players", true, s);
  phone_gap(ui, 4 * s);
  body_text_scaled(ui, s,
                   "The game's own AI in a seat, started from this PC, to try the lobby alone. Each plays from the "
                   "connection you choose.");
  phone_gap(ui, 4 * s);
  for (const net::TestPlayerEntry& e : net.lobby.test_players) {
    ui.horizontal([&](ui::Ui& row) { test_player_row(row, s, e, actions); });
    phone_gap(ui, 6 * s);
  }
  const AddTestPlayerState add =
      add_test_player_state(lobby.members.size(), lobby.max_players, net.lobby.test_players, net.new_test_player_lag);
  ui.horizontal([&](ui::Ui& row) { new_test_player_row(row, s, add.open, actions, net.new_test_player_lag); });
  if (!add.open) body_text_scaled(ui, s, add.hover);
}

// Shuffle: of kind 0 while the viewer may shuffle (the host, or nobody locked
// the moves), else greyed (kind 5) and without effect.
void shuffle_button(ui::Ui& ui, f32 s, bool can, bool& shuffle) {
  ui.horizontal([&](ui::Ui& row) {
    phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
    if (ui::kind_button(row, "Shuffle", std::nullopt, can ? 0 : 5, s, 110).clicked() && can) shuffle = true;
  });
}

// A member's marker chip: HOST in the gold kind (2), BOT and AWAY in the dim kind (0).
// Its label views `text`, which the caller keeps for as long as it uses the chip.
ui::ChipSpec marker_chip(std::string_view text, u8 kind, f32 s) {
  return ui::ChipSpec{.scale = s, .style = ui::ChipStyle::Tag, .selected = static_cast<u8>(kind == 2 ? 1 : 0),
                      .label = text};
}

void paint_marker_pill(ui::Ui& ui, ui::Rect pill, std::string_view text, u8 kind, f32 s) {
  ui::Ui at = ui.child_ui(pill, ui::Layout::left_to_right(ui::Align::Center));
  ui::lit_chip(at, marker_chip(text, kind, s));
}

}  // namespace

std::optional<std::pair<u8, u8>> team_chooser_row(ui::Ui& ui, bool touch, f32 s, usize team_count, bool numbered,
                                                  u8 team, std::optional<std::string_view> hint) {
  const usize count = std::clamp<usize>(team_count, 1, 4);
  const usize current = numbered ? std::min<usize>(team + 1u, count) : 0;
  std::vector<std::pair<u8, u8>> pairs{{0, 0}};
  for (usize k = 1; k <= count; ++k) pairs.emplace_back(1, static_cast<u8>(k - 1));
  const std::pair<u8, u8> pick = current == 0 ? std::pair<u8, u8>{0, 0} : std::pair<u8, u8>{1, static_cast<u8>(current - 1)};
  std::vector<TeamChoiceItem> items;
  team_choice_items(pairs, pick, std::nullopt, true, {0, 0}, items);
  std::vector<SideChip> side;
  for (const TeamChoiceItem& item : items) side.push_back({item.pick.first, item.pick.second, item.label, item.chosen});
  std::optional<std::pair<u8, u8>> chosen;
  ui.add_enabled_ui(!hint, [&](ui::Ui& c) { side_chips_row(c, 8 * s, side, hint, true, touch, s, chosen); });
  // Tapping the chip already chosen is no move.
  if (chosen && side[chosen->first == 1 ? chosen->second + 1u : 0].selected) return std::nullopt;
  return chosen;
}

std::optional<std::pair<u8, u8>> team_picker_row(ui::Ui& ui, bool compact, f32 scale, usize team_count, bool numbered,
                                                 u8 team, std::optional<std::string_view> hint) {
  return team_chooser_row(ui, compact, scale, team_count, numbered, team, hint);
}

namespace {

void room_players_list(ui::Ui& ui, f32 s, const net::LobbyState& lobby, const std::optional<LobbyTeamView>& teams,
                       const std::vector<u16>& bots, bool tests, LobbyUiState& net, PlayersRequests& out,
                       HudActions& actions) {
  const f32 width = std::max(ui.available_width() - 12 * s, 100 * s);
  if (teams) {
    shuffle_button(ui, s, teams->is_host || !teams->teams_locked, out.shuffle);
    phone_gap(ui, 6 * s);
    if (teams->is_host) {
      u8 on = teams->teams_locked ? 1 : 0;
      if (labelled_toggle(ui, NO_TEAMS_LOCK, s, on)) out.lock = on != 0;
      phone_gap(ui, 6 * s);
    } else if (teams->teams_locked) {
      ui::touch_label(ui, NO_TEAMS_LOCK, true, s);
      phone_gap(ui, 6 * s);
    }
  }
  for (usize i = 0; i < lobby.members.size(); ++i) {
    const net::LobbyMember& m = lobby.members[i];
    const TeamEntry* entry = phone_entry_of(teams, m.id);
    const auto [row, resp] = ui.allocate_exact_size({width, 48 * s}, ui::Sense::hover());
    const ui::CornerRadius radius = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f)));
    ui.painter().rect_filled(row, radius, PHONE_TAB_FILL);
    ui.painter().rect_stroke(row, radius, {1, ui::RIM});
    const f32 inset = (entry ? 94 : 48) * s;
    const f32 cy = row.center().y;
    if (entry)
      team_swatch(ui.painter(), ui::Rect::from_center_size({row.min.x + 66 * s, cy}, {30 * s, 30 * s}), entry->dealt,
                  entry->team, false, false);
    ui.painter().text({row.min.x + 26 * s, cy}, ui::Align2::center_center(), fmt::format("{}", m.id),
                      ui::display_font(16 * s), ui::DIM_TEXT);
    // The markers from the right: HOST rightmost, then BOT, then AWAY.
    std::vector<std::pair<std::string_view, u8>> marks;
    if (m.id == lobby.host) marks.emplace_back("HOST", 2);
    if (std::ranges::find(bots, m.id) != bots.end()) marks.emplace_back("BOT", 0);
    if (m.away) marks.emplace_back("AWAY", 0);
    f32 right = row.max.x - 10 * s;
    for (const auto& [text, kind] : marks) {
      const f32 w = ui::measure_themed_button(ui.painter(), marker_chip(text, kind, s)).x;
      const ui::Rect pill{{right - w, cy - 11 * s}, {right, cy + 11 * s}};
      paint_marker_pill(ui, pill, text, kind, s);
      right = pill.min.x - 6 * s;
    }
    const ui::Color32 colour = m.away ? ui::DIM_TEXT : ui::LIGHT_TEXT;
    ui::LayoutJob job = ui::LayoutJob::simple(net::strip_control_chars(m.name, PHONE_NAME_CHARS), ui::body_font(16 * s),
                                              colour, std::max(right - row.min.x - inset - 4 * s, 40 * s));
    const auto name = ui.ctx().layout(std::move(job));
    const ui::Pos2 name_at{row.min.x + inset, cy - name->size().y / 2};
    ui.painter().galley(name_at, name, colour);
    ui.interact(ui::Rect::from_min_size(name_at, name->size()), ui.id().with("phone_member").with(u64{m.id}),
                ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, name->text()));
    if (m.id == lobby.you) {
      const f32 x = name_at.x + name->size().x + 6 * s;
      const auto you = ui.ctx().layout(
          ui::LayoutJob::simple("(you)", ui::body_font(16 * s), ui::SOFT_OUTLINE, std::max(right - x, 0.0f)));
      const ui::Pos2 you_at{x, cy - you->size().y / 2};
      ui.painter().galley(you_at, you, ui::SOFT_OUTLINE);
      ui.interact(ui::Rect::from_min_size(you_at, you->size()), ui.id().with("phone_you"), ui::Sense::hover())
          .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, "(you)"));
    }
    if (entry && teams) {
      const bool own = m.id == teams->you;
      const bool movable = own || teams->is_host;
      phone_gap(ui, 4 * s);
      phone_text(ui, move_menu_label(own, net::strip_control_chars(m.name, PHONE_NAME_CHARS)), 13 * s,
                 movable || !teams->teams_locked ? ui::SOFT_OUTLINE : ui::DIM_TEXT, width);
      phone_gap(ui, 2 * s);
      const std::optional<std::string_view> hint =
          !movable && teams->teams_locked ? std::optional<std::string_view>(NO_TEAMS_LOCK) : std::nullopt;
      if (const std::optional<std::pair<u8, u8>> chosen =
              team_picker_row(ui, true, s, teams->team_count, entry->shown.numbered, entry->shown.team, hint))
        out.move = std::pair{m.id, chosen->first == 1 ? net::TeamWish{true, chosen->second} : net::TeamWish{}};
      phone_gap(ui, 4 * s);
    }
    phone_gap(ui, 6 * s);
  }
  if (teams) {
    if (const std::optional<std::vector<std::string>> notes = lobby_team_notes(net, lobby, teams); notes && !notes->empty()) {
      ui::touch_label(ui, notes->front(), true, s);
      phone_gap(ui, 6 * s);
    }
  }
  body_text_scaled(ui, s, lobby_finders_text(lobby.is_public));
  if (tests) phone_test_players(ui, s, lobby, net, actions);
  phone_gap(ui, 4 * s);
}

void room_chat_list(ui::Ui& ui, f32 width, f32 s, const std::vector<net::ServerChat>& lines,
                    const net::LobbyState& lobby, const std::vector<u16>& bots) {
  const f32 wrap = std::max(width - 10 * s, 60.0f);
  if (lines.empty()) {
    ui::touch_label(ui, NO_CHAT_TEXT, true, s);
    return;
  }
  for (const net::ServerChat& line : lines) {
    ui::Color32 colour = ui::SOFT_OUTLINE;
    for (usize i = 0; i < lobby.members.size(); ++i)
      if (lobby.members[i].id == line.from) colour = ui::label_colour(ui::realm_palette_colour(static_cast<u16>(i), 0));
    ui::LayoutJob job;
    job.wrap.max_width = wrap;
    job.append(net::strip_control_chars(line.name, PHONE_NAME_CHARS) + ": ", 0,
               {.font_id = ui::body_font(15 * s), .color = colour});
    if (std::ranges::find(bots, line.from) != bots.end())
      job.append("(bot) ", 0, {.font_id = ui::body_font(13 * s), .color = ui::DIM_TEXT});
    job.append(net::strip_control_chars(line.text, 400), 0, {.font_id = ui::body_font(15 * s), .color = ui::LIGHT_TEXT});
    ui::Label(std::move(job)).ui(ui);
  }
}

// The chat's Send button, `width` wide and 48 s high: greyed and inert while
// nothing can be sent; a press sets `send`.
void room_send_button(ui::Ui& ui, bool can, f32 width, f32 s, bool& send) {
  ui.add_enabled_ui(can, [&](ui::Ui& b) {
    if (phone_fixed_button(b, "Send", width, s, can ? ui::ButtonKind::Plain : ui::ButtonKind::Muted) && can) send = true;
  });
}

void room_chat_input(ui::Ui& ui, f32 s, std::string& entry, usize limit, bool& send) {
  phone_item_gap(ui, 8 * s, ui.spacing().item_spacing.y);
  const f32 send_w = touch_button_width(ui, "Send", s, 92 * s);
  const ui::Response field = ui::text_field(
      ui, entry, {.touch = true, .scale = s, .id = ui::Id::make("lobby_chat"), .hint = "say something",
                  .char_limit = limit, .width = std::max(ui.available_width() - send_w - 8 * s, 100.0f)});
  if (field.lost_focus() && enter_pressed(ui.ctx())) {
    send = true;
    field.request_focus();
  }
  room_send_button(ui, !trim(entry).empty(), send_w, s, send);
}

}  // namespace

std::string match_wait_clock(u64 since_ms, u64 now_ms) {
  const u64 seconds = now_ms > since_ms ? (now_ms - since_ms) / 1000 : 0;
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

void match_wait_panel(ui::Ui& ui, const MatchWaitPanel& panel) {
  const f32 s = panel.scale;
  ui.allocate_exact_size({ui.available_width(), 0}, ui::Sense::hover());
  phone_text(ui, panel.headline, 24 * s, panel.colour, ui.available_width(), true);
  phone_gap(ui, 6 * s);
  const auto* waiting = std::get_if<net::session_status::Waiting>(&panel.view.status);
  if (!waiting) {
    phone_text(ui, panel.message, 15 * s, ui::LIGHT_TEXT, ui.available_width());
    // While still connecting there is no status to add to the message.
    if (!std::holds_alternative<net::session_status::Connecting>(panel.view.status)) {
      phone_gap(ui, 6 * s);
      body_text_scaled(ui, s, panel.status);
    }
    return;
  }
  ui::dim_caption_label(ui, "In the match", true, s);
  phone_gap(ui, 4 * s);
  for (usize i = 0; i < waiting->players.size(); ++i) {
    const net::SessionPlayer& seat = waiting->players[i];
    const bool own = seat.id == waiting->seat;
    const std::string name = own ? fmt::format("{} (you)", seat.name) : seat.name;
    phone_text(ui, fmt::format("{}. {}", i + 1, name), 16 * s, own ? ui::LIGHT_TEXT : ui::SOFT_OUTLINE,
               ui.available_width());
  }
  phone_gap(ui, 6 * s);
  body_text_scaled(ui, s, fmt::format("Waiting {} · {}", match_wait_clock(waiting->since_ms, panel.view.made_ms), panel.status));
}

namespace {

void phone_status_card_body(ui::Ui& ui, ui::Rect body, f32 p, const StatusLook& look, const net::SessionView& view) {
  ui::Ui col = ui.child_ui(
      ui::Rect{ui.max_rect().min, {ui.max_rect().min.x + phone_body_width(body.width(), p), ui.max_rect().max.y}},
      ui::Layout::top_down(ui::Align::Min));
  phone_gap(col, 8 * p);
  const ui::BoxStyle style{.stroke = {1.5f, look.red ? ui::ALERT_RED : ui::RIM},
                           .margin = {16 * p, 16 * p},
                           .fill = ui::PANEL_FILL,
                           .corner_radius = 14 * p,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
  // While waiting the seats say who is in: the line under the clock is the one
  // the status gives on how many more are needed.
  std::string status;
  if (const auto* waiting = std::get_if<net::session_status::Waiting>(&view.status)) {
    std::vector<net::WaitingPlayer> players;
    for (const net::SessionPlayer& seat : waiting->players) players.push_back({seat.id, seat.name});
    status = net::lobby_fill_note(waiting->seat, players).count_note;
  }
  const MatchWaitPanel panel{.message = look.detail, .headline = look.heading, .scale = p,
                             .colour = look.red ? ui::ALERT_RED : ui::AMBER, .view = view, .status = status};
  ui::panel_frame_show(style, col, [&](ui::Ui& inner) { match_wait_panel(inner, panel); });
  phone_gap(col, 4 * p);
  ui.advance_cursor_after_rect(col.min_rect());
}

void phone_status_page(ui::Ui& ui, const net::SessionView& view, f32 s, HudActions& actions) {
  const StatusLook look = status_look(view.status, view.server, view.made_ms);
  bool pressed = false;
  show_phone_page(ui, s, PHONE_MULTIPLAYER_HEADING, {},
                  {.label = look.button, .min_width = 110, .pressed = &pressed},
                  [&](ui::Ui& body, ui::Rect rect, f32 p) { phone_status_card_body(body, rect, p, look, view); });
  if (pressed || ui.ctx().input().key_pressed(ui::keys::ESCAPE)) actions.push_back(hud_action::LeaveMatch{});
}

void create_form_controls(ui::Ui& row, f32 s, bool lit, bool& create_pressed) {
  if (ui::kind_button(row, "Create lobby", std::nullopt, lit ? 4 : 5, s, 160).clicked() && lit) create_pressed = true;
}

// The create page's footer button: those controls.
void create_lobby_button(ui::Ui& row, f32 s, bool allowed, bool& create_pressed) {
  create_form_controls(row, s, allowed, create_pressed);
}

// The lobby list's footer buttons, after "Leave the server".
void browser_footer_buttons(ui::Ui& row, f32 s, bool& create_pressed, bool& code_pressed) {
  if (ui::kind_button(row, "Create lobby", std::nullopt, 4, s, 160).clicked()) create_pressed = true;
  if (phone_plain_button(row, "Join by code", s, 120).clicked()) code_pressed = true;
}

void phone_list_page(ui::Ui& ui, Hud& hud, const net::SessionView& view, f32 s, HudActions& actions) {
  LobbyUiState& net = *hud.net;
  net::CreateLobbyForm& form = net.lobby.create_form;
  const bool create = form.create_open;
  bool left = false;
  bool create_pressed = false;
  bool code_pressed = false;
  PhonePageBar bar{.label = create ? "Cancel" : "Leave the server", .min_width = create ? 110.0f : 150.0f,
                   .danger = !create, .pressed = &left};
  bar.right = [&](ui::Ui& row) {
    if (create) create_lobby_button(row, s, can_create(form), create_pressed);
    else browser_footer_buttons(row, s, create_pressed, code_pressed);
  };
  show_phone_page(ui, s, create ? "Create lobby" : PHONE_MULTIPLAYER_HEADING, {}, bar,
                  [&](ui::Ui& body, ui::Rect rect, f32 p) { phone_lobby_page_body(body, rect, p, hud, view, actions); });
  if (left || ui.ctx().input().key_pressed(ui::keys::ESCAPE)) {
    if (create) form.create_open = false;
    else actions.push_back(hud_action::LeaveMatch{});
  }
  if (create_pressed) {
    if (create) request_create_lobby(hud, view.has_hello, view.limits.max_members, actions);
    else {
      open_create_page(hud);
    }
  }
  if (code_pressed) net.join_code_open = !net.join_code_open;
}

}  // namespace

// ---- the labelled field row

std::vector<f32> field_button_widths(std::span<const FieldButton> buttons, ui::Ui& ui, f32 s) {
  std::vector<f32> out;
  for (const FieldButton& b : buttons) {
    const u8 drawn = b.style == 1 ? 3 : b.style == 5 ? 4 : (b.style == 0 || b.style == 2) ? b.style : 1;
    const f32 least = (b.style <= 2 || b.style == 5 ? 72 : 160) * s;
    const ui::ButtonSpec spec{.scale = s, .label = std::string(b.label), .kind = phone_style_kind(drawn)};
    out.push_back(std::max({ui::button_width(ui.ctx(), spec), 44 * s, least}));
  }
  return out;
}

f32 field_row_field_width(f32 available, std::span<const f32> button_widths, f32 s) {
  f32 rest = available - 84 * s - 8 * s;
  for (f32 w : button_widths) rest -= w + 8 * s;
  return std::max(rest, 120 * s);
}

namespace {

// One field row inside its horizontal area: the dim caption in an 84-point
// column, the text field of the given width, then the buttons.
FieldRowResult field_row_body(ui::Ui& row, f32 s, std::string_view caption, std::string& text, const FieldSpec& spec,
                              std::span<const FieldButton> buttons, const std::vector<f32>& widths, f32 field_w) {
  FieldRowResult result;
  phone_item_gap(row, 8 * s, row.spacing().item_spacing.y);
  const auto [cell, resp] = row.allocate_exact_size({84 * s, 48 * s}, ui::Sense::hover());
  const auto cap = row.ctx().layout(ui::dim_caption_job(caption, true, s));
  row.painter().galley({cell.min.x, cell.center().y - cap->size().y / 2}, cap, ui::DIM_TEXT);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, cap->text()));
  result.field = ui::text_field(row, text, {.touch = true, .scale = s, .id = ui::Id::make(spec.id), .hint = spec.hint,
                                            .char_limit = spec.max_chars,
                                            .text_role = spec.large ? ui::TEXT_HEADING : ui::TEXT_BODY,
                                            .width = field_w, .password = spec.masked});
  // A field that takes the focus comes into view, off the page's footer and
  // edges, as the keyboard's typing goes there.
  if (result.field.gained_focus()) row.scroll_to_rect(result.field.rect());
  for (usize i = 0; i < buttons.size(); ++i) {
    const u8 st = buttons[i].style;
    const u8 drawn = st == 1 ? 3 : st == 5 ? 4 : (st == 0 || st == 2) ? st : 1;
    // A disabled area dims the button unless the area marks its row as locked, not off.
    const bool locked_row = row.ctx().data().get_temp<bool>(ui::kind_button_enabled_id()).value_or(false);
    const ui::ButtonKind kind =
        !row.is_enabled() && !locked_row && drawn != 3 ? ui::ButtonKind::Muted : phone_style_kind(drawn);
    if (phone_fixed_button(row, buttons[i].label, widths[i], s, kind)) result.pressed = i;
  }
  return result;
}

}  // namespace

FieldRowResult field_row(ui::Ui& ui, f32 s, std::string_view caption, std::string& text, const FieldSpec& spec,
                         std::span<const FieldButton> buttons) {
  const std::vector<f32> widths = field_button_widths(buttons, ui, s);
  const f32 field_w = field_row_field_width(ui.available_width(), widths, s);
  FieldRowResult result;
  ui.horizontal([&](ui::Ui& row) { result = field_row_body(row, s, caption, text, spec, buttons, widths, field_w); });
  return result;
}

namespace {

// The note's own text, in the column under the fields.
void field_note_body(ui::Ui& note, std::string_view text, f32 s) { ui::touch_label(note, text, true, s); }

}  // namespace

void field_note(ui::Ui& ui, std::string_view text, f32 s) {
  indented_column(ui, s, [&](ui::Ui& note) { field_note_body(note, text, s); });
}

// ---- small layouts

ui::Rect number_disc(ui::Painter& painter, ui::Pos2 centre, f32 radius, f32 font_size, u64 number, ui::Color32 ink,
                     ui::Color32 fill) {
  painter.circle_filled(centre, radius, fill);
  painter.circle_stroke(centre, radius, {1.0f, ink});
  return painter.text(centre, ui::Align2::center_center(), fmt::format("{}", number), ui::display_font(font_size), ink);
}

std::vector<std::pair<u8, ui::Rect>> row_piece_rects(std::vector<RowPiece> pieces, f32& cursor, f32 centre_y,
                                                     f32 height, f32 gap) {
  std::vector<std::pair<u8, ui::Rect>> out;
  out.reserve(pieces.size());
  const f32 top = centre_y - height / 2;
  for (const RowPiece& p : pieces) {
    out.emplace_back(p.kind, ui::Rect{{cursor, top}, {cursor + p.width, top + height}});
    cursor += p.width + gap;
  }
  return out;
}

void version_continue_row(ui::Ui& ui, f32 s, bool& continue_pressed) {
  if (ui::kind_button(ui, "Continue", std::nullopt, 4, s, 150).clicked()) continue_pressed = true;
  right_note(ui, same_version_note(), true, s);
}

// ---- the name page

void phone_error_box(ui::Ui& ui, std::string_view text, f32 s) {
  const ui::BoxStyle style{.stroke = {1.5f, ui::ALERT_RED},
                           .margin = {12 * s, 12 * s},
                           .fill = ui::CONTROL_FILL,
                           .corner_radius = 10 * s,
                           .sheen_colour = ui::AMBER,
                           .sheen = false};
  ui::panel_frame_show(style, ui, [&](ui::Ui& inner) {
    inner.allocate_exact_size({inner.available_width(), 0}, ui::Sense::hover());
    phone_form_error_text(inner, text, s);
  });
}

void phone_form_error_text(ui::Ui& ui, std::string_view text, f32 s) {
  phone_text(ui, std::string(text), 15 * s, ui::ALERT_RED, ui.available_width());
}

bool advanced_toggle(ui::Ui& ui, f32 s, std::string_view server, bool open) {
  const auto [rect, resp] = ui.allocate_exact_size({ui.available_width(), 44 * s}, ui::Sense::click());
  ui::paint_focus_ring(ui, resp, rect, 10 * s, true, s, ADVANCED_LABEL, false);
  const bool hot = resp.hovered();
  const ui::Color32 c = hot ? ui::LIGHT_TEXT : ui::SOFT_OUTLINE;
  ui.painter().rect_stroke(rect, ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f))),
                           {1, hot ? ui::SOFT_OUTLINE : ui::RIM});
  ui::draw_icon(ui.painter(), ui::Rect::from_center_size({rect.min.x + 20 * s, rect.center().y}, {12 * s, 12 * s}),
                open ? ui::IconKind::ChevronDown : ui::IconKind::ChevronRight, c);
  const std::string label = advanced_caption(server, open);
  ui::LayoutJob job = ui::LayoutJob::simple(label, ui::body_font(15 * s), c, std::max(rect.width() - 44 * s - 12 * s, 40.0f));
  const auto galley = ui.ctx().layout(std::move(job));
  ui.painter().galley({rect.min.x + 36 * s, rect.center().y - galley->size().y / 2}, galley, c);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, label));
  return resp.clicked();
}

void phone_name_page_body(ui::Ui& ui, ui::Rect body, f32 s, Hud& hud) {
  if (!hud.net) hud.net = std::make_shared<LobbyUiState>();
  LobbyUiState& net = *hud.net;
  const f32 width = phone_body_width(body.width(), s);
  ui::Ui col = ui.child_ui(ui::Rect{ui.max_rect().min, {ui.max_rect().min.x + width, ui.max_rect().max.y}},
                           ui::Layout::top_down(ui::Align::Min));
  const bool paste = paste_offered(hud);
  ui::touch_label(col, TYPE_NAME_LINE, true, s);
  phone_gap(col, 8 * s);
  const std::optional<std::string>& problem = net.form.error ? net.form.error : net.notice;
  if (problem) {
    phone_error_box(col, *problem, s);
    phone_gap(col, 8 * s);
  }
  phone_card(col, s, [&](ui::Ui& card) { phone_name_panel(card, s, net); });
  if (advanced_toggle(col, s, net.form.form.server, net.form.advanced_open)) net.form.advanced_open = !net.form.advanced_open;
  phone_gap(col, 8 * s);
  // Each card keeps its 8 × s of space under it.
  if (net.form.advanced_open) phone_card(col, s, [&](ui::Ui& card) { phone_server_panel(card, s, paste, net); });
  phone_gap(col, 4 * s);
  ui.advance_cursor_after_rect(col.min_rect());
}

// ---- the lobby list page

void forget_prompt_seen(ui::Context& ctx, u64 lobby) { ctx.data().remove<bool>(prompt_seen_id(lobby)); }

std::optional<lobby_action::Join> join_code_request(std::string_view code, std::string_view password) {
  const std::string normal = normalise_lobby_code(code);
  if (normal.empty()) return std::nullopt;
  const std::string_view pass = trim(password);
  return lobby_action::Join{lobby_action::ByCode{normal}, pass.empty() ? std::nullopt : std::optional<std::string>(pass)};
}

bool join_code_one_row(f32 available, f32 paste_width, f32 join_width, f32 s) {
  return available >= std::max(396 * s + 2 * paste_width + join_width, 600 * s);
}

std::string lobby_card_players_line(const net::LobbyInfo& lobby) {
  return fmt::format("{} / {} players \u00b7 host {}", lobby.players, lobby.max_players,
                     net::strip_control_chars(lobby.host, PHONE_NAME_CHARS));
}

bool lobby_map_heavy(u8 tier, u64 full_detail_tiles) {
  return full_detail_tiles > 3'000'000 || (tier == TIER_BUDGET_PHONE && full_detail_tiles > 1'500'000);
}

void lobby_card_header(ui::Ui& ui, const net::LobbyInfo& lobby, f32 s) {
  ui.horizontal([&](ui::Ui& row) {
    if (lobby.locked) {
      const auto [id, rect] = row.allocate_space({15 * s, 15 * s});
      ui::draw_icon(row.painter(), rect, ui::IconKind::Lock, LOBBY_CARD_BRIGHT);
    }
    phone_text(row, net::strip_control_chars(lobby.name, PHONE_NAME_CHARS), 16 * s, LOBBY_CARD_BRIGHT, 2000);
  });
}

void lobby_card_details(ui::Ui& ui, const net::LobbyInfo& lobby, f32 s, const LobbyCardDetails& d) {
  lobby_card_header(ui, lobby, s);
  if (d.modes) {
    // The relay lists each lobby's mode: what it plays over the map, then its players.
    phone_text(ui, lobby_row_line(lobby, d.map_text), 13 * s, ui::LIGHT_TEXT, d.width);
    phone_text(ui, lobby_card_players_line(lobby), 13 * s, LOBBY_CARD_NOTE, d.width);
  } else {
    phone_text(ui, fmt::format("{} \u00b7 {}", d.map_text, lobby_card_players_line(lobby)), 13 * s, LOBBY_CARD_NOTE,
               d.width);
  }
  if (!lobby.same_build) {
    const std::string version = net::strip_control_chars(lobby.version, PHONE_NAME_CHARS);
    phone_text(ui, d.versions ? platform::lobby_version_note(version) : platform::own_version_text(), 13 * s,
               LOBBY_CARD_NOTE, d.width);
    if (d.hud) update_notice(ui, *d.hud, s, d.versions ? std::optional<std::string_view>(version) : std::nullopt);
  }
  if (d.heavy) phone_text(ui, std::string(LOBBY_HEAVY_NOTE), 13 * s, ui::WARNING_RED, d.width);
}

bool lobby_card_joinable(const net::LobbyInfo& lobby) {
  return lobby.status != net::LobbyStatus::Playing && lobby.same_build && lobby.players < lobby.max_players;
}

void phone_lobby_page_body(ui::Ui& ui, ui::Rect body, f32 s, Hud& hud, const net::SessionView& view,
                           HudActions& actions) {
  LobbyUiState& net = *hud.net;
  const f32 width = phone_body_width(body.width(), s);
  ui::Ui col = ui.child_ui(ui::Rect{ui.max_rect().min, {ui.max_rect().min.x + width, ui.max_rect().max.y}},
                           ui::Layout::top_down(ui::Align::Min));
  if (view.notice) {
    phone_error_box(col, view.notice->text, s);
    phone_gap(col, 8 * s);
  }
  if (net.lobby.create_form.create_open) {
    phone_create_form(col, hud, view, s);
  } else {
    if (net.join_code_open) join_code_section(col, hud, s, actions);
    lobby_list(col, hud, view, s, actions);
  }
  ui.advance_cursor_after_rect(col.min_rect());
}

// ---- the lobby room

LobbyRoomRects lobby_room_rects(ui::Rect a, f32 s) {
  const ui::Rect inner{{a.min.x + 24 * s, a.min.y + 8 * s}, {a.max.x - 24 * s, a.max.y - 8 * s}};
  const f32 w = std::min(920 * s, inner.width());
  const f32 cx = inner.center().x;
  LobbyRoomRects r;
  r.column = ui::Rect{{cx - w / 2, inner.min.y}, {cx + w / 2, inner.max.y}};
  r.header = ui::Rect{r.column.min, {r.column.max.x, r.column.min.y + 56 * s}};
  r.tabs = ui::Rect{{r.column.min.x, r.header.max.y}, {r.column.max.x, r.header.max.y + 46 * s}};
  r.content = ui::Rect{{r.column.min.x, r.header.max.y + 54 * s},
                       {r.column.max.x, std::max(a.max.y - 68 * s, r.header.max.y)}};
  r.content.max.y = std::max(r.content.max.y, r.content.min.y);
  r.bar = ui::Rect{{a.min.x, a.max.y - 64 * s}, a.max};
  return r;
}

bool room_state_step(LobbyUiState& net, const net::LobbyState& lobby, const std::vector<net::ServerChat>& chat) {
  const std::vector<net::ServerChat> shown = chat_lines_without_commands(chat);
  const std::optional<net::ServerChat> last = shown.empty() ? std::nullopt : std::optional(shown.back());
  if (net.room_lobby_id != lobby.id) {
    net.room_lobby_id = lobby.id;
    net.room_tab = 0;
    net.room_seen_chat = last;
  }
  if (net.room_tab == 1) net.room_seen_chat = last;
  return net.room_tab != 1 && last && last->from != lobby.you && net.room_seen_chat != last;
}

std::optional<std::string> side_chip_hover(const SideChip& chip, std::optional<std::string_view> hint, bool all_fit,
                                           bool touch) {
  if (chip.kind == 1) {
    if (hint) return fmt::format("{}: {}", team_name(chip.team), *hint);
    if (all_fit || touch) return std::nullopt;
    return std::string(team_name(chip.team));
  }
  if (hint) return std::string(*hint);
  return std::nullopt;
}

void side_chips_row(ui::Ui& ui, f32 spacing, std::span<const SideChip> chips, std::optional<std::string_view> hint,
                    bool all_fit, bool touch, std::optional<f32> scale, std::optional<std::pair<u8, u8>>& chosen) {
  ui.horizontal([&](ui::Ui& row) {
    auto style = std::make_shared<ui::Style>(row.style());
    style->spacing.item_spacing.x = spacing;
    row.set_style(std::move(style));
    for (const SideChip& chip : chips) {
      ui::Response r = scaled_choice_chip(row, chip.label, chip.selected, scale);
      if (const std::optional<std::string> text = side_chip_hover(chip, hint, all_fit, touch))
        r = hint ? r.on_disabled_hover_text(*text).on_hover_text(*text) : r.on_hover_text(*text);
      if (!hint && r.clicked()) chosen = std::pair{chip.kind, chip.team};
    }
  });
}

std::vector<std::string> lobby_chip_texts(const net::LobbyState& lobby) {
  std::vector<std::string> chips{lobby.is_public ? "PUBLIC" : "PRIVATE"};
  if (lobby.locked) chips.emplace_back("PASSWORD");
  chips.emplace_back(lobby_mode_name(lobby_mode_index(lobby)));
  return chips;
}

std::array<std::string, 3> room_tab_labels(const net::LobbyState& lobby) {
  return {fmt::format("Players {}/{}", lobby.members.size(), lobby.max_players), "Chat", "Match"};
}

void phone_room_match_tab(ui::Ui& ui, ui::Rect area, Hud& hud, const net::LobbyState& lobby, bool editable, f32 s,
                          HudActions& actions) {
  ui::Ui col = ui.child_ui(area, ui::Layout::top_down(ui::Align::Min));
  LobbyUiState& net = *hud.net;
  const bool asks = editable && net.lobby.desired_settings.has_value();
  game::LobbySetup setup;
  if (asks) {
    setup = *net.lobby.desired_settings;
  } else {
    // Read over the player's remembered set-up, which fills what the lobby's settings leave out.
    const Result<game::LobbySetup> read = net::setup_from_lobby_settings(lobby.settings, lobby_setup_of(hud.match_choices));
    if (!read) {
      phone_error_box(col, read.error().chained(), s);
      phone_gap(col, 8 * s);
      return;
    }
    setup = *read;
    if (std::ranges::find(hud.map_folders, setup.map) == hud.map_folders.end()) {
      phone_error_box(col, missing_map_text(setup.map), s);
      phone_gap(col, 8 * s);
      setup.map.clear();
    }
  }
  settle_setup_choices(setup);
  game::MatchChoices choices = match_choices_of_setup(setup);
  const game::MatchChoices before = choices;
  HudActions scratch;
  ui::Ui body = col.child_ui(col.available_rect_before_wrap(), ui::Layout::top_down(ui::Align::Min));
  setup_panel_host(body, hud, choices, asks, true, asks ? actions : scratch);
  if (!asks || choices == before) return;
  // The edit becomes the settings the host asks for, as the desktop room's panel does.
  *net.lobby.desired_settings = setup_with_choices(setup, choices);
}

void phone_host_bar(ui::Ui& ui, const std::optional<std::string>& notice, const LobbyUiState& net,
                    const net::LobbyState& lobby, bool is_host, f32 s, HudActions& actions) {
  if (phone_plain_button(ui, "Leave", s, 96).clicked() || ui.ctx().input().key_pressed(ui::keys::ESCAPE))
    actions.push_back(lobby_hud_action(lobby_action::Leave{}));
  const f32 start_w = is_host ? touch_button_width(ui, "Start match", s, 160 * s) : 0;
  const std::optional<std::string> refusal = is_host ? net::lobby_start_refusal(lobby) : std::nullopt;
  const std::optional<std::string> note = lobby_start_warning(net.lobby.teams.warned_teams, lobby);
  std::string line;
  ui::Color32 colour = ui::SOFT_OUTLINE;
  if (notice) {
    line = *notice;
    colour = ui::ALERT_RED;
  } else if (note) {
    line = *note;
    colour = ui::ALERT_RED;
  } else {
    line = is_host ? host_start_note(present_members(lobby)) : waiting_for_host_text(room_host_name(lobby));
  }
  const f32 cell_w = std::max(ui.available_width() - (is_host ? start_w + 20 * s : 10 * s), 30 * s);
  const auto [cell, resp] = ui.allocate_exact_size({cell_w, 48 * s}, ui::Sense::hover());
  ui::LayoutJob job = ui::LayoutJob::simple(line, ui::body_font(13 * s), colour, std::max(cell_w - 10 * s, 20.0f));
  const auto galley = ui.ctx().layout(std::move(job));
  ui.painter().galley({cell.min.x + 10 * s, cell.center().y - galley->size().y / 2}, galley, colour);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, galley->text()));
  if (!is_host) return;
  const ui::ButtonSpec spec{.scale = s, .label = "Start match", .size = ui::button_size::Fixed{start_w, 48 * s},
                            .kind = refusal ? ui::ButtonKind::Muted : ui::ButtonKind::Primary};
  if (ui::lit_button(ui, spec).clicked()) actions.push_back(lobby_hud_action(lobby_action::StartMatch{}));
}

void lobby_room_page(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions) {
  if (!view.lobby || !hud.net) return;
  LobbyUiState& net = *hud.net;
  const net::LobbyState lobby = *view.lobby;
  const f32 s = phone_page_scale(hud.touch_scale, hud.layout_class);
  const bool is_host = lobby.host == lobby.you;
  const bool dot = room_state_step(net, lobby, view.chat);
  const LobbyRoomRects r = lobby_room_rects(ui.max_rect(), s);
  room_header(ui, r, s, net, lobby);
  room_tabs(ui, r, s, net, lobby, dot);
  const std::vector<u16> bots = net::test_player_ids(lobby);
  switch (net.room_tab) {
    case 0: {
      const std::optional<LobbyTeamView> teams = lobby_team_view(net.lobby, lobby);
      const bool tests = is_host && !hud.touch_device;
      PlayersRequests out;
      ui::Ui area = ui.child_ui(r.content, ui::Layout::top_down(ui::Align::Min));
      ui::themed_scroll_style(area, 10 * s);
      ui::shrinking_scroll_area(area, ui::Id::make("phone_lobby_players"), r.content.width(), r.content.height(),
                                [&](ui::Ui& list) { room_players_list(list, s, lobby, teams, bots, tests, net, out, actions); });
      if (out.move) actions.push_back(lobby_hud_action(lobby_action::MovePlayer{out.move->second, out.move->first}));
      if (out.shuffle) actions.push_back(lobby_hud_action(lobby_action::Shuffle{}));
      if (out.lock) actions.push_back(lobby_hud_action(lobby_action::SetLock{*out.lock}));
      break;
    }
    case 1: {
      const ui::Rect list{r.content.min, {r.content.max.x, std::max(r.content.max.y - 48 * s - 8 * s, r.content.min.y + 40 * s)}};
      const std::vector<net::ServerChat> lines = chat_lines_without_commands(view.chat);
      const ui::Id id = ui::Id::make("phone_lobby_chat");
      ui::Ui area = ui.child_ui(list, ui::Layout::top_down(ui::Align::Min));
      ui::themed_scroll_style(area, 8 * s);
      sticky_scroll_area(area, id, list.width(), list.height(),
                         [&](ui::Ui& inner) { room_chat_list(inner, list.width(), s, lines, lobby, bots); });
      bool send = false;
      ui::Ui input = ui.child_ui(ui::Rect{{r.content.min.x, r.content.max.y - 48 * s}, r.content.max},
                                 ui::Layout::left_to_right(ui::Align::Center));
      room_chat_input(input, s, net.chat_entry, chat_limit(view.has_hello, view.limits.chat_chars), send);
      if (send)
        if (std::optional<std::string> line = take_chat_line(net.chat_entry))
          actions.push_back(lobby_hud_action(lobby_action::Chat{std::move(*line)}));
      break;
    }
    default: phone_room_match_tab(ui, r.content, hud, lobby, is_host, s, actions); break;
  }
  std::optional<std::string> notice;
  if (view.notice) notice = view.notice->text;
  show_phone_bar(ui, s, r.column, r.bar,
                 [&](ui::Ui& row) { phone_host_bar(row, notice, net, lobby, is_host, s, actions); });
}

void phone_lobby_screen(ui::Ui& ui, Hud& hud, HudActions& actions) {
  if (!hud.net || !hud.net->view) return;
  LobbyUiState& net = *hud.net;
  const net::SessionView& view = *net.view;
  const f32 s = phone_page_scale(hud.touch_scale, hud.layout_class);
  switch (lobby_page_for(view.status, view.lobby, net.lobby.create_form.create_open)) {
    case LobbyPage::Room: lobby_room_page(ui, hud, view, actions); break;
    case LobbyPage::List:
    case LobbyPage::Create: phone_list_page(ui, hud, view, s, actions); break;
    default: phone_status_page(ui, view, s, actions); break;
  }
}

}  // namespace wq::hud
