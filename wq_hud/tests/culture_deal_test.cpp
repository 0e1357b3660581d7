// The culture deal: the seeded hands, the starting state of the choice screen
// and the culture a seat gets without a card.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "wq_hud/cultures/deal.h"

namespace wq::hud {
namespace {

TEST(CultureDeal, SeededHands) {
  u64 x = 0;
  EXPECT_EQ(culture_draw(x), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(x, 0xE220A8397B1DCDAFULL);
  struct Case {
    u64 seed;
    std::vector<u8> deal;
  };
  const Case cases[] = {{0, {3, 5, 4}}, {1, {1, 3, 2}}, {2, {4, 3, 1}}, {12345, {5, 4, 6}}};
  for (const Case& c : cases) EXPECT_EQ(deal_cultures(254, true, c.seed, false).deal, c.deal) << c.seed;
  for (u64 seed = 0; seed < 200; ++seed) {
    const std::vector<u8> deal = deal_cultures(254, true, seed * 7919, false).deal;
    EXPECT_EQ(deal, deal_cultures(254, true, seed * 7919, false).deal);
    EXPECT_EQ(std::set<u8>(deal.begin(), deal.end()).size(), 3u) << seed;
  }
}

TEST(CultureDeal, AllSixAndTheRandomCardWhateverTheSeed) {
  for (u64 seed : {0ULL, 1ULL, 99ULL, ~0ULL})
    EXPECT_EQ(deal_cultures(254, false, seed, true).deal, (std::vector<u8>{1, 2, 3, 4, 5, 6, 255}));
}

TEST(CultureDeal, StartingState) {
  const CultureChoiceState s = deal_cultures(254, false, 0, true);
  EXPECT_FALSE(s.focus);
  EXPECT_FALSE(s.from_last_choice);
  EXPECT_TRUE(s.timed);
  EXPECT_FALSE(s.confirmed);
  EXPECT_FALSE(s.opened_at || s.last_frame_at || s.hovered || s.chosen || s.sweep_hold || s.measured_size);
  EXPECT_EQ(s.content_scale, 1.0F);
  EXPECT_EQ(s.name_scale, 1.0F);
  // One entry per card in every list: seven for all six and Random, three dealt.
  for (const auto& [state, n] : {std::pair{s, usize{7}}, std::pair{deal_cultures(254, true, 5, false), usize{3}}}) {
    EXPECT_EQ(state.lift, std::vector<f32>(n, 0.0F));
    EXPECT_EQ(state.lean.size(), n);
    EXPECT_EQ(state.sweep, std::vector<f32>(n, 2.0F));
    EXPECT_EQ(state.was_hovered, std::vector<bool>(n, false));
    EXPECT_EQ(state.dim, std::vector<f32>(n, 0.0F));
  }
  const CulturePagerOutcome none;
  EXPECT_EQ(none.taken, 254);
  EXPECT_EQ(none.confirmed, 254);
  EXPECT_FALSE(none.hover_card);
}

TEST(CultureDeal, LastChoiceFocus) {
  struct Case {
    u8 last;
    bool deal_three;
    std::optional<usize> focus;
  };
  const Case cases[] = {
      {255, true, std::nullopt},  // the Random card is not dealt
      {4, false, 3},
      {255, false, 6},
      {3, true, 0},               // seed 0 deals 3, 5, 4
      {1, true, std::nullopt},
      {254, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const CultureChoiceState s = deal_cultures(c.last, c.deal_three, 0, false);
    EXPECT_EQ(s.focus, c.focus) << int{c.last};
    EXPECT_EQ(s.from_last_choice, c.focus.has_value()) << int{c.last};
    EXPECT_EQ(s.phone_cards[0], c.focus.value_or(0));
  }
}

TEST(CultureDeal, CultureForSeat) {
  // No focus: a dealt hand gives its position z mod 3 (1 for seed 0), all six
  // and Random give (z mod 6) + 1.
  EXPECT_EQ(culture_for_seat(deal_cultures(254, true, 0, false), 0), 5);
  EXPECT_EQ(culture_for_seat(deal_cultures(254, false, 0, false), 0), 2);
  // A focused culture is kept.
  EXPECT_EQ(culture_for_seat(deal_cultures(4, false, 0, false), 0), 4);
  // The focused Random card rolls a culture, never 255.
  for (u64 seed = 0; seed < 100; ++seed) {
    const u8 c = culture_for_seat(deal_cultures(255, false, 0, false), seed);
    EXPECT_GE(c, 1);
    EXPECT_LE(c, 6);
  }
  // An empty deal still gives a culture.
  CultureChoiceState empty;
  EXPECT_EQ(culture_for_seat(empty, 0), 2);
}

TEST(CultureDealDeathTest, FocusOutsideTheDealStops) {
  CultureChoiceState s = deal_cultures(254, true, 0, false);
  s.focus = 3;
  EXPECT_DEATH((void)culture_for_seat(s, 0), "focus");
}

}  // namespace
}  // namespace wq::hud
