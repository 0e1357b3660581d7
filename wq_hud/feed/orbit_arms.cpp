#include "wq_hud/feed/orbit_arms.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/arm_words.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/space.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 PAD_TEAL = feed_rgba(120, 214, 224);
// A realm beamed before its jam is on the match's books reads this long.
constexpr u32 JAM_FALLBACK_TICKS = 100;
constexpr u32 MARTIAL_LAW_SECONDS = 30;
constexpr f32 LASER_NOTICE_SECONDS = 15;

std::string_view satellite_name(sim::SatKind kind) {
  return kind == sim::SatKind::Laser ? "Laser Satellite" : "Propaganda Satellite";
}

std::string orbit_name(const sim::Match& m, u16 realm) { return realm_name_or_unclaimed(m, realm); }

void say(Hud& hud, const FeedTurn& turn, std::string text, u32 colour, FeedPriority p = FeedPriority::Yours,
         std::optional<MapPoint> place = std::nullopt) {
  push_feed_message(hud, std::move(text), colour, turn.now, p, place);
}

bool is_wanderburg_slot(const sim::Match& m, u32 unit) {
  return unit < m.units.size() && m.units[unit].kind == sim::UnitKind::Fortress;
}

void laser_run_notice(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::StrikeWarned& e) {
  const MapPoint at = arms::centre(m, e.path.empty() ? 0 : e.path.front());
  MsgBarEntry entry{.body = msg::LaserWarning{orbit_name(m, e.owner), e.at},
                    .until_tick = e.at,
                    .subject = {SubjectTag::Laser, e.unit},
                    .place = BarPoint{at.first, at.second},
                    .lifetime = LASER_NOTICE_SECONDS,
                    .priority = 2};
  push_msgbar_notice(hud, std::move(entry), FeedPriority::Alarm, message_clock(hud, m, turn.now));
}

// Where a jam that is coming lands: the first front tile of the victim near
// the tile the craft's pending beam is aimed at, or that tile; nothing when the
// match holds no pending beam of that craft.
std::optional<MapPoint> jam_place(const sim::Match& m, const ev::BeamWarned& e) {
  const auto& pending = m.space->beam_assignments;
  const auto aim = std::ranges::find(pending, e.unit, &sim::BeamWarning::satellite);
  if (aim == pending.end()) return std::nullopt;
  const MapPoint at = arms::centre(m, aim->tile);
  const std::vector<u32> front = sim::front_geometry(m, e.victim, at.first, at.second);
  return front.empty() ? at : arms::centre(m, front.front());
}

void beam_warned(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::BeamWarned& e) {
  const std::optional<u16> local = turn.local;
  const u8 priority = local && e.victim == *local  ? static_cast<u8>(FeedPriority::Alarm)
                      : local && e.owner == *local ? static_cast<u8>(FeedPriority::Yours)
                                                   : static_cast<u8>(FeedPriority::World);
  const u32 seconds = e.at > m.tick ? (e.at - m.tick) / 10 : 0;
  const std::optional<MapPoint> place = jam_place(m, e);
  if (priority == static_cast<u8>(FeedPriority::Yours))
    post_feed_message(hud, priority,
                       fmt::format("Tuning in to {} \u00b7 lands in {}s", orbit_name(m, e.victim), seconds), arms::GOOD,
                       turn.now, place);
  else if (priority == static_cast<u8>(FeedPriority::Alarm))
    post_feed_message(hud, priority,
                       fmt::format("{} is tuning in to you \u00b7 jammed in {}s; send your attacks now",
                                  orbit_name(m, e.owner), seconds),
                      arms::BAD, turn.now, place);
  else
    post_feed_message(hud, priority,
                       fmt::format("{} is tuning in to {}", orbit_name(m, e.owner), orbit_name(m, e.victim)),
                       arms::PLAIN, turn.now, place);
}

void beamed(Hud& hud, const sim::Match& m, const FeedTurn& turn, u16 you, const ev::Beamed& e) {
  if (e.victim == you) {
    const auto [jammed, end] = sim::jammed_until(m, you);
    const u32 ticks = jammed ? (end > m.tick ? end - m.tick : 0) : JAM_FALLBACK_TICKS;
    say(hud, turn,
        fmt::format("{} is beaming nonsense at you \u00b7 jammed for {} \u00b7 martial law ends it",
                    orbit_name(m, e.owner), game::format_clock(ticks)),
        arms::BAD);
  } else if (e.owner == you) {
    const auto [jammed, end_tick] = sim::jammed_until(m, e.victim);
    const u32 end = jammed ? end_tick : m.tick;
    hud.own_jams[e.victim] = end;
    say(hud, turn, fmt::format("{} jammed for {}", orbit_name(m, e.victim), arms::clock_to(m, end)), arms::GOOD);
  }
}

// The kinds that speak only to the local realm as owner or victim.
bool owned_kinds(Hud& hud, const sim::Match& m, const FeedTurn& turn, u16 you, const sim::Event& event) {
  if (const auto* e = event.get_if<ev::LaunchStarted>()) {
    if (e->owner == you) say(hud, turn, fmt::format("{} on the pad", satellite_name(e->kind)), PAD_TEAL);
    return true;
  }
  if (const auto* e = event.get_if<ev::LaserAimed>()) {
    if (e->owner == you) say(hud, turn, fmt::format("Aimed. {}", aim_summary(m, you, e->tile)), arms::GOOD);
    return true;
  }
  if (const auto* e = event.get_if<ev::LaserAimLapsed>()) {
    if (e->owner == you)
      say(hud, turn,
          is_wanderburg_slot(m, e->unit) ? "Your Wanderburg's aim lapsed \u00b7 it chooses its own shots again"
                                         : "Laser order lapsed: the ground is no longer a foe's \u00b7 holding",
          arms::BAD);
    return true;
  }
  if (const auto* e = event.get_if<ev::LaserHuntLapsed>()) {
    if (e->owner == you)
      say(hud, turn, fmt::format("Laser hunt on {} ended: you are at peace with them", orbit_name(m, e->realm)),
          arms::BAD);
    return true;
  }
  if (const auto* e = event.get_if<ev::LaserFrontLapsed>()) {
    if (e->owner == you) say(hud, turn, "Laser order lapsed: that fight is over \u00b7 holding", arms::BAD);
    return true;
  }
  if (const auto* e = event.get_if<ev::SatelliteUp>()) {
    if (e->owner == you) say(hud, turn, fmt::format("{} reached orbit", satellite_name(e->kind)), arms::GOOD);
    return true;
  }
  if (const auto* e = event.get_if<ev::SatelliteDown>()) {
    if (e->owner == you)
      say(hud, turn, fmt::format("{} shot down your {}", orbit_name(m, e->by), satellite_name(e->kind)), arms::BAD);
    else if (e->by == you)
      say(hud, turn, fmt::format("Shot down a satellite of {}", orbit_name(m, e->owner)), arms::GOOD);
    return true;
  }
  if (const auto* e = event.get_if<ev::StrikeWarned>()) {
    if (e->owner == you) {
      const u32 seconds = e->at > m.tick ? (e->at - m.tick) / 10 : 0;
      say(hud, turn, fmt::format("Laser run on {} told \u00b7 fires in {}s", orbit_name(m, e->victim), seconds),
          arms::GOOD, FeedPriority::Yours, arms::centre(m, e->path.empty() ? 0 : e->path.front()));
    } else if (e->victim == you) {
      laser_run_notice(hud, m, turn, *e);
    }
    return true;
  }
  if (const auto* e = event.get_if<ev::Beamed>()) {
    beamed(hud, m, turn, you, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::Embargo>()) {
    if (e->target == you && e->by != you)
      say(hud, turn,
          fmt::format(fmt::runtime(e->on ? "{} embargoed you" : "{} lifted their embargo"), orbit_name(m, e->by)),
          arms::BAD);
    else if (e->by == you)
      say(hud, turn,
          fmt::format(fmt::runtime(e->on ? "Embargo on {}" : "Embargo on {} lifted"), orbit_name(m, e->target)),
          arms::PLAIN);
    return true;
  }
  if (const auto* e = event.get_if<ev::AirliftCut>()) {
    if (e->owner == you)
      say(hud, turn,
          airlift_cut_text(e->lost, e->left),
          arms::BAD);
    return true;
  }
  if (const auto* e = event.get_if<ev::AirliftHome>()) {
    if (e->owner == you)
      say(hud, turn, fmt::format("Airlift came home \u00b7 {} troops", game::format_compact_number(e->troops)),
          arms::GOOD);
  }
  return false;
}

bool owned_kind(const sim::Event& e) {
  return e.get_if<ev::LaunchStarted>() || e.get_if<ev::LaserAimed>() || e.get_if<ev::LaserAimLapsed>() ||
         e.get_if<ev::LaserHuntLapsed>() || e.get_if<ev::LaserFrontLapsed>() || e.get_if<ev::SatelliteUp>() ||
         e.get_if<ev::SatelliteDown>() || e.get_if<ev::StrikeWarned>() || e.get_if<ev::Beamed>() ||
         e.get_if<ev::Embargo>() || e.get_if<ev::AirliftCut>() || e.get_if<ev::AirliftHome>();
}

}  // namespace

bool orbit_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  if (const auto* e = event.get_if<ev::BeamWarned>()) {
    beam_warned(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::MartialLawDeclared>()) {
    if (turn.local && e->realm == *turn.local)
      post_feed_message(hud, static_cast<u8>(FeedPriority::Yours),
                         fmt::format("Martial law: the jam is over, no growth for {}s", MARTIAL_LAW_SECONDS),
                         arms::PLAIN, turn.now);
    else
      post_feed_message(hud, static_cast<u8>(FeedPriority::World),
                         fmt::format("{} declared martial law", orbit_name(m, e->realm)), arms::PLAIN, turn.now);
    return true;
  }
  if (!owned_kind(event)) return false;
  if (turn.local) owned_kinds(hud, m, turn, *turn.local, event);
  return true;
}

}  // namespace wq::hud
