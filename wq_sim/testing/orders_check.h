#pragma once
// Properties that every input to the order readers must keep, shared by the
// randomized test and the fuzz target (no test framework here):
//  - no route crashes, whatever the bytes;
//  - an order that reads on any route writes and reads back to itself in both
//    written forms and on every route;
//  - what the one-pass text route reads, the buffered route reads the same; and
//    where both the buffered and the tree routes read, they agree.

#include <optional>
#include <string>
#include <string_view>

#include "wq_sim/orders/orders.h"

namespace wq::sim::test {

// Empty when the written forms of `a` read back to `a`; else what went wrong.
inline std::optional<std::string> check_round_trip(const Action& a) {
  std::string text;
  serialize_action_text(a, text);
  auto from_text = json::from_text<Action>(text);
  if (!from_text) return "the text form " + text + " does not read back: " + from_text.error().to_string();
  if (!(*from_text == a)) return "the text form " + text + " reads back as another order";

  json::Value value = serialize_action(a);
  std::string printed = value.dump();
  auto from_tree = read_action_value(std::move(value));
  if (!from_tree) return "the value form " + printed + " does not read back: " + from_tree.error().to_string();
  if (!(*from_tree == a)) return "the value form " + printed + " reads back as another order";

  auto buffered = json::parse_buffered(printed);
  if (!buffered) return "the value form " + printed + " does not parse";
  auto from_buffered = deserialize_action(std::move(*buffered));
  if (!from_buffered) return "the printed value form " + printed + " does not read back";
  if (!(*from_buffered == a)) return "the printed value form " + printed + " reads back as another order";

  if (action_debug_text(a).empty()) return "empty debug text for " + text;
  return std::nullopt;
}

// Empty when `input` keeps every property above; else what went wrong.
inline std::optional<std::string> check_order_input(std::string_view input) {
  std::optional<Action> text, buffered, tree;
  if (auto r = json::from_text<Action>(input)) text = std::move(*r);
  if (auto v = json::parse_buffered(input))
    if (auto r = deserialize_action(std::move(*v))) buffered = std::move(*r);
  if (auto v = json::parse_tree(input))
    if (auto r = read_action_value(std::move(*v))) tree = std::move(*r);

  if (text && !buffered) return std::string("the text route reads what the buffered route refuses");
  if (text && !(*text == *buffered)) return std::string("the text and buffered routes read different orders");
  if (buffered && tree && !(*buffered == *tree)) return std::string("the buffered and tree routes read different orders");
  for (const auto* a : {&text, &buffered, &tree})
    if (*a)
      if (auto problem = check_round_trip(**a)) return problem;
  return std::nullopt;
}

}  // namespace wq::sim::test
