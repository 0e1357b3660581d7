#pragma once
// The research screens' memory through the match: closing the screen, and the
// projects finished since it was last closed.

#include "wq_hud/research_record.h"

namespace wq::hud::research {

// Closing: the selection, the armed stop button, the sticky hover, the flash
// and the finished marks go; the pending and waiting orders stay.
void reset_research_screen(ResearchScreenState& state);
// The HUD's per-frame step: `open` is set while the screen is shown, and the
// record is reset in the first frame that finds it closed.
void research_screen_upkeep(ResearchScreenState& state, bool screen_open);
// A finished project of the local realm: its card is new until the screen closes.
void note_research_done(ResearchScreenState& state, sim::TechId tech);

}  // namespace wq::hud::research
