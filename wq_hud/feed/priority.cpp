#include "wq_hud/feed/priority.h"

#include <array>
#include <string_view>
#include <utility>

#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/culture_arms.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/picks/pick_helpers.h"
#include "wq_sim/event.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u8 P_WORLD = static_cast<u8>(FeedPriority::World);
constexpr u8 P_CHATTER = static_cast<u8>(FeedPriority::Chatter);
constexpr u8 P_YOURS = static_cast<u8>(FeedPriority::Yours);
constexpr u8 P_ALARM = static_cast<u8>(FeedPriority::Alarm);

// The kinds whose rule is one of a few plain forms.
enum class Rule : u8 { Plain, NeedsYou, Always, Dropped, Zero, YoursOrZero };

constexpr std::pair<std::string_view, Rule> PLAIN_RULES[] = {
    {"UnitUpgraded", Rule::NeedsYou},       {"SatelliteUp", Rule::NeedsYou},      {"SweepStarted", Rule::NeedsYou},
    {"FortressWrecked", Rule::NeedsYou},    {"ResearchDone", Rule::NeedsYou},     {"WarshipRetreating", Rule::NeedsYou},
    {"PortBlockaded", Rule::NeedsYou},      {"BlockadeLifted", Rule::NeedsYou},   {"StrikeWarned", Rule::Always},
    {"Beamed", Rule::Always},               {"FortressDoomed", Rule::Always},     {"FortressDoused", Rule::Always},
    {"Embargo", Rule::Always},              {"AirliftCut", Rule::Always},         {"AirliftHome", Rule::Always},
    {"OutsidersWarned", Rule::Always},      {"OutsidersArrived", Rule::Always},   {"OutsiderKit", Rule::Always},
    {"PeaceBegan", Rule::Always},           {"PeaceEnded", Rule::Always},         {"AllianceExpired", Rule::Dropped},
    {"AllianceRejected", Rule::Dropped},    {"Donation", Rule::Dropped},          {"RenewalDeclined", Rule::Dropped},
    {"BellWarning", Rule::Zero},            {"StageWon", Rule::Zero},             {"Surrendered", Rule::YoursOrZero},
    {"LastStand", Rule::YoursOrZero},       {"HegemonyHeld", Rule::YoursOrZero},
};

const std::array<Rule, sim::EVENT_KIND_COUNT>& rule_table() {
  static const std::array<Rule, sim::EVENT_KIND_COUNT> table = [] {
    std::array<Rule, sim::EVENT_KIND_COUNT> t{};
    for (const auto& [name, rule] : PLAIN_RULES)
      for (usize k = 0; k < sim::EVENT_KIND_COUNT; ++k)
        if (sim::EVENT_NAMES[k] == name) t[k] = rule;
    return t;
  }();
  return table;
}

// The realm the event names as its one player (Surrendered, LastStand, HegemonyHeld).
u16 player_of(const sim::Event& e) {
  if (const auto* s = e.get_if<ev::Surrendered>()) return s->player;
  if (const auto* l = e.get_if<ev::LastStand>()) return l->player;
  if (const auto* h = e.get_if<ev::HegemonyHeld>()) return h->player;
  return 0;
}

std::optional<u8> by_kind(const sim::Match& m, std::optional<u16> local, const sim::Event& event, bool local_died) {
  const bool you = local.has_value();
  const auto is_you = [&](u16 realm) { return you && *local == realm; };
  switch (rule_table()[event.kind()]) {
    case Rule::NeedsYou: return you ? std::optional<u8>(NO_PRIORITY) : std::nullopt;
    case Rule::Always: return NO_PRIORITY;
    case Rule::Dropped: return std::nullopt;
    case Rule::Zero: return P_WORLD;
    case Rule::YoursOrZero: return is_you(player_of(event)) ? NO_PRIORITY : P_WORLD;
    case Rule::Plain: break;
  }
  if (const auto* e = event.get_if<ev::UnitBuilt>()) {
    if (!you) return std::nullopt;
    return is_you(e->owner) ? P_YOURS : NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::TrainArrived>()) {
    if (!you) return std::nullopt;
    return is_you(e->owner) || is_you(e->station_owner) ? P_CHATTER : NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::TradeCompleted>()) {
    if (!you) return std::nullopt;
    return is_you(e->from) || is_you(e->to) ? P_CHATTER : NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::UnitCaptured>()) {
    switch (e->kind) {
      case sim::UnitKind::Warship:
        if (is_you(e->from)) return P_ALARM;
        if (is_you(e->to)) return P_YOURS;
        return std::nullopt;
      case sim::UnitKind::TradeShip:
        if (is_you(e->from) || is_you(e->to)) return P_YOURS;
        return std::nullopt;
      case sim::UnitKind::Fortress:
        if (!you) return std::nullopt;
        if (is_you(e->from)) return local_died ? std::nullopt : std::optional<u8>(P_ALARM);
        return is_you(e->to) ? P_YOURS : NO_PRIORITY;
      default: return is_you(e->from) || is_you(e->to) ? P_CHATTER : NO_PRIORITY;
    }
  }
  if (const auto* e = event.get_if<ev::OrbitalStrike>()) {
    if (!e->from_high || e->flattened == 0) return NO_PRIORITY;
    if (!you) return P_WORLD;
    return is_you(e->owner) || is_you(e->victim) ? NO_PRIORITY : P_WORLD;
  }
  if (const auto* e = event.get_if<ev::BeamWarned>()) {
    if (is_you(e->victim)) return P_ALARM;
    return is_you(e->owner) ? P_YOURS : P_WORLD;
  }
  if (const auto* e = event.get_if<ev::MartialLawDeclared>()) return is_you(e->realm) ? NO_PRIORITY : P_WORLD;
  if (const auto* e = event.get_if<ev::ShipHit>()) {
    if (!is_you(e->owner)) return std::nullopt;
    return NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::UnitDestroyed>()) {
    const bool big = e->kind == sim::UnitKind::Warship || e->kind == sim::UnitKind::Transport ||
                     e->kind == sim::UnitKind::Fortress;
    if (big && !you) return std::nullopt;
    if (is_you(e->owner) && e->by != e->owner) return big ? P_ALARM : P_YOURS;
    return NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::BoatLaunched>()) {
    if (!is_you(e->target_owner)) return std::nullopt;
    return NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::BoatLanded>()) {
    if (!is_you(e->owner)) return std::nullopt;
    return NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::AllianceRequested>())
    return is_you(e->to) ? std::optional<u8>(P_YOURS) : std::nullopt;
  if (const auto* e = event.get_if<ev::RenewalProposed>()) {
    if (is_you(e->to)) return NO_PRIORITY;
    return is_you(e->from) ? std::optional<u8>(P_CHATTER) : std::nullopt;
  }
  if (const auto* e = event.get_if<ev::AllianceBroken>()) {
    if (!you) return std::nullopt;
    if (is_you(e->with)) return P_ALARM;
    return is_you(e->by) ? P_YOURS : NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::Emote>()) {
    if (!e->to) return NO_PRIORITY;
    if (!you) return std::nullopt;
    if (*e->to != *local && !sim::attack_between(m, e->player, *local) && !sim::attack_between(m, *local, e->player))
      return std::nullopt;
    return NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::HegemonyLost>()) return is_you(e->player) ? P_YOURS : P_WORLD;
  if (const auto* e = event.get_if<ev::AirliftLaunched>()) {
    if (is_you(e->victim)) return P_ALARM;
    return is_you(e->owner) ? std::optional<u8>(P_YOURS) : std::nullopt;
  }
  if (const auto* e = event.get_if<ev::AirliftLanded>()) {
    if (is_you(e->victim)) return P_ALARM;
    return is_you(e->owner) ? std::optional<u8>(P_YOURS) : std::nullopt;
  }
  if (event.get_if<ev::WaveComing>()) {
    if (!you || *local >= m.players.size()) return P_WORLD;
    const sim::Realm& r = m.players[*local];
    return r.in_team && r.team == 0 ? P_ALARM : P_WORLD;
  }
  if (const auto* e = event.get_if<ev::MerchantHeld>())
    return is_you(e->owner) || is_you(e->by) ? std::optional<u8>(P_YOURS) : std::nullopt;
  // The cultures' events take the priority of the line they give (255 for none).
  if (const std::optional<u16> realm = culture_event_realm(event)) {
    const std::optional<CultureEventLine> line = culture_event_message(m, local, event, false, *realm);
    return line ? line->priority : NO_PRIORITY;
  }
  // The land war's kinds, and every other kind: the arm decides (255).
  return land_war_priority(m, local, event);
}

}  // namespace

u8 feed_map_priority(const sim::Event& event, std::optional<u16> local) {
  return paths::pick_event_tone(event, local).value_or(NO_PRIORITY);
}

std::optional<u8> event_priority(const sim::Match& match, std::optional<u16> local, const sim::Event& event,
                                 bool local_died) {
  return by_kind(match, local, event, local_died);
}

}  // namespace wq::hud
