#include "wq_ui/gui/id.h"

namespace wq::ui {

namespace {

// SplitMix64's finaliser: spreads every input bit over the whole word.
u64 mix(u64 z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The null id is reserved; a hash that lands on it is moved off.
u64 non_null(u64 v) { return v == 0 ? 1 : v; }

}  // namespace

u64 hash_bytes(std::string_view bytes) {
  u64 h = 0xCBF29CE484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return mix(h ^ bytes.size());
}

u64 hash_combine(u64 a, u64 b) { return mix(a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull); }

Id Id::make(std::string_view source) { return Id(non_null(hash_bytes(source))); }
Id Id::make(u64 source) { return Id(non_null(mix(source + 0x2545F4914F6CDD1Dull))); }
Id Id::with(std::string_view child) const { return Id(non_null(hash_combine(value_, hash_bytes(child)))); }
Id Id::with(u64 child) const { return Id(non_null(hash_combine(value_, mix(child + 0x2545F4914F6CDD1Dull)))); }
Id Id::with(Id child) const { return Id(non_null(hash_combine(value_, child.value_))); }

}  // namespace wq::ui
