#pragma once
// Small rules the match HUD leans on in several places: when a gun or beam is
// ready again, which contender of a contest is its holder, which noticed jams
// the HUD forgets, and the check line of a check row.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

// A gun or beam that fired at `shot` is ready again 30 ticks later (the sum
// wraps as the ticks do), and never before `not_before`.
u32 cooldown_end_tick(u32 shot, u32 not_before);

// One contender of a contested structure: two figures (the second ranks the
// contenders) and its realm.
struct ContestEntry {
  f64 first = 0;
  f64 second = 0;
  u16 realm = 0;
  friend bool operator==(const ContestEntry&, const ContestEntry&) = default;
};
struct ContestRecord {
  std::vector<ContestEntry> contenders;
  std::optional<u16> holder;
};
// The holder's entry: the first contender of the holder's realm; null without
// a holder or when the holder has no entry.
const ContestEntry* contest_holder_entry(const ContestRecord& contest);

// Keeps only the noticed jams (realm → end tick) that the match still holds
// with the same end; the others (lifted early, ran out, replaced by a jam with
// another end) are dropped, in realm order.
void prune_jam_notices(const sim::Match& match, std::map<u16, u32>& noticed);

// The contents of one check row: a gold check mark in a square of the body
// font's size, then the text. The row lays them out side by side.
std::function<void(ui::Ui&)> check_line(std::string text);

}  // namespace wq::hud
