#pragma once
// The scripted online player: plays one seat of an online match by a fixed
// timetable, so that two clients exercise the online road without a person:
// the start gate, the start tile, alliances, a donation, attacks and a
// counter-attack, a retreat, a burst of twelve slider moves, a long emote, the
// air focus, research, a launch pad, a satellite and a laser shot, and a
// surrender when asked.
//
// Everything it decides is a function of the match and its own memory, so two
// runs of one match give the same plays. It does not look at refusals: the
// match refuses what it refuses when the turn is applied.

#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lockstep/pause.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

// A pause word the owner of a windowless player typed.
enum class PauseWordKind : u8 { Ask, Vote, Resume, Answer };
struct PauseWord {
  PauseWordKind kind = PauseWordKind::Ask;
  u8 arg = 0;  // Vote: 1 yes, 0 no; Answer: 0 yes, 1 no, 2 silent
  friend bool operator==(const PauseWord&, const PauseWord&) = default;
};
// "Ask", "Vote(true)", "Vote(false)", "Resume", "Answer(Yes)", "Answer(No)", "Answer(Silent)".
std::string pause_word_debug(const PauseWord& word);

// One order, or orders sent together in one turn.
using ScriptPlay = std::variant<sim::Action, std::vector<sim::Action>>;

// The queued pause request a pause word stands for; an answer word is none.
std::optional<PauseRequest> pause_word_request(const PauseWord& word);

// The pause requests a windowless player was given during its match (its
// pause words, queued), its standing answer to pause requests and the request
// it last voted on.
struct PausePlan {
  std::vector<PauseRequest> queue;
  u8 vote_mode = 2;  // 0 votes for, 1 against, else no vote
  std::optional<u32> vote_dealt;  // the request it last voted on (its step)
};
// The queued requests that the pause rules allow now, as orders
// (`release_pause_orders`; the others stay queued), and the realm's own vote
// when a request has waited 10 steps for it.
std::vector<ScriptPlay> pause_plan_plays(PausePlan& plan, u16 realm, const PauseControl& pause,
                                         const sim::Match& match);

struct NetScript {
  // settings
  u16 realm = 0;
  f64 spawn_x = 0.5;
  f64 spawn_y = 0.5;
  u64 seat_index = 0;
  std::optional<u32> surrender_at;
  bool want_auto_expand = false;
  // memory
  PausePlan pause;
  std::optional<u32> last_tick;
  std::optional<u32> start_tile;
  std::optional<u32> spawn_sent_at;  // the step of the last Spawn order
  NudgeMemory nudge;
  std::optional<u32> culture_picked_at;
  std::optional<u32> laser_seen_at;
  bool alliance_accepted = false;
  bool counter_done = false;
  bool retreat_done = false;
  bool space_done = false;
};

// The script's settings for a seat: spawn point by seat modulo 4, a surrender
// at tick 850 for seat 1, auto-expand for seat 0, the standing answer yes.
NetScript new_net_script(u16 realm, u64 seat_index);

std::vector<ScriptPlay> run_net_script(NetScript& script, const sim::Match& match);
// The queued pause words that the pause rules allow now, as orders, and the
// own vote when a vote waits for it.
std::vector<ScriptPlay> net_bot_pause_plays(NetScript& script, const PauseControl& pause, const sim::Match& match);

std::optional<sim::Action> space_program_step(NetScript& script, const sim::Match& match);
std::optional<u32> find_attack_tile(const sim::Match& match, u16 realm);
std::optional<u32> pick_spawn_tile(const sim::Match& match, u16 realm, f64 x, f64 y);
void research_path(sim::TechId tech, std::vector<sim::TechId>& path);
std::optional<u16> first_other_player(const sim::Match& match, u16 realm);
std::optional<u16> first_foe(const sim::Match& match, u16 realm);
// The realm's push to call back: of its running pushes that no Wanderburg
// leads, the latest started (then the greater id, then the later record).
const sim::AttackState* own_attack_to_recall(const sim::Match& match, u16 realm);
// The strongest running push on the realm with at least 1 troop: the most
// whole troops (then the greater id, then the later record).
const sim::AttackState* strongest_attack_on(const sim::Match& match, u16 realm);

}  // namespace wq::net
