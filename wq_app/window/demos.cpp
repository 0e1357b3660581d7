#include "wq_app/window/demos.h"

#include <fmt/format.h>

#include "wq_app/window/app.h"
#include "wq_base/log.h"
#include "wq_hud/lobby/net_record.h"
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

}  // namespace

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

std::filesystem::path demo_shot_path(const std::filesystem::path& shot, std::string_view name) {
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
    d.next = step + 1;
    std::string& name = w.hud.net->form.form.name;
    switch (step) {
      case 0:
        w.hud.front_end_shown = true;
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
        if (w.options.window_shot) d.pending_shot = demo_shot_path(*w.options.window_shot, "typing");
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

void check_away_demo(WindowState& w, f64 now) {
  std::vector<f32>& times = w.away_times;
  for (auto it = times.begin(); it != times.end(); ++it) {
    if (now < *it) continue;
    log::info(LOG_DEMO, "away demo: to the background at {:.0f} s", *it);
    times.erase(it);
    return;
  }
}

std::optional<std::filesystem::path> take_demo_shot(WindowState& w) {
  if (w.type_demo && w.type_demo->pending_shot) return std::exchange(w.type_demo->pending_shot, std::nullopt);
  return std::nullopt;
}

}  // namespace wq::app
