#include "wq_hud/front/pages/setup_host.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "wq_game/setup/lobby_setup.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/pages/lobby_room.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/hud.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

// A column `width` wide at the cursor, its height left to what it holds.
template <typename Body>
void column_at_cursor(ui::Ui& ui, f32 width, Body&& body) {
  const ui::Rect room = ui.available_rect_before_wrap();
  ui::Ui column = ui.child_ui(ui::Rect{room.min, {room.min.x + width, room.max.y}}, ui::Layout::top_down(ui::Align::Min));
  body(column);
  ui.advance_cursor_after_rect(column.min_rect());
}

}  // namespace

void settle_match_choices(game::MatchChoices& c) {
  game::LobbySetup s = lobby_setup_of(c);
  settle_setup_choices(s);
  c.sides = static_cast<game::Sides>(s.sides);
  c.team_count = s.team_count;
  c.extra_win = s.extra_win == 1;
  if (s.your_team.picked) c.your_team = s.your_team.colour;
  else c.your_team.reset();
  c.arrival_minute = s.arrival_minute;
  c.peace_on_arrival = s.peace_on_arrival;
}

f32 scroll_plate(ui::Ui& ui, ui::Rect plate, f32 width, std::string_view name, const PlateInner& inner) {
  ui::Context& ctx = ui.ctx();
  const std::shared_ptr<const ui::Style> saved = std::make_shared<const ui::Style>(ui.style());
  ui::themed_scroll_style(ui, 0);
  const ui::Id id = ui::Id::make(name);
  const ui::Id most_id = ui::Id::make("plate_scroll_most").with(name);
  if (const f32 forced = panel_page_scroll(); forced > 0) {
    ui::ScrollState state = ctx.data().get_temp<ui::ScrollState>(id).value_or(ui::ScrollState{});
    state.offset = std::min(forced, ctx.data().get_temp<f32>(most_id).value_or(0.0f));
    ctx.data().insert_temp(id, state);
  }
  const ui::Rect area{plate.min, {plate.max.x, plate.min.y + std::max(plate.height(), 64.0f)}};
  const ui::ScrollState after =
      ui::vertical_scroll_area(ui, area, id, [&](ui::Ui& content) { inner(content, *saved); });
  ctx.data().insert_temp(most_id, std::max(after.content_height - area.height(), 0.0f));
  ui.set_style(saved);
  const ui::Rect band = ui::Rect::from_min_size(area.min, {std::min(width, plate.width()), area.height()});
  ui::Painter painter = ui.painter().with_clip_rect(band.intersect(ui.clip_rect()));
  return ui::paint_scroll_fades(painter, ui::ScrollView{band, after.content_height, after.offset}, PLATE_FILL);
}

void setup_host_body(ui::Ui& ui, f32 desired_width, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                     HudActions& actions) {
  column_at_cursor(ui, std::min(desired_width, ui.available_width()), [&](ui::Ui& column) {
    desktop_setup_panel(column, hud, choices, editable, lobby, actions);
  });
}

bool lobby_match_panel(ui::Ui& ui, f32 desired_width, Hud& hud, game::LobbySetup& setup, bool editable,
                       HudActions& actions) {
  settle_setup_choices(setup);
  game::MatchChoices choices = match_choices_of_setup(setup);
  const game::MatchChoices before = choices;
  HudActions scratch;
  setup_host_body(ui, desired_width, hud, choices, editable, true, editable ? actions : scratch);
  if (!editable || choices == before) return false;
  setup = setup_with_choices(setup, choices);
  return true;
}

game::LobbySetup setup_with_choices(const game::LobbySetup& setup, const game::MatchChoices& choices) {
  game::LobbySetup edited = lobby_setup_of(choices);
  if (choices.extra_win == (setup.extra_win != 0)) edited.extra_win = setup.extra_win;
  edited.name = setup.name;
  return edited;
}

f32 scroll_plate(ui::Ui& ui, ui::Rect plate, f32 width, Hud& hud, game::MatchChoices& choices, bool editable,
                 HudActions& actions) {
  return scroll_plate(ui, plate, width, SETUP_PLATE, [&](ui::Ui& inner, const ui::Style& saved) {
    setup_plate_body(inner, saved, plate, width, hud, choices, editable, actions);
  });
}

void setup_plate_body(ui::Ui& ui, const ui::Style& saved, ui::Rect plate, f32 width, Hud& hud,
                      game::MatchChoices& choices, bool editable, HudActions& actions) {
  ui.set_style(std::make_shared<const ui::Style>(saved));
  column_at_cursor(ui, std::min(width, plate.width()), [&](ui::Ui& column) {
    desktop_setup_panel(column, hud, choices, editable, false, actions);
  });
}

}  // namespace wq::hud
