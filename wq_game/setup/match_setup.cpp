#include "wq_game/setup/match_setup.h"

namespace wq::game {

MatchSetup match_setup_of(const MatchChoices& c, const GraphicsChoices& graphics) {
  return MatchSetup{.map = c.map,
                    .player_name = c.name,
                    .graphics = graphics,
                    .replay_key = c.seed,
                    .choices = c,
                    .res = c.resolution,
                    .cultures = c.cultures,
                    .culture = c.culture};
}

std::optional<u8> mode_banner(sim::Mode mode) {
  switch (mode) {
    case sim::Mode::Classic: return std::nullopt;
    case sim::Mode::Doomsday: return 1;
    case sim::Mode::Whiteout: return 2;
    case sim::Mode::CaptureTheFlag: return 3;
    case sim::Mode::TourDeSuisse: return 4;
    case sim::Mode::Neighbours: return 6;
  }
  return std::nullopt;
}

}  // namespace wq::game
