#include "wq_hud/feed/feed.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace ev = sim::events;

namespace {

constexpr u32 INK_WHITE = feed_rgba(242, 244, 248);
constexpr u32 INK_GREEN = feed_rgba(94, 227, 111);
constexpr u32 INK_RED = feed_rgba(255, 92, 92);
constexpr u32 INK_LIME = feed_rgba(190, 255, 90);
constexpr u32 INK_GREY = feed_rgba(132, 142, 166);
constexpr u32 INK_GOLD = feed_rgba(255, 205, 82);

// A nation's grudge holds it back this many seconds before it strikes back.
constexpr u32 GRUDGE_SECONDS = 60;
// An attacker is announced again after this long without an attack on you.
constexpr f32 WAR_TOLD_AGAIN_SECONDS = 300.0f;
// Above this share of your troops an attack on you is an alarm.
constexpr f64 ALARM_TROOP_SHARE = 0.2;

constexpr u8 FEED_P_WORLD = static_cast<u8>(FeedPriority::World);
constexpr u8 FEED_P_CHATTER = static_cast<u8>(FeedPriority::Chatter);
constexpr u8 FEED_P_YOURS = static_cast<u8>(FeedPriority::Yours);
constexpr u8 FEED_P_ALARM = static_cast<u8>(FeedPriority::Alarm);

const sim::Realm& event_realm(const sim::Match& m, u16 id) {
  if (id >= m.players.size()) panic("an event names a realm outside the match");
  return m.players[id];
}


MinuteTally& minute_tally(Hud& hud, f32 now) {
  auto& t = hud.feed_state.minute_tally;
  if (!t) t = MinuteTally{.start = now};
  return *t;
}

// Whether the outsider's name is a plural one (the Aliens attack, others attacks).
bool plural_outsider(const sim::Match& m, const sim::Realm& r) {
  return invader_badge_of(m, r.id) == InvaderBadge::Aliens;
}

bool retake_running(const sim::Match& m, u16 attacker, u16 target) {
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && a.attacker == attacker && a.target == target && a.lead == sim::LEAD_RETAKE) return true;
  return false;
}

MapPoint feed_tile_centre(const sim::Match& m, u32 tile) { return tile_centre(m.map->width, tile); }

void attack_started(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::AttackStarted& e, u8 priority) {
  const u16 you = *turn.local;
  if ((e.attacker != you && e.target != you) || e.target == 0) return;
  const bool yours = e.attacker == you;
  if (yours && !e.spearhead) {
    MinuteTally& t = minute_tally(hud, turn.now);
    ++t.pushes;
    t.push_troops += e.troops;
  } else {
    const sim::Realm& attacker = event_realm(m, e.attacker);
    const std::string target = e.target == you ? std::string("you") : realm_name_or_unclaimed(m, e.target);
    const std::string troops = game::format_compact_number(e.troops);
    const bool plural = plural_outsider(m, attacker);
    std::string text;
    if (e.spearhead && retake_running(m, e.attacker, e.target))
      text = fmt::format("{} sends {} into {} to take back its Wanderburg, held to its ring", attacker.name, troops,
                         target);
    else if (e.spearhead)
      text = fmt::format("{} sends a Spearhead into {} with {}, held to its Wanderburg's ring", attacker.name, target,
                         troops);
    else
      text = fmt::format("{} {} {} with {}", attacker.name, plural ? "attack" : "attacks", target, troops);
    const u32 colour = yours ? INK_GREEN : INK_RED;
    bool noticed = false;
    if (!yours) {
      auto& told = hud.feed_state.wars_told;
      const auto before = told.find(e.attacker);
      noticed = before == told.end() || turn.now - before->second >= WAR_TOLD_AGAIN_SECONDS || priority == FEED_P_ALARM;
      told[e.attacker] = turn.now;
      if (noticed) {
        // A spearhead is told in the feed's own words, as a note about the attacker.
        MsgBarEntry n = e.spearhead ? MsgBarEntry{.body = msg::Note{attacker.name, text, e.troops},
                                                  .subject = {SubjectTag::RealmNote, e.attacker},
                                                  .about_realm = e.attacker,
                                                  .lifetime = 6,
                                                  .priority = 2}
                                    : attack_message(e.attacker, attacker.name, e.troops, plural);
        push_msgbar_notice(hud, std::move(n), FeedPriority::Alarm, message_clock(hud, m, turn.now));
      }
    }
    if (!noticed && priority != NO_PRIORITY) post_feed_message(hud, priority, std::move(text), colour, turn.now);
  }
  if (!yours) return;
  const sim::Realm& target = event_realm(m, e.target);
  if (target.kind != sim::RealmKind::Nation || target.outsider) return;
  if (!hud.feed_state.grudge_warned.insert(e.target).second) return;
  push_feed_message(hud, fmt::format("{}: grudge {}s · it strikes back first", target.name, GRUDGE_SECONDS), INK_LIME,
                    turn.now, FeedPriority::Yours);
}

void attack_ended(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::AttackEnded& e) {
  if (e.attacker != *turn.local) return;
  if (e.target == 0) {
    if (e.retreating)
      push_feed_message(hud, fmt::format("Claim called off · {} home", game::format_compact_number(e.survivors)), INK_GREY,
                        turn.now, FeedPriority::Yours);
    return;
  }
  const std::string target = realm_name_or_unclaimed(m, e.target);
  if (e.retreating) {
    std::string text =
        e.lost > 0 ? fmt::format("Pulling back from {}: {} lost on the way", target, game::format_compact_number(e.lost))
                   : fmt::format("Pulling back from {}: {} home", target, game::format_compact_number(e.survivors));
    push_feed_message(hud, std::move(text), INK_GREY, turn.now, FeedPriority::Yours);
    return;
  }
  auto [it, fresh] = hud.feed_state.attack_ends_batched.try_emplace(e.target);
  if (fresh) it->second = EndedPushes{.target = target, .opened = turn.now};
  if (e.survivors <= 0) {
    ++it->second.wiped_out;
  } else {
    ++it->second.finished;
    it->second.survivors += e.survivors;
  }
}

void attack_collided(Hud& hud, const FeedTurn& turn, const ev::AttackCollided& e) {
  const u16 you = *turn.local;
  if (e.attacker == you) {
    ++minute_tally(hud, turn.now).met;
  } else if (e.target == you) {
    FeedState& s = hud.feed_state;
    if (!s.against_you_start) s.against_you_start = turn.now;
    AgainstYou& a = s.against_you_batched[e.attacker];
    ++a.met;
    a.cancelled_troops += e.cancelled;
  }
}

void player_conquered(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::PlayerConquered& e, u8 priority) {
  const u16 you = *turn.local;
  if (e.by == you) {
    const sim::Realm& victim = event_realm(m, e.victim);
    const bool tribe = victim.kind == sim::RealmKind::Tribe;
    MsgBarEntry n = tribe ? MsgBarEntry{.body = msg::TookTribes{{victim.name}, e.gold},
                                        .subject = {SubjectTag::Tribes, 0},
                                        .lifetime = 5,
                                        .priority = 1}
                          : MsgBarEntry{.body = msg::Defeated{victim.name, e.gold},
                                        .subject = {SubjectTag::Defeat, e.victim},
                                        .lifetime = 6,
                                        .priority = 1};
    const u8 p = priority == NO_PRIORITY ? FEED_P_YOURS : priority;
    push_msgbar_notice(hud, std::move(n), static_cast<FeedPriority>(p), message_clock(hud, m, turn.now));
  } else if (e.victim == you) {
    push_feed_message(hud, fmt::format("{} conquered {}", realm_name_or_unclaimed(m, e.by), event_realm(m, you).name),
                      INK_GOLD, turn.now, FeedPriority::Yours);
  }
}

void player_died(Hud& hud, const sim::Match& m, FeedTurn& turn, const ev::PlayerDied& e) {
  if (turn.local == e.player) {
    turn.local_eliminated = true;
    push_feed_message(hud, "You have been eliminated.", INK_RED, turn.now, FeedPriority::Alarm);
    return;
  }
  FeedState& s = hud.feed_state;
  if (!s.world_deaths_start) s.world_deaths_start = turn.now;
  // The realm the victim's record names as its conqueror, else "the world".
  const sim::Realm& victim = event_realm(m, e.player);
  const std::optional<u16> by = victim.conquered_by;
  s.world_deaths.push_back({victim.name, by ? conqueror_name_text(m, *by) : conqueror_world_text(), by});
}

void encircled(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::Encircled& e) {
  const u16 you = *turn.local;
  if (e.victim == you)
    push_feed_message(hud,
                      fmt::format("{} encircled {} of your tiles and took them", realm_name_or_unclaimed(m, e.by),
                                  e.tiles),
                      INK_RED, turn.now, FeedPriority::Alarm, feed_tile_centre(m, e.at));
  else if (e.by == you)
    push_feed_message(hud, fmt::format("Encircled {} tiles of {}", e.tiles, realm_name_or_unclaimed(m, e.victim)),
                      INK_GOLD, turn.now, FeedPriority::Yours);
}

}  // namespace

f32 message_clock(const Hud& hud, const sim::Match& m, f32 now) {
  return hud.feed_state.match_clock ? static_cast<f32>(static_cast<f64>(m.tick) / 10.0) : now;
}

void push_msgbar_notice(Hud& hud, MsgBarEntry notice, FeedPriority urgency, f32 clock) {
  const bool has_place = notice.place.has_value();
  auto [text, fresh] = msgbar_push(hud.feed_state.msgbar, std::move(notice), clock);
  if (auto& log = hud.feed_state.message_log) log->push_back({std::move(text), has_place, urgency, fresh});
}

void post_feed_message(Hud& hud, u8 priority, std::string text, u32 colour, f32 now, std::optional<MapPoint> place) {
  if (priority == FEED_P_YOURS || priority == FEED_P_ALARM) {
    push_feed_message(hud, std::move(text), colour, now, static_cast<FeedPriority>(priority), place);
  } else if (priority == FEED_P_WORLD) {
    FeedState& s = hud.feed_state;
    s.quiet_queue.push_back({std::move(text), place, colour, now, s.last_feed_tick, false});
    release_world_news(hud, now);
  } else {
    push_feed_message(hud, std::move(text), colour, now, FeedPriority::Chatter);
  }
}

void release_world_news(Hud& hud, f32 now) {
  FeedState& s = hud.feed_state;
  // On the match clock a clock that stood still or went back counts ticks instead.
  const bool by_ticks = s.match_clock && !(s.quiet_release_time < now);
  const bool due =
      by_ticks ? s.last_feed_tick - s.quiet_release_tick >= NEWS_GAP_TICKS : now - s.quiet_release_time >= NEWS_GAP_SECONDS;
  if (!due) return;
  std::erase_if(s.quiet_queue, [&](const WorldNews& n) {
    if (n.urgent) return false;
    return by_ticks ? s.last_feed_tick - n.queued_tick >= NEWS_STALE_TICKS : now - n.queued_at >= NEWS_STALE_SECONDS;
  });
  if (s.quiet_queue.empty()) return;
  auto pick = std::ranges::find_if(s.quiet_queue, &WorldNews::urgent);
  if (pick == s.quiet_queue.end()) pick = s.quiet_queue.begin();
  WorldNews news = std::move(*pick);
  s.quiet_queue.erase(pick);
  s.quiet_release_time = now;
  s.quiet_release_tick = s.last_feed_tick;
  push_feed_message(hud, std::move(news.text), news.colour, now, FeedPriority::World, news.place);
}

std::string realm_name_or_unclaimed(const sim::Match& match, u16 realm) {
  return realm == 0 ? std::string("unclaimed land") : event_realm(match, realm).name;
}

std::optional<u8> land_war_priority(const sim::Match& m, std::optional<u16> local, const sim::Event& event) {
  const bool you = local.has_value();
  if (const auto* e = event.get_if<ev::AttackStarted>()) {
    if (!you) return std::nullopt;
    if (e->target == *local) return e->troops > ALARM_TROOP_SHARE * event_realm(m, *local).troops ? FEED_P_ALARM : FEED_P_YOURS;
    return e->attacker == *local ? FEED_P_CHATTER : NO_PRIORITY;
  }
  if (event.get_if<ev::AttackEnded>() || event.get_if<ev::Encircled>())
    return you ? std::optional<u8>(NO_PRIORITY) : std::nullopt;
  if (const auto* e = event.get_if<ev::AttackCollided>()) {
    if (!you || (e->attacker != *local && e->target != *local)) return std::nullopt;
    return NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::PlayerConquered>()) {
    if (!you) return std::nullopt;
    return e->by == *local ? FEED_P_YOURS : NO_PRIORITY;
  }
  if (const auto* e = event.get_if<ev::PlayerDied>()) return local == e->player ? FEED_P_ALARM : FEED_P_WORLD;
  if (const auto* e = event.get_if<ev::AttackReinforced>()) {
    if (!you || e->attacker != *local) return std::nullopt;
    return NO_PRIORITY;
  }
  return NO_PRIORITY;
}

MinuteTally& open_minute_tally(Hud& hud, f32 now) {
  auto& t = hud.feed_state.minute_tally;
  if (!t) t = MinuteTally{.start = now};
  return *t;
}

bool land_war_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 priority) {
  if (event.get_if<ev::SpawnPhaseEnded>()) {
    push_feed_message(hud, "The land is claimed. Fight!", INK_WHITE, turn.now, FeedPriority::Yours);
    return true;
  }
  if (const auto* e = event.get_if<ev::PlayerDied>()) {
    player_died(hud, m, turn, *e);
    return true;
  }
  const bool ours = event.get_if<ev::AttackStarted>() || event.get_if<ev::AttackEnded>() ||
                    event.get_if<ev::AttackCollided>() || event.get_if<ev::PlayerConquered>() ||
                    event.get_if<ev::Encircled>() || event.get_if<ev::AttackReinforced>();
  if (!ours) return false;
  // Everything else of the land war is seen from the local realm.
  if (!turn.local) return true;
  if (const auto* e = event.get_if<ev::AttackStarted>()) attack_started(hud, m, turn, *e, priority);
  if (const auto* e = event.get_if<ev::AttackEnded>()) attack_ended(hud, m, turn, *e);
  if (const auto* e = event.get_if<ev::AttackCollided>()) attack_collided(hud, turn, *e);
  if (const auto* e = event.get_if<ev::PlayerConquered>()) player_conquered(hud, m, turn, *e, priority);
  if (const auto* e = event.get_if<ev::Encircled>()) encircled(hud, m, turn, *e);
  if (const auto* e = event.get_if<ev::AttackReinforced>(); e && e->attacker == *turn.local && e->target != 0)
    ++minute_tally(hud, turn.now).reinforced;
  return true;
}

}  // namespace wq::hud
