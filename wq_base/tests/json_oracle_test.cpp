// Differential test: our reader and an independent implementation (nlohmann-json,
// used by the tests only) must read the same values from the same documents.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "wq_base/json.h"

namespace wq::json {
namespace {

// Compares our value tree with nlohmann's; returns a description of the first difference.
std::string compare(const Value& ours, const nlohmann::json& theirs, const std::string& path) {
  using T = nlohmann::json::value_t;
  switch (ours.type()) {
    case Value::Type::Null:
      return theirs.is_null() ? "" : path + ": null vs " + theirs.dump();
    case Value::Type::Bool:
      return theirs.is_boolean() && theirs.get<bool>() == *ours.as_bool() ? "" : path + ": bool";
    case Value::Type::Number: {
      const Number& n = *ours.as_number();
      if (n.kind == Number::Kind::PosInt && theirs.type() == T::number_unsigned && theirs.get<u64>() == n.u) return "";
      if (n.kind == Number::Kind::PosInt && theirs.type() == T::number_integer && theirs.get<i64>() >= 0 &&
          static_cast<u64>(theirs.get<i64>()) == n.u)
        return "";
      if (n.kind == Number::Kind::NegInt && theirs.type() == T::number_integer && theirs.get<i64>() == n.i) return "";
      // "-0" is a float here and an integer there.
      if (n.kind == Number::Kind::Float && theirs.is_number() && theirs.get<f64>() == n.f) return "";
      return path + ": number " + ours.dump() + " vs " + theirs.dump();
    }
    case Value::Type::String:
      return theirs.is_string() && theirs.get<std::string>() == *ours.as_string() ? "" : path + ": string";
    case Value::Type::Array: {
      if (!theirs.is_array() || theirs.size() != ours.as_array()->size()) return path + ": array size";
      for (usize i = 0; i < theirs.size(); ++i) {
        auto d = compare((*ours.as_array())[i], theirs[i], path + "[" + std::to_string(i) + "]");
        if (!d.empty()) return d;
      }
      return "";
    }
    case Value::Type::Object: {
      if (!theirs.is_object() || theirs.size() != ours.as_object()->size()) return path + ": object size";
      for (auto& [k, v] : *ours.as_object()) {
        if (!theirs.contains(k)) return path + ": missing key " + k;
        auto d = compare(v, theirs.at(k), path + "." + k);
        if (!d.empty()) return d;
      }
      return "";
    }
  }
  return "?";
}

// A random document with every kind of value, written with random white space.
struct Gen {
  std::mt19937_64 rng;
  std::string out;

  void ws() {
    static const char* spaces[] = {"", "", " ", "\n", "\t", "\r\n  "};
    out += spaces[rng() % 6];
  }
  void str() {
    static const char* pieces[] = {"a", "Zürich", "\\n", "\\\"", "\\u00e9", "\\ud83d\\ude00", "\\/", " ", "日本", "\\t"};
    out += '"';
    int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) out += pieces[rng() % 10];
    out += '"';
  }
  void num() {
    switch (rng() % 6) {
      case 0: out += std::to_string(rng() % 1000); break;
      case 1: out += std::to_string(rng()); break;
      case 2: out += std::to_string(-static_cast<i64>(rng() >> 1)); break;
      case 3: out += std::to_string(static_cast<double>(rng() % 100000) / 64.0); break;
      case 4: out += std::to_string(rng() % 100) + "e" + std::to_string(static_cast<int>(rng() % 40) - 20); break;
      default: out += "-" + std::to_string(rng() % 10) + "." + std::to_string(rng() % 1000) + "E+2"; break;
    }
  }
  void value(int depth) {
    ws();
    int kind = static_cast<int>(rng() % (depth > 6 ? 4 : 7));
    switch (kind) {
      case 0: out += "null"; break;
      case 1: out += rng() % 2 ? "true" : "false"; break;
      case 2: num(); break;
      case 3: str(); break;
      case 4:
      case 5: {
        out += '[';
        int n = static_cast<int>(rng() % 5);
        for (int i = 0; i < n; ++i) {
          if (i) out += ',';
          value(depth + 1);
        }
        ws();
        out += ']';
        break;
      }
      default: {
        out += '{';
        int n = static_cast<int>(rng() % 5);
        for (int i = 0; i < n; ++i) {
          if (i) out += ',';
          ws();
          out += "\"k" + std::to_string(i) + (rng() % 2 ? "x" : "") + "\"";
          ws();
          out += ':';
          value(depth + 1);
        }
        ws();
        out += '}';
      }
    }
    ws();
  }
};

void check_document(const std::string& text, const std::string& name) {
  auto ours = parse_tree(text);
  nlohmann::json theirs;
  bool their_ok = true;
  try {
    theirs = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    their_ok = false;
  }
  ASSERT_EQ(static_cast<bool>(ours), their_ok) << name << ": " << text << "\n"
                                               << (ours ? "" : ours.error().to_string());
  if (ours) {
    EXPECT_EQ(compare(*ours, theirs, "$"), "") << name << ": " << text;
  }
}

TEST(JsonOracle, RandomDocuments) {
  Gen g{std::mt19937_64(20261216), {}};
  for (int i = 0; i < 3000; ++i) {
    g.out.clear();
    g.value(0);
    check_document(g.out, "random " + std::to_string(i));
  }
}

TEST(JsonOracle, CorpusFiles) {
  int seen = 0;
  for (auto& entry : std::filesystem::directory_iterator(WQ_TEST_DATA "/json")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    check_document(ss.str(), entry.path().filename().string());
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace wq::json
