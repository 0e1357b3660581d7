#include "wq_base/json_codec.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

struct Dims {
  wq::u32 width = 0;
  wq::u32 height = 0;
  std::optional<wq::u16> owner;
  std::vector<wq::i32> marks;
  bool operator==(const Dims&) const = default;
};

enum class Shade : wq::u8 { Light, Dark, Grey };

struct Sample {
  std::string name;
  Dims dims;
  Shade shade = Shade::Light;
  double share = 0;
  wq::i64 offset = 0;
  bool on = false;
  std::array<wq::i32, 2> at{};
  wq::u8 level = 7;  // may be left out
  bool operator==(const Sample&) const = default;
};

// A field that may be left off, followed by one that may not.
struct Gap {
  std::string a;
  std::string b;
  wq::i32 c = 0;
  bool operator==(const Gap&) const = default;
};

}  // namespace

template <>
struct wq::json::Record<Gap> {
  static constexpr std::string_view name = "struct Gap";
  static constexpr auto fields =
      std::tuple{field("a", &Gap::a), field_or_default("b", &Gap::b), field("c", &Gap::c)};
};

template <>
struct wq::json::Record<Dims> {
  static constexpr std::string_view name = "struct Dims";
  static constexpr auto fields = std::tuple{field("width", &Dims::width), field("height", &Dims::height),
                                            field("owner", &Dims::owner), field("marks", &Dims::marks)};
};

template <>
struct wq::json::EnumNames<Shade> {
  static constexpr std::array<std::string_view, 3> names{"Light", "Dark", "Grey"};
  static constexpr std::array<std::pair<std::string_view, Shade>, 1> aliases{{{"Gray", Shade::Grey}}};
};

template <>
struct wq::json::Record<Sample> {
  static constexpr std::string_view name = "struct Sample";
  static constexpr auto fields = std::tuple{
      field("name", &Sample::name),   field("dims", &Sample::dims),     field("shade", &Sample::shade),
      field("share", &Sample::share), field("offset", &Sample::offset), field("on", &Sample::on),
      field("at", &Sample::at),       field_or_default("level", &Sample::level)};
};

namespace wq::json {
namespace {

Sample sample() {
  Sample s;
  s.name = "Bern \"B\"";
  s.dims = {400, 300, std::nullopt, {-1, 2}};
  s.shade = Shade::Dark;
  s.share = 0.1;
  s.offset = -5;
  s.on = true;
  s.at = {3, -4};
  s.level = 2;
  return s;
}

TEST(JsonCodec, WritesBothForms) {
  Sample s = sample();
  EXPECT_EQ(to_text(s),
            R"({"name":"Bern \"B\"","dims":{"width":400,"height":300,"owner":null,"marks":[-1,2]},)"
            R"("shade":"Dark","share":0.1,"offset":-5,"on":true,"at":[3,-4],"level":2})");
  EXPECT_EQ(to_value(s).dump(),
            R"({"at":[3,-4],"dims":{"height":300,"marks":[-1,2],"owner":null,"width":400},"level":2,)"
            R"("name":"Bern \"B\"","offset":-5,"on":true,"shade":"Dark","share":0.1})");
}

TEST(JsonCodec, NonFiniteFloatsAreNullInBothForms) {
  for (f64 v : {std::numeric_limits<f64>::quiet_NaN(), std::numeric_limits<f64>::infinity(),
                -std::numeric_limits<f64>::infinity()}) {
    EXPECT_TRUE(to_value(v).is_null());
    EXPECT_EQ(to_text(v), "null");
    // So the tree reads back as the text would: refused.
    EXPECT_EQ(from_value<f64>(to_value(v), Route::Tree).error().to_string(), "invalid type: null, expected f64");
  }
  EXPECT_EQ(to_value(-0.0).dump(), "-0.0");
}

TEST(JsonCodec, RoundTripsOnEveryRoute) {
  Sample s = sample();
  std::string text = to_text(s);
  EXPECT_EQ(from_text<Sample>(text).value(), s);
  EXPECT_EQ(from_value<Sample>(parse_buffered(text).value(), Route::Buffered).value(), s);
  EXPECT_EQ(from_value<Sample>(to_value(s), Route::Tree).value(), s);
}

TEST(JsonCodec, RecordRules) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: reads
  };
  const Case cases[] = {
      {R"({"width":1,"height":2,"marks":[]})", nullptr},
      {R"({"height":2,"width":1,"owner":5,"marks":[],"extra":[{"deep":[1,2]}]})", nullptr},
      {R"([1,2,null,[]])", nullptr},
      {R"({"width":1,"width":2,"height":2,"marks":[]})", "duplicate field `width`"},
      {R"({"height":2,"marks":[]})", "missing field `width`"},
      {R"({})", "missing field `width`"},
      {R"({"width":1,"height":2})", "missing field `marks`"},
      {R"({"width":5.0,"height":2,"marks":[]})", "invalid type: floating point `5.0`, expected u32"},
      {R"({"width":-1,"height":2,"marks":[]})", "invalid value: integer `-1`, expected u32"},
      {R"({"width":4294967296,"height":2,"marks":[]})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"width":"1","height":2,"marks":[]})", "invalid type: string \"1\", expected u32"},
      {R"({"width":1,"height":2,"owner":65536,"marks":[]})", "invalid value: integer `65536`, expected u16"},
      {R"({"width":1,"height":2,"marks":{}})", "invalid type: map, expected a sequence"},
      {R"({"width":1,"height":2,"marks":[1,true]})", "invalid type: boolean `true`, expected i32"},
      {R"([1,2])", "invalid length 2, expected struct Dims with 4 elements"},
      {R"([1,2,null,[],5])", "invalid length 5, expected 4 elements in sequence"},
      {R"("dims")", "invalid type: string \"dims\", expected struct Dims"},
      {R"(null)", "invalid type: null, expected struct Dims"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = from_value<Dims>(parse_buffered(c.text).value(), Route::Buffered);
    if (!c.error) {
      EXPECT_TRUE(r) << r.error().to_string();
      // The text route reads the same documents.
      auto t = from_text<Dims>(c.text);
      ASSERT_TRUE(t) << t.error().to_string();
      EXPECT_EQ(*t, *r);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().to_string(), c.error);
    }
  }
}

TEST(JsonCodec, TextRouteGivesPositions) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"width":1,"width":2})", "duplicate field `width` at line 1 column 19"},
      {R"({"width":1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 12"},
      {R"({"width":1,"height":2})", "missing field `marks` at line 1 column 22"},
      {R"([1,2,null,[],5])", "trailing characters at line 1 column 14"},
      {R"([1])", "invalid length 1, expected struct Dims with 4 elements at line 1 column 3"},
      {"{\"width\":\n[1]}", "invalid type: sequence, expected u32 at line 2 column 1"},
  };
  for (auto& c : cases) {
    auto r = from_text<Dims>(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().to_string(), c.error);
  }
}

TEST(JsonCodec, TreeRouteRefusesArrayForm) {
  auto r = from_value<Dims>(parse_tree("[1,2,null,[]]").value(), Route::Tree);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().to_string(), "invalid type: sequence, expected struct Dims");
}

TEST(JsonCodec, DefaultFieldMayBeAbsent) {
  auto s = from_text<Sample>(R"({"name":"x","dims":[1,2,null,[]],"shade":"Light","share":1,"offset":0,"on":false,"at":[0,0]})");
  ASSERT_TRUE(s) << s.error().to_string();
  EXPECT_EQ(s->level, 7);
  EXPECT_EQ(s->share, 1.0);
}

TEST(JsonCodec, ShortArrayStillNeedsLaterRequiredFields) {
  // Both routes: the array ends at the optional field, the required one after it is missing.
  auto t = from_text<Gap>(R"(["x"])");
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().to_string(), "invalid length 1, expected struct Gap with 3 elements at line 1 column 5");
  auto v = from_value<Gap>(parse_buffered(R"(["x"])").value());
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().to_string(), "invalid length 1, expected struct Gap with 3 elements");
  auto full = from_text<Gap>(R"(["x","y",3])");
  ASSERT_TRUE(full) << full.error().to_string();
  EXPECT_EQ(*full, (Gap{"x", "y", 3}));
}

TEST(JsonCodec, OrderedMapOfKeys) {
  using Marks = std::map<std::string, std::array<i32, 2>>;
  const char* text = R"({"b":[1,2],"a":[3,4],"b":[5,6],"\u00e9":[0,0]})";
  const Marks want{{"a", {3, 4}}, {"b", {5, 6}}, {"\xc3\xa9", {0, 0}}};
  auto t = from_text<Marks>(text);
  ASSERT_TRUE(t) << t.error().to_string();
  EXPECT_EQ(*t, want);
  auto v = from_value<Marks>(parse_buffered(text).value());
  ASSERT_TRUE(v) << v.error().to_string();
  EXPECT_EQ(*v, want);
  EXPECT_EQ(to_text(want), "{\"a\":[3,4],\"b\":[5,6],\"\xc3\xa9\":[0,0]}");

  for (const char* bad : {"[]", "null", R"({"a":[1]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(from_text<Marks>(bad));
    EXPECT_FALSE(from_value<Marks>(parse_buffered(bad).value()));
  }
  EXPECT_EQ(from_text<Marks>("[]").error().to_string(), "invalid type: sequence, expected a map at line 1 column 1");
}

TEST(JsonCodec, EnumShapes) {
  struct Case {
    const char* text;
    Route route;
    const char* error;  // nullptr: reads as Grey
  };
  const Case cases[] = {
      {R"("Grey")", Route::Buffered, nullptr},
      {R"("Gray")", Route::Tree, nullptr},
      {R"({"Grey":null})", Route::Tree, nullptr},
      {R"({"Grey":{}})", Route::Buffered, nullptr},
      {R"({"Grey":{}})", Route::Tree, "invalid type: map, expected unit variant"},
      {R"({"Grey":0})", Route::Buffered, "invalid type: integer `0`, expected unit variant"},
      {R"({})", Route::Buffered, "invalid value: map, expected map with a single key"},
      {R"({"Grey":null,"Dark":null})", Route::Buffered, "invalid value: map, expected map with a single key"},
      {R"(2)", Route::Buffered, "invalid type: integer `2`, expected string or map"},
      {R"(["Grey"])", Route::Buffered, "invalid type: sequence, expected string or map"},
      {R"("grey")", Route::Buffered, "unknown variant `grey`, expected one of `Light`, `Dark`, `Grey`"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = from_value<Shade>(parse(c.text, c.route == Route::Tree ? Objects::Sorted : Objects::InTextOrder).value(),
                               c.route);
    if (!c.error) {
      ASSERT_TRUE(r) << r.error().to_string();
      EXPECT_EQ(*r, Shade::Grey);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().to_string(), c.error);
    }
  }
  // The text route: absent or null content only; a second entry is a syntax error.
  EXPECT_EQ(from_text<Shade>(R"({"Dark":null})").value(), Shade::Dark);
  EXPECT_EQ(from_text<Shade>(R"({"Dark":{}})").error().to_string(),
            "invalid type: map, expected unit variant at line 1 column 9");
  EXPECT_EQ(from_text<Shade>(R"({"Dark":null,"Grey":null})").error().to_string(),
            "expected value at line 1 column 13");
  // An empty object names no variant.
  EXPECT_EQ(from_text<Shade>(R"({})").error().to_string(), "expected value at line 1 column 2");
}

TEST(JsonCodec, UnknownVariantWording) {
  std::string_view one[] = {"a"};
  std::string_view two[] = {"waiting", "playing"};
  EXPECT_EQ(unknown_variant("x", {}).message, "unknown variant `x`, there are no variants");
  EXPECT_EQ(unknown_variant("x", one).message, "unknown variant `x`, expected `a`");
  EXPECT_EQ(unknown_variant("x", two).message, "unknown variant `x`, expected `waiting` or `playing`");
}

struct Pos {
  u32 tile = 0;
  bool operator==(const Pos&) const = default;
};

}  // namespace

template <>
struct Record<Pos> {
  static constexpr std::string_view name = "struct variant Order::Move";
  static constexpr auto fields = std::tuple{field("tile", &Pos::tile)};
};

namespace {

TEST(JsonCodec, TaggedHelpers) {
  auto read = [](const char* text, Route route) -> Result<Pos> {
    auto v = parse(text, route == Route::Tree ? Objects::Sorted : Objects::InTextOrder).value();
    Tagged t = WQ_TRY(split_tagged(std::move(v)));
    if (t.name != "Move") return fail(custom("not Move"));
    return struct_content<Pos>(std::move(t.content), route);
  };
  EXPECT_EQ(read(R"({"Move":{"tile":5}})", Route::Tree).value(), Pos{5});
  EXPECT_EQ(read(R"({"Move":[5]})", Route::Buffered).value(), Pos{5});
  EXPECT_EQ(read(R"({"Move":[5]})", Route::Tree).error().message, "invalid type: sequence, expected struct variant");
  EXPECT_EQ(read(R"({"Move":[]})", Route::Buffered).error().message,
            "invalid length 0, expected struct variant Order::Move with 1 element");
  EXPECT_EQ(read(R"("Move")", Route::Buffered).error().message,
            "invalid type: unit variant, expected struct variant");
  EXPECT_EQ(read(R"({"Move":5})", Route::Buffered).error().message,
            "invalid type: integer `5`, expected struct variant");

  std::string out;
  write_tagged(out, "Move", Pos{7});
  EXPECT_EQ(out, R"({"Move":{"tile":7}})");
  EXPECT_EQ(tagged("Move", to_value(Pos{7})).dump(), out);
}

// A record whose writers leave out fields that hold their defaults.
struct Plan {
  u32 id = 0;
  std::vector<i32> marks;
  std::optional<u8> team;
  u8 level = 1;
  bool operator==(const Plan&) const = default;
};

}  // namespace

template <>
struct Record<Plan> {
  static constexpr std::string_view name = "struct Plan";
  static constexpr auto fields =
      std::tuple{field("id", &Plan::id), field_omit_default("marks", &Plan::marks),
                 field_omit_default("team", &Plan::team), field_omit_default("level", &Plan::level)};
};

namespace {

TEST(JsonCodec, FieldsLeftOutWhileDefault) {
  // Only the fields that differ from a fresh record are written, in both forms.
  EXPECT_EQ(to_text(Plan{4}), R"({"id":4})");
  EXPECT_EQ(to_value(Plan{4}).dump(), R"({"id":4})");
  Plan full{4, {1, -2}, 0, 3};
  EXPECT_EQ(to_text(full), R"({"id":4,"marks":[1,-2],"team":0,"level":3})");
  EXPECT_EQ(to_value(full).dump(), R"({"id":4,"level":3,"marks":[1,-2],"team":0})");
  // Read like fields with a default: absent, or left off the end of an array.
  EXPECT_EQ(from_text<Plan>(to_text(full)).value(), full);
  EXPECT_EQ(from_value<Plan>(parse_buffered("[4]").value()).value(), Plan{4});
  EXPECT_EQ(from_value<Plan>(parse_buffered(R"({"id":4})").value()).value(), Plan{4});
  EXPECT_EQ(from_value<Plan>(parse_buffered(R"({"level":2})").value()).error().to_string(), "missing field `id`");
}

}  // namespace
}  // namespace wq::json

namespace {
struct Hold {
  wq::u32 until = 0;
  bool operator==(const Hold&) const = default;
};
}  // namespace

template <>
struct wq::json::Record<Hold> {
  static constexpr std::string_view name = "struct Hold";
  static constexpr auto fields = std::tuple{field("until", &Hold::until)};
};

// A codec that takes the generic record codec and replaces its reader.
template <>
struct wq::json::Codec<Hold> : RecordCodec<Hold> {
  static Result<Hold> read(Value&&, Route) { return fail(custom("holds are not read here")); }
};

namespace wq::json {
namespace {

TEST(JsonCodec, RecordCodecAsABase) {
  EXPECT_EQ(from_value<Hold>(parse_buffered(R"({"until":1})").value()).error().to_string(), "holds are not read here");
  EXPECT_EQ(from_value<std::vector<Hold>>(parse_buffered(R"([{"until":1}])").value()).error().to_string(),
            "holds are not read here");
  EXPECT_EQ(to_text(Hold{3}), R"({"until":3})");
  EXPECT_EQ(to_value(std::vector<Hold>{{1}, {2}}).dump(), R"([{"until":1},{"until":2}])");
}

// The shared readers of lists, pairs and optional keys: the whole value or a
// failure, nothing partly read, and an optional's absence only by null or a
// missing key.
TEST(JsonCodec, ListPairAndOptionalReaders) {
  const auto parsed = [](const char* text) { return parse_buffered(text).value(); };
  EXPECT_EQ(read_list<u8>(parsed("[3,3,1,99]")).value(), (std::vector<u8>{3, 3, 1, 99}));
  EXPECT_TRUE(read_list<u8>(parsed("[]")).value().empty());
  EXPECT_EQ(read_list<u8>(parsed("[1,256]")).error().to_string(), "invalid value: integer `256`, expected u8");
  EXPECT_EQ(read_list<u8>(parsed("null")).error().to_string(), "invalid type: null, expected a sequence");

  using Pair = std::pair<std::string, i32>;
  using Triple = std::array<i32, 3>;
  EXPECT_EQ(read_tuple<Pair>(parsed(R"(["a",-2147483648])")).value(), (Pair{"a", -2147483647 - 1}));
  EXPECT_EQ(read_tuple<Triple>(parsed("[1,2,3]")).value(), (Triple{1, 2, 3}));
  EXPECT_EQ(read_tuple<Triple>(parsed("[1,2]")).error().to_string(), "invalid length 2, expected an array of length 3");
  EXPECT_EQ(read_tuple<Triple>(parsed("[1,2,3,4]")).error().to_string(), "invalid length 4, expected an array of length 3");
  EXPECT_EQ(read_tuple<Pair>(parsed(R"(["a",2147483648])")).error().to_string(),
            "invalid value: integer `2147483648`, expected i32");

  using Point = std::array<i32, 2>;
  EXPECT_FALSE(read_optional<Point>(std::nullopt).value());
  EXPECT_FALSE(read_optional<Point>(parsed("null")).value());
  EXPECT_EQ(read_optional<Point>(parsed("[4,5]")).value(), (Point{4, 5}));
  // An empty or short pair is no absence.
  EXPECT_EQ(read_optional<Point>(parsed("[]")).error().to_string(), "invalid length 0, expected an array of length 2");
  EXPECT_EQ(read_optional<Point>(parsed("[4]")).error().to_string(), "invalid length 1, expected an array of length 2");
}

}  // namespace
}  // namespace wq::json
