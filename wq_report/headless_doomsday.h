#pragma once
// The last seconds of a doomsday match in a headless run: the bombs each
// realm launched and the launches refused or let through once the window
// closed. Prints nothing in another mode.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

struct DoomsdayLog {
  struct Launches {
    u32 atom = 0;
    u32 hydrogen = 0;
    u32 mirv = 0;
    friend bool operator==(const Launches&, const Launches&) = default;
  };
  std::vector<Launches> launches;  // by realm id
  u32 refused_others = 0;
  u32 refused_humans = 0;
  u32 closed_window = 0;
  friend bool operator==(const DoomsdayLog&, const DoomsdayLog&) = default;
};

void note_doomsday_events(DoomsdayLog& log, const sim::Match& match, std::span<const sim::Event> events);
void print_doomsday_report(std::string& out, const DoomsdayLog& log, const sim::Match& match);

}  // namespace wq::report
