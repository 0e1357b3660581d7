#pragma once
// The status lines of a Wanderburg's gun on its card: what it is aimed at,
// what it shoots next, what it shot last. Built from a forecast record that
// the card fills from the match; the card draws them.

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/prompts/last_shot.h"
#include "wq_hud/prompts/target_prompt.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct GunForecast {
  // The player's aim, when one is set: how far the target is and whether the
  // gun reaches it.
  struct Aim {
    f64 distance = 0;
    bool within_reach = false;
  };
  // The next shot: its target in words, the tick it fires, whether it is the
  // aimed one.
  struct NextShot {
    std::string target;
    u32 fires_at = 0;
    bool aimed = false;
  };
  // Why nothing is worth a shot: a realm's figure under the least worth one.
  struct Unworthy {
    u16 realm = 0;
    f64 figure = 0;
    f64 least = 0;
  };
  std::optional<Aim> aim;
  std::optional<NextShot> next;
  std::optional<Unworthy> unworthy;
  bool hold = false;
};

// "when you release it" while the gun holds its fire, else "fires in m:ss" of
// the ticks left (0 when past, seconds rounded up).
std::string fires_in_text(u32 now, bool hold, u32 fires_at);

// The gun's lines in drawing order: the aim line (only while the next shot is
// not the aimed one), the next-shot line, the last-shot line.
std::vector<PromptLine> aimed_weapon_status(const sim::Match& match, const GunForecast& forecast,
                                            const std::optional<LastShot>& last);

}  // namespace wq::hud
