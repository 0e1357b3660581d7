#include "wq_hud/research/state.h"

namespace wq::hud::research {

void reset_research_screen(ResearchScreenState& state) {
  state.open = 0;
  state.selected = -1;
  state.fresh = 0;
  state.confirm = -1;
  state.confirm_time = 0;
  state.sticky = -1;
  state.sticky_time = 0;
  state.flash.reset();
}

void research_screen_upkeep(ResearchScreenState& state, bool screen_open) {
  if (screen_open) {
    state.open = 1;
  } else if (state.open != 0) {
    reset_research_screen(state);
  }
}

void note_research_done(ResearchScreenState& state, sim::TechId tech) {
  state.fresh |= 1u << static_cast<u32>(tech);
  state.open = 0;
}

}  // namespace wq::hud::research
