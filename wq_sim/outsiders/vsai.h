#pragma once
// The humans-versus-AI waves: on a clock set by the difficulty, every AI nation
// with troops to spare is sent against a human realm at once, the wave being
// announced 300 ticks ahead. The step turns a wave into ordinary orders of the
// nations; beside it stand the choices behind a wave and the side test that
// the alliance requests use.

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// A wave is planned and announced this many ticks before it is sent.
inline constexpr u32 WAVE_LEAD_TICKS = 300;
// A nation joins a wave only with troops above this share of its cap.
inline constexpr f64 WAVE_READINESS = 0.45;

// The ticks between waves on the match's difficulty.
u32 wave_interval(const Match& match);

// At the end of the spawn phase: the clock starts, the first wave one interval on.
void reset_vs_ai_waves(Match& match);
// The tick's wave step: announces a wave (`WaveComing`) and, at its time,
// appends the nations' orders to `orders`.
void vs_ai_wave_step(Match& match, std::vector<Intent>& orders);

// The human realms in play that the nation touches by land, weakest first
// (the lower id among equals); humans in their start grace are left out.
std::vector<LandNeighbour> human_neighbours_by_troops(const Match& match, u16 nation);
// The share of the nation's troops above its readiness line, in [0, 1).
f64 wave_surplus_share(const Match& match, u16 nation);
// The two realms stand on the two sides of a humans-versus-AI match.
bool opposite_vs_ai_sides(const Match& match, u16 a, u16 b);

// An open human for a wave: its border's centre and the realm.
struct OpenHuman {
  i64 x = 0;
  u16 realm = 0;
  i64 y = 0;
  friend bool operator==(const OpenHuman&, const OpenHuman&) = default;
};
std::vector<OpenHuman> open_humans(const Match& match);

// For each hostile land neighbour of the nation whose land beside the
// nation's border lies nearer to a human's border centre than the nation's own
// border does: its nearest such tile, the realm and a weight in (0, 1], the
// share of the nation's distance that the neighbour saves.
struct FrontWeight {
  u32 tile = 0;
  u16 realm = 0;
  f64 weight = 0.0;
  friend bool operator==(const FrontWeight&, const FrontWeight&) = default;
};
std::vector<FrontWeight> human_front_weights(const Match& match, u16 nation, const std::vector<LandNeighbour>& neighbours,
                                             const std::vector<OpenHuman>& humans);
// The neighbour (and its tile) that leads a nation toward the humans: the
// heaviest front weight, the first among equals; none on Easy or without humans.
std::optional<std::pair<u16, u32>> mode_plan_lead(const Match& match, u16 nation, const std::vector<OpenHuman>& humans);

// The contacts a wave's nation that came ashore attacks from: the owners of
// the land beside its border, each with its contact tile (`land_neighbours`).
std::vector<LandNeighbour> coast_contacts(const Match& match, u16 nation);

// The nation's best landing on a human coast that faces its own across one
// water body within 150 tiles (on `target` alone when given), if a landing boat
// of the nation reaches it: the human and the beach.
std::optional<std::pair<u16, u32>> find_sea_landing(Match& match, u16 nation, std::optional<u16> target);
// The first beach on the target's coast within 300 tiles of the nation's own
// coast on the same water body that a landing boat of the nation reaches.
std::optional<u32> nation_sea_push(Match& match, u16 nation, u16 target);

// A planned wave's entries (`WaveEntry`): `through` 1 when the nation goes
// through the neighbour `via` (0 free land), `nation`, and `target` the human it
// aims at. The clock (`VsAiState`): `next_wave` the next wave's tick (0: not
// started), `waves_sent`, and `plan` the announced wave with its launch tick.

// The wave's realms: the nations in plan order, and the humans the wave goes
// for, ascending, each once.
std::vector<u16> wave_realms_in_order(const std::vector<WaveEntry>& plan);
std::vector<u16> wave_realms_sorted(const std::vector<WaveEntry>& plan);

}  // namespace wq::sim
