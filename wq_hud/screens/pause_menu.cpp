#include "wq_hud/screens/pause_menu.h"

#include <algorithm>

#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

// Clicks stop here without taking the keyboard's focus (Esc must reach the window).
constexpr ui::Sense PAUSE_MENU_CATCH_CLICKS{.clicks = true};

constexpr ui::Color32 DIM = ui::Color32::from_rgba_premultiplied(8, 10, 18, 205);
constexpr ui::Vec2 BUTTON_SIZE{240, 32};
constexpr f32 MENU_WIDTH = 288;
constexpr f32 ROW_HEIGHT = 46;  // a button and the space under it
constexpr f32 NOTICE_SECONDS = 5.0f;
constexpr u8 PAUSE_MENU_KEY_SHEET_PANEL = 4;
constexpr u8 PAUSE_MENU_SETTINGS_SHEET = 5;

constexpr std::string_view PLAY_ON_HOVER = "Play on past the win. The result stands; the war does not stop.";
constexpr std::string_view SURRENDER_HOVER =
    "Your land goes back to nobody over 100 s, your gold to the realm attacking you hardest, and you watch the rest.";

bool in_the_game(const sim::Match& m, std::optional<u16> local) {
  if (!local || *local >= m.players.size()) return false;
  const sim::Realm& r = m.players[*local];
  return r.seated && r.alive && !r.surrendered_at;
}

ui::ButtonKind entry_look(PauseEntry e) {
  switch (e) {
    case PauseEntry::Back:
      return ui::ButtonKind::Primary;
    case PauseEntry::Surrender:
    case PauseEntry::Quit:
      return ui::ButtonKind::Danger;
    default:
      return ui::ButtonKind::Plain;
  }
}

std::string entry_hotkey(PauseEntry e) {
  switch (e) {
    case PauseEntry::Back: return "Esc";
    case PauseEntry::HowToPlay: return "F1";
    default: return "";
  }
}

void close_menu(Hud& hud, f32 speed, HudActions& actions) {
  hud.pause_open = false;
  hud.surrender_armed = false;
  // Closing the menu resumes the match.
  actions.push_back(hud_action::SetSpeed{speed});
}

void refuse(Hud& hud, std::string_view what, f32 now) {
  hud.notice = HudNotice{std::string(what) + " is not available yet", now, true};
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
    case PauseEntry::Settings: return "Settings";
    case PauseEntry::Leave: return "Leave and set up a new match";
    case PauseEntry::Surrender: return surrender_armed ? "Click again to surrender" : "Surrender";
    case PauseEntry::Quit: return "Quit to home screen";
  }
  return "";
}

bool pause_card(ui::Context& ctx, Hud& hud, const sim::Match& match, std::optional<u16> local_realm, f32 speed,
                f32 now, HudActions& actions) {
  if (!hud.pause_open) return false;
  const PauseMenuFacts facts = pause_menu_facts(match, local_realm, false);
  const ui::Rect screen = ctx.screen_rect();

  // The world dims behind the menu and takes no pointer while it is open.
  const ui::LayerId dim{ui::Order::Middle, ui::Id::make("pause_dim")};
  ui::Ui shade(ctx, dim, dim.id, screen);
  shade.interact(screen, dim.id.with("shade"), PAUSE_MENU_CATCH_CLICKS);
  shade.painter().rect_filled(screen, ui::CornerRadius::same(0), DIM);

  const std::vector<PauseEntry> entries = pause_menu_entries(facts);
  const bool notice = hud.notice && hud.notice->fresh && now - hud.notice->time < NOTICE_SECONDS;
  const f32 height = 72 + static_cast<f32>(entries.size()) * ROW_HEIGHT + (notice ? 40 : 0) + 8;
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("pause")};
  const ui::Rect panel = ui::Rect::from_center_size(screen.center(), {MENU_WIDTH, height});
  ui::Ui ui(ctx, layer, layer.id, panel);
  ui.interact(panel, layer.id.with("panel"), ui::Sense::hover());
  ui.painter().rect(panel, ui::CornerRadius::same(12), ui::PANEL_FILL, {1, ui::RIM});
  ui::Ui column = ui.child_ui(panel.shrink(24), ui::Layout::top_down(ui::Align::Center));
  ui::Label(ui::LayoutJob::simple_singleline(std::string(PAUSE_TITLE_OFFLINE), ui::display_font(20), ui::LIGHT_TEXT))
      .ui(column);
  if (notice)
    ui::Label(ui::LayoutJob::simple(hud.notice->text, ui::body_font(12), ui::DIM_TEXT, MENU_WIDTH - 48)).ui(column);
  column.add_space(12);

  for (const PauseEntry e : entries) {
    const std::string label(pause_entry_label(e, hud.surrender_armed));
    const ui::ButtonSpec spec{.label = label,
                              .hotkey = entry_hotkey(e),
                              .size = ui::button_size::MinWidth{BUTTON_SIZE.x, BUTTON_SIZE.y},
                              .kind = entry_look(e)};
    ui::Response r = ui::lit_button(column, spec);
    ui::button_widget_info(r, column.is_enabled(), label);
    if (e == PauseEntry::PlayOn) r = ui::hover_text(r, PLAY_ON_HOVER);
    if (e == PauseEntry::Surrender) r = ui::hover_text(r, SURRENDER_HOVER);
    column.add_space(8);
    if (!r.clicked()) continue;
    switch (e) {
      case PauseEntry::Back: close_menu(hud, speed, actions); break;
      case PauseEntry::PlayOn:
        actions.push_back(hud_action::Order{sim::Action{sim::actions::PlayOn{}}});
        close_menu(hud, speed, actions);
        break;
      case PauseEntry::HowToPlay:
        hud.open_panel = PAUSE_MENU_KEY_SHEET_PANEL;
        close_menu(hud, speed, actions);
        break;
      case PauseEntry::ModeRules: refuse(hud, "How this mode works", now); break;
      case PauseEntry::Settings:
        hud.open_panel = PAUSE_MENU_SETTINGS_SHEET;
        close_menu(hud, speed, actions);
        break;
      case PauseEntry::Leave:
        close_menu(hud, speed, actions);
        actions.push_back(hud_action::LeaveMatch{});
        break;
      case PauseEntry::Surrender:
        if (!hud.surrender_armed) {
          hud.surrender_armed = true;
          break;
        }
        actions.push_back(hud_action::Order{sim::Action{sim::actions::Surrender{}}});
        close_menu(hud, speed, actions);
        break;
      case PauseEntry::Quit:
        close_menu(hud, speed, actions);
        actions.push_back(hud_action::QuitToHome{});
        break;
    }
  }
  // The button that closed the menu is gone: the keys go back to the game.
  if (!hud.pause_open)
    if (const std::optional<ui::Id> focused = ctx.focused_id()) ctx.surrender_focus(*focused);
  return true;
}

}  // namespace wq::hud
