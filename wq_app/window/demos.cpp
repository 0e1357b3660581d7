#include "wq_app/window/demos.h"

#include <fmt/format.h>

#include "wq_app/window/app.h"
#include "wq_app/window/online_test_pages.h"
#include "wq_app/window/touch_script.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/game_keyboard.h"

namespace wq::app {
namespace {

constexpr std::string_view LOG_DEMO = "wq_app::window";

// The field's focus and letters, the keyboard's height in pixels and the lift,
// as the last interface pass measured them.
std::string field_report(const WindowState& w, ui::Id field, const std::string& text) {
  const ui::Rect screen = w.gui->screen_rect();
  const f32 band = ui::game_keyboard_height(screen.height()) * w.gui->pixels_per_point();
  const bool up = w.game_keyboard && w.gui->has_focus(field);
  usize letters = 0;
  for (const char c : text) letters += (static_cast<u8>(c) & 0xC0) != 0x80;
  return fmt::format("the field {} focus and holds {} letters; keyboard {:.0f} px tall, lift {:.0f} points",
                     up ? "has" : "lost", letters, up ? band : 0.0f, w.keyboard.lift);
}

// Starts a demo in its first eligible frame, `delay` seconds on.
void start_demo_when(TimedDemo& d, bool eligible, f64 now, f64 delay) {
  if (!d.started && eligible) d.started = now + delay;
}

// The names of the demos' pictures beside the window shot.
constexpr std::string_view TYPE_DEMO_SHOT = "typing";
constexpr std::string_view CHAT_DEMO_SHOT = "chat";
constexpr std::string_view PAGES_DEMO_SHOTS[] = {"title",    "single",           "single_advanced", "settings",
                                                 "culture",  "culture_selected", "net_form",        "net_browser",
                                                 "net_lobby", "net_chat"};
constexpr std::string_view SCREENS_DEMO_SHOTS[] = {"orbit", "help"};

void request_demo_shot(const WindowState& w, TimedDemo& d, std::string_view name) {
  if (w.options.window_shot) d.pending_shot = shot_path_with(*w.options.window_shot, name);
}

bool match_demo_may_start(const WindowState& w) {
  return w.session != nullptr &&
         match_demo_eligible(&w.session->match, w.session->local_realm, w.frame.front_end_shown);
}

// The open panel's name for the screens demo's line.
std::string_view open_panel_name(u8 sheet) {
  static constexpr std::string_view NAMES[] = {"none", "Realms", "Research", "Orbit", "Help", "Settings"};
  return sheet < std::size(NAMES) ? NAMES[sheet] : "none";
}

// Selects a card of the culture screen by its index, on the desktop fan and on the pager alike.
void select_culture_card(hud::CultureChoiceState& s, usize card) {
  if (card >= s.deal.size()) return;
  s.focus = card;
  hud::CulturePagerOutcome ignored;
  hud::pager_select(s, card, ignored);
}

}  // namespace

bool match_demo_eligible(const sim::Match* match, std::optional<u16> local_realm, bool menu) {
  if (match == nullptr || menu || !local_realm || match->spawn_phase) return false;
  return *local_realm < match->players.size() && match->players[*local_realm].tiles > 0;
}

bool pages_demo_eligible(bool screens_demo, std::span<const f32> away_times) {
  return !screens_demo || away_times.empty();
}

std::optional<f32> take_away_time(std::vector<f32>& times, f64 now) {
  for (auto it = times.begin(); it != times.end(); ++it) {
    if (now < *it) continue;
    const f32 at = *it;
    times.erase(it);
    return at;
  }
  return std::nullopt;
}

std::vector<u64> due_demo_steps(const TimedDemo& demo, std::span<const f64> marks, f64 now) {
  std::vector<u64> out;
  if (!demo.started) return out;
  for (u64 i = demo.next; i < marks.size() && now >= *demo.started + marks[i]; ++i) out.push_back(i);
  return out;
}

void tap_onscreen_key(ui::RawInput& raw, ui::Rect screen, i32 code) {
  const ui::Rect band = ui::game_keyboard_rect(screen);
  for (const ui::KeyboardKeyRect& k : ui::onscreen_keyboard_keys(band, false)) {
    if (ui::game_key_code(k.key) != code) continue;
    const ui::Pos2 at = k.rect.center();
    raw.events.emplace_back(std::in_place_type<ui::event::PointerButton>, at, ui::PointerButton::Primary, true,
                            ui::Modifiers{});
    raw.events.emplace_back(std::in_place_type<ui::event::PointerButton>, at, ui::PointerButton::Primary, false,
                            ui::Modifiers{});
    return;
  }
}

std::vector<std::filesystem::path> demo_shot_paths(const Options& o) {
  std::vector<std::filesystem::path> out;
  if (!o.window_shot) return out;
  const auto add = [&](std::string_view name) { out.push_back(shot_path_with(*o.window_shot, name)); };
  if (o.type_demo) add(TYPE_DEMO_SHOT);
  if (o.chat_demo) add(CHAT_DEMO_SHOT);
  if (o.pages_demo)
    for (const std::string_view name : PAGES_DEMO_SHOTS) add(name);
  if (o.screens_demo)
    for (const std::string_view name : SCREENS_DEMO_SHOTS) add(name);
  // The touch scripts' shots, by the labels of their steps (the same on any
  // screen size).
  if (o.touch_demo || o.touch_match) {
    const std::vector<script::TouchStep> steps =
        o.touch_match ? script::touch_match_script()
                      : script::touch_demo_script(static_cast<f32>(o.size.first), static_cast<f32>(o.size.second));
    for (const script::TouchStep& step : steps)
      if (step.action.kind == script::Act::SaveShot) out.push_back(touch_shot_path(*o.window_shot, step.action.text));
  }
  return out;
}

std::filesystem::path labelled_shot_path(const std::filesystem::path& path, std::string_view label) {
  const std::string name = path.filename().string();
  const usize dot = name.rfind('.');
  const bool keep = name == ".." || dot == std::string::npos || dot == 0;
  const std::string stem = keep ? name : name.substr(0, dot);
  return path.parent_path() / fmt::format("{}_{}.png", stem, label);
}

std::filesystem::path touch_shot_path(const std::filesystem::path& path, std::string_view label) {
  // A path that ends in a folder ("out/", "out/.", "out/..") names no file.
  const std::string name = path.filename().string();
  const bool folder = name.empty() || name == "." || name == "..";
  if (!folder && is_utf8(labelled_shot_path(name, label).stem().string())) return labelled_shot_path(path, label);
  return (folder && !name.empty() ? path : path.parent_path()) / fmt::format("shot_{}.png", label);
}

std::filesystem::path shot_path_with(const std::filesystem::path& shot, std::string_view name) {
  std::filesystem::path out = shot;
  out.replace_filename(fmt::format("{}_{}{}", shot.stem().string(), name, shot.extension().string()));
  return out;
}

void step_type_demo(WindowState& w, f64 now, ui::RawInput& raw) {
  if (!w.type_demo) return;
  TimedDemo& d = *w.type_demo;
  if (!d.started) d.started = now;
  const ui::Id field = ui::Id::make("net_form_name");
  const ui::Rect screen = w.gui->screen_rect();
  for (const u64 step : due_demo_steps(d, TYPE_DEMO_MARKS, now)) {
    if (d.pending_shot) break;  // the shot asked is of this frame: the steps after it wait for the next
    d.next = step + 1;
    std::string& name = w.hud.net->form.form.name;
    switch (step) {
      case 0:
        w.hud.menu_flag = true;
        w.hud.menu_page = 2;
        d.kept_text = name;
        log::info(LOG_DEMO, "type demo: the Multiplayer page");
        break;
      case 1:
        w.gui->request_focus(field);
        log::info(LOG_DEMO, "type demo: a field takes focus");
        break;
      case 2:
        if (w.game_keyboard) {
          for (const i32 code : {ui::KEY_SPACE, i32{'b'}, i32{'o'}, i32{'t'}}) tap_onscreen_key(raw, screen, code);
          log::info(LOG_DEMO, "type demo: four keys tapped");
        } else {
          log::info(LOG_DEMO, "type demo: the phone's keyboard is up; nobody types on it here");
        }
        break;
      case 3:
        request_demo_shot(w, d, TYPE_DEMO_SHOT);
        log::info(LOG_DEMO, "type demo: {}", field_report(w, field, name));
        break;
      default:
        if (w.gui->has_focus(field)) w.gui->surrender_focus(field);
        name = d.kept_text;
        w.hud.menu_page = 0;
        log::info(LOG_DEMO, "type demo: done, the name as it was");
        break;
    }
  }
}

void step_chat_demo(WindowState& w, f64 now, ui::RawInput& raw) {
  if (!w.chat_demo) return;
  TimedDemo& d = *w.chat_demo;
  start_demo_when(d, match_demo_may_start(w), now, 2.0);
  const ui::Id field = ui::Id::make("match_chat");
  const ui::Rect screen = w.gui->screen_rect();
  for (const u64 step : due_demo_steps(d, CHAT_DEMO_MARKS, now)) {
    if (d.pending_shot) break;  // the shot asked is of this frame: the steps after it wait for the next
    d.next = step + 1;
    const std::string& text = w.hud.chat_text;
    switch (step) {
      case 0:
        w.gui->request_focus(field);
        log::info(LOG_DEMO, "chat demo: the match's chat field takes focus");
        break;
      case 1:
        if (w.game_keyboard) {
          tap_onscreen_key(raw, screen, 'g');
          tap_onscreen_key(raw, screen, 'g');
          log::info(LOG_DEMO, "chat demo: gg tapped on the in-game keys");
        } else {
          log::info(LOG_DEMO, "chat demo: the phone's keyboard types gg");
        }
        break;
      case 2:
        request_demo_shot(w, d, CHAT_DEMO_SHOT);
        log::info(LOG_DEMO, "chat demo: {}", field_report(w, field, text));
        break;
      case 3:
        if (w.game_keyboard) {
          tap_onscreen_key(raw, screen, ui::KEY_DONE);
          log::info(LOG_DEMO, "chat demo: Done tapped");
        } else {
          raw.events.emplace_back(ui::event::Key{ui::keys::ENTER, true, false, ui::Modifiers{}});
          raw.events.emplace_back(ui::event::Key{ui::keys::ENTER, false, false, ui::Modifiers{}});
          log::info(LOG_DEMO, "chat demo: the keyboard's Done{}", " (Enter)");
        }
        break;
      default: {
        usize letters = 0;
        for (const char c : text) letters += (static_cast<u8>(c) & 0xC0) != 0x80;
        log::info(LOG_DEMO, "chat demo: {}; the field holds {} letters and {} focus",
                  text.empty() ? "the line went out" : "the line did not go", letters,
                  w.gui->has_focus(field) ? "has" : "lost");
        break;
      }
    }
  }
}

void step_pages_demo(WindowState& w, f64 now, ui::RawInput&) {
  if (!w.pages_demo) return;
  TimedDemo& d = *w.pages_demo;
  start_demo_when(d, pages_demo_eligible(w.screens_demo.has_value(), w.away_times), now, 0.0);
  hud::Hud& hud = w.hud;
  for (const u64 step : due_demo_steps(d, PAGES_DEMO_MARKS, now)) {
    if (d.pending_shot) break;  // the shot asked is of this frame: the steps after it wait for the next
    d.next = step + 1;
    if (step % 2 == 0 && step < 19) {
      request_demo_shot(w, d, PAGES_DEMO_SHOTS[step / 2]);
      continue;
    }
    switch (step) {
      case 1:
        hud.menu_flag = true;
        hud.menu_page = 1;
        break;
      case 3: hud::select_match_panel_page(hud, "advanced", std::nullopt); break;
      case 5: hud.menu_page = 3; break;
      case 7:
        hud.menu_page = 1;
        hud.culture_screen = hud::deal_cultures(hud.match_choices.culture, hud.match_choices.deal,
                                                hud::culture_clock_seed(), false);
        break;
      case 9:
        if (hud.culture_screen) select_culture_card(*hud.culture_screen, 2);
        break;
      case 11:
        hud.culture_screen.reset();
        // The staged pages put the test relay's address in the form: the
        // player's own comes back at the end.
        d.kept_text = hud.net->form.form.server;
        stage_net_page(hud, NET_PAGE_FORM);
        break;
      case 13: stage_net_page(hud, NET_PAGE_BROWSER); break;
      case 15: stage_net_page(hud, NET_PAGE_LOBBY); break;
      case 17: stage_net_page(hud, NET_PAGE_CHAT); break;
      case 19: {
        hud::LobbyUiState& net = *hud.net;
        net.view.reset();
        net.lobby = net::LobbyRecord{};
        net.join_code_open = false;
        net.join_code_text.clear();
        net.join_code_password.clear();
        net.lobby.password_prompt.reset();
        net.room_lobby_id.reset();
        net.room_tab = 0;
        net.capture = false;
        net.form.form.server = d.kept_text;
        hud.menu_page = 0;
        log::info(LOG_DEMO, "pages demo: done");
        break;
      }
      default: break;
    }
  }
}

void step_screens_demo(WindowState& w, f64 now, ui::RawInput&) {
  if (!w.screens_demo) return;
  TimedDemo& d = *w.screens_demo;
  start_demo_when(d, match_demo_may_start(w) && w.away_times.empty(), now, 1.0);
  const auto line = [&w] {
    const auto [width, height] = w.window->inner_size();
    log::info(LOG_DEMO, "screens demo: {} on a {}x{} screen, the surface {}x{}, laid out {} at {:.2f} pixels a point",
              open_panel_name(w.hud.open_sheet), width, height, w.surface_config.width, w.surface_config.height,
              layout_class_name(w.layout.layout_class), w.gui->pixels_per_point());
  };
  for (const u64 step : due_demo_steps(d, SCREENS_DEMO_MARKS, now)) {
    if (d.pending_shot) break;  // the shot asked is of this frame: the steps after it wait for the next
    d.next = step + 1;
    switch (step) {
      case 0: w.hud.open_sheet = 3; break;
      case 1:
        request_demo_shot(w, d, SCREENS_DEMO_SHOTS[0]);
        line();
        break;
      case 2: w.hud.open_sheet = 4; break;
      case 3:
        request_demo_shot(w, d, SCREENS_DEMO_SHOTS[1]);
        line();
        break;
      default:
        w.hud.open_sheet = 0;
        log::info(LOG_DEMO, "screens demo: done");
        break;
    }
  }
}

void check_away_demo(WindowState& w, f64 now) {
  if (const std::optional<f32> at = take_away_time(w.away_times, now))
    log::info(LOG_DEMO, "away demo: to the background at {:.0f} s", *at);
}

std::optional<std::filesystem::path> take_demo_shot(WindowState& w) {
  // The touch script's shot first, then the demos' in their order; every one
  // asked for is taken, whether or not it is the one saved.
  std::optional<std::filesystem::path> shot;
  if (w.touch_script) shot = std::exchange(w.touch_script->pending_shot, std::nullopt);
  for (std::optional<TimedDemo>* d : {&w.type_demo, &w.chat_demo, &w.pages_demo, &w.screens_demo})
    if (*d) {
      std::optional<std::filesystem::path> asked = std::exchange((*d)->pending_shot, std::nullopt);
      if (!shot) shot = std::move(asked);
    }
  return shot;
}

}  // namespace wq::app
