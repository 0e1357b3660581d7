#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/research.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "wq_base/panic.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/picks/picks.h"

namespace wq::sim {

namespace {

constexpr u8 NO_PROJECT = NO_BYTE;

constexpr std::array<TechId, 1> NEEDS_ENRICHMENT{TechId::Enrichment};
constexpr std::array<TechId, 1> NEEDS_ROCKETRY{TechId::Rocketry};
constexpr std::array<TechId, 1> NEEDS_AVIATION{TechId::Aviation};
constexpr std::array<TechId, 2> NEEDS_LOGISTICS_ENGINEERING{TechId::Logistics, TechId::Engineering};
constexpr std::array<TechId, 1> NEEDS_THERMONUCLEAR{TechId::Thermonuclear};
constexpr std::array<TechId, 1> NEEDS_SATELLITES{TechId::Satellites};
constexpr std::array<TechId, 1> NEEDS_FORTIFICATION{TechId::Fortification};

constexpr std::string_view WANDERBURG_TEXT =
    "A tracked fortress the size of a town. Build it on your own land and it rolls where you send it, slowly and "
    "through your own land or the land you are taking. Its guns fire at enemy attacks within their reach and "
    "wear them down, and its great gun shells a place you aim it at, with a long reload between shots. It "
    "can lead an attack from the front: the attack then takes land around the fortress and follows it. It can "
    "hold its fire, follow an attack, go home or stand where it is. Warheads, air strikes and sieges wear its "
    "armour, which mends on your own ground once nothing presses it; while it mends it can be refitted to a "
    "higher level for gold. One that is taken or destroyed is lost with everything aboard. You may have one at "
    "a time.";

// In project order.
constexpr std::array<ResearchProjectInfo, TECH_COUNT> PROJECTS{{
    {"Enrichment", {}, "Reactors breed warheads twice as fast. Choose one path for every silo: Ready Rounds, "
     "Hardened Silo, or Deep Magazine after Thermonuclear.", 100'000.0, 900, 1, TechId::Enrichment},
    {"Rocketry", {}, "Warships guard and shoot farther and fire faster; SAM salvos take two more planes. Choose "
     "one path for every SAM (Radar Array, Flak Nest or Autoloader) and one for every port (Free Port, Harbour "
     "Battery or Naval Yard).", 100'000.0, 900, 1, TechId::Rocketry},
    {"Aviation", {}, "Your fighters reach the whole map, and your Air focus works on any realm. Without Aviation, "
     "fighters guard and support only within 150 tiles of their airports, and an Air focus reaches only realms "
     "within 150 tiles of one. Airports also rebuild fighters twice as fast and cargo planes pay half again as "
     "much. Opens the Airport paths.", 100'000.0, 900, 1, TechId::Aviation},
    {"Logistics", {}, "Your trains pay half again as much at every stop, and trains and warhead convoys move "
     "twice as fast. Choose one path for every factory: Freight Hub, Arms Works or Foundry.", 100'000.0, 900, 1,
     TechId::Logistics},
    {"Thermonuclear", NEEDS_ENRICHMENT, "Opens the hydrogen bomb, and the Deep Magazine path for silos.",
     250'000.0, 1500, 2, TechId::Thermonuclear},
    {"Satellites", NEEDS_ROCKETRY, "Opens the launch pad, which puts the laser and propaganda craft over the map "
     "once you know them.", 250'000.0, 1500, 2, TechId::Satellites},
    {"Anti-Satellite", NEEDS_ROCKETRY, "A SAM launcher of level 2 or more shoots down a laser craft on a strike "
     "run, or a propaganda craft tuning in to beam a realm, within 90 tiles of it, for certain. Then every "
     "launcher of yours needs 2.5 minutes before it can do so again.", 250'000.0, 1500, 2, TechId::AntiSatellite},
    {"Jet Age", NEEDS_AVIATION, "Fighters fly faster and cover more of a front. Airlift becomes an Airport path: "
     "drops anywhere on enemy land within 200 tiles of the airport, with a Supply Hub that holds the landing.",
     250'000.0, 1500, 2, TechId::JetAge},
    {"Fortification", NEEDS_LOGISTICS_ENGINEERING, "Defence posts reach farther, and your Post path turns Mark II "
     "at once: Bastion gets a mine belt, Battery heavier guns, and Scorched Earth a shorter fuse.", 250'000.0,
     1500, 2, TechId::Fortification},
    {"MIRV", NEEDS_THERMONUCLEAR, "Opens the MIRV: many warheads in one shot.", 500'000.0, 2400, 3, TechId::Mirv},
    {"Laser Satellite", NEEDS_SATELLITES, "One craft that flies thirty tiles a second to where you send it, over "
     "a fight from the war board or to a place, and burns a run of 48 tiles there: a fifth of an attack on you, "
     "or the ground ahead of your push, and every structure in its path. Everyone sees the run 12 seconds before "
     "it fires, and it fires again 2 minutes later. It fires only on a realm at war with you or under an embargo, "
     "and every shot counts as an attack.", 500'000.0, 2400, 3, TechId::LaserSatellite},
    {"Propaganda Satellite", NEEDS_SATELLITES, "A satellite that flies to an enemy realm you name and beams a "
     "stream of nonsense into it, told to everyone fifteen seconds before it lands: for ten seconds their whole "
     "country is jammed: every order but talk, surrender and calling troops back is refused, their attacks and "
     "defence falter and their fighters go home, unless they declare martial law and give up thirty seconds of "
     "growth to end it. It beams again 2 minutes later, and no realm is jammed more than once a minute.",
     500'000.0, 2400, 3, TechId::Propaganda},
    {"Wanderburg", NEEDS_FORTIFICATION, WANDERBURG_TEXT, 500'000.0, 2400, 3, TechId::Wanderburg},
    {"Engineering", {}, "Choose one path for every defence post (Bastion, Battery or Scorched Earth) and one for "
     "every city (Garrison, Exchange or Shelter). Posts 18 to 45 tiles apart dig trench links: +1 defence each, "
     "up to +2.", 100'000.0, 900, 1, TechId::Engineering},
    {"Heritage", {}, "Your culture's own project: it strengthens one kind of your buildings and opens your "
     "culture's Heritage building. It needs that building's opening project and one project you researched "
     "yourself.", 250'000.0, 1800, 3, TechId::Heritage},
    {"Warning Shots", {}, "Your warships fire a warning shot at an enemy trade ship they are hunting within 60 "
     "tiles. A hit stops it for 6 seconds, even close to a coast, so the warship can come alongside and take it. "
     "One warning shot a voyage.", 100'000.0, 900, 1, TechId::WarningShots},
}};

constexpr std::array<HeritageProject, 6> HERITAGE_PROJECTS{{
    {"Pharaoh's Works", "Every city gains more population capacity. The Pyramid becomes available.",
     "needs Engineering", PickKind::Pyramid, TechId::Engineering, Culture::Egypt},
    {"Hussar Tradition", "Factory trains pay more. Winged Armoury becomes available.", "needs Logistics",
     PickKind::WingedArmoury, TechId::Logistics, Culture::Poland},
    {"Alpine Engineering", "Every defence post reaches farther. Seilbahn becomes available.", "needs Engineering",
     PickKind::Seilbahn, TechId::Engineering, Culture::Switzerland},
    {"Shipwrights of Salamis", "Every port builds warships at three quarters of the price. A warship hit takes "
     "half a landing boat's troops; the warship that hit it must reload (2 s, 1.2 s with Rocketry) before it "
     "fires at that boat again, and the second hit sinks it. Trireme Pens becomes available.", "needs Rocketry",
     PickKind::TriremePens, TechId::Rocketry, Culture::Greece},
    {"Strategic Air Command", "Every airport gives stronger close air support. Bomber Wing becomes available.",
     "needs Aviation", PickKind::BomberWing, TechId::Aviation, Culture::Usa},
    {"Juche Rocketry", "Every bomb from your silos costs 20% less. Parade Square becomes available.",
     "needs Enrichment", PickKind::ParadeSquare, TechId::Enrichment, Culture::NorthKorea},
}};

u32 research_bit(TechId tech) { return 1u << static_cast<u32>(tech); }

RealmRules& rules_of(Match& m, u16 realm) {
  WQ_ASSERT(realm < m.realm_rules.size(), "a realm without a research record");
  return m.realm_rules[realm];
}
const RealmRules& rules_of(const Match& m, u16 realm) {
  WQ_ASSERT(realm < m.realm_rules.size(), "a realm without a research record");
  return m.realm_rules[realm];
}

bool research_listed(const RealmRules& r, TechId tech) {
  const auto t = static_cast<u8>(tech);
  return r.current == t || std::find(r.queue.begin(), r.queue.end(), t) != r.queue.end();
}

// North Korea's own projects, at a half price and three times the rate.
bool juche_project(const Match& m, u16 realm, TechId tech) {
  return m.settings.cultures && realm_culture(m, realm) == Culture::NorthKorea &&
         (tech == TechId::Thermonuclear || tech == TechId::Mirv);
}

// Research ticks of L labs at rate n/d in the tick after `t`.
u64 research_gain(u64 labs, ResearchRate rate, u64 t) {
  if (rate.n == rate.d) return labs;
  return labs * ((t + 1) * rate.n / rate.d - t * rate.n / rate.d);
}

u64 research_ceil_div(u64 a, u64 b) { return (a + b - 1) / b; }

u32 to_u32(u64 v) { return static_cast<u32>(std::min<u64>(v, UINT32_MAX)); }

// A built Laboratory: alive, and no level of it still being built.
bool finished_lab(const Unit& u) {
  if (!u.alive || u.kind != UnitKind::Laboratory) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

// The project leaves the list as done: the next in the queue becomes current.
void complete_current(Match& m, u16 realm) {
  RealmRules& r = rules_of(m, realm);
  const auto tech = static_cast<TechId>(r.current);
  r.research |= research_bit(tech);
  r.progress = 0;
  if (r.queue.empty()) {
    r.current = NO_PROJECT;
  } else {
    r.current = r.queue.front();
    r.queue.erase(r.queue.begin());
  }
  m.events.push_back(events::ResearchDone{.owner = realm, .tech = tech});
}

void think_tank_refund(Match& m, u16 realm, TechId tech) {
  f64 price = research_project_info(tech).cost;
  if (juche_project(m, realm, tech)) price *= 0.5;
  if (price <= 0.0 || !think_tank_live(m, realm)) return;
  m.players[realm].gold += price * 0.25;
  m.events.push_back(events::ThinkTankRefund{.owner = realm, .tech = tech, .gold = price * 0.25});
}

void log_research(Match& m, u16 realm, TechId tech, u64 labs, ResearchRate base, u64 base_gain, u64 gain) {
  const RealmRules& r = m.realm_rules[realm];
  const u32 work = research_project_info(tech).ticks;
  FlowRecord f;
  f.kind = 2;
  f.flag = static_cast<u8>(tech);
  f.a = realm;
  f.words = {static_cast<u32>(tech), m.tick, to_u32(labs), to_u32(base_gain), to_u32(gain),
             work > r.progress ? work - r.progress : 0, 0};
  f.amounts[0] = static_cast<f64>(labs * base.n * 10) / static_cast<f64>(base.d);
  m.flow_log.push_back(f);
}

// Per realm id, what `count_labs` gives.
std::vector<u32> count_labs_by_realm(const Match& match) {
  std::vector<u32> sums(match.players.size(), 0);
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Laboratory || u.owner >= sums.size() || sums[u.owner] >= LAB_LEVEL_CAP) continue;
    u32& sum = sums[u.owner];
    sum += finished_lab_levels(u);
    if (sum >= LAB_LEVEL_CAP) sum = LAB_LEVEL_CAP;
  }
  return sums;
}

// One realm's research advance; false when the realm has no project or no lab.
bool advance_realm(Match& m, u16 realm, u32 labs, const ObservatorySets& sets) {
  RealmRules& r = rules_of(m, realm);
  if (r.current == NO_PROJECT) return false;
  if (labs == 0) return false;
  const auto tech = static_cast<TechId>(r.current);
  const ResearchRate base = research_rate(m, realm, tech);
  const ResearchRate rate = observed_rate(m, realm, tech, sets);
  const u64 gain = research_gain(labs, rate, m.tick);
  if (m.flow_log_on) log_research(m, realm, tech, labs, base, research_gain(labs, base, m.tick), gain);
  r.progress = to_u32(u64{r.progress} + gain);
  if (r.progress >= research_project_info(tech).ticks) {
    complete_current(m, realm);
    think_tank_refund(m, realm, tech);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the projects

const ResearchProjectInfo& research_project_info(TechId tech) {
  const auto n = static_cast<usize>(tech);
  WQ_ASSERT(n < PROJECTS.size(), "no such research project");
  return PROJECTS[n];
}

const HeritageProject* culture_heritage(Culture culture) {
  const auto n = static_cast<usize>(culture);
  if (n == 0 || n > HERITAGE_PROJECTS.size()) return nullptr;
  return &HERITAGE_PROJECTS[n - 1];
}

std::string_view research_project_name(TechId tech, Culture culture) {
  if (tech == TechId::Heritage) {
    const HeritageProject* h = culture_heritage(culture);
    return h != nullptr ? h->name : "Heritage";
  }
  return research_project_info(tech).name;
}

// ---------------------------------------------------------------- labs

u32 count_labs(const Match& match, u16 realm) {
  u32 sum = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Laboratory || u.owner != realm) continue;
    sum += finished_lab_levels(u);
    if (sum >= 4) return 4;
  }
  return sum;
}

u32 realm_lab_levels(const Match& match, u16 realm) {
  u32 sum = 0;
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::Laboratory && u.owner == realm) sum += held_lab_levels(u);
  }
  return sum;
}

namespace {

// A finished lab as the Observatory links read it: its place, its owner and
// whether it looks out (carries a live Observatory not captured this tick).
struct ObservatoryLab {
  u32 x = 0;
  u32 y = 0;
  u16 owner = 0;
  bool lookout = false;
  friend bool operator==(const ObservatoryLab&, const ObservatoryLab&) = default;
};

// The (G's owner, Q's owner) pairs of every live Observatory's lab G and
// finished foreign lab Q within 150 tiles of it, each pair once, ascending.
std::vector<std::pair<u16, u16>> observatory_owner_links(const std::vector<ObservatoryLab>& labs) {
  std::vector<std::pair<u16, u16>> links;
  // The labs by band of 150 rows, each band by column: a lookout reads only
  // the three bands around its own row, and in each only the columns within
  // 150 of its own.
  constexpr i64 REACH = 150;
  const auto key = [](i64 band, i64 x) { return static_cast<u64>(band) << 32 | static_cast<u64>(x); };
  std::vector<std::pair<u64, usize>> placed(labs.size());
  for (usize i = 0; i < labs.size(); ++i) placed[i] = {key(i64{labs[i].y} / REACH, labs[i].x), i};
  std::sort(placed.begin(), placed.end());
  for (const ObservatoryLab& g : labs) {
    if (!g.lookout) continue;
    const i64 gx = g.x, gy = g.y;
    const i64 band = gy / REACH;
    for (i64 b = std::max<i64>(band - 1, 0); b <= band + 1; ++b) {
      const u64 last = key(b, gx + REACH);
      auto it = std::lower_bound(placed.begin(), placed.end(), std::pair<u64, usize>{key(b, std::max<i64>(gx - REACH, 0)), 0});
      for (; it != placed.end() && it->first <= last; ++it) {
        const ObservatoryLab& q = labs[it->second];
        if (q.owner == g.owner) continue;
        const i64 dx = i64{q.x} - gx;
        const i64 dy = i64{q.y} - gy;
        if (dx * dx + dy * dy > REACH * REACH) continue;
        links.emplace_back(g.owner, q.owner);
      }
    }
  }
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());
  return links;
}

// The owners of every pair of a live Observatory's lab G and a finished
// foreign lab Q within 150 tiles of it, each pair of owners once: the callers
// gather sets, so neither a pair's repeats nor the order the pairs come in
// changes anything.
std::span<const std::pair<u16, u16>> observatory_links(const Match& match) {
  if (match.settings.part3_off.factory_lab) return {};
  // The tiles of this tick's captures, read once rather than once per lab.
  std::vector<u32> captured;
  for (const Event& e : match.events) {
    if (const auto* c = e.get_if<events::UnitCaptured>()) captured.push_back(c->tile);
  }
  std::sort(captured.begin(), captured.end());
  const auto captured_here = [&captured](u32 tile) { return std::binary_search(captured.begin(), captured.end(), tile); };
  // Each lab with its owner and place, read once rather than once per pair.
  // Only a finished lab can carry an Observatory in force, so the labs that
  // look out are found among them.
  std::vector<ObservatoryLab> labs;
  bool any_lookout = false;
  const u32 width = match.map->width;
  for (const Unit& u : match.units) {
    if (!finished_lab(u)) continue;
    const bool lookout = pick_live_on(match, u.tile, PickKind::Observatory) && !captured_here(u.tile);
    any_lookout = any_lookout || lookout;
    labs.push_back({u.tile % width, u.tile / width, u.owner, lookout});
  }
  if (!any_lookout) return {};
  // The pairs follow from the labs alone, and the labs seldom change from one
  // question to the next: the last answer is kept with the labs it came from.
  struct Kept {
    std::vector<ObservatoryLab> labs;
    std::vector<std::pair<u16, u16>> links;
  };
  thread_local Kept kept;
  if (kept.labs != labs) {
    kept.links = observatory_owner_links(labs);
    kept.labs = std::move(labs);
  }
  return kept.links;
}

u32 known_projects(const Match& match, u16 realm) {
  return realm < match.realm_rules.size() ? match.realm_rules[realm].research : 0;
}

}  // namespace

ObservatorySets observatory_sets(const Match& match) {
  // Gathered per realm first: every realm with a link gets its entry, even one
  // that shows it nothing new.
  std::vector<u32> known(match.players.size(), 0);
  std::vector<u8> linked(match.players.size(), 0);
  for (const auto& [g, q] : observatory_links(match)) {
    WQ_ASSERT(g < linked.size(), "a lab owned by a realm outside the match");
    linked[g] = 1;
    known[g] |= known_projects(match, q);
  }
  ObservatorySets sets;
  for (u16 r = 0; r < linked.size(); ++r) {
    if (linked[r] != 0) sets.emplace_hint(sets.end(), r, known[r]);
  }
  return sets;
}

ObservatoryLinks enrichment_pick_scan(const Match& match) {
  ObservatoryLinks links;
  for (const auto& [g, q] : observatory_links(match)) {
    const u32 known = known_projects(match, q);
    for (u32 p = 0; p < TECH_COUNT; ++p) {
      if ((known >> p & 1u) != 0) links[g].insert({static_cast<u8>(p), q});
    }
  }
  return links;
}

// ---------------------------------------------------------------- the orders

namespace {

// The research check; `labs` is the realm's `count_labs` when the caller knows it.
std::optional<std::string_view> research_research_refusal(const Match& match, u16 realm, TechId tech, std::optional<u32> labs) {
  const RealmRules& r = rules_of(match, realm);
  if ((r.research & research_bit(tech)) != 0) return "already researched";
  if (research_listed(r, tech)) return "already on the list";
  if (tech == TechId::Heritage) {
    if (const auto no = heritage_refusal(match, realm)) return no;
  }
  for (TechId need : research_project_info(tech).needs) {
    if ((r.research & research_bit(need)) == 0 && !research_listed(r, need)) return "needs an earlier technology";
  }
  if (match.settings.instant_research) return std::nullopt;
  if ((labs ? *labs : count_labs(match, realm)) == 0) return "needs a laboratory";
  if (research_fee(match, realm, tech) > match.players[realm].gold) return "not enough gold";
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> check_research(const Match& match, u16 realm, TechId tech) {
  return research_research_refusal(match, realm, tech, std::nullopt);
}

std::optional<std::string_view> check_research(const Match& match, u16 realm, TechId tech, u32 labs) {
  return research_research_refusal(match, realm, tech, labs);
}

std::optional<std::string_view> start_research(Match& match, u16 realm, TechId tech) {
  if (const auto no = check_research(match, realm, tech)) return no;
  const f64 fee = research_fee(match, realm, tech);
  match.players[realm].gold -= fee;
  match.events.push_back(events::ResearchStarted{.owner = realm, .tech = tech, .fee = fee});
  RealmRules& r = rules_of(match, realm);
  if (r.current == NO_PROJECT) {
    r.current = static_cast<u8>(tech);
    r.progress = 0;
    apply_research_bank(match, realm, nullptr);
  } else {
    r.queue.push_back(static_cast<u8>(tech));
  }
  return std::nullopt;
}

std::vector<TechId> queued_dependents(const Match& match, u16 realm, TechId tech) {
  const RealmRules& r = rules_of(match, realm);
  std::vector<TechId> found;
  if (!research_listed(r, tech)) return found;
  u32 set = research_bit(tech);
  for (u8 entry : r.queue) {
    const auto e = static_cast<TechId>(entry);
    if (e == tech) continue;
    const auto& needs = research_project_info(e).needs;
    if (std::any_of(needs.begin(), needs.end(), [set](TechId n) { return (set & research_bit(n)) != 0; })) {
      found.push_back(e);
      set |= research_bit(e);
    }
  }
  return found;
}

std::optional<std::string_view> cancel_research(Match& match, u16 realm, TechId tech) {
  const std::vector<TechId> dependents = queued_dependents(match, realm, tech);
  RealmRules& r = rules_of(match, realm);
  const auto t = static_cast<u8>(tech);
  const auto goes = [&dependents](u8 e) {
    return std::find(dependents.begin(), dependents.end(), static_cast<TechId>(e)) != dependents.end();
  };
  if (r.current == t) {
    std::erase_if(r.queue, goes);
    if (r.queue.empty()) {
      r.current = NO_PROJECT;
    } else {
      r.current = r.queue.front();
      r.queue.erase(r.queue.begin());
    }
    r.progress = 0;
    apply_research_bank(match, realm, nullptr);
    return std::nullopt;
  }
  if (std::find(r.queue.begin(), r.queue.end(), t) == r.queue.end()) return "not on the list";
  std::erase_if(r.queue, [&goes, t](u8 e) { return e == t || goes(e); });
  return std::nullopt;
}

f64 research_fee(const Match& match, u16 realm, TechId tech) {
  if (match.settings.instant_research) return 0.0;
  const f64 cost = research_project_info(tech).cost;
  return juche_project(match, realm, tech) ? cost * 0.5 : cost;
}

ResearchRate research_rate(const Match& match, u16 realm, TechId tech) {
  if (juche_project(match, realm, tech)) return {NORTH_KOREA_OWN_RESEARCH_RATE, 1};
  if (match.settings.cultures && realm_culture(match, realm) == Culture::Greece) {
    return {GREEK_RESEARCH_RATE_N, GREEK_RESEARCH_RATE_D};
  }
  return {1, 1};
}

ResearchRate observed_rate(const Match& match, u16 realm, TechId tech, const ObservatorySets& sets) {
  ResearchRate rate = research_rate(match, realm, tech);
  const auto it = sets.find(realm);
  if (it != sets.end() && (it->second & research_bit(tech)) != 0) rate = {rate.n * 4, rate.d * 3};
  return rate;
}

u32 research_ticks(const Match& match, u16 realm, TechId tech, u32 work, bool with_bank, const ObservatorySets& sets) {
  const u64 labs = std::max(count_labs(match, realm), 1u);
  const ResearchRate base = research_rate(match, realm, tech);
  const ResearchRate rate = observed_rate(match, realm, tech, sets);
  u64 w = work;
  if (with_bank && rules_of(match, realm).current == NO_PROJECT && !match.settings.part3_off.factory_lab &&
      realm_pick_summary(match, realm)) {
    const auto it = match.research->research_banks.find(realm);
    if (it != match.research->research_banks.end()) {
      const ResearchBank& b = it->second;
      const u32 cap = lab_boost(match, realm, tech, &sets).boost;
      const u32 used = match.tick >= b.window_start && match.tick - b.window_start <= 299 ? b.used : 0;
      const u64 room = cap > used ? cap - used : 0;
      w -= std::min({room, u64{b.bank}, w});
    }
  }
  WQ_ASSERT(rate.n != 0 && rate.d != 0, "a research rate of zero");
  if (rate == base) return to_u32(research_ceil_div(w * rate.d, rate.n * labs));
  const u64 t = match.tick;
  const u64 p = research_ceil_div(w, labs);
  const u64 a = (t + 1) * rate.n / rate.d;
  const u64 end = research_ceil_div((a + p) * rate.d, rate.n);
  return end > t + 1 ? to_u32(end - (t + 1)) : 0;
}

u32 research_full_ticks(const Match& match, u16 realm, TechId tech) {
  if (match.settings.instant_research) return 0;
  return research_ticks(match, realm, tech, research_project_info(tech).ticks, true, observatory_sets(match));
}

u32 research_time_for(const Match& match, u16 realm, TechId tech) {
  const u32 work = research_project_info(tech).ticks;
  const u32 progress = rules_of(match, realm).progress;
  return research_ticks(match, realm, tech, work > progress ? work - progress : 0, false, observatory_sets(match));
}

// ---------------------------------------------------------------- the Laboratory paths

LabBoost lab_boost(const Match& match, u16 realm, TechId tech, const ObservatorySets* sets) {
  ObservatorySets built;
  if (sets == nullptr) {
    built = observatory_sets(match);
    sets = &built;
  }
  const u64 labs = count_labs(match, realm);
  const ResearchRate rate = observed_rate(match, realm, tech, *sets);
  const u64 t = match.tick;
  const u64 boost = labs * ((t + 300) * rate.n / rate.d - t * rate.n / rate.d);
  return LabBoost{.boost = to_u32(std::min<u64>(boost, research_project_info(tech).ticks / 4)),
                 .remainder = to_u32(t * rate.n % rate.d)};
}

u32 research_feed_cap_of(const Match& match, u16 realm) {
  const RealmRules& r = rules_of(match, realm);
  if (r.current == NO_PROJECT) return 0;
  return lab_boost(match, realm, static_cast<TechId>(r.current), nullptr).boost;
}

std::optional<u32> realm_pick_summary(const Match& match, u16 realm) {
  for (const auto& [tile, entry] : match.picks) {
    if (entry.kind != PickKind::SalvageYard || !part3_pick_live(match, tile, PickKind::SalvageYard)) continue;
    const Unit* u = unit_on_tile(match, tile);
    if (u != nullptr && u->owner == realm) return tile;
  }
  return std::nullopt;
}

std::optional<u32> think_tank_live(const Match& match, u16 realm) {
  if (realm_pick_choice(match, realm, UnitKind::Laboratory) != static_cast<u8>(PickKind::PatentOffice)) {
    return std::nullopt;
  }
  for (u32 tile : picks_of(match, realm, PickKind::PatentOffice)) {
    if (part3_pick_live(match, tile, PickKind::PatentOffice)) return tile;
  }
  return std::nullopt;
}

void feed_research(Match& match, u16 realm, u32 ticks, u32 tile, const ObservatorySets* sets) {
  const u32 t = match.tick;
  const auto it = match.research->research_banks.try_emplace(realm, ResearchBank{.window_start = t}).first;
  ResearchBank& b = it->second;
  if (t >= b.window_start && t - b.window_start >= 300) {
    b.window_start = t;
    b.used = 0;
  }
  RealmRules& r = rules_of(match, realm);
  if (r.current == NO_PROJECT) {
    b.bank = to_u32(std::min<u64>(u64{b.bank} + ticks, 225));
    return;
  }
  const u32 cap = lab_boost(match, realm, static_cast<TechId>(r.current), sets).boost;
  const u32 h = std::min(cap > b.used ? cap - b.used : 0, ticks);
  b.used += h;
  r.progress = to_u32(u64{r.progress} + h);
  if (h > 0) match.events.push_back(events::Salvaged{.owner = realm, .ticks = h, .tile = tile});
}

void apply_research_bank(Match& match, u16 realm, const ObservatorySets* sets) {
  if (match.settings.part3_off.factory_lab || rules_of(match, realm).current == NO_PROJECT) return;
  const auto it = match.research->research_banks.find(realm);
  if (it == match.research->research_banks.end() || it->second.bank == 0) return;
  const std::optional<u32> yard = realm_pick_summary(match, realm);
  if (!yard) return;
  const u32 banked = it->second.bank;
  it->second.bank = 0;
  feed_research(match, realm, banked, *yard, sets);
}

void captures_feed_research(Match& match) {
  const usize count = match.settings.part3_off.factory_lab ? 0 : match.events.size();  // the feed adds events of its own
  for (usize i = 0; i < count; ++i) {
    const auto* found = match.events[i].get_if<events::UnitCaptured>();
    if (found == nullptr) continue;
    const events::UnitCaptured c = *found;
    if (!is_building_kind(c.kind) || c.from >= match.players.size() || c.to >= match.players.size()) continue;
    const Realm& former = match.players[c.from];
    if (!former.seated || former.surrendered_at == match.tick) continue;
    if (match.players[c.to].kind == RealmKind::Tribe || c.to == c.from) continue;
    if (c.from != 0 && c.to != 0 && (realms_allied(match, c.from, c.to) || same_team(match, c.from, c.to))) continue;
    if (!realm_pick_summary(match, c.to)) continue;
    const Unit* u = unit_on_tile(match, c.tile);
    if (u == nullptr || u->owner != c.to) continue;
    u32 amount = 150;
    if (c.kind == UnitKind::Laboratory) {
      const u8 current = match.realm_rules[c.to].current;
      amount = current == NO_PROJECT ? 225 : research_project_info(static_cast<TechId>(current)).ticks / 10;
    } else if (const auto* s = u->data.get_if<UnitData::Structure>()) {
      amount = 150 * std::max(s->level, 1u);
    }
    feed_research(match, c.to, amount, c.tile, nullptr);
  }
  // A window with nothing banked that has run its 300 ticks is forgotten.
  const u32 t = match.tick;
  std::erase_if(match.research->research_banks, [t](const auto& entry) {
    const ResearchBank& b = entry.second;
    return b.bank == 0 && (t >= b.window_start ? t - b.window_start : 0) >= 300;
  });
}

// ---------------------------------------------------------------- the stage

void research_stage(Match& match) {
  const ObservatorySets sets = observatory_sets(match);
  // The stage moves no unit, so every realm's labs are counted once.
  const std::vector<u32> labs = count_labs_by_realm(match);
  const usize first_event = match.events.size();
  for (usize id = 1; id < match.players.size() && id < match.realm_rules.size(); ++id) {
    const Realm& p = match.players[id];
    if (!p.seated || !p.alive || p.outsider) continue;
    const auto realm = static_cast<u16>(id);
    if (match.settings.instant_research) {
      while (match.realm_rules[id].current != NO_PROJECT) complete_current(match, realm);
      continue;
    }
    if (advance_realm(match, realm, labs[id], sets)) apply_research_bank(match, realm, &sets);
  }
  const usize last_event = match.events.size();
  for (usize i = first_event; i < last_event; ++i) {
    if (const auto* done = match.events[i].get_if<events::ResearchDone>()) {
      research_refit(match, done->owner, done->tech);
    }
  }
  // A nation that finished a project fixes the paths it opened.
  if (match.settings.no_bot_picks) return;
  for (usize i = first_event; i < last_event; ++i) {
    const auto* done = match.events[i].get_if<events::ResearchDone>();
    if (done != nullptr && match.players[done->owner].kind == RealmKind::Nation) auto_picks(match, done->owner);
  }
}

}  // namespace wq::sim
