#include "wq_app/captures/touch_states.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"

namespace wq::app {
namespace {

bool owns_warship(const sim::Match& m, u16 realm) {
  return std::ranges::any_of(
      m.units, [&](const sim::Unit& u) { return u.alive && u.owner == realm && u.kind == sim::UnitKind::Warship; });
}

// Select ships: the HUD player when it has a warship, else the first seated,
// living realm that has one.
void select_ships(CaptureWorld& w) {
  sim::Match& m = w.match();
  w.hud.select_ships_mode = true;
  if (w.hud_player && owns_warship(m, *w.hud_player)) return;
  for (u16 r = 1; r < m.players.size(); ++r) {
    if (!m.players[r].seated || !m.players[r].alive || !owns_warship(m, r)) continue;
    w.hud_player = r;
    w.session->local_realm = r;
    w.view().viewer = r;
    w.say(fmt::format("Select ships: as {}, who has a warship", m.players[r].name));
    return;
  }
  w.say("Select ships: nobody has a warship yet");
}

}  // namespace

void apply_touch_states(const std::vector<std::string>& names, CaptureWorld& w) {
  const auto has = [&](std::string_view n) { return std::ranges::find(names, n) != names.end(); };
  hud::Hud& hud = w.hud;
  if (has("ships")) select_ships(w);
  if (has("share")) hud.share_drawer_open = true;
  if (has("board")) {
    hud.show_every_row = true;
    hud.sheet = 1;  // the war board
  }
  if (has("build")) hud.drawer = 0;
  if (has("arms")) hud.drawer = 1;
  if (has("realm")) hud.sheet = 0;
  if (has("lock")) {
    const ArmedTool& tool = w.session->controls.tool;
    hud.tool_locked_for = {tool.kind, tool.argument};
    hud.tool_locked = true;
  }
  if (has("quick")) hud.quick_attack = true;
  // The attack tag's "Tap the target again" line shows only with hint; it rests otherwise.
  hud.second_tap_hints = has("hint") ? 0 : 4;
}

}  // namespace wq::app
