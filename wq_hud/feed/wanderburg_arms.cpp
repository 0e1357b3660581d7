#include "wq_hud/feed/wanderburg_arms.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/arm_words.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/pre_passes.h"
#include "wq_hud/hud.h"
#include "wq_hud/prompts/gun_lines.h"
#include "wq_hud/status/status_lines.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr f64 FOLLOW_FALLS_BACK_PERCENT = 40.0;
constexpr f64 AIM_REACH_TILES = 60.0;
constexpr f32 FLASH_SECONDS = 1.0f;
constexpr u32 SHELLING_QUIET_TICKS = 300;
// A Wanderburg's cause bytes: the bomb kinds 0 to 3, then shell, orbital, gun.
constexpr u8 CAUSE_SHELL = 4;
constexpr u8 CAUSE_ORBITAL = 5;
constexpr u8 CAUSE_GUN = 6;

struct Say {
  Hud& hud;
  const sim::Match& m;
  const FeedTurn& turn;
  void operator()(std::string text, u32 colour, FeedPriority p, std::optional<MapPoint> place = std::nullopt) const {
    push_feed_message(hud, std::move(text), colour, turn.now, p, place);
  }
};

std::string burg_name(const sim::Match& m, u16 realm) { return realm_name_or_unclaimed(m, realm); }

u8 cause_byte(const sim::FortressHitCause& cause) {
  if (const auto* bomb = std::get_if<sim::FortressHitCause::Bomb>(&cause.value)) return static_cast<u8>(bomb->kind);
  return static_cast<u8>(CAUSE_SHELL + cause.value.index() - 1);
}

const sim::UnitData::Fortress* arm_live_fortress(const sim::Match& m, u32 slot) {
  if (slot >= m.units.size()) return nullptr;
  const sim::Unit& u = m.units[slot];
  if (!u.alive || u.kind != sim::UnitKind::Fortress) return nullptr;
  return u.data.get_if<sim::UnitData::Fortress>();
}

bool leans_on_disc(const sim::Match& m, u32 slot, u16 local) {
  if (slot >= m.units.size()) return false;
  const std::optional<sim::WanderburgCard> s = sim::wanderburg_state(m, slot);
  return s && sim::disc_attacker(*s, local).has_value();
}

// " · you may build another" when the local realm may build a new one.
std::string another_clause(const sim::Match& m, u16 local) {
  if (std::ranges::find(m.settings.disabled, sim::UnitKind::Fortress) != m.settings.disabled.end()) return {};
  if (sim::has_research(m, local, sim::TechId::Wanderburg) && !sim::fortress_of(m, local))
    return " \u00b7 you may build another";
  return {};
}

bool near_view(const Hud& hud, const sim::Match& m, u32 tile) {
  const auto& q = hud.view_footprint;
  if (std::all_of(q.begin(), q.end(), [](const auto& c) { return c.first == 0 && c.second == 0; })) return false;
  f32 minx = q[0].first, maxx = q[0].first, miny = q[0].second, maxy = q[0].second;
  for (const auto& [x, y] : q) {
    minx = std::min(minx, x);
    maxx = std::max(maxx, x);
    miny = std::min(miny, y);
    maxy = std::max(maxy, y);
  }
  const f32 w = maxx - minx, h = maxy - miny;
  const auto [x, y] = arms::centre(m, tile);
  return minx - 0.5f * w <= x && x <= maxx + 0.5f * w && miny - 0.5f * h <= y && y <= maxy + 0.5f * h;
}

void breached(const Say& say, const sim::Match& m, std::optional<u16> local, const ev::Breached& e) {
  const MapPoint at = arms::centre(m, e.at);
  if (local && e.owner == *local)
    say(fmt::format("Breach cut in {}'s line \u00b7 your attacks there pour through for {}", burg_name(m, e.victim),
                    arms::clock_to(m, e.ends)),
        arms::GOOD, FeedPriority::Yours, at);
  else if (local && e.victim == *local)
    say(fmt::format("{}'s Wanderburg breached your line \u00b7 their attacks there pour through for {}",
                    burg_name(m, e.owner), arms::clock_to(m, e.ends)),
        arms::BAD, FeedPriority::Alarm, at);
  else if (near_view(say.hud, m, e.at))
    say(fmt::format("{}'s Wanderburg breached {}'s line \u00b7 {} tiles", burg_name(m, e.owner), burg_name(m, e.victim),
                    e.tiles),
        arms::OTHERS, FeedPriority::Yours, at);
}

void pressed(const Say& say, const sim::Match& m, u16 you, const ev::FortressPressed& e) {
  const MapPoint at = arms::centre(m, e.tile);
  const auto alert = say.turn.fortress_pressed_alerts.find(e.unit);
  if (alert != say.turn.fortress_pressed_alerts.end() && alert->second == e.left) {
    std::string reason;
    const sim::UnitData::Fortress* hull = arm_live_fortress(m, e.unit);
    if (hull != nullptr && hull->ready_at > m.tick)
      reason = " \u00b7 scrapped on its yard if worn out";
    else if (e.by != 0)
      reason = fmt::format(" \u00b7 {} would take it", burg_name(m, e.by));
    say.hud.fortress_hit_flash[e.unit] = {say.turn.now + FLASH_SECONDS, at.first, at.second};
    say(fmt::format("Your Wanderburg is down to {}%{}", e.left, reason), arms::BAD, FeedPriority::Alarm, at);
    return;
  }
  if (e.owner == you) return;
  if (e.by == you || leans_on_disc(m, e.unit, you))
    say(fmt::format("{}'s Wanderburg is down to {}%", burg_name(m, e.owner), e.left), arms::GOOD, FeedPriority::Yours,
        at);
}

bool conquered_this_tick(const FeedTurn& turn, u16 victim) {
  return std::ranges::any_of(turn.events, [&](const sim::Event& x) {
    const auto* c = x.get_if<ev::PlayerConquered>();
    return c && c->victim == victim;
  });
}

bool died_this_tick(const FeedTurn& turn) { return turn.facts != nullptr && turn.facts->local_realm_died; }

// The kinds of the Wanderburg's movement, yard and siege.
bool movement_arm(const Say& say, const sim::Match& m, std::optional<u16> local, const sim::Event& event) {
  if (const auto* e = event.get_if<ev::Breached>()) {
    breached(say, m, local, *e);
    return true;
  }
  const bool ours = event.get_if<ev::FortressOrdered>() || event.get_if<ev::FortressHalted>() ||
                    event.get_if<ev::FortressFollowing>() || event.get_if<ev::FortressBlocked>() ||
                    event.get_if<ev::FortressArrived>() || event.get_if<ev::FortressReady>() ||
                    event.get_if<ev::FortressScrapped>() || event.get_if<ev::FortressRefitted>() ||
                    event.get_if<ev::FortressPressed>() || event.get_if<ev::FortressWrecked>() ||
                    event.get_if<ev::FortressScuttling>() || event.get_if<ev::FortressScuttled>();
  if (!ours) return false;
  if (!local) return true;
  const u16 you = *local;
  if (const auto* e = event.get_if<ev::FortressOrdered>(); e && e->owner == you) {
    const std::optional<u32> own = sim::fortress_of(m, you);
    const sim::UnitData::Fortress* hull = own ? m.units[*own].data.get_if<sim::UnitData::Fortress>() : nullptr;
    say(hull && hull->order == sim::FortressOrder::Home ? "The Wanderburg is going home to mend"
                                                        : "The Wanderburg is rolling",
        arms::PLAIN, FeedPriority::Chatter);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressHalted>(); e && e->owner == you) {
    say("The Wanderburg halts", arms::PLAIN, FeedPriority::Chatter);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressFollowing>(); e && e->owner == you) {
    say(e->on ? fmt::format("The Wanderburg follows your main front on its landmass \u00b7 falls back at {:.0f}%",
                            FOLLOW_FALLS_BACK_PERCENT)
              : std::string("The Wanderburg stops following"),
        arms::PLAIN, FeedPriority::Yours);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressBlocked>(); e && e->owner == you) {
    const std::string by = e->by == you ? std::string("your own") : arms::recorded_name(m, e->by) + "'s";
    say(fmt::format("The Wanderburg is halted by {} Wanderburg", by), arms::PLAIN, FeedPriority::Chatter);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressArrived>(); e && e->owner == you) {
    say("Your Wanderburg has arrived", arms::GOOD, FeedPriority::Yours, arms::centre(m, e->tile));
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressReady>(); e && e->owner == you) {
    say("Your Wanderburg rolls off the yard", arms::GOOD, FeedPriority::Yours, arms::centre(m, e->tile));
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressScrapped>()) {
    if (e->owner == you && died_this_tick(say.turn)) return true;
    const MapPoint at = arms::centre(m, e->tile);
    if (e->owner == you && e->by != you) {
      const std::string overrun =
          e->by != 0 ? fmt::format(" \u00b7 {} overran it", burg_name(m, e->by)) : std::string();
      say(fmt::format("Your Wanderburg was scrapped on its yard{}{}", overrun, another_clause(m, you)), arms::BAD,
          FeedPriority::Alarm, at);
    } else if (e->owner != you && e->by != you && arms::concerns(m, you, e->owner)) {
      say(fmt::format("{}'s Wanderburg was scrapped on its yard", burg_name(m, e->owner)), arms::OTHERS,
          FeedPriority::Yours, at);
    } else if (e->by == you && e->owner != you) {
      say(fmt::format("You overran {}'s Wanderburg yard \u00b7 scrapped", burg_name(m, e->owner)), arms::GOOD,
          FeedPriority::Alarm, at);
    }
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressRefitted>()) {
    const MapPoint at = arms::centre(m, e->tile);
    if (e->owner == you)
      say(fmt::format("Wanderburg at level {} \u00b7 {}", e->level, wanderburg_stats_line(e->level)), arms::GOOD,
          FeedPriority::Yours, at);
    else if (arms::concerns(m, you, e->owner))
      say(fmt::format("{}'s Wanderburg is now level {} \u00b7 {}", burg_name(m, e->owner), e->level,
                      wanderburg_stats_line(e->level)),
          arms::OTHERS, FeedPriority::Yours, at);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressPressed>()) {
    pressed(say, m, you, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressWrecked>()) {
    if (e->from == you && died_this_tick(say.turn)) return true;
    const MapPoint at = arms::centre(m, e->tile);
    if (e->from == you && e->by != you)
      say(fmt::format("{} held its siege: your Wanderburg went up", burg_name(m, e->by)), arms::BAD,
          FeedPriority::Alarm, at);
    else if (e->from != you && e->by != you && arms::concerns(m, you, e->from))
      say(fmt::format("{}'s Wanderburg went up in {}'s fire", burg_name(m, e->from), burg_name(m, e->by)), arms::OTHERS,
          FeedPriority::Yours, at);
    else if (e->by == you && e->from != you)
      say(fmt::format(fmt::runtime(conquered_this_tick(say.turn, e->from)
                                       ? "You wrecked the Wanderburg of {}: a realm keeps one"
                                       : "The Wanderburg of {} went up: a realm keeps one"),
                      burg_name(m, e->from)),
          arms::GOOD, FeedPriority::Alarm, at);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressScuttling>()) {
    const MapPoint at = arms::centre(m, e->tile);
    if (e->owner == you)
      say(fmt::format("Your Wanderburg is scuttled \u00b7 it goes up in {} unless taken first",
                      arms::clock_to(m, e->blows_at)),
          arms::BAD, FeedPriority::Yours, at);
    else if (sim::realms_at_war(m, you, e->owner) || leans_on_disc(m, e->unit, you))
      say(fmt::format("{} scuttled its Wanderburg \u00b7 take it within {}", burg_name(m, e->owner),
                      arms::clock_to(m, e->blows_at)),
          arms::GOOD, FeedPriority::Alarm, at);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressScuttled>()) {
    const MapPoint at = arms::centre(m, e->tile);
    if (e->owner == you)
      say("Your Wanderburg went up", arms::BAD, FeedPriority::Yours, at);
    else if (arms::concerns(m, you, e->owner))
      say(fmt::format("{}'s Wanderburg went up", burg_name(m, e->owner)), arms::OTHERS, FeedPriority::Yours, at);
  }
  return true;
}

// Whether the hit crossed a still-armed mark of the unit (spending it).
bool plating_alarm_due(FeedState& f, const sim::Match& m, const ev::FortressHit& e) {
  const f64 full = sim::fortress_full_health(m, e.unit);
  if (!(full > 0)) return false;
  const f64 after = e.left / full, before = (e.left + e.damage) / full;
  if (after <= 0) return false;
  const auto crossed = [&](f64 step) { return after <= step && step < before; };
  FortressHealthMarks& marks = f.fortress_health_marks[e.unit];
  bool* mark = crossed(0.25) ? &marks.at_25 : crossed(0.5) ? &marks.at_50 : crossed(0.75) ? &marks.at_75 : nullptr;
  if (mark == nullptr) return false;
  const bool armed = *mark;
  *mark = false;
  return armed;
}

void fortress_hit(const Say& say, const sim::Match& m, u16 you, const sim::Event& event, const ev::FortressHit& e) {
  const u8 cause = cause_byte(e.cause);
  u64 count = 1;
  if (say.turn.facts != nullptr) {
    const usize index = static_cast<usize>(&event - say.turn.events.data());
    for (const FortressHitGroup& g : say.turn.facts->fortress_hit_groups)
      if (g.unit == e.unit && g.by == e.by && g.cause == cause) {
        if (index < say.turn.events.size() && g.last_event != index) return;
        count = g.count;
      }
  }
  const std::optional<u32> owner_burg = sim::fortress_of(m, e.owner);
  const f64 full = owner_burg ? sim::fortress_full_health(m, *owner_burg) : 40000.0;
  const f64 pct = std::max(0.0, e.left / full * 100.0);
  const std::string_view verb = cause == CAUSE_SHELL ? "are shelling" : "hit";
  std::string suffix;
  if (cause < CAUSE_SHELL) {
    suffix = fmt::format(" \u00b7 guns cold {}", arms::clock_to(m, e.cold_until));
  } else if (cause == CAUSE_GUN && owner_burg) {
    if (const auto* hull = m.units[*owner_burg].data.get_if<sim::UnitData::Fortress>();
        hull && m.tick < hull->struck_until)
      suffix = fmt::format(" \u00b7 no mending for {}", arms::clock_to(m, hull->struck_until));
  }
  std::string text;
  if (e.owner == you) {
    const std::string subject =
        owned_weapon_phrase(cause, e.by == you ? std::string("Your own") : arms::recorded_name(m, e.by) + "'s", count);
    text = fmt::format("{} {} your Wanderburg \u00b7 {:.0f}% left{}", subject, verb, pct, suffix);
  } else if (e.by == you) {
    text = fmt::format("{} {} {}'s Wanderburg \u00b7 {:.0f}% left{}", owned_weapon_phrase(cause, "Your", count), verb,
                       arms::recorded_name(m, e.owner), pct, suffix);
  } else {
    return;
  }
  bool allowed = true;
  if (cause == CAUSE_SHELL) {
    FeedState& f = say.hud.feed_state;
    const auto last = f.shelling_ticks.find({e.owner, e.by});
    allowed = last == f.shelling_ticks.end() || m.tick >= last->second + SHELLING_QUIET_TICKS;
    f.shelling_ticks[{e.owner, e.by}] = m.tick;
  }
  const MapPoint at = arms::centre(m, e.tile);
  if (e.owner == you) {
    if (e.unit < m.units.size() && plating_alarm_due(say.hud.feed_state, m, e)) {
      say.hud.fortress_hit_flash[e.unit] = {say.turn.now + FLASH_SECONDS, at.first, at.second};
      say(std::move(text), arms::BAD, FeedPriority::Alarm, at);
    } else if (allowed) {
      say(std::move(text), arms::BAD, FeedPriority::Alarm, at);
    }
  } else if (allowed) {
    say(std::move(text), arms::GOOD, FeedPriority::Yours, at);
  }
}

void fortress_destroyed(const Say& say, const sim::Match& m, u16 you, const ev::FortressDestroyed& e) {
  if (e.owner == you && died_this_tick(say.turn)) return;
  const u8 cause = cause_byte(e.cause);
  const MapPoint at = arms::centre(m, e.tile);
  const auto theirs = [&](u16 realm) { return weapon_phrase(cause, fmt::format("{}'s", burg_name(m, realm))); };
  if (e.owner == you) {
    const std::string subject = e.by == you ? weapon_phrase(cause, "Your own") : theirs(e.by);
    say(fmt::format("{} destroyed your Wanderburg{}", subject, another_clause(m, you)), arms::BAD, FeedPriority::Alarm,
        at);
  } else if (e.by != you && arms::concerns(m, you, e.owner)) {
    say(fmt::format("{} destroyed {}'s Wanderburg", theirs(e.by), burg_name(m, e.owner)), arms::OTHERS,
        FeedPriority::Yours, at);
  } else if (e.by == you) {
    say(fmt::format("{} destroyed {}'s Wanderburg", weapon_phrase(cause, "Your"), burg_name(m, e.owner)), arms::GOOD,
        FeedPriority::Alarm, at);
  }
}

std::string front_words(const sim::Match& m, u16 victim, bool push) {
  return fmt::format(fmt::runtime(push ? "{}'s push" : "{}'s line"), burg_name(m, victim));
}

void fortress_aimed(const Say& say, const sim::Match& m, const ev::FortressAimed& e) {
  const std::optional<sim::FortressForecast> f = sim::fortress_forecast(m, e.unit);
  std::string text = "Wanderburg aimed";
  if (f) {
    const sim::ShotPlan& plan = f->brief.plan;
    const bool planned = plan.gun || plan.target.kind != sim::TARGET_NONE;
    if (planned && plan.aimed)
      text = fmt::format("Wanderburg aimed at {} \u00b7 {}", forecast_target_text(m, e.owner, *f),
                         fires_in_text(m.tick, f->hold, f->brief.fire_tick));
    else if (f->aim.kind != sim::TARGET_NONE && !f->aim.within_reach)
      text = fmt::format("Wanderburg aimed \u00b7 out of reach \u00b7 {:.0f} tiles: it fires there once within {:.0f}",
                         f->aim.distance, AIM_REACH_TILES);
  }
  say(std::move(text), arms::GOOD, FeedPriority::Yours);
}

void orbital_strike(const Say& say, const sim::Match& m, std::optional<u16> local, const ev::OrbitalStrike& e,
                    u8 priority) {
  // A Wanderburg's shot that landed is its realm's last shot, for its card.
  if (!e.from_high) say.hud.last_shots[e.owner] = LastShot{e.killed, m.tick, e.victim};
  const MapPoint at = arms::centre(m, e.tile);
  const std::string_view gun = e.from_high ? "laser" : "Wanderburg";
  if (priority == static_cast<u8>(FeedPriority::World)) {
    if (auto t = beam_strike_line(fmt::format("{}'s laser", burg_name(m, e.owner)), false, burg_name(m, e.victim),
                                    e.flattened, 0))
      post_feed_message(say.hud, priority, std::move(*t), arms::OTHERS, say.turn.now, at);
    return;
  }
  if (!local) return;
  if (e.owner == *local) {
    say(fmt::format(fmt::runtime(e.from_high ? "Laser strike burned {} of {}" : "Wanderburg burned {} of {}"),
                    game::format_compact_number(e.killed), front_words(m, e.victim, e.attack.has_value())),
        arms::GOOD, FeedPriority::Yours, at);
    if (auto t = beam_strike_line(e.from_high ? "Laser satellite" : "Wanderburg", false, burg_name(m, e.victim),
                                    e.flattened, e.levelled))
      say(std::move(*t), arms::GOOD, FeedPriority::Yours, at);
  } else if (e.victim == *local) {
    say(fmt::format("{}'s {} burned {} of yours", burg_name(m, e.owner), gun, game::format_compact_number(e.killed)),
        arms::BAD, FeedPriority::Alarm, at);
    if (auto t = beam_strike_line(fmt::format("{}'s {}", burg_name(m, e.owner), gun), true, burg_name(m, e.victim),
                                    e.flattened, e.levelled))
      say(std::move(*t), arms::BAD, FeedPriority::Yours, at);
  }
}

// The aims, sweeps, strikes and fires.
bool gun_arm(const Say& say, const sim::Match& m, std::optional<u16> local, const sim::Event& event, u8 priority) {
  if (const auto* e = event.get_if<ev::OrbitalStrike>()) {
    orbital_strike(say, m, local, *e, priority);
    return true;
  }
  const bool ours = event.get_if<ev::FortressAimed>() || event.get_if<ev::SweepStarted>() ||
                    event.get_if<ev::FortressDoomed>() || event.get_if<ev::FortressDoused>();
  if (!ours) return false;
  if (!local) return true;
  const u16 you = *local;
  if (const auto* e = event.get_if<ev::FortressAimed>(); e && e->owner == you) {
    fortress_aimed(say, m, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::SweepStarted>()) {
    const MapPoint at = arms::centre(m, e->at);
    if (e->owner == you)
      say(fmt::format(fmt::runtime(e->from_high ? "Laser satellite firing on {} \u00b7 {} tiles"
                                                : "Wanderburg firing on {} \u00b7 {} tiles"),
                      front_words(m, e->victim, e->attack.has_value()), e->tiles),
          arms::GOOD, FeedPriority::Yours, at);
    else if (e->victim == you)
      say(fmt::format("{}'s {} is burning your front", burg_name(m, e->owner), e->from_high ? "laser" : "Wanderburg"),
          arms::BAD, FeedPriority::Alarm, at);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressDoomed>()) {
    const MapPoint at = arms::centre(m, e->tile);
    const std::string clock = arms::clock_to(m, e->blows_at);
    if (e->owner == you)
      say(fmt::format("{} set fire to your Wanderburg \u00b7 break {}'s siege within {} or it goes up",
                      burg_name(m, e->by), burg_name(m, e->by), clock),
          arms::BAD, FeedPriority::Alarm, at);
    else if (e->by == you)
      say(fmt::format("You set fire to {}'s Wanderburg: a realm keeps one \u00b7 hold its disc {} and it goes up",
                      burg_name(m, e->owner), clock),
          arms::GOOD, FeedPriority::Alarm, at);
    else if (arms::concerns(m, you, e->owner))
      say(fmt::format("{} set fire to {}'s Wanderburg \u00b7 {}", burg_name(m, e->by), burg_name(m, e->owner), clock),
          arms::OTHERS, FeedPriority::Yours, at);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressDoused>()) {
    const MapPoint at = arms::centre(m, e->tile);
    if (e->owner == you)
      say(fmt::format("You put out the fire on your Wanderburg \u00b7 cold for {}", arms::clock_to(m, e->cold_until)),
          arms::GOOD, FeedPriority::Alarm, at);
    else if (e->by == you)
      say(fmt::format("{} put out the fire on its Wanderburg", burg_name(m, e->owner)), arms::BAD, FeedPriority::Alarm,
          at);
    else if (arms::concerns(m, you, e->owner))
      say(fmt::format("{} put out the fire on its Wanderburg", burg_name(m, e->owner)), arms::OTHERS,
          FeedPriority::Yours, at);
  }
  return true;
}

}  // namespace

std::optional<std::string> beam_strike_line(std::string_view source, bool yours, std::string_view victim,
                                              u32 flattened, u32 levelled) {
  if (flattened > 0) {
    std::string text = yours ? fmt::format("{} flattened {} of your structures", source, flattened)
                             : fmt::format("{} flattened {} {} of {}", source, flattened,
                                           flattened == 1 ? "structure" : "structures", victim);
    if (levelled > 0) text += fmt::format(" \u00b7 {} more lost a level", levelled);
    return text;
  }
  if (levelled > 0)
    return yours ? fmt::format("{} knocked {} of your structures down a level", source, levelled)
                 : fmt::format("{} knocked {} {} of {} down a level", source, levelled,
                               levelled == 1 ? "structure" : "structures", victim);
  return std::nullopt;
}

bool wanderburg_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 priority) {
  const Say say{hud, m, turn};
  if (movement_arm(say, m, turn.local, event)) return true;
  if (gun_arm(say, m, turn.local, event, priority)) return true;
  if (const auto* e = event.get_if<ev::FortressHit>()) {
    if (turn.local) fortress_hit(say, m, *turn.local, event, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::FortressDestroyed>()) {
    if (turn.local) fortress_destroyed(say, m, *turn.local, *e);
    return true;
  }
  return false;
}

}  // namespace wq::hud
