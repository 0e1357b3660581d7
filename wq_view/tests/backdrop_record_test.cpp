// The backdrop world's contact table and the choice of the follow-up realm.
#include "wq_view/backdrop/record.h"

#include <gtest/gtest.h>

#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::world_from_text;

TEST(BackdropContacts, CountsEachBorderTileOncePerNeighbour) {
  struct Case {
    const char* name;
    const char* crop;
    u16 a, b;  // the entry C[a][b]
    u32 count;
    f32 sum_x;
  };
  const Case cases[] = {
      {"a tile between two tiles of one realm counts once", "212", 1, 2, 1, 1.5f},
      {"each of the other realm's tiles counts", "212", 2, 1, 2, 0.5f + 2.5f},
      {"water between two realms gives nothing", "1~2", 1, 2, 0, 0},
      {"unowned land is column 0", "1.", 1, 0, 1, 0.5f},
      {"unowned land counts no contact of its own", ".1", 1, 0, 1, 1.5f},
      {"a realm touching two others counts both", "213", 1, 3, 1, 1.5f},
  };
  for (const Case& c : cases) {
    const BackdropWorld w = world_from_text(c.crop);
    const ContactTable t = contact_table(w);
    EXPECT_EQ(t[c.a - 1u][c.b].count, c.count) << c.name;
    EXPECT_EQ(t[c.a - 1u][c.b].sum_x, c.sum_x) << c.name;
    EXPECT_EQ(t[c.a - 1u][c.b].inner, 0u) << c.name;
  }
  // Over water the whole table stays zero.
  const ContactTable none = contact_table(world_from_text("11~~22\n11~~22"));
  for (const auto& row : none)
    for (const Contact& e : row) EXPECT_EQ(e.count, 0u);
}

TEST(BackdropContacts, InnerFrameAndBorderCentre) {
  // Realm 1 west of column 100, realm 2 east of it, on a 200 × 130 crop: the
  // inner frame spans rows 60 to 69 (centres 60.5 … 69.5 ≤ 130 − 60).
  BackdropWorld w = test::blank_world(200, 130, LAND);
  test::give(w, 0, 0, 100, 130, 1);
  test::give(w, 100, 0, 200, 130, 2);
  const Contact c = contact_table(w)[0][2];
  EXPECT_EQ(c.count, 130u);
  EXPECT_EQ(c.inner, 10u);
  EXPECT_FLOAT_EQ(c.sum_x / static_cast<f32>(c.count), 99.5f);
  EXPECT_FLOAT_EQ(c.sum_y / static_cast<f32>(c.count), 65.0f);
}

TEST(BackdropFollowUp, PicksTheLargestRealmInContact) {
  struct Case {
    const char* name;
    const char* crop;
    u16 excluded;
    u16 follow_up;
  };
  const Case cases[] = {
      {"equal counts go to the lower realm", "1122", 0, 1},
      {"the larger of two in contact", "11222", 0, 2},
      {"a larger realm without land contact is passed over", "11111~2233", 0, 2},
      {"contact with unowned land does not count", "1111.~2233", 0, 2},
      {"the excluded realm is left out", "1112233", 1, 2},
      {"no contacts: the largest realm", "1~22~333", 0, 3},
      {"no contacts, the largest excluded", "1~22~333", 3, 2},
      {"four empty realms give realm 1", "~~~~", 0, 1},
      {"four empty realms, 1 excluded, give realm 2", "~~~~", 1, 2},
  };
  for (const Case& c : cases) {
    BackdropWorld w = world_from_text(c.crop);
    w.tick = 77;
    pick_follow_up(w, c.excluded);
    EXPECT_EQ(w.follow_up, c.follow_up) << c.name;
    EXPECT_EQ(w.follow_up_until, 977u) << c.name;
    EXPECT_EQ(w.follow_up_next, 77u) << c.name;
  }
}

}  // namespace
}  // namespace wq::view::backdrop
