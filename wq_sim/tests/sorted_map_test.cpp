#include "wq_sim/game/sorted_map.h"

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace wq::sim {
namespace {

using Pairs = std::vector<std::pair<u32, u32>>;

Pairs walk(const SortedMap<u32, u32>& m) {
  Pairs out;
  for (const auto& [k, v] : m) out.emplace_back(k, v);
  return out;
}

Pairs walk(const std::map<u32, u32>& m) { return {m.begin(), m.end()}; }

// The path map relies on walking in std::map's order with std::map's answers:
// a long run of mixed changes, checked against a std::map after each.
TEST(SortedMap, AnswersAsStdMapThroughMixedChanges) {
  SortedMap<u32, u32> flat;
  std::map<u32, u32> tree;
  u64 state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<u32>(state >> 33);
  };
  for (u32 step = 0; step < 4000; ++step) {
    const u32 key = next() % 97;
    const u32 value = next();
    switch (next() % 6) {
      case 0: flat[key] = value, tree[key] = value; break;
      case 1: EXPECT_EQ(flat.try_emplace(key, value).second, tree.try_emplace(key, value).second); break;
      case 2: flat.insert_or_assign(key, value), tree.insert_or_assign(key, value); break;
      case 3: EXPECT_EQ(flat.erase(key), tree.erase(key)); break;
      case 4: {
        const u32 cut = value % 7;
        usize asked = 0;
        EXPECT_EQ(flat.erase_where([&](usize i, const auto& p) {
          EXPECT_EQ(i, asked++);
          return p.second % 7 == cut;
        }),
                  std::erase_if(tree, [cut](const auto& p) { return p.second % 7 == cut; }));
        break;
      }
      default: {
        const auto f = flat.find(key);
        const auto t = tree.find(key);
        ASSERT_EQ(f == flat.end(), t == tree.end()) << key;
        if (t != tree.end()) {
          EXPECT_EQ(f->second, t->second);
          EXPECT_EQ(flat.at(key), tree.at(key));
        }
        EXPECT_EQ(flat.contains(key), tree.contains(key));
        break;
      }
    }
    ASSERT_EQ(walk(flat), walk(tree)) << "after step " << step;
    ASSERT_EQ(flat.size(), tree.size());
    ASSERT_EQ(flat.empty(), tree.empty());
  }
}

TEST(SortedMap, ErasesAtAnIteratorAndCopiesAndCompares) {
  SortedMap<u32, u32> m;
  for (u32 k : {5u, 1u, 9u, 3u}) m[k] = k * 10;
  EXPECT_EQ(walk(m), (Pairs{{1, 10}, {3, 30}, {5, 50}, {9, 90}}));
  const auto after = m.erase(m.find(3));
  ASSERT_NE(after, m.end());
  EXPECT_EQ(after->first, 5u);
  SortedMap<u32, u32> copy = m;
  EXPECT_EQ(copy, m);
  copy[1] = 11;
  EXPECT_NE(copy, m);
}

}  // namespace
}  // namespace wq::sim
