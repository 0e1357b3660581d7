// The culture records as the cards read them: the lookups, the item names, the
// research known from the start, and every field of the six records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/utf8.h"
#include "wq_hud/cultures/cards.h"

namespace wq::hud {
namespace {

usize characters(std::string_view text) {
  usize n = 0;
  for (usize i = 0; i < text.size(); ++n) next_code_point(text, i);
  return n;
}

TEST(CultureLookups, ByIdAndUniques) {
  for (u8 id : {u8{0}, u8{7}, u8{255}}) EXPECT_EQ(culture_by_id(id), nullptr) << int{id};
  ASSERT_NE(culture_by_id(6), nullptr);
  EXPECT_EQ(culture_by_id(6)->name, "North Korea");

  struct Case {
    u8 culture;
    std::optional<std::string> text;
  };
  const Case cases[] = {{1, std::nullopt}, {2, "Logistics"}, {3, "Engineering"}, {4, "Rocketry and Engineering"},
                        {5, "Aviation"}, {6, "Enrichment and Engineering"}, {9, std::nullopt}, {0, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(culture_uniques_text(c.culture), c.text) << int{c.culture};
}

TEST(CultureLookups, ItemKindNamesFollowTheRecords) {
  const std::string_view names[] = {"Dates and Milk", "Winged Hussars", "Réduit", "Trojan Horse", "Freedom Delivery",
                                    "Military Parade"};
  for (u8 id = 1; id <= 6; ++id) EXPECT_EQ(item_kind_name(culture_by_id(id)->item), names[id - 1]);
}

TEST(CultureLookups, TextWidthsCountCharacters) {
  // "Réduit" is six characters in seven bytes; a tag line's middle dot is one.
  EXPECT_EQ(item_kind_name(sim::ItemKind::Reduit).size(), 7u);
  EXPECT_EQ(characters(item_kind_name(sim::ItemKind::Reduit)), 6u);
  const std::string_view tag = culture_by_id(3)->tagline;
  EXPECT_EQ(tag, "DEFENCE · FORTS");
  EXPECT_EQ(tag.size(), 16u);
  EXPECT_EQ(characters(tag), 15u);
}

struct CardShortFields {
  std::string_view name, tagline, motto, alt_name, emblem;
  std::array<u8, 3> colour;
};

TEST(CultureRecords, ShortFields) {
  const CardShortFields want[] = {
      {"Egypt", "POPULATION · CITIES", "The Field Marshal's mega-projects", "Harvest Kingdom", "pyramid", {217, 184, 74}},
      {"Poland", "CAVALRY · FACTORIES", "The cavalry always arrives", "Steppe Horde", "wing", {196, 48, 74}},
      {"Switzerland", "DEFENCE · FORTS", "Neutral, armed, and on high ground", "Alpine League", "cross", {110, 127, 144}},
      {"Greece", "NAVY · PORTS", "Beware Greeks bearing gifts", "Sea Peoples", "column", {18, 110, 110}},
      {"USA", "AIR · AIRPORTS", "Freedom, delivered by air", "Sky Marshals", "eagle", {60, 92, 176}},
      {"North Korea", "NUCLEAR · SILOS", "The Supreme Leader is watching", "Atom Order", "star", {232, 116, 42}},
  };
  for (u8 id = 1; id <= 6; ++id) {
    const CultureCard& c = *culture_by_id(id);
    const CardShortFields& w = want[id - 1];
    EXPECT_EQ(c.name, w.name);
    EXPECT_EQ(c.tagline, w.tagline);
    EXPECT_EQ(c.motto, w.motto);
    EXPECT_EQ(c.alt_name, w.alt_name);
    EXPECT_EQ(c.emblem, w.emblem);
    EXPECT_EQ(c.colour, w.colour) << c.name;
    EXPECT_EQ(c.lose_line, id == 6 ? "Lose him and his Sister: lose the match." : "") << c.name;
    EXPECT_EQ(c.description.empty(), id != 1) << c.name;
  }
  // Egypt's flavour: two sentences of our own.
  const std::string_view egypt = culture_by_id(1)->description;
  EXPECT_EQ(egypt.size(), 115u);
  EXPECT_EQ(std::count(egypt.begin(), egypt.end(), '.'), 2);
}

struct CardNumbers {
  u32 charge_interval, item_delay;
  u8 start_charges, max_charges, replaces_kind;
  std::array<u8, 2> free_projects;
  u8 aim;
};

TEST(CultureRecords, Numbers) {
  const CardNumbers want[] = {
      {3600, 0, 0, 3, 0, {255, 255}, 0}, {6000, 300, 2, 3, 2, {3, 255}, 1}, {6000, 300, 2, 3, 255, {13, 255}, 0},
      {6000, 200, 2, 3, 255, {1, 13}, 3}, {4200, 100, 2, 3, 255, {2, 255}, 3}, {9000, 300, 1, 1, 255, {0, 13}, 2},
  };
  for (u8 id = 1; id <= 6; ++id) {
    const CultureCard& c = *culture_by_id(id);
    const CardNumbers& w = want[id - 1];
    EXPECT_EQ(c.charge_interval, w.charge_interval) << c.name;
    EXPECT_EQ(c.item_delay, w.item_delay) << c.name;
    EXPECT_EQ(c.start_charges, w.start_charges) << c.name;
    EXPECT_EQ(c.max_charges, w.max_charges) << c.name;
    EXPECT_EQ(c.replaces_kind, w.replaces_kind) << c.name;
    EXPECT_EQ(c.free_projects, w.free_projects) << c.name;
    EXPECT_EQ(c.aim, w.aim) << c.name;
    EXPECT_EQ(static_cast<u8>(c.item), id - 1) << c.name;
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(c.in_game, 1) << c.name;
  }
}

struct CardLines {
  std::string_view item, passive, unique, weakness;
};

TEST(CultureRecords, ShortLines) {
  const CardLines want[] = {
      {"+12% of your maximum population at once", "Subsidised Bread: every 6 min", "Capital: 275K people a level",
       "Marshal's Cut: 10% less gold"},
      {"One attack ignores defence posts, 30 s", "Cavalry: plains taken 15% faster", "Hussar Camp: attacks 20% faster",
       "Plumbers Abroad: 3% less growth"},
      {"All land under posts 30 s, no attacks", "Hills: enemy losses +5%", "Gotthard fortress: guns reach 40",
       "Referendum: 15% more losses"},
      {"Sea gift · 15% in 20 s", "Sailors: 5 landing boats, faster", "Free post at every landing",
       "Philosophers: labs 10% slower"},
      {"Bombers hit a 15-tile ring after 10 s", "Fighters rebuilt 2x, Aviation", "Free airfield, +50% fighters",
       "Budget: posts/paths +50%"},
      {"30 s parade, two bombs, Party pays", "+15% growth for 5 min", "Leader: Bunker 10%, near 20%",
       "Hermit Kingdom: trade and trains pay 85%"},
  };
  for (u8 id = 1; id <= 6; ++id) {
    const CultureCard& c = *culture_by_id(id);
    const CardLines& w = want[id - 1];
    EXPECT_EQ(c.item_line, w.item);
    EXPECT_EQ(c.perk_line, w.passive);
    EXPECT_EQ(c.unique_line, w.unique);
    EXPECT_EQ(c.flaw_line, w.weakness);
  }
}

struct CardTexts {
  std::string_view unique_name, passive, item, unique, weakness;
};

TEST(CultureRecords, FullTexts) {
  const CardTexts want[] = {
      {"New Administrative Capital", "Subsidised Bread: a Dates and Milk card every 6 minutes, not 10",
       "Dates and Milk: at once, 12% of your maximum population, never past it",
       "New Administrative Capital for the City: each level adds 275K population, not 250K",
       "The Marshal's Cut: workers earn 10% less gold"},
      {"Hussar Camp", "Cavalry Country: attacks on a realm take plains 15% faster",
       "Winged Hussars: for 30 s one attack of yours ignores defence posts",
       "Hussar Camp for the Defence Post: your attacks in its reach run 20% faster; it defends at half a post",
       "Plumbers Abroad: 3% of your growth emigrates, so your population grows 3% slower"},
      {"The Gotthard", "Mountain Country: attacks on your hills and mountains lose 5% more",
       "Réduit: for 30 s all your land counts as under a defence post; you start no attack",
       "The Gotthard on your start: guns take 0.5% a second of attacks within 40 tiles, shells 3% every 10 s. Two atom "
       "bombs, a hydrogen bomb or a siege at 2 to 1 for 60 s take it",
       "Referendum: your attacks on a realm lose 15% more"},
      {"Beachhead Camp",
       "Sailors: 5 landing boats at sea at once, not 3, and 50% faster. Merchant Marine: your ports send 50% more trade "
       "ships",
       "Trojan Horse: a horse lands on an enemy coast with 15% of your home troops, 20 s after everyone is told",
       "Beachhead Camp: a landing on enemy or empty ground raises a free Defence Post; it stays if you still hold it 60 s "
       "later",
       "Philosophers: research 10% slower (too much debating)"},
      {"The Pentagon", "Air Superiority: lost fighters are rebuilt twice as fast, and Aviation is known from the start",
       "Freedom Delivery: 10 s later, bombers from an airport with 10 fighters hit a 15-tile ring within 150 tiles; "
       "attacks lose 25%, structures drop a level; a charge back every 7 minutes",
       "The Pentagon: a free airfield on your start tile; hangars hold 50% more",
       "Pentagon Budget: defence posts and their paths cost 50% more"},
      {"The Supreme Leader",
       "Juche Science: Thermonuclear and MIRV at half price and a third of the time. Mass Games: people grow 15% faster "
       "for 5 minutes. Scorched Earth posts hold x7 (x8 at Mark II)",
       "Military Parade: a public 30 s countdown, then two atom bombs from one silo at once, paid by the Party",
       "The Supreme Leader: from his Bunker his eye is on all your land: defenders lose 10% fewer. Outside, troops within "
       "40 tiles of him lose 20% fewer. His tile taken, he slips to your land within 12 tiles. Lose his Sister: lose the "
       "match",
       "Hermit Kingdom: trade ships, trade planes and trains earn you 85%; Arms Works trains bring 85% of the troops"},
  };
  for (u8 id = 1; id <= 6; ++id) {
    const CultureCard& c = *culture_by_id(id);
    const CardTexts& w = want[id - 1];
    EXPECT_EQ(c.unique_name, w.unique_name);
    EXPECT_EQ(c.passive_text, w.passive);
    EXPECT_EQ(c.item_text, w.item);
    EXPECT_EQ(c.unique_text, w.unique);
    EXPECT_EQ(c.weakness_text, w.weakness);
  }
}

}  // namespace
}  // namespace wq::hud
