#include "wq_sim/setup/maps.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wq::sim {
namespace {

using ::testing::HasSubstr;

// A manifest shaped like the bundle's, with extra top-level keys of every kind.
const char* const FULL = R"({
  "name": "Switzerland",
  "version": 3,
  "map": {"width": 2000, "height": 1000, "num_land_tiles": 1234567},
  "map4x": {"height": 500, "width": 1000, "note": "keys in any order"},
  "map16x": [500, 250],
  "source": {"made_by": ["a", {"b": null}], "scale": 1.5},
  "nations": [
    {"name": "Bern", "flag": "ch-be", "coordinates": [100, 200]},
    {"coordinates": [-5, 12], "name": "Z\u00fcrich"},
    ["Genf", "ch-ge", [7, 8]]
  ],
  "campaign": true,
  "landmarks": {"Matterhorn": [1, 2], "Eiger": [3, 4], "Matterhorn": [9, 9]},
  "tags": ["alps"]
}
)";

TEST(Manifest, ReadsTheBundleShape) {
  auto m = parse_manifest(FULL);
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->name, "Switzerland");
  EXPECT_EQ(m->map, (MapDims{2000, 1000, 1234567}));
  EXPECT_EQ(m->map4x, (MapDims{1000, 500, 0}));
  EXPECT_EQ(m->map16x, (MapDims{500, 250, 0}));
  ASSERT_EQ(m->nations.size(), 3u);
  EXPECT_EQ(m->nations[0], (NationInfo{"Bern", "ch-be", {100, 200}}));
  EXPECT_EQ(m->nations[1], (NationInfo{"Z\xc3\xbcrich", "", {-5, 12}}));
  EXPECT_EQ(m->nations[2], (NationInfo{"Genf", "ch-ge", {7, 8}}));
  EXPECT_TRUE(m->campaign);
  // In name order; a name given twice keeps its last value.
  std::map<std::string, Position> want{{"Eiger", {3, 4}}, {"Matterhorn", {9, 9}}};
  EXPECT_EQ(m->landmarks, want);
}

TEST(Manifest, OptionalKeysTakeTheirDefaults) {
  auto m = parse_manifest(R"({"name":"","map":[2,2],"map4x":[1,1],"map16x":[1,1]})");
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->name, "");
  EXPECT_TRUE(m->nations.empty());
  EXPECT_FALSE(m->campaign);
  EXPECT_TRUE(m->landmarks.empty());
  EXPECT_EQ(m->map.num_land_tiles, 0u);

  auto empty = parse_manifest(R"({"name":"x","map":[2,2],"map4x":[1,1],"map16x":[1,1],"nations":[]})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->nations.empty());
}

TEST(Manifest, ArrayFormOfTheWholeFile) {
  auto m = parse_manifest(R"(["Tiny", {"width":8,"height":4}, [4,2,3], [2,1]])");
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->name, "Tiny");
  EXPECT_EQ(m->map4x, (MapDims{4, 2, 3}));
  EXPECT_TRUE(m->nations.empty());
  EXPECT_FALSE(m->campaign);
  EXPECT_TRUE(m->landmarks.empty());

  auto all = parse_manifest(R"(["Tiny",[8,4],[4,2],[2,1],[["A","",[1,1]]],true,{"x":[0,0]}])");
  ASSERT_TRUE(all) << all.error().message();
  EXPECT_EQ(all->nations.size(), 1u);
  EXPECT_TRUE(all->campaign);
  EXPECT_EQ(all->landmarks.size(), 1u);
}

TEST(Manifest, WidestDimensionsAreAccepted) {
  auto m = parse_manifest(R"({"name":"x","map":[4294967295,0,4294967295],"map4x":[0,0],"map16x":[0,0]})");
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->map.width, 4294967295u);
  auto corners = parse_manifest(
      R"({"name":"x","map":[1,1],"map4x":[1,1],"map16x":[1,1],"nations":[{"name":"n","coordinates":[-2147483648,2147483647]}]})");
  ASSERT_TRUE(corners) << corners.error().message();
  EXPECT_EQ(corners->nations[0].coordinates, (Position{-2147483648, 2147483647}));
}

TEST(Manifest, RefusesWhatIsNotAManifest) {
  // Each case changes one thing in an otherwise valid manifest; the error must
  // name the key or the record expected and give a position.
  const std::string dims = R"("map":[8,4],"map4x":[4,2],"map16x":[2,1])";
  const std::string head = R"({"name":"T",)" + dims;
  struct Case {
    std::string text;
    const char* names;
  };
  const Case cases[] = {
      {R"({"name":"T","name":"U",)" + dims + "}", "duplicate field `name`"},
      {head + R"(,"campaign":true,"campaign":false})", "duplicate field `campaign`"},
      {R"({"name":"T","map":[8,4],"map16x":[2,1]})", "missing field `map4x`"},
      {R"({"map":[8,4]})", "missing field `name`"},
      {R"({"Name":"T",)" + dims + "}", "missing field `name`"},
      {R"({"name":"T","map":{"height":4},"map4x":[4,2],"map16x":[2,1]})", "missing field `width`"},
      {R"({"name":"T","map":{"width":8},"map4x":[4,2],"map16x":[2,1]})", "missing field `height`"},
      {head + R"(,"nations":[{"name":"A","flag":"x"}]})", "missing field `coordinates`"},
      {head + R"(,"nations":[{"coordinates":[1,1]}]})", "missing field `name`"},
      // positional: the pair stands where the flag text must be
      {head + R"(,"nations":[["A",[1,1]]]})", "expected a string"},
      {head + R"(,"nations":[["A"]]})", "struct NationInfo with 3 elements"},
      {R"({"name":"T","map":[8],"map4x":[4,2],"map16x":[2,1]})", "struct MapDims with 3 elements"},
      {R"(["T",[8,4],[4,2]])", "struct Manifest with 7 elements"},
      {R"(["T",[8,4],[4,2],[2,1],[],false,{},"more"])", "trailing characters"},
      {R"({"name":"T","map":[8,4,1,9],"map4x":[4,2],"map16x":[2,1]})", "trailing characters"},
      {"null", "struct Manifest"},
      {"5", "struct Manifest"},
      {R"("T")", "struct Manifest"},
      {R"({"name":"T","map":null,"map4x":[4,2],"map16x":[2,1]})", "struct MapDims"},
      {R"({"name":"T","map":"8x4","map4x":[4,2],"map16x":[2,1]})", "struct MapDims"},
      {head + R"(,"nations":[5]})", "struct NationInfo"},
      {R"({"name":null,)" + dims + "}", "expected a string"},
      {R"({"name":5,)" + dims + "}", "expected a string"},
      {head + R"(,"campaign":null})", "expected a boolean"},
      {head + R"(,"campaign":1})", "expected a boolean"},
      {head + R"(,"nations":null})", "expected a sequence"},
      {head + R"(,"nations":{}})", "expected a sequence"},
      {head + R"(,"landmarks":[]})", "expected a map"},
      {head + R"(,"landmarks":{"a":null}})", "an array of length 2"},
      {R"({"name":"T","map":[2000.0,4],"map4x":[4,2],"map16x":[2,1]})", "floating point `2000.0`"},
      {R"({"name":"T","map":[2e3,4],"map4x":[4,2],"map16x":[2,1]})", "floating point"},
      {R"({"name":"T","map":[-1,4],"map4x":[4,2],"map16x":[2,1]})", "integer `-1`, expected u32"},
      {R"({"name":"T","map":[4294967296,4],"map4x":[4,2],"map16x":[2,1]})", "integer `4294967296`, expected u32"},
      {head + R"(,"nations":[{"name":"A","coordinates":[1]}]})", "invalid length 1, expected an array of length 2"},
      {head + R"(,"nations":[{"name":"A","coordinates":[1,2,3]}]})", "trailing characters"},
      {head + R"(,"nations":[{"name":"A","coordinates":[3.0,2]}]})", "floating point `3.0`"},
      {head + R"(,"nations":[{"name":"A","coordinates":{"x":1,"y":2}}]})", "an array of length 2"},
      {head + R"(,"nations":[{"name":"A","coordinates":[2147483648,0]}]})", "expected i32"},
      {head + R"(,"nations":[{"name":"A","flag":null,"coordinates":[1,1]}]})", "expected a string"},
      {head + "}x", "trailing characters"},
      {head + "} {}", "trailing characters"},
      {"\xEF\xBB\xBF" + head + "}", "line 1 column 1"},
      {head, "EOF"},
      {"", "EOF"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto m = parse_manifest(c.text);
    ASSERT_FALSE(m);
    EXPECT_THAT(m.error().message(), HasSubstr(c.names));
    EXPECT_THAT(m.error().message(), HasSubstr(" at line "));
  }
}

TEST(Manifest, WhiteSpaceAroundTheValue) {
  const std::string body = R"({"name":"T","map":[8,4],"map4x":[4,2],"map16x":[2,1]})";
  for (const char* pad : {"\n", "\r\n", " \t", ""}) EXPECT_TRUE(parse_manifest(std::string(pad) + body + pad)) << pad;
}

TEST(Manifest, NestingBudget) {
  // An unknown key's value is skipped whatever it holds, within the depth limit.
  auto nested = [](int depth) {
    return R"({"name":"T","map":[8,4],"map4x":[4,2],"map16x":[2,1],"x":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}";
  };
  EXPECT_TRUE(parse_manifest(nested(126)));  // 127 levels with the outer object
  auto deep = parse_manifest(nested(127));
  ASSERT_FALSE(deep);
  EXPECT_THAT(deep.error().message(), HasSubstr("recursion limit exceeded"));
}

}  // namespace
}  // namespace wq::sim
