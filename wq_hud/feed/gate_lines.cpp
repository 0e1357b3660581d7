#include "wq_hud/feed/gate_lines.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

constexpr u32 GATE_GATHER_WITHOUT_RULES = 200;
constexpr std::array<u8, 3> GATE_LINE_COLOUR{132, 142, 166};

}  // namespace

void push_did_not_load(Hud& hud, const sim::Match& m, std::optional<u16> local, std::span<const u16> loaded, f32 now) {
  for (const u16 id : sim::human_realms(m)) {
    if (std::find(loaded.begin(), loaded.end(), id) != loaded.end()) continue;
    const std::string name = local == id ? std::string("You") : m.players[id].name;
    push_feed_message(hud, fmt::format("{} did not load in time: the match goes on", name),
                      GATE_LINE_COLOUR, 2, now);
  }
}

void start_gate_waiting_lines(Hud& hud, const sim::Match& m, std::optional<u16> local,
                              std::span<const sim::Event> events, f32 now) {
  for (const sim::Event& e : events) {
    const auto* gate = e.get_if<sim::events::StartGate>();
    if (!gate) continue;
    switch (gate->phase) {
      case sim::GatePhase::Culture: {
        std::vector<u16> loaded = hud.gate_ready_seen;
        if (m.gate) loaded.assign(m.gate->loaded.begin(), m.gate->loaded.end());
        push_did_not_load(hud, m, local, loaded, now);
        break;
      }
      case sim::GatePhase::Reveal:
        if (!m.gate) break;
        for (const auto& [realm, culture] : m.gate->dealt) {
          const std::string_view name = sim::culture_name(culture);
          const std::string line =
              local == realm ? fmt::format("You were dealt {}", name)
                             : fmt::format("{} was dealt {}", realm < m.players.size() ? m.players[realm].name : "", name);
          push_feed_message(hud, line, GATE_LINE_COLOUR, 2, now);
        }
        break;
      case sim::GatePhase::Done: {
        const u32 gather = m.settings.start_gate ? m.settings.start_gate->gather : GATE_GATHER_WITHOUT_RULES;
        if (m.settings.cultures || m.gate_turns < gather) break;
        std::vector<u16> loaded = hud.gate_ready_seen;
        loaded.insert(loaded.end(), hud.online_loaded_realms.begin(), hud.online_loaded_realms.end());
        push_did_not_load(hud, m, local, loaded, now);
        break;
      }
      default: break;
    }
  }
  if (m.gate && m.gate->phase == 0)
    hud.gate_ready_seen.assign(m.gate->loaded.begin(), m.gate->loaded.end());
}

}  // namespace wq::hud
