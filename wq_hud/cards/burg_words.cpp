#include "wq_hud/cards/burg_words.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/card_figures.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/panels/help_row.h"
#include "wq_hud/prompts/prompt_texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"
#include "wq_sim/rules.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/fronts.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 BURG_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 BURG_GREEN = ui::Color32::from_rgb(94, 227, 111);
constexpr ui::Color32 BURG_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 BURG_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 BURG_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 BURG_BODY = ui::Color32::from_rgb(196, 204, 222);

constexpr u32 U32_MOST = std::numeric_limits<u32>::max();

u32 burg_ticks_left(u32 now, u32 end) { return end > now ? end - now : 0; }
// A real tick figure rounded up into a tick count.
u64 ceil_ticks(f64 v) {
  if (!(v > 0)) return 0;
  return static_cast<u64>(std::min(std::ceil(v), static_cast<f64>(U32_MOST)));
}

const std::string& burg_realm_name(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) panic("a Wanderburg's words name a realm outside the match");
  return m.players[realm].name;
}

const sim::UnitData::Fortress* live_fortress(const sim::Match& m, u32 slot) {
  if (slot >= m.units.size() || !m.units[slot].alive) return nullptr;
  return m.units[slot].data.get_if<sim::UnitData::Fortress>();
}

std::string level_reload(u32 level) { return fmt::format("{}", sim::level_period(level) / 10); }
std::string level_plating(u32 level) { return game::format_compact_number(wanderburg_plating(level)); }
// At 2 to 1 it lasts the plating over 25 a tick; nothing wears it faster than
// over 75 a tick: both as whole seconds, the remainder dropped.
u64 lasts_seconds(u32 level, f64 per_tick) { return ceil_ticks(wanderburg_plating(level) / per_tick) / 10; }
std::string falloff_percent(sim::NukeKind kind, f64 distance) {
  return fmt::format("{:.0f}", sim::blast_falloff(kind, distance).value_or(0.0) * 100.0);
}

// The running attack on its landmass that a following Wanderburg keeps up
// with: the owner's largest fight there, attacking or attacked.
const sim::AttackState* followed_fight(const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  const sim::TileMap& map = *m.map;
  const u32 land = map.land_labels[u.tile];
  const sim::AttackState* best = nullptr;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0 || (a.attacker != u.owner && a.target != u.owner)) continue;
    const std::vector<u32> front = sim::front_tiles(m, true, a.id, 0, false);
    if (std::none_of(front.begin(), front.end(), [&](u32 t) { return map.land_labels[t] == land; })) continue;
    if (best == nullptr || a.troops > best->troops) best = &a;
  }
  return best;
}

}  // namespace

// ---------------------------------------------------------------- the gun chip

BurgLine gun_chip_of_state(u64 state) {
  const u32 code = static_cast<u32>(state & 0xff);
  const bool hold = (state & (u64{1} << 8)) != 0;
  const std::string clock = game::format_clock(state >> 32);
  switch (code) {
    case 255: return {"", BURG_BRIGHT};
    case 0: return {"FIRING", BURG_RED};
    case 1: return {"OFF", BURG_RED};
    case 4:
    case 5: return {clock, BURG_RED};
    case 6: return {clock, hold ? BURG_RED : BURG_DIM};
    case 7: return {"HELD", BURG_RED};
    case 8: return {"READY", BURG_GREEN};
    default: return {clock, BURG_AMBER};
  }
}

BurgLine wanderburg_gun_chip(const sim::Match& m, u32 slot) { return gun_chip_of_state(wanderburg_gun_state(m, slot)); }

// ---------------------------------------------------------------- the task line

std::optional<BurgLine> unit_task_line(const sim::Match& m, u32 slot) {
  const sim::UnitData::Fortress* f = live_fortress(m, slot);
  if (f == nullptr) return std::nullopt;
  switch (f->order) {
    case sim::FortressOrder::Sent: return std::nullopt;
    case sim::FortressOrder::Home: {
      const sim::FortressEta eta = sim::fortress_eta(m, slot);
      if (eta.near_city == 2) return BurgLine{"GOING HOME", BURG_AMBER};
      const std::string_view label = eta.arrival > 0 ? "GOING HOME" : "HOME";
      if (eta.to_90 == 0 && eta.to_full == 0) return BurgLine{fmt::format("{} \u00b7 whole", label), BURG_GREEN};
      const bool to_90 = eta.to_90 != 0;
      const u32 target = to_90 ? eta.to_90 : eta.to_full;
      const std::string march =
          eta.arrival > 0 ? fmt::format(", plus {} on the march", game::format_clock(eta.arrival)) : std::string();
      return BurgLine{fmt::format("{} \u00b7 {} to {}%{}", label, game::format_clock(burg_ticks_left(eta.arrival, target)),
                                  to_90 ? 90 : 100, march),
                      BURG_GREEN};
    }
    case sim::FortressOrder::Follow: {
      const sim::AttackState* a = followed_fight(m, slot);
      const std::string fight = a ? fmt::format("{}->{}", burg_realm_name(m, a->attacker), burg_realm_name(m, a->target))
                                  : std::string("no fight on its landmass yet");
      return BurgLine{fmt::format("FOLLOWING {} \u00b7 falls back at {}%", fight, 40), BURG_AMBER};
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the disc line


std::optional<BurgLine> disc_state_line(const sim::Match& m, const sim::WanderburgCard& s, u16 owner,
                                        std::optional<u16> local) {
  const bool own = local && *local == owner;
  const bool leaning = local && sim::disc_attacker(s, *local).has_value();
  switch (s.state) {
    case 0: return BurgLine{fmt::format("NOT MENDING \u00b7 off {} ground", own ? "your" : "their"), BURG_DIM};
    case 1:
      return BurgLine{
          fmt::format("NOT MENDING YET \u00b7 mends in {} if left alone", game::format_clock(burg_ticks_left(m.tick, s.tick))),
          BURG_DIM};
    case 2:
    case 5: return BurgLine{"NOT MENDING \u00b7 still on its yard", BURG_DIM};
    case 3: {
      const ui::Color32 colour = own ? BURG_RED : !local ? BURG_AMBER : leaning ? BURG_GREEN : BURG_AMBER;
      return BurgLine{fmt::format("WEARING DOWN{}{}", disc_words(m, s, owner, local), structure_state_words(s)), colour};
    }
    case 4: {
      const std::string city = (s.tick & 0xff) != 0 ? " \u00b7 by a city" : "";
      std::string full;
      if (s.rate > 0)
        full = fmt::format(" \u00b7 full in {}", game::format_clock(std::max<u64>(ceil_ticks((s.full - s.health) / s.rate), 1)));
      return BurgLine{fmt::format("MENDING{}{}", city, full), own ? BURG_GREEN : BURG_DIM};
    }
    case 7:
      return BurgLine{fmt::format("COLD {} \u00b7 neither wears nor mends{}", game::format_clock(burg_ticks_left(m.tick, s.tick)),
                                  disc_words(m, s, owner, local)),
                      local && leaning ? BURG_GREEN : BURG_AMBER};
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------- the siege line

std::optional<BurgLine> wanderburg_siege_line(const sim::Match& m, std::optional<u16> local, u32 slot) {
  const sim::UnitData::Fortress* f = live_fortress(m, slot);
  if (f == nullptr) return std::nullopt;
  const u16 owner = m.units[slot].owner;
  constexpr u32 HOLD_SECONDS = 5;
  if (f->claim.doomed_by != 0 && f->scuttle_at) {
    const u16 setter = f->claim.doomed_by;
    const std::string left = game::format_clock(burg_ticks_left(m.tick, *f->scuttle_at));
    if (local && *local == owner)
      return BurgLine{fmt::format("ON FIRE \u00b7 break {}'s siege within {} or it goes up: keep ground in its ring and "
                                  "hold them under 1 to 1 there for {} s",
                                  burg_realm_name(m, setter), left, HOLD_SECONDS),
                      BURG_RED};
    if (local && *local == setter)
      return BurgLine{fmt::format("ON FIRE \u00b7 hold its disc {} and it goes up", left), BURG_GREEN};
    return BurgLine{
        fmt::format("ON FIRE \u00b7 set by {} \u00b7 it goes up in {} unless its siege breaks", burg_realm_name(m, setter), left),
        BURG_RED};
  }
  const u16 retaker = f->claim.taken_from;
  if (retaker == 0 || f->stunned_until <= m.tick) return std::nullopt;
  f64 odds = 0;
  if (const std::optional<sim::WanderburgCard> s = sim::wanderburg_state(m, slot); s && s->own > 0) odds = sim::disc_ratio(*s, retaker);
  return retake_line(m, local, owner, retaker, odds, f->stunned_until - m.tick);
}

BurgLine retake_line(const sim::Match& m, std::optional<u16> local, u16 owner, u16 retaker, f64 odds, u32 ticks) {
  constexpr u32 NEED = 2, HOLD_SECONDS = 5;
  const std::string left = game::format_clock(ticks);
  if (local && *local == retaker)
    return BurgLine{fmt::format("TAKE IT BACK \u00b7 you bring {:.1f} to 1 to its disc \u00b7 {} to 1 for {} s within {}",
                                odds, NEED, HOLD_SECONDS, left),
                    odds >= NEED ? BURG_GREEN : BURG_RED};
  return BurgLine{fmt::format("{} may take it back within {} \u00b7 {:.1f} to 1 at its disc of {} to 1",
                              burg_realm_name(m, retaker), left, odds, NEED),
                  local && *local == owner ? BURG_RED : BURG_AMBER};
}

// ---------------------------------------------------------------- answering it

std::string income_time_words(f64 gold, f64 income) {
  const f64 minutes = gold / std::max(income, 1.0);
  return minutes < 1 ? std::string("under a minute") : fmt::format("{:.0f} min", minutes);
}

std::optional<std::string> answer_wanderburg_line(const sim::Match& m, u16 realm, u32 slot) {
  if (slot >= m.units.size()) panic("the answer line names a unit outside the match");
  const u16 owner = m.units[slot].owner;
  const sim::Realm& you = m.players.at(realm);
  if (owner == realm || u64{you.tiles} * 10 >= u64{m.players.at(owner).tiles}) return std::nullopt;
  f64 gold = 2 * sim::nuke_price(m, realm, sim::NukeKind::Atom);
  for (const sim::UnitKind kind : {sim::UnitKind::MissileSilo, sim::UnitKind::Reactor})
    if (sim::count_realm_units(m, realm, kind) == 0) gold += sim::build_price(m, realm, kind);
  // Gold a minute: the realm's income a minute from its workers and its kind.
  std::string line = fmt::format("TO ANSWER IT \u00b7 two atoms: {}, {} of your income", game::format_compact_number(gold),
                                 income_time_words(gold, sim::income_per_minute(you.workers, you.kind)));
  if (const std::optional<sim::WanderburgCard> s = sim::wanderburg_state(m, slot))
    line += fmt::format(" \u00b7 a siege at {} to 1: {} at its ring", 2, game::format_compact_number(2 * s->own));
  return line;
}

// ---------------------------------------------------------------- the forecast


GunForecast gun_forecast_of(const sim::Match& m, u32 slot, const sim::FortressForecast& forecast) {
  GunForecast out;
  out.hold = forecast.hold;
  if (forecast.aim.kind != sim::TARGET_NONE)
    out.aim = GunForecast::Aim{forecast.aim.distance, forecast.aim.within_reach};
  const sim::ShotPlan& plan = forecast.brief.plan;
  if (plan.gun || plan.target.kind != sim::TARGET_NONE)
    out.next = GunForecast::NextShot{forecast_target_text(m, m.units.at(slot).owner, forecast), forecast.brief.fire_tick,
                                     plan.aimed};
  else if (forecast.idle_front)
    out.unworthy = GunForecast::Unworthy{forecast.idle_foe, forecast.idle_value, forecast.strength};
  return out;
}

// ---------------------------------------------------------------- the rule paragraphs

WanderburgRuleTexts wanderburg_rule_texts() {
  WanderburgRuleTexts t;
  const f64 p1 = wanderburg_plating(1);
  t.post = fmt::format(
      "Your ground within {} tiles of it fights as if a defence post stood there: attackers lose \u00d7{:.0f} and pay "
      "\u00d7{:.0f} a tile. Not while its guns are cold.",
      sim::WANDERBURG_RING, sim::PLAIN_POST_HARDER, sim::PLAIN_POST_SLOWER);
  t.ring = fmt::format(
      "Inside that ring it leads and covers, tile by tile. Your attacks take its tiles first (they queue {} s early), "
      "so the front bulges where it stands; a push on a realm takes them in \u00d7{:.1f} of the time (in a breach there "
      "the breach's \u00d7{:.1f}, never both); and there your attackers' losses are {:.0f}% lower and the defenders' "
      "{:.0f}% higher; an attack on you there fights the other way round. A landing party storming its beachhead there "
      "fights so too, and if too small for all of it takes the ring's tiles first. With fighters overhead the two "
      "multiply, never past {:.0f}% either way. Your claims of unclaimed land there run ahead too, though at their "
      "usual cost. None of it while its guns are cold or its plating is at {:.0f}% or less.",
      4, 0.6, 0.5, 30.0, 30.0, 45.0, 20.0);
  t.gun = fmt::format(
      "The gun reaches {:.0f} tiles and reloads in {} s at level 1, {} at level 2 and {} at level 3. It charges for {} "
      "s before every shot, its lens flaring for everyone to see, and chooses what to fire on as it fires. Left to "
      "choose, it fires on the shot worth the most: what it would take, counted \u00d7{:.0f} on the front its stance "
      "names (Defend, an attack on you; Support, your own push), once on your other fight and \u00d7{:.1f} on anyone "
      "else's, the nearer on a tie. Left to choose, it never fires for less than {:.1f}% of your army and holds its "
      "shot for one worth it. Aimed, it burns the front within {} tiles of where you clicked, your own ground "
      "included, or else their border within {} tiles of the spot, whatever it is worth, once it reaches it, and its "
      "own choice meanwhile; J aims your lasers and it at one place, and the map draws the run a click would fire. It "
      "fires only on a realm at war with you or under an embargo either way: right-click one at peace for {}, an "
      "embargo of {} and the aim. Every shot counts as an attack, and the realm it burns holds it against you. A shot "
      "lasts {} s however long its run (up to {} tiles). It burns about {:.1f}% of an attack on you, a little each "
      "tick from the troops in it then, or up to {:.0f}% of another army. Within {} tiles of the run it destroys that "
      "realm's defence posts, SAM launchers, silos and airports and knocks any other structure down a level, once a "
      "shot; one at its first level keeps it, since that level is the building. A laser satellite destroys them all. "
      "Each is named to both sides. An attack it is burning can retreat at no cost. The scorched track it leaves "
      "fades {} s after the beam last crossed it.",
      sim::WANDERBURG_GUN_REACH, level_reload(1), level_reload(2), level_reload(3), sim::CHARGE_TICKS / 10, 2.0, 0.5,
      0.2, 6, 30, "Embargo and burn", game::format_mm_ss(5 * 60), sim::SWEEP_STEPS / sim::TICKS_A_SECOND,
      sim::LASER_RUN_TILES, 9.523806581961757, 3.0, 3, sim::BURN_TICKS / sim::TICKS_A_SECOND);
  t.breach = fmt::format(
      "Every shot cuts a breach along its run. For {} s, on the ground within {} tiles of the run ({} from level 2), "
      "your attacks on the realm it burned fight at \u00d7{:.2f} losses, {}, and take those tiles first (queued {} s "
      "early; inside the ring the larger lead, never both); a landing party of yours storms its beachhead there at the "
      "same \u00d7{:.2f}. Their posts there make you lose \u00d7{:.2f} and pay \u00d7{:.1f} a tile rather than "
      "\u00d7{:.0f} and \u00d7{:.0f}. You and they see it as a striped strip on the map, and whatever the beam "
      "flattened as a burnt shell. Shut while its guns are cold.",
      sim::BREACH_TICKS / 10, 13, 15, 0.33, "tiles twice as fast", 6, 0.33, 1.65, 1.5, 5.0, 3.0);
  const std::string alarms = plating_warning_text();
  t.wear = fmt::format(
      "An assault on you whose front reaches its ring wears the plating down by the odds it brings there: its troops "
      "times the share of its front inside the ring, against your troops per tile times your land in the ring (never "
      "fewer than {:.0f} tiles). At {} to 1 it lasts {} s from whole, and nothing wears it faster than {} s. Off your "
      "ground, land in its ring held by a realm at war with you, attacking you or attacked by you anywhere, wears it "
      "too, slowly: held all round, {} from whole. On your ground so does the land of a realm you are pushing into, or "
      "a hull behind your push would be out of its reach. An embargo wears nothing. At nothing, the realm bringing "
      "most to the ring takes it, even if another's land wears it more; with no assault there, the realm whose ground "
      "it stands on, whether or not its land is what wears it, or on your ground or nobody's the one holding most of "
      "the land wearing it. A realm that conquers yours, or takes your last ground, takes it too. Whoever takes it "
      "gets it with {:.0f}% of its plating, cold for {} s: its lens dark, no gun, no lead, cover or breach, no post, "
      "and its plating neither wears nor mends, so that is the time to take its ring back: the realm it was taken "
      "from, if it holds no other, takes it back with its own assault at {:.0f} to 1 on the ring for {} s in that "
      "time, at {:.0f}% and cold afresh, once per capture. Right-click the captor's land in its ring and pick Take it "
      "back: your attack share goes in held to the ring, so all of it counts there, and comes home whole if the chance "
      "passes. It may be given a route while cold, and rolls when it warms. A realm that already has one and wears it "
      "down sets it on fire instead: guns off, it goes up after {} s unless, while you still hold ground in its ring, "
      "the realm that wore it down brings under 1 to 1 to the ring for {} s (one that has taken the whole ring has won "
      "it), and then its owner keeps it at {:.0f}%, cold for {} s. One that already has one and conquers your realm "
      "wrecks it where it stands. Nobody holds two. It mends on your ground once nothing has pressed it for {} s: "
      "{:.0f} a tick, or {:.0f} within {:.0f} tiles of one of your cities, from a quarter to nine tenths in {} s or {} "
      "s. You are told, with an alarm you hear, as it falls past {} of its plating, and when it would fall within a "
      "minute at the rate it is going. It cannot be demolished: scuttled, its guns go off at once (a beam it is firing "
      "goes out) and it goes up after {} s, unless someone takes it first.",
      300.0, 2, lasts_seconds(1, 25), lasts_seconds(1, 75), game::format_clock(ceil_ticks(p1 / 10)), 40.0,
      sim::WANDERBURG_CAPTURE_COLD_TICKS / sim::TICKS_A_SECOND, 2.0, 5, 40.0,
      15, 5, 20.0, 20, sim::QUIET_TICKS / 10, 8.0, 20.0, 30.0, ceil_ticks(0.65 * p1 / 8) / 10,
      ceil_ticks(0.65 * p1 / 20) / 10, alarms, 15);
  t.bombs = fmt::format(
      "A bomb strikes its plating by how near it bursts: an atom bomb takes {}% of it within {} tiles, falling to {}% "
      "at {}, so two direct hits destroy it; a MIRV warhead {}% within {}, falling to {}% at {}; a hydrogen bomb "
      "destroys it within {} and takes {}% falling to {}% out to {}. After a bomb its guns are cold for {} s: its lens "
      "dark, no gun, no lead, cover or breach, no post, and a beam it is firing goes out. It keeps rolling meanwhile, "
      "so march it off the aim point, and its plating wears and mends as ever. Warships at war with you shell it "
      "within their reach, {:.0f} every {} s, and while they do it never mends. An enemy's laser satellite whose beam "
      "crosses it takes {:.0f}. Every strike starts its {} s before mending again. Struck to nothing it is destroyed "
      "where it stands: nobody takes it, nobody is paid for it, and you may build another if you have done the "
      "research.",
      falloff_percent(sim::NukeKind::Atom, 0), 12, falloff_percent(sim::NukeKind::Atom, 30), 30,
      falloff_percent(sim::NukeKind::Warhead, 0), 12, falloff_percent(sim::NukeKind::Warhead, 18), 18, 80,
      falloff_percent(sim::NukeKind::Hydrogen, 80.000000001), falloff_percent(sim::NukeKind::Hydrogen, 100), 100, 30,
      250.0, 2, sim::FORTRESS_GUN_DAMAGE, sim::QUIET_TICKS / 10);
  t.refit = fmt::format(
      "Bought, it is assembled on its yard for {} s, for everyone to see: no march, gun, ring, post or mend until it "
      "is up, and a march you give it meanwhile waits. A land attack that takes the ground under the yard scraps it, "
      "and so does its plating worn to nothing there; nobody keeps it and nothing is refunded. Refit it to level 2 for "
      "{:.2f}M gold and level 3 for {:.2f}M, only while it mends on your ground; each refit takes {} s in which it "
      "neither moves nor fires, then adds its plating. Levels 1, 2 and 3 have {}, {} and {} plating and reload in {}, "
      "{} and {} s; the reach and the ring stay. The wear and mend figures here are for level 1 and stretch with the "
      "plating: at {} to 1 it lasts {}, {} and {} s, and never under {}, {} and {} s. A captor keeps its level, at "
      "{:.0f}% of that level's plating, and a bomb takes the same share of it at any level. Nations buy a level only "
      "with {:.0f} times its price in hand.",
      40, 2.5, 5.0, 30, level_plating(1), level_plating(2), level_plating(3), level_reload(1), level_reload(2),
      level_reload(3), 2, lasts_seconds(1, 25), lasts_seconds(2, 25), lasts_seconds(3, 25), lasts_seconds(1, 75),
      lasts_seconds(2, 75), lasts_seconds(3, 75), 40.0, 4.0);
  t.notice = fmt::format(
      "Nobody is surprised by it. Every realm is told when its yard goes up, how far from their border and how soon, "
      "with an alarm if they are at war with you, or not your ally with their border on its landmass within {:.0f} "
      "tiles of it; realms at odds with you or bordering you are told when it changes hands, and a realm is warned "
      "when it marches within {:.0f} tiles of their land or heads for a spot within {:.0f} of it. Everyone sees its "
      "name, plating, reload and route, and can open its card; realms at odds with you see its reach as a dashed band "
      "on the ground, amber while it reloads, red when it is ready and flashing while it charges, and a red ring on "
      "the minimap. The realm your gun would burn next, as it would choose, is told when it fires, down to the "
      "seconds of its charge, and about how many it would take, never where you aimed it; your own card shows you the "
      "shot it fires next and when, your aim and whether it reaches it, and its last shot. A held gun does not charge: "
      "it shows as ready, and chimes for you once as it comes ready. Its sounds are few and soft, and nothing runs "
      "under a fight. You hear your own gun's charge whine build to the shot and one soft thump as it fires; off "
      "screen you still hear the thump alone, muffled through the wall. The realm a shot burns hears the thump the "
      "same way; the realm your gun would burn next, as it would choose, hears the charge build to release as a "
      "warning through the last half second wherever it is looking, then positionally like you do. Its horn sounds "
      "only for you, only as it arrives home, only on screen; it no longer sounds as it rolls off its yard. A klaxon "
      "sounds for you and for the realm that takes or destroys it when it is taken, wrecked, destroyed or scrapped, "
      "wherever either is looking. Anyone else never hears the charge, the klaxon or the horn, and hears another "
      "realm's thump at most once every ten seconds. Its engine is a faint hum for the one nearest hull, heard only "
      "on screen with the camera close. Nations are keener on a war with you while it is under {:.0f}% within {} "
      "tiles of your border with them, and a nation's own hull makes it keener on any realm whose ground its ring "
      "holds; their THREAT line says so.",
      300.0, 90.0, 60.0, 50.0, 30);
  return t;
}

std::vector<std::string> wanderburg_rule_paragraphs() {
  WanderburgRuleTexts t = wanderburg_rule_texts();
  return {std::move(t.post),  std::move(t.ring),  std::move(t.gun),   std::move(t.breach),
          std::move(t.wear),  std::move(t.bombs), std::move(t.refit), std::move(t.notice)};
}

// ---------------------------------------------------------------- the rules table

namespace {

struct ResearchChain {
  std::string names;
  f64 gold = 0;
  u64 ticks = 0;
};
// The project and its first prerequisites back to the root, root first.
ResearchChain research_chain(sim::TechId last) {
  std::vector<sim::TechId> chain{last};
  while (!sim::research_project_info(chain.back()).needs.empty())
    chain.push_back(sim::research_project_info(chain.back()).needs.front());
  std::reverse(chain.begin(), chain.end());
  ResearchChain out;
  for (const sim::TechId t : chain) {
    const sim::ResearchProjectInfo& info = sim::research_project_info(t);
    out.names += (out.names.empty() ? "" : ", ") + std::string(sim::research_project_name(t, sim::Culture::None));
    out.gold += info.cost;
    out.ticks += info.ticks;
  }
  return out;
}

}  // namespace


std::vector<RulesRow> wanderburg_rules_rows() {
  const ResearchChain chain = research_chain(sim::TechId::Wanderburg);
  const f64 p1 = sim::wanderburg_full_health(1);
  constexpr u32 LABS = 4;
  const std::string march_caption = fmt::format("March here \u00b7 {} tiles/s \u00b7 stays on its landmass",
                                                sim::WANDERBURG_GAIT_PER_TICK * sim::TICKS_A_SECOND / sim::WANDERBURG_STRAIGHT_STEP);
  const std::string_view cut = std::string_view(march_caption).substr(std::string_view("March here \u00b7 ").size());
  std::vector<RulesRow> rows;
  rows.reserve(64);
  const auto row = [&](std::string_view label, std::string text) { rows.push_back({label, std::move(text)}); };
  row("Cost", fmt::format("{} gold once its project is done; you can build one, and K finds it",
                          game::format_compact_number(sim::unit_cost(sim::UnitKind::Fortress, 0))));
  row("Research", fmt::format("{}: {} in gold; {} of lab work at one lab, {} at {} labs", chain.names,
                              game::format_compact_number(chain.gold), game::format_clock(chain.ticks),
                              game::format_clock((chain.ticks + LABS - 1) / LABS), LABS));
  row("March", fmt::format("{}; or right-click enemy ground and choose March here",
                           "click it (or K), then left-click land (enemy land in its ring: a Spearhead); the click lets "
                           "it go"));
  row("Pace", fmt::format("{}; at least M:SS before the click", cut));
  row("Spearhead", fmt::format("left-click enemy land within {} tiles of it: your attack share, held inside that ring "
                               "and following it",
                               30));
  row("Its end", fmt::format("it waits while the hull rolls with nothing in reach; hull lost, it falls back, {:.0f}% "
                             "lost (none under a laser); never merged",
                             25.0));
  row("Yard", fmt::format("{} s, told to everyone: no march, gun, ring or mend; scrapped if its ground is taken or it "
                          "is worn out",
                          40));
  row("Levels", fmt::format("U on its card, only while it mends: 2 for {:.2f}M, 3 for {:.2f}M; {} s standing, holding "
                            "fire",
                            2.5, 5.0, 30));
  row("By level", fmt::format("plating {} / {} / {}, reload {} / {} / {} s; reach and ring the same; a captor keeps it",
                              level_plating(1), level_plating(2), level_plating(3), level_reload(1), level_reload(2),
                              level_reload(3)));
  row("Refits", fmt::format("nations buy a level only with {:.0f}\u00d7 its price in hand", 4.0));
  row("Landmass", "bound to the one it is built on: the chip says how big and how many rivals share it");
  row("Halt", "on its card: it stops where it stands, and stops following or going home");
  row("Go home", "on its card: to your nearest city on its landmass that no fight reaches");
  row("Follow", fmt::format("on its card: it stands off behind your main front there as nations do, back to mend at "
                            "{:.0f}%",
                            40.0));
  row("Stand-off", fmt::format("up to {} tiles back, where its ring still reaches the front and wears it slowly", 30));
  row("Nations", "they aim theirs at the nearest post, SAM, silo or airport its run passes, if not assaulted, unless "
                 "their laser goes to a place with J that turn");
  row("Threat", fmt::format("a nation's ring on your land, or yours under {:.0f}% near its border, makes it keener on "
                            "war",
                            50.0));
  row("Ring", fmt::format("your ground within {} tiles fights as if a post stood there: attackers lose \u00d7{:.0f}, "
                          "pay \u00d7{:.0f} a tile",
                          30, 5.0, 3.0));
  row("Lead", fmt::format("inside the ring your attacks' and claims' tiles queue {} s early; a push's go in \u00d7{:.1f} "
                          "of the time",
                          4, 0.6));
  row("Cover", fmt::format("in a fight with a realm, tile by tile in the ring: your side loses {0} less, the other {0} "
                           "more",
                           fmt::format("{:.0f}%", 30.0)));
  row("Worn", fmt::format("at {:.0f}% plating or less it neither leads nor covers, though it is still a post", 20.0));
  row("Gun", fmt::format("{:.0f} tiles, reloading by level: a {} s shot, about {:.1f}% of an attack on you or up to "
                         "{:.0f}% of an army",
                         60.0, 6, 200.0 / 21.0, 3.0));
  row("Choosing", fmt::format("left to choose, the shot worth most: \u00d7{:.0f} on its stance's front, \u00d7{:.1f} on "
                              "others' fights",
                              2.0, 0.5));
  row("Stance", "on its card: Defend doubles an attack on you, Support your own push");
  row("Hold", "on its card: it keeps its shot for the push you plan and shows as ready; the ring stays");
  row("Floor", fmt::format("left to choose, never under {:.1f}% of your army; it holds its shot for more", 0.2));
  row("Aim", fmt::format("on its card: a front within {} tiles, or the ground there; J aims all at once", 6));
  row("Too far", "the aim waits till it is in reach; meanwhile it fires its own choice");
  row("Ground", fmt::format("aimed at their ground it walks their border within {} tiles of the spot", 30));
  row("Hostile", fmt::format("it fires only on a realm at war with you or under an embargo; ring: {}",
                             "Embargo and burn"));
  row("Grudge", "every shot counts as an attack: the realm it burns holds it against you");
  row("Next", "its card: what it fires on next and when, your aim, its last shot; yours alone");
  row("Charge", fmt::format("{} s before every shot its lens flares, for everyone to see; a held gun never charges",
                            sim::CHARGE_TICKS / 10));
  row("Under fire", "an attack a laser is burning can retreat at no cost");
  row("Call off", fmt::format("free within {} s of an attack's start, once a minute per realm; {:.0f}% after, free on "
                              "open land",
                              3, 25.0));
  row("Retaliate", "G meets the incoming attack nearest the cursor with your share, capped at its troops: it cancels "
                   "troop for troop");
  row("Breach", fmt::format("each shot opens one for {} s, {} tiles either side of its run ({} from level 2), to your "
                            "attacks on that realm",
                            sim::BREACH_TICKS / 10, 13, 15));
  row("In it", fmt::format("\u00d7{:.2f} losses, {}, those tiles first ({} s early); shut while cold", 0.33,
                           "tiles twice as fast", 6));
  row("Flattened", fmt::format("posts, SAMs, silos and airports within {} tiles of its run; a laser satellite's, all", 3));
  row("Levelled", "any other structure there loses a level, once a shot; a first level stands");
  row("Named", "what a beam cuts down is named to both sides and left a burnt shell");
  row("Scars", fmt::format("a beam's scorched track fades {} s after it last crossed", 60));
  row("Plating", "by level \u00b7 worn by an assault on you whose front reaches the ring, by its odds there");
  row("Odds", fmt::format("its troops at the ring against yours: {} to 1 is {} from whole at level 1, never under {}",
                          2.0, game::format_clock(ceil_ticks(p1 / 25)), game::clock_text_down(ceil_ticks(p1 / 75))));
  row("Eroded", "off your ground by enemy land in the ring, on it by a realm you push; never by embargo");
  row("Taken", "at nothing by the largest assault, else by whose ground it is on, or with your realm");
  row("On yours", "worn away there, or on nobody's land, it goes to the realm eroding it most");
  row("Prize", fmt::format("{:.0f}% plating and {} s cold; a realm that already has one sets it on fire instead", 40.0,
                           20));
  row("Cold", "lens dark, no gun, no lead, cover or breach, no post; its plating neither wears nor mends");
  row("Scuttle", fmt::format("on its card: guns off at once, up in {} s, unless taken first; never demolished", 15));
  row("Mending", fmt::format("on your ground after {} s unpressed: {:.0f} a tick, {:.0f} within {:.0f} tiles of a city "
                             "of yours",
                             sim::QUIET_TICKS / 10, 8.0, 20.0, 30.0));
  row("Bombs", fmt::format("an atom takes {}% of its plating within {} tiles, {}% at {}; hydrogen kills it within {}",
                           falloff_percent(sim::NukeKind::Atom, 0), 12, falloff_percent(sim::NukeKind::Atom, 30), 30,
                           80));
  row("Bombed", fmt::format("{} s cold: lens dark, no gun, lead, cover, breach or post; it rolls on, wears and mends", 30));
  row("Shelled", fmt::format("warships at war shell it in reach, {:.0f} every {} s, and it cannot mend meanwhile", 250.0,
                             2));
  row("From orbit", fmt::format("an enemy laser satellite's beam crossing it takes {:.1f}K",
                                sim::FORTRESS_GUN_DAMAGE / 1000.0));
  row("Destroyed", "struck to nothing: nobody takes it or is paid; with the research you may build another");
  row("Siege", "a plating bar over every hull, for everyone: a red arrow while worn, a green + mending");
  row("Its card", "click any hull: an enemy's shows its plating and reload, never its orders");
  row("Warnings", fmt::format("at {} plating, and when it would fall within a minute", plating_warning_text()));
  row("Seen", "its name over the bar and its route; to realms at odds with its owner, its reach, dashed");
  row("Told", "everyone when a yard goes up; neighbours and enemies when one is taken, and as it rolls near");
  row("Forecast", "the realm it would burn next: when it fires and about how many, never the aim");
  row("Heard", "a whine as it charges, a soft thump as it fires, a klaxon when it is taken or lost");
  row("Who hears", "its owner and the realm it burns anywhere; others hear only the thump, with it on screen; L mutes");
  return rows;
}

void wanderburg_rules_table(ui::Ui& ui) {
  for (const RulesRow& r : wanderburg_rules_rows()) help_row(ui, r.label, r.text);
}

}  // namespace wq::hud
