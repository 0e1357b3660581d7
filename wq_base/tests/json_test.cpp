#include "wq_base/json.h"

#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wq::json {
namespace {

std::string nested(int levels, const char* open, const char* close) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += open;
  for (int i = 0; i < levels; ++i) s += close;
  return s;
}

// Texts that parse, with their compact form as a value tree.
TEST(JsonParse, Accepted) {
  struct Case {
    std::string text;
    std::string tree;
  };
  const Case cases[] = {
      {"null", "null"},
      {" \t\r\n true \n", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-1", "-1"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1.5", "1.5"},
      {"1E2", "100.0"},
      {"1e-2", "0.01"},
      {"-0", "-0.0"},
      {"-0.0", "-0.0"},
      {"1e-400", "0.0"},
      {"\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\""},
      {"\"\\u00e9\\u20AC\"", "\"\xc3\xa9\xe2\x82\xac\""},
      {"\"\\ud83d\\ude00\"", "\"\xf0\x9f\x98\x80\""},
      {"\"\xf0\x9f\x98\x80 raw\"", "\"\xf0\x9f\x98\x80 raw\""},
      {"\"\\u0001\"", "\"\\u0001\""},
      {"[]", "[]"},
      {"[1, [2, {}], \"x\"]", "[1,[2,{}],\"x\"]"},
      {"{\"b\": 1, \"a\": 2}", "{\"a\":2,\"b\":1}"},
      {"{\"a\": 1, \"a\": 2}", "{\"a\":2}"},
      {nested(127, "[", "]"), nested(127, "[", "]")},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto v = parse_tree(c.text);
    ASSERT_TRUE(v) << v.error().to_string();
    EXPECT_EQ(v->dump(), c.tree);
  }
}

// Texts that fail, with the whole error sentence.
TEST(JsonParse, Refused) {
  struct Case {
    std::string text;
    std::string error;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0", ErrorKind::Eof},
      {"   ", "EOF while parsing a value at line 1 column 3", ErrorKind::Eof},
      {"[1, 2", "EOF while parsing a list at line 1 column 5", ErrorKind::Eof},
      {"{\"a\": 1", "EOF while parsing an object at line 1 column 7", ErrorKind::Eof},
      {"\"abc", "EOF while parsing a string at line 1 column 4", ErrorKind::Eof},
      {"[1] x", "trailing characters at line 1 column 5", ErrorKind::Syntax},
      {"1\n\n  2", "trailing characters at line 3 column 3", ErrorKind::Syntax},
      {"\xef\xbb\xbf{}", "expected value at line 1 column 1", ErrorKind::Syntax},
      {"[1,]", "trailing comma at line 1 column 4", ErrorKind::Syntax},
      {"{\"a\":1,}", "trailing comma at line 1 column 8", ErrorKind::Syntax},
      {"[1 2]", "expected `,` or `]` at line 1 column 4", ErrorKind::Syntax},
      {"{\"a\" 1}", "expected `:` at line 1 column 6", ErrorKind::Syntax},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8", ErrorKind::Syntax},
      {"{1:2}", "key must be a string at line 1 column 2", ErrorKind::Syntax},
      {"nul", "EOF while parsing a value at line 1 column 3", ErrorKind::Eof},
      {"nulx", "expected ident at line 1 column 4", ErrorKind::Syntax},
      {"01", "invalid number at line 1 column 2", ErrorKind::Syntax},
      {"-", "EOF while parsing a value at line 1 column 1", ErrorKind::Eof},
      {"-a", "invalid number at line 1 column 2", ErrorKind::Syntax},
      {"1.", "EOF while parsing a value at line 1 column 2", ErrorKind::Eof},
      {"1.e5", "invalid number at line 1 column 3", ErrorKind::Syntax},
      {"1e+", "EOF while parsing a value at line 1 column 3", ErrorKind::Eof},
      {"1e400", "number out of range at line 1 column 5", ErrorKind::Syntax},
      {"+1", "expected value at line 1 column 1", ErrorKind::Syntax},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3",
       ErrorKind::Syntax},
      {"\"\\x\"", "invalid escape at line 1 column 3", ErrorKind::Syntax},
      {"\"\\u12g4\"", "invalid escape at line 1 column 6", ErrorKind::Syntax},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7", ErrorKind::Syntax},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8", ErrorKind::Syntax},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13", ErrorKind::Syntax},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2", ErrorKind::Syntax},
      {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2", ErrorKind::Syntax},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2", ErrorKind::Syntax},
      {nested(128, "[", "]"), "recursion limit exceeded at line 1 column 128", ErrorKind::Syntax},
      {nested(128, "{\"k\":", "}").replace(128 * 5, 0, "1"), "recursion limit exceeded at line 1 column 636",
       ErrorKind::Syntax},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (auto objects : {Objects::Sorted, Objects::InTextOrder}) {
      auto v = parse(c.text, objects);
      ASSERT_FALSE(v);
      EXPECT_EQ(v.error().to_string(), c.error);
      EXPECT_EQ(v.error().kind, c.kind);
    }
  }
}

TEST(JsonParse, NumberClasses) {
  struct Case {
    const char* text;
    Number::Kind kind;
  };
  const Case cases[] = {
      {"0", Number::Kind::PosInt},
      {"18446744073709551615", Number::Kind::PosInt},
      {"18446744073709551616", Number::Kind::Float},
      {"-1", Number::Kind::NegInt},
      {"-9223372036854775808", Number::Kind::NegInt},
      {"-9223372036854775809", Number::Kind::Float},
      {"-0", Number::Kind::Float},
      {"5.0", Number::Kind::Float},
      {"5e0", Number::Kind::Float},
  };
  for (auto& c : cases) {
    auto v = parse_tree(c.text);
    ASSERT_TRUE(v) << c.text;
    ASSERT_TRUE(v->as_number());
    EXPECT_EQ(v->as_number()->kind, c.kind) << c.text;
  }
  EXPECT_EQ(parse_tree("18446744073709551615")->as_number()->u, 18446744073709551615ull);
  EXPECT_TRUE(std::signbit(parse_tree("-0")->as_number()->f));
}

TEST(JsonParse, NumbersPastTheDoubleRangeAreJudgedByTheirSize) {
  // One value gets one answer, however its digits and exponent share it: too
  // large is refused, too small reads as a zero of its sign.
  const std::string zeros400(400, '0'), zeros500(500, '0');
  const struct {
    std::string text;
    bool refused;
    bool negative;
  } cases[] = {
      {"1e400", true, false},
      {"1" + zeros500 + "e-10", true, false},  // 1e490
      {"-1" + zeros500 + "e-10", true, true},
      {"0." + zeros400 + "1", false, false},  // 1e-401
      {"-0." + zeros400 + "1", false, true},
      {"1e-401", false, false},
      {"0.0001e-400", false, false},
      {"1" + zeros400 + "e-800", false, false},  // 1e-400
      {"123.45e-100000000000000000000", false, false},
      {"0.000001e100000000000000000000", true, false},
  };
  for (const auto& c : cases) {
    const std::string text = "[" + c.text + "]";
    auto v = parse_tree(text);
    if (c.refused) {
      ASSERT_FALSE(v) << c.text.substr(0, 20);
      EXPECT_THAT(v.error().to_string(), ::testing::StartsWith("number out of range at line 1 column "));
    } else {
      ASSERT_TRUE(v) << c.text.substr(0, 20);
      const f64 f = v->as_array()->at(0).as_number()->f;
      EXPECT_EQ(f, 0.0) << c.text.substr(0, 20);
      EXPECT_EQ(std::signbit(f), c.negative) << c.text.substr(0, 20);
    }
  }
}

TEST(JsonParse, BufferedKeepsTextOrderAndRepeats) {
  auto v = parse_buffered("{\"b\":1,\"a\":2,\"b\":3}");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->as_object()->size(), 3u);
  EXPECT_EQ(v->dump(), "{\"b\":1,\"a\":2,\"b\":3}");
  EXPECT_EQ(v->find("b")->as_number()->u, 1u);
  auto t = parse_tree("{\"b\":1,\"a\":2,\"b\":3}");
  EXPECT_EQ(t->dump(), "{\"a\":2,\"b\":3}");
}

// A buffered value made into a tree reads as the tree parsed from the same text.
TEST(JsonParse, BufferedIntoTree) {
  const char* texts[] = {
      R"({"b":1,"a":{"z":[{"y":1,"x":2,"y":3}],"c":null},"b":{"k":true},"a":5})",
      R"([{"b":1,"b":2,"b":3},[],{},"s",-0,18446744073709551616])",
      R"({"":0,"\u00e9":1,"e":2,"E":3})",
  };
  for (const char* text : texts) {
    auto buffered = parse_buffered(text);
    ASSERT_TRUE(buffered) << text;
    EXPECT_EQ(into_tree(std::move(*buffered)), parse_tree(text).value()) << text;
  }
}

TEST(JsonWrite, StringsAndNumbers) {
  Value obj = Value::object();
  obj.set("text", Value("q\"b\\n\nr\rt\t\x01\x1f\x7f\xc3\xa9"));
  obj.set("f", Value(3.0));
  obj.set("g", Value(1e16));
  obj.set("n", Value(std::numeric_limits<f64>::quiet_NaN()));
  obj.set("i", Value(i64{-4}));
  obj.set("u", Value(u64{4}));
  obj.set("empty", Value::array());
  EXPECT_EQ(obj.dump(),
            "{\"empty\":[],\"f\":3.0,\"g\":1e16,\"i\":-4,\"n\":null,"
            "\"text\":\"q\\\"b\\\\n\\nr\\rt\\t\\u0001\\u001f\x7f\xc3\xa9\",\"u\":4}");
}

TEST(JsonWrite, PrettyTextIndentsEveryEntryAndReadsBack) {
  const std::string text = R"({"b":[1,{"c":null,"d":[]}],"a":{},"e":"x"})";
  Value tree = parse_tree(text).value();
  EXPECT_EQ(tree.dump_pretty(),
            "{\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"c\": null,\n"
            "      \"d\": []\n"
            "    }\n"
            "  ],\n"
            "  \"e\": \"x\"\n"
            "}");
  EXPECT_EQ(parse_tree(tree.dump_pretty()).value(), tree);
  EXPECT_EQ(Value(u64{7}).dump_pretty(), "7");
}

TEST(JsonReader, WalksObjectsAndArrays) {
  Reader r(R"( {"a": [1, 2], "b": {"c": null}, "d": "x"} )");
  ASSERT_TRUE(r.begin_object());
  std::string key;
  std::vector<std::string> keys;
  while (true) {
    auto more = r.next_key(key);
    ASSERT_TRUE(more);
    if (!*more) break;
    keys.push_back(key);
    ASSERT_TRUE(r.skip_value());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_TRUE(r.end());
}

}  // namespace
}  // namespace wq::json
