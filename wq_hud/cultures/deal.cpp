#include "wq_hud/cultures/deal.h"

#include <algorithm>
#include <utility>

#include "wq_base/panic.h"
#include "wq_game/setup/culture_hand.h"
#include "wq_hud/cultures/cards.h"

namespace wq::hud {

u64 culture_draw(u64& state) {
  u64 z = state + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z = z ^ (z >> 31);
  state = z;
  return z;
}

CultureScreenState deal_cultures(u8 last_choice, bool deal_three, u64 seed, bool timed) {
  CultureChoiceState s;
  if (deal_three) {
    const std::array<u8, 3> hand = game::culture_hand(seed);
    s.deal.assign(hand.begin(), hand.end());
  } else {
    s.deal = {1, 2, 3, 4, 5, 6, RANDOM_CARD};
  }
  if (last_choice != NO_CARD) {
    const auto it = std::find(s.deal.begin(), s.deal.end(), last_choice);
    if (it != s.deal.end()) s.focus = static_cast<usize>(it - s.deal.begin());
  }
  s.from_last_choice = s.focus.has_value();
  s.timed = timed;
  const usize n = s.deal.size();
  s.lift.assign(n, 0.0F);
  s.lean.assign(n, {0.0F, 0.0F});
  s.sweep.assign(n, 2.0F);
  s.was_hovered.assign(n, false);
  s.dim.assign(n, 0.0F);
  const usize at = s.focus.value_or(0);
  // The pager starts at rest on the last choice, selected, or on the first card.
  s.selected = s.focus;
  s.highlight.assign(n, 0.0F);
  s.reveal.assign(n, 2.0F);
  s.settled_card = s.front_card = at;
  s.scroll = s.target = static_cast<f32>(at);
  s.phone_cards = {at, at};
  s.phone_cursor = {{{static_cast<f32>(at), 0.0F}, {static_cast<f32>(at), 0.0F}}};
  return s;
}

u8 culture_for_seat(const CultureChoiceState& state, u64 seed) {
  u64 draw = seed;
  const u64 z = culture_draw(draw);
  const u8 any = static_cast<u8>(z % 6 + 1);
  if (state.focus) {
    // The deal builds the focus inside its list; anything else is a broken state.
    if (*state.focus >= state.deal.size()) panic("the culture screen's focus lies outside its deal");
    const u8 card = state.deal[*state.focus];
    return card == RANDOM_CARD ? any : card;
  }
  std::vector<u8> cultures;
  for (u8 card : state.deal)
    if (card != RANDOM_CARD) cultures.push_back(card);
  const bool random_offered = cultures.size() != state.deal.size();
  if (!cultures.empty() && !random_offered) return cultures[z % cultures.size()];
  return any;
}

}  // namespace wq::hud
