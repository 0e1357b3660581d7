#include "wq_sim/game/gate.h"

#include <algorithm>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/intent.h"

namespace wq::sim {

namespace {

constexpr u64 GOLDEN = 0x9E3779B97F4A7C15ull;

u64 rotl(u64 x, int k) { return (x << k) | (x >> (64 - k)); }

void enter_phase(Match& match, GatePhase phase) {
  GateState& g = *match.gate;
  g.phase = static_cast<u8>(phase);
  g.elapsed = 0;
  match.events.push_back(events::StartGate{.phase = phase});
}

bool has_culture(const Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].culture != Culture::None;
}

void take_order(Match& match, const Intent& intent, u8 phase) {
  const u16 realm = intent.player;
  if (realm == 0 || realm >= match.players.size()) return;
  const Realm& r = match.players[realm];
  if (!r.seated || r.surrendered_at || r.kind != RealmKind::Player) return;
  const Action& action = intent.action;
  if (action.is<Action::SetTroopRatio>() || action.is<Action::SetAttackRatio>()) {
    apply_intent(match, intent);
  } else if (const auto* choose = action.get_if<Action::ChooseCulture>()) {
    if (phase != 1) return;
    const char* refusal = nullptr;
    if (!match.settings.cultures) {
      refusal = "cultures are off in this match";
    } else if (choose->culture == Culture::None) {
      refusal = "choose one of the cultures";
    } else if (r.culture != Culture::None) {
      refusal = "your culture is already chosen";
    }
    if (refusal) {
      match.events.push_back(events::Refused{.player = realm, .reason = refusal});
    } else {
      set_realm_culture(match, realm, choose->culture);
    }
  } else if (action.is<Action::Loaded>()) {
    if (phase == 0 && match.gate) match.gate->loaded.insert(realm);
  }
}

}  // namespace

Culture dealt_culture(u64 seed, u16 realm) {
  const u64 x = seed ^ 0x4741544543415244ull ^ (u64{realm} * GOLDEN);
  u64 z = x + 2 * GOLDEN;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z = z ^ (z >> 31);
  const u64 w = rotl(z * 5, 7) * 9;
  return static_cast<Culture>(w % 6 + 1);
}

std::vector<u16> human_realms(const Match& match) {
  std::vector<u16> out;
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (r.seated && r.kind == RealmKind::Player) out.push_back(static_cast<u16>(id));
  }
  return out;
}

void gate_step(Match& match, std::span<const Intent> intents) {
  if (!match.gate) return;
  match.gate->elapsed += 1;
  const u8 phase = match.gate->phase;
  for (const Intent& intent : intents) take_order(match, intent, phase);

  const std::optional<GateRules>& rules = match.settings.start_gate;
  GateState& g = *match.gate;
  const std::vector<u16> waited = human_realms(match);
  switch (g.phase) {
    case 0: {
      const bool all_loaded =
          std::all_of(waited.begin(), waited.end(), [&g](u16 id) { return g.loaded.contains(id); });
      if (rules && g.elapsed < rules->gather && !all_loaded) return;
      if (match.settings.cultures) {
        enter_phase(match, GatePhase::Culture);
      } else {
        end_start_gate(match);
      }
      return;
    }
    case 1: {
      const bool all_chose =
          std::all_of(waited.begin(), waited.end(), [&match](u16 id) { return has_culture(match, id); });
      if (rules && g.elapsed < rules->culture && !all_chose) return;
      for (u16 id : waited) {
        if (has_culture(match, id)) continue;
        const Culture c = dealt_culture(match.settings.seed, id);
        set_realm_culture(match, id, c);
        g.dealt.emplace_back(id, static_cast<u8>(c));
      }
      enter_phase(match, GatePhase::Reveal);
      return;
    }
    case 2:
      if (!rules || g.elapsed >= rules->reveal) end_start_gate(match);
      return;
    default:
      end_start_gate(match);
      return;
  }
}

u32 start_gate_remaining(const Match& match) {
  if (!match.gate || !match.settings.start_gate) return 0;
  const GateRules& rules = *match.settings.start_gate;
  const GateState& g = *match.gate;
  u32 length = 0;
  switch (g.phase) {
    case 0: length = rules.gather; break;
    case 1: length = rules.culture; break;
    case 2: length = rules.reveal; break;
    default: return 0;
  }
  return length > g.elapsed ? length - g.elapsed : 0;
}

bool gate_has_loaded(const Match& match, u16 realm) {
  return match.gate && match.gate->loaded.contains(realm);
}

void end_start_gate(Match& match) {
  match.gate.reset();
  match.events.push_back(events::StartGate{.phase = GatePhase::Done});
}

}  // namespace wq::sim
