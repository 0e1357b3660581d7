#include "wq_hud/screens/pause_menu.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "wq_hud/hud.h"
#include "wq_hud/screens/pause_vote.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

// Clicks stop here without taking the keyboard's focus (Esc must reach the window).
constexpr ui::Sense PAUSE_MENU_CATCH_CLICKS{.clicks = true};

constexpr ui::Color32 DIM = ui::Color32::from_rgba_premultiplied(8, 10, 18, 205);
constexpr ui::Color32 PHONE_DIM = ui::Color32::from_rgba_premultiplied(5, 6, 10, 120);
constexpr ui::Vec2 BUTTON_SIZE{240, 32};
constexpr f32 MENU_WIDTH = 288;
constexpr f32 NOTICE_SECONDS = 5.0f;
constexpr u8 PAUSE_MENU_KEY_SHEET_PANEL = 4;
constexpr u8 PAUSE_MENU_SETTINGS_SHEET = 5;
// The touch targets of "How to play" (the touch bar's Help button) and "Orbit".
constexpr u64 PAUSE_MENU_HELP_TARGET = 7;
constexpr u64 PAUSE_MENU_ORBIT_TARGET = 6;
constexpr u8 PAUSE_MENU_ORBIT_SHEET = 3;

// The look of an entry: the themed button's kind, and the touch pill's style.
enum class EntryLook : u8 { Normal, Accent, Danger, Dim };

constexpr std::string_view PLAY_ON_HOVER = "Play on past the win. The result stands; the war does not stop.";
constexpr std::string_view SURRENDER_HOVER =
    "Your land goes back to nobody over 100 s, your gold to the realm attacking you hardest, and you watch the rest.";

bool in_the_game(const sim::Match& m, std::optional<u16> local) {
  if (!local || *local >= m.players.size()) return false;
  const sim::Realm& r = m.players[*local];
  return r.seated && r.alive && !r.surrendered_at;
}

EntryLook entry_look(PauseEntry e) {
  switch (e) {
    case PauseEntry::Back:
      return EntryLook::Accent;
    case PauseEntry::Surrender:
    case PauseEntry::Quit:
      return EntryLook::Danger;
    default:
      return EntryLook::Normal;
  }
}

std::string entry_hotkey(PauseEntry e) {
  switch (e) {
    case PauseEntry::Back: return "Esc";
    case PauseEntry::HowToPlay: return "F1";
    case PauseEntry::Orbit: return "O";
    default: return "";
  }
}

// One entry: a touch pill the column's width and 44 x scale high with touch
// sizing, else the themed button of at least the least size with its key hint.
ui::Response entry_button(ui::Ui& column, const PausePanelInputs& in, const std::string& label,
                          const std::string& hotkey, EntryLook look) {
  if (in.touch_scale && in.pill != nullptr) {
    // The pill's style codes: plain, blue, red and dim; no icon.
    static constexpr u8 PILLS[] = {0, 1, 2, 4};
    return in.pill(column, 255, label, column.available_width(), 44 * *in.touch_scale, PILLS[static_cast<u8>(look)]);
  }
  static constexpr ui::ButtonKind KINDS[] = {ui::ButtonKind::Plain, ui::ButtonKind::Primary, ui::ButtonKind::Danger,
                                             ui::ButtonKind::Muted};
  const ui::ButtonSpec spec{.label = label,
                            .hotkey = hotkey,
                            .size = ui::button_size::MinWidth{in.min_button.x, in.min_button.y},
                            .kind = KINDS[static_cast<u8>(look)]};
  return ui::lit_button(column, spec);
}

}  // namespace

PauseMenuFacts pause_menu_facts(const sim::Match& m, std::optional<u16> local, bool online) {
  PauseMenuFacts f;
  f.mode = static_cast<u8>(m.settings.mode);
  f.online = online;
  const bool playing = in_the_game(m, local);
  f.can_surrender = playing && !m.spawn_phase && !m.winner;
  f.can_play_on = playing && !online && m.winner && !m.playing_on;
  return f;
}

std::vector<PauseEntry> pause_menu_entries(const PauseMenuFacts& f) {
  std::vector<PauseEntry> entries{PauseEntry::Back};
  if (f.can_play_on) entries.push_back(PauseEntry::PlayOn);
  entries.push_back(PauseEntry::HowToPlay);
  if (f.mode != 0) entries.push_back(PauseEntry::ModeRules);
  if (f.can_orbit) entries.push_back(PauseEntry::Orbit);
  entries.push_back(PauseEntry::Settings);
  if (!f.online) entries.push_back(PauseEntry::Leave);
  if (f.can_surrender) entries.push_back(PauseEntry::Surrender);
  entries.push_back(PauseEntry::Quit);
  return entries;
}

std::string_view pause_entry_label(PauseEntry e, bool surrender_armed) {
  switch (e) {
    case PauseEntry::Back: return "Back to the game";
    case PauseEntry::PlayOn: return "Continue playing";
    case PauseEntry::HowToPlay: return "How to play";
    case PauseEntry::ModeRules: return "How this mode works";
    case PauseEntry::Orbit: return "Orbit";
    case PauseEntry::Settings: return "Settings";
    case PauseEntry::Leave: return "Leave and set up a new match";
    case PauseEntry::Surrender: return surrender_armed ? "Click again to surrender" : "Surrender";
    case PauseEntry::Quit: return "Quit to home screen";
  }
  return "";
}

std::optional<std::string_view> pause_status_line(const Hud& hud) {
  if (!hud.online_status) return std::nullopt;
  if (hud.online_status->match_held) return "The match is paused.";
  if (hud.net && hud.net->pause_marks.button.text)
    return "The match goes on while this is open. Ask to pause to stop it for everyone.";
  return "The match goes on while this is open.";
}

void pause_menu(ui::Ui& column, Hud& hud, const PausePanelInputs& in) {
  const PauseMenuFacts facts{.mode = in.mode,
                             .online = hud.online_status.has_value(),
                             .can_surrender = in.surrender_offered,
                             .can_play_on = in.play_on_offered,
                             .can_orbit = in.orbit_offered};
  sheet_title_bar(column, facts.online ? PAUSE_TITLE_ONLINE : PAUSE_TITLE_OFFLINE, false, false, 1);
  if (const std::optional<std::string_view> status = pause_status_line(hud))
    ui::Label(ui::LayoutJob::simple(ui::touch_wording(ui::touch_layout_flag(), *status).into_string(), ui::body_font(12),
                                    ui::DIM_TEXT, MENU_WIDTH - 48))
        .ui(column);
  const bool notice = hud.notice && hud.notice->fresh && in.now - hud.notice->time < NOTICE_SECONDS;
  if (notice)
    ui::Label(ui::LayoutJob::simple(hud.notice->text, ui::body_font(12), ui::DIM_TEXT, MENU_WIDTH - 48)).ui(column);
  column.add_space(12);
  // The entries stand 8 points apart.
  auto spaced = std::make_shared<ui::Style>(column.style());
  spaced->spacing.item_spacing.y = 8;
  column.set_style(std::move(spaced));

  for (const PauseEntry e : pause_menu_entries(facts)) {
    std::string label(pause_entry_label(e, hud.surrender_armed));
    if (e == PauseEntry::Surrender && hud.surrender_armed)
      label = ui::touch_wording(ui::touch_layout_flag(), label).into_string();
    ui::Response r = entry_button(column, in, label, entry_hotkey(e), entry_look(e));
    ui::button_widget_info(r, column.is_enabled(), label);
    if (e == PauseEntry::PlayOn) r = ui::hover_text(r, PLAY_ON_HOVER);
    if (e == PauseEntry::Surrender) r = ui::hover_text(r, SURRENDER_HOVER);
    if (e == PauseEntry::HowToPlay && in.touch_scale) hud.touch_zones.push_back({PAUSE_MENU_HELP_TARGET, r.rect()});
    if (e == PauseEntry::Orbit && in.touch_scale) hud.touch_zones.push_back({PAUSE_MENU_ORBIT_TARGET, r.rect()});
    // The online pause's button of the moment: dim and inert without an order.
    if (e == PauseEntry::Back && hud.online_status && hud.net && hud.net->pause_marks.button.text) {
      const PauseButton button = hud.net->pause_marks.button;
      const std::string text = *button.text;
      ui::Response p = entry_button(column, in, text, "", button.order ? EntryLook::Normal : EntryLook::Dim);
      ui::button_widget_info(p, column.is_enabled(), text);
      if (p.clicked() && button.order) {
        in.actions.push_back(hud_action::Order{*button.order});
        in.close = true;
      }
    }
    if (!r.clicked()) continue;
    HudActions& actions = in.actions;
    bool& close = in.close;
    switch (e) {
      case PauseEntry::Back: close = true; break;
      case PauseEntry::PlayOn:
        actions.push_back(hud_action::Order{sim::Action{sim::actions::PlayOn{}}});
        close = true;
        break;
      case PauseEntry::HowToPlay:
        // The help stands in the menu's place; the match stays paused.
        hud.open_sheet = PAUSE_MENU_KEY_SHEET_PANEL;
        hud.help_over_pause = true;
        close = true;
        break;
      case PauseEntry::ModeRules:
        // The rules card stands over the menu while the flag is set.
        hud.mode_rules_open = true;
        break;
      case PauseEntry::Orbit:
        if (hud.open_sheet == PAUSE_MENU_ORBIT_SHEET) {
          hud.open_sheet = 0;
          hud.panel_scroll = 0;
        } else {
          hud.open_sheet = PAUSE_MENU_ORBIT_SHEET;
        }
        close = true;
        break;
      case PauseEntry::Settings:
        hud.open_sheet = PAUSE_MENU_SETTINGS_SHEET;
        close = true;
        break;
      case PauseEntry::Leave:
        actions.push_back(hud_action::LeaveMatch{});
        close = true;
        break;
      case PauseEntry::Surrender:
        if (!hud.surrender_armed) {
          hud.surrender_armed = true;
          break;
        }
        actions.push_back(hud_action::Order{sim::Action{sim::actions::Surrender{}}});
        close = true;
        break;
      case PauseEntry::Quit:
        actions.push_back(hud_action::QuitToHome{});
        close = true;
        break;
    }
  }
}

bool pause_menu_upkeep(Hud& hud) {
  if (!hud.pause_open) {
    // Closing the menu disarms the surrender and puts the rules card away.
    hud.surrender_armed = false;
    hud.mode_rules_open = false;
    return false;
  }
  return true;
}

void pause_dim(ui::Context& ctx, bool phone_sheet) {
  const ui::Rect screen = ctx.screen_rect();
  if (phone_sheet) {
    const ui::LayerId dim{ui::Order::Foreground, ui::Id::make("pause_dim")};
    ui::Ui shade(ctx, dim, dim.id, screen);
    shade.painter().rect_filled(screen, ui::CornerRadius::same(0), PHONE_DIM);
    return;
  }
  // The world dims behind the menu and takes no pointer while it is open.
  const ui::LayerId dim{ui::Order::Middle, ui::Id::make("pause_dim")};
  ui::Ui shade(ctx, dim, dim.id, screen);
  shade.interact(screen, dim.id.with("shade"), PAUSE_MENU_CATCH_CLICKS);
  shade.painter().rect_filled(screen, ui::CornerRadius::same(0), DIM);
}

void pause_menu_closed(ui::Context& ctx, Hud& hud, f32 speed, HudActions& actions) {
  hud.pause_open = false;
  hud.surrender_armed = false;
  hud.mode_rules_open = false;
  // Closing the menu resumes the match, unless the help took its place.
  if (!hud.help_over_pause) actions.push_back(hud_action::SetSpeed{speed});
  // The button that closed the menu is gone: the keys go back to the game.
  if (const std::optional<ui::Id> focused = ctx.focused_id()) ctx.surrender_focus(*focused);
}

void help_over_pause_upkeep(Hud& hud, HudActions& actions) {
  if (!hud.help_over_pause || hud.open_sheet == PAUSE_MENU_KEY_SHEET_PANEL) return;
  hud.help_over_pause = false;
  if (hud.open_sheet != 0) return;
  hud.pause_open = true;
  if (!hud.online_status && !hud.paused) actions.push_back(hud_action::TogglePause{});
}

}  // namespace wq::hud
