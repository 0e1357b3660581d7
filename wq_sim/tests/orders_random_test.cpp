// A bounded randomized run over the order readers: the written forms of the
// sample orders, mutated byte by byte and token by token, must never crash a
// reader and must keep the properties of orders_check.h. (The fuzz target in
// tools/fuzz runs the same check for as long as one likes.)

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/testing/orders_check.h"
#include "wq_sim/tests/orders_samples.h"

namespace wq::sim {
namespace {

class Mutator {
 public:
  explicit Mutator(u64 seed) : rng_(seed) {}

  std::string mutate(std::string s) {
    usize rounds = 1 + below(2);
    for (usize i = 0; i < rounds; ++i) s = mutate_once(std::move(s));
    return s;
  }

 private:
  usize below(usize n) { return n == 0 ? 0 : static_cast<usize>(rng_() % n); }

  std::string mutate_once(std::string s) {
    static const char* const tokens[] = {
        "null", "{}", "[]", "true", "0", "-1", "7", "0.5", "65535", "4294967295", "-0.0", "1e-7", "5.0", "1e400", "4294967296", "65536", "18446744073709551616",
        "\"Tile\"", "\"Realm\"", "\"Atom\"", "{\"Atom\":null}", "{\"Atom\":{}}", ",\"tile\":1", "\"\\u0000\"",
        "\"\\ud800\"", "[[[[[[[[", "]]]]", "\"HarvestKingdom\"", "\"StartNow\"", "{\"Spawn\":[1]}", "\xff", "\xc3"};
    static const char alphabet[] = "{}[]\":,0123456789-.eE tnulrfas\\";
    usize at = below(s.size() + 1);
    switch (below(5)) {
      case 0:  // replace one byte
        if (!s.empty()) {
          usize i = below(s.size());
          s[i] = below(4) == 0 ? static_cast<char>(below(256)) : alphabet[below(sizeof alphabet - 1)];
        }
        break;
      case 1:  // delete a few bytes
        if (!s.empty()) s.erase(below(s.size()), 1 + below(4));
        break;
      case 2:  // repeat a slice
        if (!s.empty()) {
          usize from = below(s.size());
          std::string slice = s.substr(from, 1 + below(12));
          s.insert(at, slice);
        }
        break;
      case 3:  // insert a token
        s.insert(at, tokens[below(std::size(tokens))]);
        break;
      default: {  // replace a number with a token
        usize digit = s.find_first_of("0123456789", at);
        if (digit == std::string::npos) break;
        usize end = s.find_first_not_of("0123456789.eE-", digit);
        s.replace(digit, (end == std::string::npos ? s.size() : end) - digit, tokens[below(std::size(tokens))]);
      }
    }
    return s;
  }

  std::mt19937_64 rng_;
};

TEST(OrdersRandom, MutatedOrdersKeepTheReadersSound) {
  std::vector<std::string> seeds;
  for (auto& s : test::samples()) {
    seeds.push_back(s.text);
    seeds.push_back(serialize_action(s.action).dump());
  }
  seeds.push_back(R"({"Spawn":{"tile":1,"x":)" + std::string(200, '[') + std::string(200, ']') + "}}");
  seeds.push_back(R"({"UseItem":[{"SiloAt":[3,9]}]})");

  Mutator mutator(20240611);
  for (usize i = 0; i < 30000; ++i) {
    std::string input = mutator.mutate(seeds[i % seeds.size()]);
    auto problem = test::check_order_input(input);
    ASSERT_FALSE(problem) << *problem << "\ninput: " << input;
  }
}

}  // namespace
}  // namespace wq::sim
