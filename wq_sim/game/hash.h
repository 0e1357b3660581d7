#pragma once
// The match state hash: one 64-bit fingerprint of the whole simulated state,
// which online peers exchange and test runs compare. It is a wire-level value
// between peers of one build, so the stream of words below is a format.
//
// The stream is a sequence of 64-bit words, each fed to 64-bit FNV-1a as its 8
// bytes, lowest first; the result is the FNV state after the last byte. Every
// writer here writes to a word sink: `HashState` folds the words into the hash
// (this is what `match_state_hash` uses; it allocates nothing), `WordLog` keeps
// them so that tests and diagnostics can read the stream itself.
//
// Word rules: unsigned integers are zero-extended, an f64 is its bit pattern
// (−0.0 and 0.0 differ), a bool is 0 or 1, opt(x) is the value or all 64 bits set
// when absent. A byte string is its length, then its bytes in chunks of eight,
// each read as a big-endian number (a last chunk of k bytes fills the low k bytes
// of its word).

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/fnv.h"
#include "wq_base/types.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/space_record.h"

namespace wq::sim {

// The running hash: the sink that `match_state_hash` writes to.
struct HashState {
  u64 state = FNV64_OFFSET_BASIS;
  [[gnu::always_inline]] void word(u64 w) { fnv_fold_u64(state, w); }
};

// A sink that keeps the words, for tests and diagnostics.
struct WordLog {
  std::vector<u64> words;
  void word(u64 w) { words.push_back(w); }
};

// The hash of the match. Pure, allocation-free; call it between ticks.
u64 match_state_hash(const Match& match);

// The whole stream of the match state hash, word by word.
template <class Sink>
void write_match_state(const Match& match, Sink& sink);

// ---------------------------------------------------------------- blocks
// Each block writer continues the stream of the match state hash with one part
// of the record.

template <class Sink>
void hash_bytes(std::string_view bytes, Sink& sink);
template <class Sink>
void hash_unit_data(const UnitData& data, Sink& sink);
template <class Sink>
void hash_scenario_state(const ScenarioState& state, Sink& sink);
template <class Sink>
void hash_attack_front(const AttackState& attack, Sink& sink);
template <class Sink>
void hash_peace(const Peace& peace, Sink& sink);
template <class Sink>
void hash_breach_record(const Breach& breach, Sink& sink);
template <class Sink>
void hash_vs_ai(const VsAiState& state, Sink& sink);
template <class Sink>
void hash_flag_state(const std::map<u16, u32>& state, Sink& sink);
template <class Sink>
void hash_starts(const Starts& starts, Sink& sink);
template <class Sink>
void hash_outsiders_config(const Outsiders& outsiders, Sink& sink);

// The wave section and the outsiders section as the settings' services name
// them: the versus-AI block and the outsiders configuration block.
template <class Sink>
void hash_waves(const VsAiState& state, Sink& sink) {
  hash_vs_ai(state, sink);
}
template <class Sink>
void hash_outsiders(const Outsiders& outsiders, Sink& sink) {
  hash_outsiders_config(outsiders, sink);
}

#define WQ_HASH_SINK_EXTERN(Sink)                                                  \
  extern template void write_match_state<Sink>(const Match&, Sink&);               \
  extern template void hash_bytes<Sink>(std::string_view, Sink&);                  \
  extern template void hash_unit_data<Sink>(const UnitData&, Sink&);               \
  extern template void hash_scenario_state<Sink>(const ScenarioState&, Sink&);     \
  extern template void hash_attack_front<Sink>(const AttackState&, Sink&);       \
  extern template void hash_peace<Sink>(const Peace&, Sink&);                      \
  extern template void hash_breach_record<Sink>(const Breach&, Sink&);             \
  extern template void hash_vs_ai<Sink>(const VsAiState&, Sink&);                  \
  extern template void hash_flag_state<Sink>(const std::map<u16, u32>&, Sink&);    \
  extern template void hash_starts<Sink>(const Starts&, Sink&);                    \
  extern template void hash_outsiders_config<Sink>(const Outsiders&, Sink&);
WQ_HASH_SINK_EXTERN(HashState)
WQ_HASH_SINK_EXTERN(WordLog)
#undef WQ_HASH_SINK_EXTERN

}  // namespace wq::sim
