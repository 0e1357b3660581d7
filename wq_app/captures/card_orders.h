#pragma once
// The Wanderburg card's orders given right before a capture is drawn: `--aim
// X,Y` (its Aim), `--stance S` (its gun's stance) and `--order O` (a march
// order: halt, home or follow). They go to the match at once, through the same
// gate as a tick's orders, and the lines say what the match made of them: the
// aim and its front, a refusal, the card's gun lines and task, the route.

#include <optional>
#include <string>

#include "wq_app/captures/realm_states.h"
#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}
namespace wq::hud {
struct Hud;
}

namespace wq::app {

struct CardOrderOptions {
  std::optional<std::pair<i32, i32>> aim;
  std::optional<std::string> stance;
  std::optional<std::string> order;
};

// The hull: the selected unit when it is a live Wanderburg, else the HUD
// player's first. The new events go through the HUD's feed for the HUD player.
void give_card_orders(sim::Match& match, hud::Hud& hud, std::optional<u32> selected, std::optional<u16> hud_player,
                      const CardOrderOptions& options, f32 now, const SayLine& say);

}  // namespace wq::app
