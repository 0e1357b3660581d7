#pragma once
// The Pass of a flag match in a headless run: who took it from whom, the
// sieges laid, and how long each realm held it. Prints nothing in another mode.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

struct PassLog {
  struct Taken {
    u32 tick = 0;
    u16 from = 0;
    u16 to = 0;
    friend bool operator==(const Taken&, const Taken&) = default;
  };
  struct Siege {
    u32 tick = 0;
    u16 by = 0;
    friend bool operator==(const Siege&, const Siege&) = default;
  };
  std::vector<Taken> taken;
  std::vector<Siege> sieges;
  u32 broken = 0;
  friend bool operator==(const PassLog&, const PassLog&) = default;
};

void note_pass_events(PassLog& log, const sim::Match& match, std::span<const sim::Event> events);
// Held ticks descending, equal ticks by realm id.
void order_pass_clocks(std::vector<std::pair<u16, u32>>& pairs);
void print_pass_report(std::string& out, const PassLog& log, const sim::Match& match);

}  // namespace wq::report
