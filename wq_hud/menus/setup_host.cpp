#include "wq_hud/menus/setup_host.h"

#include <algorithm>
#include <utility>

#include "wq_game/setup/lobby_setup.h"
#include "wq_hud/hud.h"
#include "wq_hud/lobby/lobbyrows.h"
#include "wq_hud/menus/lobby_room.h"
#include "wq_hud/menus/mode_choice.h"
#include "wq_hud/menus/setup_page.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

bool setup_host_body(ui::Ui& ui, f32 desired_width, Hud& hud, game::LobbySetup& setup, bool editable,
                     HudActions& actions) {
  settle_setup_choices(setup);
  const f32 width = std::min(desired_width, ui.available_width());
  const f32 height = match_panel_height(hud, width, true);
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  const ui::Rect region{at, {at.x + width, at.y + height}};
  game::MatchChoices choices = match_choices_of_setup(setup);
  const game::MatchChoices before = choices;
  HudActions scratch;
  match_panel(ui, region, hud, choices, editable, true, editable ? actions : scratch);
  ui.advance_cursor_after_rect(region);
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

}  // namespace wq::hud
