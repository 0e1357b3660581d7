#pragma once
// The culture deal: the cards a seat is offered (three of the six, or all six
// and the Random card), the choice screen's starting state, and the culture a
// seat gets when its player took no card. Pure functions of their arguments;
// peers agree because the draws use 64-bit integer arithmetic only.

#include "wq_base/types.h"
#include "wq_hud/cultures/screen_state.h"

namespace wq::hud {

// The deal's generator: one draw adds the step to the state (the last draw's
// value, or the seed before the first) and mixes it; the value is also the
// next state.
u64 culture_draw(u64& state);

CultureScreenState deal_cultures(u8 last_choice, bool deal_three, u64 seed, bool timed);
// A culture 1 to 6 for the seat: the focused card (a Random card rolls), else
// a card of the deal, else any of the six.
u8 culture_for_seat(const CultureChoiceState& state, u64 seed);

}  // namespace wq::hud
