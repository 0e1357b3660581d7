#include "wq_sim/game/intent.h"

#include <algorithm>
#include <optional>
#include <string>

#include "wq_base/panic.h"
#include "wq_sim/air/air.h"
#include "wq_sim/airlift.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/endgame.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/leader.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

using Text = std::optional<std::string_view>;



bool offensive(const Action& a) {
  return a.is<Action::Attack>() || a.is<Action::Boat>() || a.is<Action::AutoExpand>() ||
         a.is<Action::Spearhead>() || a.is<Action::Airlift>();
}

bool passes_jam(const Action& a) {
  return a.is<Action::Retreat>() || a.is<Action::RetreatBoat>() || a.is<Action::Emote>() ||
         a.is<Action::AbortNuke>() || a.is<Action::MartialLaw>() || a.is<Action::Surrender>() ||
         a.is<Action::PlayOn>() || a.is<Action::RecallHorse>();
}

bool outsider_may(const Action& a) {
  return a.is<Action::Attack>() || a.is<Action::Retreat>() || a.is<Action::Boat>() ||
         a.is<Action::SetTroopRatio>() || a.is<Action::SetAttackRatio>() || a.is<Action::RetreatBoat>() ||
         a.is<Action::AirFocus>();
}

void set_troop_ratio(Realm& r, f64 ratio) {
  r.troop_ratio = std::min(1.0, std::max(0.05, ratio));
  r.saved_troop_ratio.reset();
}

void set_attack_ratio(Realm& r, f64 ratio) { r.attack_ratio = std::min(1.0, std::max(0.01, ratio)); }

bool one_player_match(const Match& m, u16 realm) {
  u32 players = 0;
  for (const Realm& r : m.players) players += r.kind == RealmKind::Player ? 1 : 0;
  return players == 1 && m.players[realm].kind == RealmKind::Player;
}

Text choose_culture(Match& m, u16 realm, Culture culture) {
  if (!m.settings.cultures) return "cultures are off in this match";
  if (culture == Culture::None) return "choose one of the cultures";
  const Realm& r = m.players[realm];
  if (r.kind == RealmKind::Tribe) return "tribes have no culture";
  if (r.culture != Culture::None) return "your culture is already chosen";
  set_realm_culture(m, realm, culture);
  return std::nullopt;
}

Text start_now(Match& m, u16 realm) {
  if (!one_player_match(m, realm)) return "only in a game with one player";
  const bool fixed_starts = m.settings.starts && !m.settings.starts->points.empty();
  if (!m.players[realm].start && !fixed_starts) return "choose your start first";
  m.start_now = true;
  return std::nullopt;
}

// The orders of the spawn phase.
Text spawn_phase_order(Match& m, u16 realm, const Action& action) {
  Realm& r = m.players[realm];
  if (const auto* a = action.get_if<Action::Spawn>()) {
    if (const auto no = start_refusal(m, realm, a->tile)) return no;
    r.start = a->tile;
    return std::nullopt;
  }
  if (const auto* a = action.get_if<Action::SetTroopRatio>()) {
    set_troop_ratio(r, a->ratio);
    return std::nullopt;
  }
  if (const auto* a = action.get_if<Action::SetAttackRatio>()) {
    set_attack_ratio(r, a->ratio);
    return std::nullopt;
  }
  if (action.is<Action::StartNow>()) return start_now(m, realm);
  if (const auto* a = action.get_if<Action::ChooseCulture>()) return choose_culture(m, realm, a->culture);
  return "wait for the match to start";
}

Text emote(Match& m, u16 realm, const std::string& text) {
  std::string kept(cut_to_chars(text, EMOTE_MAX_CHARS));
  m.emote_log.push_back(EmoteRecord{.tick = m.tick, .player = realm, .text = kept});
  m.events.push_back(events::Emote{.player = realm, .text = std::move(kept)});
  return std::nullopt;
}

// The operation of the order's variant, once the spawn phase is over.
Text dispatch(Match& m, u16 realm, const Action& action) {
  Realm& r = m.players[realm];
  if (action.is<Action::Spawn>() || action.is<Action::StartNow>() || action.is<Action::ChooseCulture>()) {
    return "the match has started";
  }
  if (action.is<Action::AskPause>() || action.is<Action::VotePause>() || action.is<Action::ResumePlay>()) {
    return "pausing is the lockstep's own";
  }
  if (action.is<Action::RecallHorse>()) return "the horse comes from the sea now";
  if (const auto* a = action.get_if<Action::SetTroopRatio>()) {
    set_troop_ratio(r, a->ratio);
    return std::nullopt;
  }
  if (const auto* a = action.get_if<Action::SetAttackRatio>()) {
    set_attack_ratio(r, a->ratio);
    return std::nullopt;
  }
  if (const auto* a = action.get_if<Action::SetAutoExpand>()) {
    r.auto_expand = a->on;
    return std::nullopt;
  }
  if (const auto* a = action.get_if<Action::Attack>()) return order_attack(m, realm, a->tile);
  if (action.is<Action::AutoExpand>()) return order_auto_expand(m, realm);
  if (const auto* a = action.get_if<Action::Retreat>()) return order_retreat(m, realm, a->attack);
  if (const auto* a = action.get_if<Action::Spearhead>()) return order_spearhead(m, realm, a->unit, a->tile);
  if (const auto* a = action.get_if<Action::Emote>()) return emote(m, realm, a->text);
  if (const auto* a = action.get_if<Action::Build>()) return apply_build(m, realm, a->kind, a->tile);
  if (const auto* a = action.get_if<Action::Demolish>()) return demolish(m, realm, a->unit);
  if (const auto* a = action.get_if<Action::Nuke>()) return apply_nuke_order(m, realm, a->kind, a->tile);
  if (const auto* a = action.get_if<Action::AbortNuke>()) return abort_nuke(m, realm, a->unit);
  if (const auto* a = action.get_if<Action::Launch>()) return launch_craft(m, realm, a->kind, std::nullopt);
  if (const auto* a = action.get_if<Action::LaunchToward>()) return launch_craft(m, realm, a->kind, a->toward);
  if (const auto* a = action.get_if<Action::AimLaser>()) return aim_laser(m, realm, a->tile);
  if (const auto* a = action.get_if<Action::UnitOrder>()) return order_satellite(m, realm, a->unit, a->order);
  if (const auto* a = action.get_if<Action::HoldFire>()) return hold_fire(m, realm, a->unit, a->hold);
  if (const auto* a = action.get_if<Action::MoveFortress>()) return move_fortress(m, realm, a->unit, a->tile);
  if (const auto* a = action.get_if<Action::FortressHome>()) return fortress_home(m, realm, a->unit);
  if (const auto* a = action.get_if<Action::FortressFollow>()) return fortress_follow(m, realm, a->unit, a->on);
  if (const auto* a = action.get_if<Action::AimFortress>()) return aim_fortress(m, realm, a->unit, a->tile);
  if (const auto* a = action.get_if<Action::FortressStance>()) return set_fortress_stance(m, realm, a->unit, a->stance);
  if (const auto* a = action.get_if<Action::Scuttle>()) return scuttle_fortress(m, realm, a->unit);
  if (const auto* a = action.get_if<Action::RefitFortress>()) return refit_fortress(m, realm, a->unit);
  if (action.is<Action::MartialLaw>()) return declare_martial_law(m, realm);
  if (action.is<Action::Surrender>()) return surrender(m, realm);
  if (action.is<Action::LastStand>()) return start_last_stand(m, realm);
  if (action.is<Action::PlayOn>()) return play_on(m, realm);
  if (const auto* a = action.get_if<Action::PickUpgrade>()) return apply_pick_upgrade(m, realm, a->tile, a->pick);
  if (const auto* a = action.get_if<Action::ChooseUpgrade>()) return apply_choose_upgrade(m, realm, a->pick);
  if (const auto* a = action.get_if<Action::UseItem>()) return use_item(m, realm, a->target);
  if (const auto* a = action.get_if<Action::MoveLeader>()) return move_leader(m, realm, a->tile);
  if (const auto* a = action.get_if<Action::LeaderBunker>()) return leader_bunker_order(m, realm, a->enter);
  if (const auto* a = action.get_if<Action::MoveBunker>()) return move_bunker(m, realm, a->tile);
  if (const auto* a = action.get_if<Action::Research>()) return start_research(m, realm, a->tech);
  if (const auto* a = action.get_if<Action::RequestAlliance>()) return request_alliance(m, realm, a->to);
  if (const auto* a = action.get_if<Action::AcceptAlliance>()) return accept_alliance(m, realm, a->from);
  if (const auto* a = action.get_if<Action::RejectAlliance>()) return reject_alliance(m, realm, a->from);
  if (const auto* a = action.get_if<Action::BreakAlliance>()) return break_with_parting_line(m, realm, a->with);
  if (const auto* a = action.get_if<Action::ExtendAlliance>()) return extend_alliance(m, realm, a->with);
  if (const auto* a = action.get_if<Action::DeclineRenewal>()) return decline_renewal(m, realm, a->with);
  if (action.is<Action::AskForAllies>()) return ask_allies_refusal(m, realm);
  if (const auto* a = action.get_if<Action::DonateTroops>()) return donate(m, realm, a->to, a->amount, 0.0);
  if (const auto* a = action.get_if<Action::DonateGold>()) return donate(m, realm, a->to, 0.0, a->amount);
  if (const auto* a = action.get_if<Action::Embargo>()) return apply_embargo(m, realm, a->target, a->on);
  if (const auto* a = action.get_if<Action::EmbargoAll>()) {
    embargo_all(m, realm, a->on);
    return std::nullopt;
  }
  if (const auto* a = action.get_if<Action::CancelResearch>()) return cancel_research(m, realm, a->tech);
  if (const auto* a = action.get_if<Action::BuyWarship>()) return buy_warship(m, realm, a->tile);
  if (const auto* a = action.get_if<Action::MoveWarship>()) return move_warship(m, realm, a->unit, a->tile);
  if (const auto* a = action.get_if<Action::ShipStance>()) return set_ship_stance(m, realm, a->unit, a->hold);
  if (const auto* a = action.get_if<Action::SendFleet>()) return send_fleet(m, realm, a->units, a->tile);
  if (const auto* a = action.get_if<Action::Boat>()) return launch_landing_boat(m, realm, a->tile);
  if (const auto* a = action.get_if<Action::RetreatBoat>()) return retreat_boat(m, realm, a->unit);
  if (const auto* a = action.get_if<Action::AirStance>()) {
    return apply_air_stance(m, realm, a->airport, a->stance == Stance::Grounded);
  }
  if (const auto* a = action.get_if<Action::AirFocus>()) return set_air_focus(m, realm, a->target);
  if (const auto* a = action.get_if<Action::AimCable>()) return aim_cable(m, realm, a->post, a->partner);
  if (const auto* a = action.get_if<Action::Airlift>()) return apply_airlift(m, realm, a->tile, a->troops);
  panic("an order without an operation");
}

}  // namespace

std::string_view cut_to_chars(std::string_view text, usize max_chars) {
  usize chars = 0;
  for (usize i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<u8>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    if (chars == max_chars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

void apply_intent(Match& match, const Intent& intent) {
  const u16 realm = intent.player;
  if (realm == 0 || realm >= match.players.size() || !match.players[realm].seated) return;
  const Realm& r = match.players[realm];
  const Action& action = intent.action;
  const auto refuse = [&match, realm](std::string_view reason) {
    match.events.push_back(events::Refused{.player = realm, .reason = reason});
  };
  if (r.surrendered_at && !action.is<Action::Emote>()) return refuse("you have surrendered");
  if (action.is<Action::Loaded>()) return;
  if (match.spawn_phase) {
    if (const Text no = spawn_phase_order(match, realm, action)) refuse(*no);
    return;
  }
  if (!r.alive) return refuse("you have no start yet");
  if (r.outsider && !outsider_may(action)) return refuse("the neighbours do not talk");
  const auto jam = match.jam_ends.find(realm);
  const bool jammed = jam != match.jam_ends.end() && jam->second > match.tick;
  if (jammed && !passes_jam(action)) return refuse("your country is jammed");
  if (!jammed && offensive(action)) {
    if (r.item_running && r.item_running->kind == ItemKind::Reduit && r.item_running->ends > match.tick) {
      return refuse("your Réduit is up: no attacks until it ends");
    }
    const auto leader = std::find_if(match.leaders.begin(), match.leaders.end(),
                                     [realm](const LeaderRecord& l) { return l.realm == realm; });
    if (leader != match.leaders.end() && leader->mourning_until > match.tick) {
      return refuse("your realm mourns its Leader: no attacks until his Sister takes over");
    }
  }
  if (const Text no = dispatch(match, realm, action)) refuse(*no);
}

}  // namespace wq::sim
