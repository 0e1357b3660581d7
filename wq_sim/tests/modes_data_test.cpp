// The reader of a map's mode data (its lenient sections, the records' object and
// array forms and their errors) and the builders of fixed starts and invaders.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/modes/modes_data.h"

namespace wq::sim::modes {
namespace {

json::Value tree(std::string_view text) { return json::parse_tree(text).value(); }

// The error of a reader on a text, or "" when it reads.
template <class T>
std::string error_of(json::Result<T> (*reader)(const json::Value&), std::string_view text) {
  auto r = reader(tree(text));
  return r ? std::string() : r.error().to_string();
}

struct Read {
  ModesData data;
  std::vector<std::string> warnings;
};

Read read(std::string_view text) {
  Read out;
  out.data = read_map_modes(text, "alps", [&out](const std::string& w) { out.warnings.push_back(w); });
  return out;
}

TEST(ModesFile, SectionsAreDroppedAloneWithOneLineEach) {
  struct Case {
    std::string text;
    std::vector<std::string> warnings;
    bool has_flag;
  };
  const std::string flag = R"("flag": {"pass": [1, 2], "points": [{"name": "A", "at": [3, 4]}]})";
  const Case cases[] = {
      {"{oops", {"alps/modes.json is not readable (key must be a string at line 1 column 2); free starts on this map"}, false},
      {"[]", {}, false},
      {"5", {}, false},
      {R"({"colour": 3, "Flag": null})", {}, false},
      {R"({"flag": null})",
       {R"(alps/modes.json: the "flag" section is not readable (invalid type: null, expected struct Flag); that mode keeps free starts)"},
       false},
      {"{" + flag + R"(, "whiteout": {"eye": [1, 1], "points": []}})",
       {R"(alps/modes.json: the "whiteout" section is not readable (missing field `r`))"},
       true},
      {R"({"stages": {}, "sides": [], "vs_ai": null, "doomsday_free_starts": [4.0]})",
       {R"("sides" section is not readable (invalid type: sequence, expected a map))", R"("vs_ai" section)",
        R"("stages" section is not readable (invalid type: map, expected a sequence))", R"("doomsday_free_starts" section)"},
       false},
  };
  for (const Case& c : cases) {
    const Read r = read(c.text);
    ASSERT_EQ(r.warnings.size(), c.warnings.size()) << c.text;
    for (usize i = 0; i < c.warnings.size(); ++i) EXPECT_NE(r.warnings[i].find(c.warnings[i]), std::string::npos) << r.warnings[i];
    EXPECT_EQ(r.data.flag.has_value(), c.has_flag) << c.text;
    EXPECT_EQ(is_empty(r.data), !c.has_flag) << c.text;
  }
}

TEST(ModesFile, ReadsEverySectionInBothForms) {
  const Read r = read(R"({
    "flag": [[5, 6], [["Pass", [5, 6]]], {"2": [0], "4294967295": []}],
    "whiteout": {"eye": [10, 12], "r": -5, "points": [{"name": "", "at": [1, 2], "r": "ignored"}], "comment": 1},
    "sides": {"10": [[[1, 1], 3]], "2": [{"at": [0, 0], "r": 1, "name": "x"}, [[2, 2], 2]], "0": []},
    "vs_ai": [[742, 626], 208],
    "stages": [{"name": "Bern", "at": [1, 2], "r": 60}, ["Chur", [3, 4], 60]],
    "doomsday_free_starts": [4, 0, 255],
    "neighbours": {"vs_ai": null, "moon": null, "atlantis": ["Atlantis", "aq", [9, 9], 4]}
  })");
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  const ModesData& d = r.data;
  ASSERT_TRUE(d.flag);
  EXPECT_EQ(d.flag->pass, (Position{5, 6}));
  EXPECT_EQ(d.flag->points, (std::vector<Point>{{"Pass", {5, 6}}}));
  EXPECT_EQ(d.flag->open, (OpenMap{{2, {0}}, {4294967295u, {}}}));
  ASSERT_TRUE(d.whiteout);
  EXPECT_EQ(d.whiteout->r, -5);
  EXPECT_EQ(d.whiteout->points, (std::vector<Point>{{"", {1, 2}}}));
  EXPECT_TRUE(d.whiteout->open.empty());
  EXPECT_EQ((std::vector<u8>{0, 2, 10}), (std::vector<u8>{d.sides.begin()->first, std::next(d.sides.begin())->first,
                                                          std::prev(d.sides.end())->first}));
  EXPECT_EQ(d.sides.at(2), (std::vector<Circle>{{{0, 0}, 1}, {{2, 2}, 2}}));
  EXPECT_EQ(d.vs_ai, (Circle{{742, 626}, 208}));
  EXPECT_EQ(d.stages, (std::vector<Named>{{"Bern", {1, 2}, 60}, {"Chur", {3, 4}, 60}}));
  EXPECT_EQ(d.doomsday_free_starts, (std::vector<u8>{4, 0, 255}));
  ASSERT_TRUE(d.neighbours);
  EXPECT_FALSE(d.neighbours->vs_ai);
  EXPECT_FALSE(d.neighbours->moon);
  EXPECT_EQ(d.neighbours->atlantis, (AtlantisAt{"Atlantis", "aq", {9, 9}, 4, 0}));
}

TEST(ModesFile, RecordErrorsNameWhatWasExpected) {
  using Reader = std::function<std::string(std::string_view)>;
  const Reader flag = [](std::string_view t) { return error_of(read_flag, t); };
  const Reader whiteout = [](std::string_view t) { return error_of(read_whiteout, t); };
  const Reader circle = [](std::string_view t) { return error_of(read_circle, t); };
  const Reader named = [](std::string_view t) { return error_of(read_named, t); };
  const Reader point = [](std::string_view t) { return error_of(read_point, t); };
  const Reader position = [](std::string_view t) { return error_of(read_position, t); };
  const Reader sides = [](std::string_view t) { return error_of(read_sides, t); };
  const Reader numbers = [](std::string_view t) { return error_of(read_small_numbers, t); };
  const Reader nb = [](std::string_view t) { return error_of(read_neighbours_data, t); };
  struct Case {
    const Reader* reader;
    const char* text;
    const char* error;  // "" when the text reads
  };
  const Case cases[] = {
      {&flag, R"([[1, 2], []])", ""},
      {&flag, R"([[1, 2]])", "invalid length 1, expected struct Flag with 3 elements"},
      {&flag, R"([[1, 2], [], {}, 4])", "invalid length 4, expected fewer elements in array"},
      {&flag, R"({"pass": [1, 2], "points": [], "open": null})", "invalid type: null, expected a map"},
      {&flag, R"({"pass": {"x": 1, "y": 2}, "points": []})", "expected an array of length 2"},
      {&flag, R"({"pass": [1, 2], "points": [], "open": {"2": [256]}})", "expected u8"},
      {&flag, R"({"pass": [1, 2], "points": [], "open": {"2": [-1]}})", "expected u8"},
      {&flag, R"({"pass": [1, 2], "points": [], "open": {"2": [9]}})", ""},
      {&flag, R"({"points": []})", "missing field `pass`"},
      {&whiteout, R"({"points": []})", "missing field `eye`"},
      {&whiteout, R"({"eye": [1, 1], "r": 812.0, "points": []})", "expected i32"},
      {&whiteout, R"([[1, 1], 5])", "invalid length 2, expected struct Whiteout with 4 elements"},
      {&circle, R"([[1, 2], 3, 4])", "invalid length 3, expected fewer elements in array"},
      {&circle, R"([[1, 2]])", "invalid length 1, expected struct Circle with 2 elements"},
      {&circle, "null", "invalid type: null, expected struct Circle"},
      {&named, R"({"name": "Bern", "at": [1, 2]})", "missing field `r`"},
      {&named, R"({"name": "Bern"})", "missing field `at`"},
      {&named, R"({"name": "Bern", "at": [1, 2], "r": 6e1})", "expected i32"},
      {&named, R"({"name": "Bern", "name": "Chur", "at": [1, 2], "r": 60})", ""},
      {&named, R"(["Bern", [1, 2], 60, 1])", "expected fewer elements in array"},
      {&named, R"(["Bern", [1, 2]])", "expected struct Named with 3 elements"},
      {&point, R"({"name": 5, "at": [1, 2]})", "expected a string"},
      {&position, "[1, 2, 3]", "invalid length 3, expected fewer elements in array"},
      {&position, "[1]", "invalid length 1, expected an array of length 2"},
      {&position, "[1.0, 2]", "invalid type: floating point"},
      {&position, "[2147483648, 0]", "expected i32"},
      {&position, "[-7, 99999]", ""},
      {&sides, R"({"2": [[[1, 2], 3]], "0": [], "255": []})", ""},
      {&sides, R"({"256": []})", "expected u8"},
      {&sides, R"({"x": []})", "invalid value: expected key to be a number in quotes"},
      {&sides, R"({"2": {}})", "expected a sequence"},
      {&numbers, "[300]", "expected u8"},
      {&nb, "null", "invalid type: null, expected struct NeighboursData"},
      {&nb, "[]", ""},
      {&nb, R"({"doors": null})", "invalid type: null, expected a sequence"},
      {&nb, R"({"doors": [{"name": "A", "flag": "a"}]})", "missing field `rings`"},
      {&nb, R"({"doors": [{"rings": []}]})", "missing field `name`"},
      {&nb, R"({"doors": [["A", "a", []]]})", "invalid length 3, expected struct DoorAt with 5 elements"},
      {&nb, R"({"doors": [["A", "a", [], [], [], 6]]})", "invalid length 6, expected fewer elements in array"},
      {&nb, R"({"mountains": [[[1]]]})", "invalid length 1, expected a tuple of size 2"},
      {&nb, R"({"atlantis": ["A", "a", [1, 1], 2, -1]})", "expected u64"},
      {&nb, R"({"aliens": {"name": "A", "flag": "a", "landings": -1, "r": 1}})", "expected u32"},
      {&nb, R"({"aliens": 1, "atlantis": 2})", "expected struct AliensAt"},
      // Keys are visited in ascending byte order, not in the order of the text.
      {&nb, R"({"atlantis": 2, "aliens": 1})", "expected struct AliensAt"},
      {&nb, R"({"moon": {"name": "M", "flag": "m", "pods": 3, "r": 2147483648, "ring": 1}})", "expected i32"},
  };
  for (const Case& c : cases) {
    const std::string got = (*c.reader)(c.text);
    if (std::string_view(c.error).empty()) {
      EXPECT_EQ(got, "") << c.text;
    } else {
      EXPECT_NE(got.find(c.error), std::string::npos) << c.text << " gave: " << got;
    }
  }
}

TEST(ModesFile, SideKeysAreWholeNumbersInQuotes) {
  struct Case {
    const char* key;
    u32 max;
    std::optional<u32> value;
  };
  const Case cases[] = {{"0", 255, 0},   {"255", 255, 255},   {"256", 255, {}},        {"-1", 255, {}},
                        {"02", 255, {}}, {"2.0", 255, {}},    {" 2", 255, {}},         {"2 ", 255, {}},
                        {"", 255, {}},   {"two", 255, {}},    {"4294967295", UINT32_MAX, 4294967295u},
                        {"1e3", 255, {}}, {"4294967296", UINT32_MAX, {}}};
  for (const Case& c : cases) {
    auto r = read_side_key(c.key, c.max);
    EXPECT_EQ(r ? std::optional<u32>(*r) : std::nullopt, c.value) << '"' << c.key << '"';
  }
  EXPECT_EQ(read_side_key("x").error().message, "invalid value: expected key to be a number in quotes");
  EXPECT_EQ(read_side_key("02").error().message, "invalid value: expected key to be a number in quotes");
}

TEST(ModesFile, DoorsIslandsAndInvadersReadWithTheirDefaults) {
  auto nb = read_neighbours_data(tree(R"({
    "doors": [["Italia", "it", ["Ticino"], [[[0, 0], [4, 0], [4, 4]]]],
              {"name": "France", "flag": "fr", "rings": [], "places": [{"name": "Lyon", "at": [2, 3]}], "colour": [1]}],
    "mountains": [[[1, 1], [2, 2]]],
    "sides": {"3": [], "1": []},
    "atlantis": {"name": "A", "flag": "a", "at": [5, 5], "r": 3, "seed": 18446744073709551615},
    "aliens": ["X", "x", 4, 9],
    "moon": {"name": "M", "flag": "m", "pods": 5, "r": 3, "ring": 40}
  })"));
  ASSERT_TRUE(nb.has_value()) << nb.error().to_string();
  ASSERT_EQ(nb->doors.size(), 2u);
  EXPECT_EQ(nb->doors[0].cantons, (std::vector<std::string>{"Ticino"}));
  EXPECT_TRUE(nb->doors[0].places.empty());
  EXPECT_TRUE(nb->doors[1].cantons.empty());
  EXPECT_EQ(nb->doors[1].places, (std::vector<Point>{{"Lyon", {2, 3}}}));
  EXPECT_EQ(nb->mountains, (std::vector<Ring>{{{1, 1}, {2, 2}}}));
  EXPECT_EQ(nb->sides.begin()->first, 1);
  EXPECT_EQ(nb->atlantis->seed, UINT64_MAX);
  EXPECT_EQ(nb->aliens, (AliensAt{"X", "x", 4, 9}));
  EXPECT_EQ(nb->moon, (MoonAt{"M", "m", 5, 3, 40}));
  EXPECT_EQ(read_neighbours_data(tree("{}")).value(), NeighboursData{});
}

TEST(ModePointSet, TheListOfTheCountAndTheIndexesThatExist) {
  const OpenMap lists{{2, {0}}, {4, {1, 0}}, {8, {0, 3, 7}}};
  const std::vector<Point> five{{"A", {0, 0}}, {"B", {1, 1}}, {"C", {2, 2}}, {"D", {3, 3}}, {"E", {4, 4}}};
  struct Case {
    u32 realms;
    std::vector<u8> chosen;
  };
  const Case cases[] = {
      {4, {1, 0}},  // a key itself
      {5, {0, 3}},  // the smallest key above it; 7 is past the five points
      {9, {0, 3}},  // above every key: the largest
      {1, {0}},     // below every key: the smallest
  };
  for (const Case& c : cases) EXPECT_EQ(mode_point_set(c.realms, 1, five, lists).open, c.chosen) << c.realms;
  // No table: nothing chosen, the points still scaled.
  const Starts bare = mode_point_set(3, 4, {{"P", {-7, 9}}}, {});
  EXPECT_TRUE(bare.open.empty());
  EXPECT_EQ(bare.points, (std::vector<StartPoint>{{-1, 2, "P"}}));
  EXPECT_TRUE(bare.zones.empty() && bare.forbidden.empty() && bare.stages.empty());
  EXPECT_FALSE(bare.objective || bare.ring_r);

  EXPECT_EQ(valid_point_indexes({0, 5, 2, 9}, 5), (std::vector<u8>{0, 2}));
  EXPECT_TRUE(valid_point_indexes({0, 5, 2, 9}, 0).empty());
  EXPECT_EQ(scale_named_points({{"Q", {-7, 9}}, {"R", {5, -5}}}, 4), (std::vector<Point>{{"Q", {-1, 2}}, {"R", {1, -1}}}));
  EXPECT_EQ(scale_named_points({{"R", {5, -5}}}, 2), (std::vector<Point>{{"R", {2, -2}}}));
}

TEST(LobbyChanges, ReplaceKeyedChangeKeepsOneEntryPerKey) {
  const KeyedChange a{1, 4, {1, 2}}, other{2, 0, {}}, c{1, 5, {3, 4}}, e{1, 4, {5, 6}}, again{2, 0, {7, 8}};
  struct Case {
    const char* name;
    std::vector<KeyedChange> list;
    KeyedChange change;
    std::vector<KeyedChange> after;
  };
  const std::vector<Case> cases = {
      {"kind 1 is keyed by its number too", {a, other, c}, e, {other, c, e}},
      {"the other kinds by the kind alone", {a, other, c}, again, {a, c, again}},
      {"an empty list takes the entry", {}, e, {e}},
  };
  for (Case t : cases) {
    replace_keyed_change(t.list, t.change);
    EXPECT_EQ(t.list, t.after) << t.name;
  }
}

ModesData alps() {
  ModesData d;
  d.flag = Flag{{41, 21}, {{"A", {10, 10}}, {"B", {-3, 5}}, {"C", {30, 30}}}, {{2, {1, 0}}, {4, {0, 1, 2, 9}}}};
  d.whiteout = Whiteout{{100, 50}, 81, {{"N", {8, 9}}, {"S", {20, 21}}}, {}};
  d.stages = {{"Bern", {120, 60}, 60}, {"Chur", {200, 81}, 61}};
  return d;
}

TEST(ModeStarts, EachModeTakesItsPlacesScaledToTheGrid) {
  const ModesData d = alps();
  struct Case {
    Mode mode;
    i32 seats;
    u32 grid;
    std::optional<Starts> want;
  };
  Starts flag2;
  flag2.points = {{5, 5, "A"}, {-1, 2, "B"}, {15, 15, "C"}};
  flag2.open = {1, 0};
  flag2.objective = Position{20, 10};
  Starts flag3 = flag2;  // three seats take the list of four and drop the index past the points
  flag3.open = {0, 1, 2};
  Starts flag9 = flag3;  // more seats than any key: the largest key's list
  Starts whiteout;
  whiteout.points = {{8, 9, "N"}, {20, 21, "S"}};
  whiteout.objective = Position{100, 50};
  whiteout.ring_r = 81;
  Starts tour;
  tour.stages = {{"Bern", 30, 15, 15}, {"Chur", 50, 20, 15}};
  const Case cases[] = {
      {Mode::CaptureTheFlag, 2, 1, flag2}, {Mode::CaptureTheFlag, 3, 1, flag3}, {Mode::CaptureTheFlag, 9, 1, flag9},
      {Mode::Whiteout, 4, 0, whiteout},    {Mode::TourDeSuisse, 4, 2, tour},    {Mode::Classic, 4, 0, std::nullopt},
      {Mode::Doomsday, 4, 0, std::nullopt}, {Mode::Neighbours, 4, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mode_places_by_detail(d, c.mode, c.seats, c.grid), c.want) << static_cast<int>(c.mode) << " seats " << c.seats;
  }
  ModesData bare;
  bare.whiteout = Whiteout{{1, 1}, 5, {}, {}};
  EXPECT_EQ(mode_places_by_detail(bare, Mode::Whiteout, 2, 0), std::nullopt);
  EXPECT_EQ(mode_places_by_detail(bare, Mode::TourDeSuisse, 2, 0), std::nullopt);
  EXPECT_EQ(scale_named_points({{"P", {-3, 5}}}, 2), (std::vector<Point>{{"P", {-1, 2}}}));
  EXPECT_EQ(scale_points({{"P", {-3, 5}}, {"Q", {9, -8}}}, 4), (std::vector<Point>{{"P", {0, 1}}, {"Q", {2, -2}}}));
  // Sixteenth detail divides the storm's centre and radius by 4, rounding down.
  ModesData storm;
  storm.whiteout = Whiteout{{400, 203}, 30, {{"N", {8, 9}}}, {}};
  const std::optional<Starts> sixteenth = mode_places_by_detail(storm, Mode::Whiteout, 2, 2);
  ASSERT_TRUE(sixteenth);
  EXPECT_EQ(sixteenth->objective, (Position{100, 50}));
  EXPECT_EQ(sixteenth->ring_r, 7);
  // A map without a flag section has no places for Capture the flag at any detail.
  for (u32 grid : {0u, 1u, 2u}) EXPECT_EQ(mode_places_by_detail(storm, Mode::CaptureTheFlag, 2, grid), std::nullopt) << grid;
}

TEST(ModeStarts, InvadersComeFromTheDoorsElseTheIslandAndItsFollowers) {
  NeighboursData nb;
  EXPECT_EQ(outsiders_plan(nb, 9000, false, 0), std::nullopt);
  nb.aliens = AliensAt{"X", "x", 4, 5};
  nb.moon = MoonAt{"M", "m", 3, 3, 40};
  EXPECT_EQ(outsiders_plan(nb, 9000, false, 0), std::nullopt);  // followers need the island

  nb.atlantis = AtlantisAt{"A", "a", {50, 60}, 12, 77};
  auto plan = outsiders_plan(nb, 3000, true, 2);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->arrival_ticks, 3000u);
  EXPECT_EQ(plan->strength, Strength::Brutal);
  EXPECT_TRUE(plan->walls.empty());
  EXPECT_EQ(plan->wall_divisor, 0);
  ASSERT_EQ(plan->cast.size(), 3u);
  EXPECT_EQ(plan->cast[0].how, Entry(Entry::Island{{50, 60}, 12, 77, 4}));
  EXPECT_EQ(plan->cast[1].after_ticks, 3000u);
  EXPECT_EQ(plan->cast[1].how, Entry(Entry::Landings{4, 1}));
  EXPECT_EQ(plan->cast[2].after_ticks, 6000u);
  EXPECT_EQ(plan->cast[2].how, Entry(Entry::Drop{3, 1, 10}));

  nb.doors = {DoorAt{"Italia", "it", {}, {{{0, 0}, {8, 0}, {8, 8}}}, {{"Milano", {4, 2}}}},
              DoorAt{"Austria", "at", {"Tirol"}, {{{9, 9}, {12, 9}, {12, 12}}}, {}}};
  nb.mountains = {{{1, 1}, {3, 1}, {3, 3}}};
  plan = outsiders_plan(nb, 9000, false, 1);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->cast.size(), 2u);
  EXPECT_EQ(plan->cast[0].name, "Italia");
  EXPECT_EQ(plan->cast[0].after_ticks, 0u);
  EXPECT_EQ(plan->cast[0].how, Entry(Entry::Door{nb.doors[0].rings, 2}));
  EXPECT_EQ(plan->cast[0].places, (std::vector<Position>{{4, 2}}));
  EXPECT_EQ(plan->cast[1].name, "Austria");
  EXPECT_EQ(plan->cast[1].how, Entry(Entry::Door{nb.doors[1].rings, 2}));
  EXPECT_TRUE(plan->cast[1].places.empty());
  EXPECT_EQ(plan->walls, nb.mountains);
  EXPECT_EQ(plan->wall_divisor, 2);
}

// The plan keeps each neighbour's own numbers, divided for the grid: the
// landings' and the pods' radii never below 1, the island's copied.
TEST(NeighboursPlan, TheIslandAndItsFollowersByGrid) {
  using N = NeighboursPlan::NeighbourEntry;
  NeighboursData nb;
  EXPECT_EQ(neighbours_plan(nb, 9000, false, 0), std::nullopt);
  nb.aliens = AliensAt{"Aliens", "aliens", 6, 10};
  nb.moon = MoonAt{"Lunar Reich", "lunar", 8, 3, 40};
  EXPECT_EQ(neighbours_plan(nb, 9000, false, 0), std::nullopt);  // the followers need the island

  nb.atlantis = AtlantisAt{"Atlantis", "atlantis", {50, 60}, 28, 1776};
  struct Case {
    u32 grid;
    i32 scale, aliens_r, moon_r, moon_ring;
  };
  for (const Case& c : {Case{0, 1, 10, 3, 40}, Case{1, 2, 5, 1, 20}, Case{2, 4, 2, 1, 10}}) {
    const std::optional<NeighboursPlan> plan = neighbours_plan(nb, 3000, true, c.grid);
    ASSERT_TRUE(plan) << c.grid;
    const std::vector<N> want{
        N{"Atlantis", "atlantis", {}, N::Atlantis{{50, 60}, 1776, 28, c.scale}, 0},
        N{"Aliens", "aliens", {}, N::Aliens{6, c.aliens_r}, 3000},
        N{"Lunar Reich", "lunar", {}, N::Moon{8, c.moon_r, c.moon_ring}, 6000},
    };
    EXPECT_EQ(plan->entries, want) << c.grid;
    EXPECT_EQ(plan->arrival, 3000u);
    EXPECT_TRUE(plan->peace_on_arrival);
    EXPECT_TRUE(plan->point_lists.empty());
    EXPECT_EQ(plan->list_scale, 0u);
  }
}

// With doors, the island and its followers are left out and every door
// arrives with the arrival tick itself; the mountains are copied with the scale.
TEST(NeighboursPlan, DoorsComeBeforeTheInvaders) {
  using N = NeighboursPlan::NeighbourEntry;
  NeighboursData nb;
  nb.atlantis = AtlantisAt{"A", "a", {50, 60}, 12, 77};
  nb.aliens = AliensAt{"X", "x", 4, 5};
  nb.doors = {DoorAt{"Italia", "it", {"Ticino", "Valais"}, {{{0, 0}, {8, 0}, {8, 8}}}, {{"Milano", {4, 2}}}},
              DoorAt{"Austria", "at", {}, {{{9, 9}, {12, 9}, {12, 12}}}, {}}};
  nb.mountains = {{{1, 1}, {3, 1}, {3, 3}}};
  const std::optional<NeighboursPlan> plan = neighbours_plan(nb, 9000, false, 1);
  ASSERT_TRUE(plan);
  const std::vector<N> want{
      N{"Italia", "it", {{4, 2}}, N::Custom{{{0, 0}, {0, 0}}, 2}, 0},
      N{"Austria", "at", {}, N::Custom{{}, 2}, 0},
  };
  EXPECT_EQ(plan->entries, want);
  EXPECT_EQ(plan->point_lists, nb.mountains);
  EXPECT_EQ(plan->list_scale, 2u);
  EXPECT_EQ(plan->arrival, 9000u);
  EXPECT_FALSE(plan->peace_on_arrival);
}

}  // namespace
}  // namespace wq::sim::modes
