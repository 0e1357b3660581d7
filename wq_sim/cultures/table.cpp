// The six culture records and a realm's culture state.
#include <algorithm>
#include <bit>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/rules.h"

namespace wq::sim {

namespace {

constexpr u8 kind(UnitKind k) { return static_cast<u8>(k); }
constexpr u8 table_tech(TechId t) { return static_cast<u8>(t); }

constexpr std::array<CultureCard, 6> CARDS{{
    {
        .item_line = "+12% of your maximum population at once",
        .perk_line = "Subsidised Bread: every 6 min",
        .unique_line = "Capital: 275K people a level",
        .flaw_line = "Marshal's Cut: 10% less gold",
        .name = "Egypt",
        .tagline = "POPULATION · CITIES",
        .motto = "The Field Marshal's mega-projects",
        .description = "Egypt builds on a grand scale: new capitals rise out of the desert. The Nile feeds its "
                       "cities, and they never stop.",
        .alt_name = "Harvest Kingdom",
        .emblem = "pyramid",
        .passive_text = "Subsidised Bread: a Dates and Milk card every 6 minutes, not 10",
        .item_text = "Dates and Milk: at once, 12% of your maximum population, never past it",
        .unique_text = "New Administrative Capital for the City: each level adds 275K population, not 250K",
        .weakness_text = "The Marshal's Cut: workers earn 10% less gold",
        .unique_name = "New Administrative Capital",
        .charge_interval = 3600,
        .item_delay = 0,
        .start_charges = 0,
        .max_charges = 3,
        .colour = {217, 184, 74},
        .replaces_kind = kind(UnitKind::City),
        .free_projects = {NO_START_RESEARCH, NO_START_RESEARCH},
        .id = 1,
        .item = ItemKind::Rations,
        .aim = 0,
    },
    {
        .item_line = "One attack ignores defence posts, 30 s",
        .perk_line = "Cavalry: plains taken 15% faster",
        .unique_line = "Hussar Camp: attacks 20% faster",
        .flaw_line = "Plumbers Abroad: 3% less growth",
        .name = "Poland",
        .tagline = "CAVALRY · FACTORIES",
        .motto = "The cavalry always arrives",
        .alt_name = "Steppe Horde",
        .emblem = "wing",
        .passive_text = "Cavalry Country: attacks on a realm take plains 15% faster",
        .item_text = "Winged Hussars: for 30 s one attack of yours ignores defence posts",
        .unique_text = "Hussar Camp for the Defence Post: your attacks in its reach run 20% faster; it defends at half a post",
        .weakness_text = "Plumbers Abroad: 3% of your growth emigrates, so your population grows 3% slower",
        .unique_name = "Hussar Camp",
        .charge_interval = 6000,
        .item_delay = 300,
        .start_charges = 2,
        .max_charges = 3,
        .colour = {196, 48, 74},
        .replaces_kind = kind(UnitKind::DefensePost),
        .free_projects = {table_tech(TechId::Logistics), NO_START_RESEARCH},
        .id = 2,
        .item = ItemKind::GreatRaid,
        .aim = 1,
    },
    {
        .item_line = "All land under posts 30 s, no attacks",
        .perk_line = "Hills: enemy losses +5%",
        .unique_line = "Gotthard fortress: guns reach 40",
        .flaw_line = "Referendum: 15% more losses",
        .name = "Switzerland",
        .tagline = "DEFENCE · FORTS",
        .motto = "Neutral, armed, and on high ground",
        .alt_name = "Alpine League",
        .emblem = "cross",
        .passive_text = "Mountain Country: attacks on your hills and mountains lose 5% more",
        .item_text = "Réduit: for 30 s all your land counts as under a defence post; you start no attack",
        .unique_text = "The Gotthard on your start: guns take 0.5% a second of attacks within 40 tiles, shells 3% every "
                       "10 s. Two atom bombs, a hydrogen bomb or a siege at 2 to 1 for 60 s take it",
        .weakness_text = "Referendum: your attacks on a realm lose 15% more",
        .unique_name = "The Gotthard",
        .charge_interval = 6000,
        .item_delay = 300,
        .start_charges = 2,
        .max_charges = 3,
        .colour = {110, 127, 144},
        .free_projects = {table_tech(TechId::Engineering), NO_START_RESEARCH},
        .id = 3,
        .item = ItemKind::Reduit,
        .aim = 0,
    },
    {
        .item_line = "Sea gift · 15% in 20 s",
        .perk_line = "Sailors: 5 landing boats, faster",
        .unique_line = "Free post at every landing",
        .flaw_line = "Philosophers: labs 10% slower",
        .name = "Greece",
        .tagline = "NAVY · PORTS",
        .motto = "Beware Greeks bearing gifts",
        .alt_name = "Sea Peoples",
        .emblem = "column",
        .passive_text = "Sailors: 5 landing boats at sea at once, not 3, and 50% faster. Merchant Marine: your ports send "
                     "50% more trade ships",
        .item_text = "Trojan Horse: a horse lands on an enemy coast with 15% of your home troops, 20 s after everyone "
                     "is told",
        .unique_text = "Beachhead Camp: a landing on enemy or empty ground raises a free Defence Post; it stays if you "
                       "still hold it 60 s later",
        .weakness_text = "Philosophers: research 10% slower (too much debating)",
        .unique_name = "Beachhead Camp",
        .charge_interval = 6000,
        .item_delay = 200,
        .start_charges = 2,
        .max_charges = 3,
        .colour = {18, 110, 110},
        .free_projects = {table_tech(TechId::Rocketry), table_tech(TechId::Engineering)},
        .id = 4,
        .item = ItemKind::TrojanHorse,
        .aim = 3,
    },
    {
        .item_line = "Bombers hit a 15-tile ring after 10 s",
        .perk_line = "Fighters rebuilt 2x, Aviation",
        .unique_line = "Free airfield, +50% fighters",
        .flaw_line = "Budget: posts/paths +50%",
        .name = "USA",
        .tagline = "AIR · AIRPORTS",
        .motto = "Freedom, delivered by air",
        .alt_name = "Sky Marshals",
        .emblem = "eagle",
        .passive_text = "Air Superiority: lost fighters are rebuilt twice as fast, and Aviation is known from the start",
        .item_text = "Freedom Delivery: 10 s later, bombers from an airport with 10 fighters hit a 15-tile ring within "
                     "150 tiles; attacks lose 25%, structures drop a level; a charge back every 7 minutes",
        .unique_text = "The Pentagon: a free airfield on your start tile; hangars hold 50% more",
        .weakness_text = "Pentagon Budget: defence posts and their paths cost 50% more",
        .unique_name = "The Pentagon",
        .charge_interval = 4200,
        .item_delay = 100,
        .start_charges = 2,
        .max_charges = 3,
        .colour = {60, 92, 176},
        .free_projects = {table_tech(TechId::Aviation), NO_START_RESEARCH},
        .id = 5,
        .item = ItemKind::FreedomDelivery,
        .aim = 3,
    },
    {
        .item_line = "30 s parade, two bombs, Party pays",
        .perk_line = "+15% growth for 5 min",
        .unique_line = "Leader: Bunker 10%, near 20%",
        .flaw_line = "Hermit Kingdom: trade and trains pay 85%",
        .lose_line = "Lose him and his Sister: lose the match.",
        .name = "North Korea",
        .tagline = "NUCLEAR · SILOS",
        .motto = "The Supreme Leader is watching",
        .alt_name = "Atom Order",
        .emblem = "star",
        .passive_text = "Juche Science: Thermonuclear and MIRV at half price and a third of the time. Mass Games: people "
                     "grow 15% faster for 5 minutes. Scorched Earth posts hold x7 (x8 at Mark II)",
        .item_text = "Military Parade: a public 30 s countdown, then two atom bombs from one silo at once, paid by the "
                     "Party",
        .unique_text = "The Supreme Leader: from his Bunker his eye is on all your land: defenders lose 10% fewer. "
                       "Outside, troops within 40 tiles of him lose 20% fewer. His tile taken, he slips to your land "
                       "within 12 tiles. Lose his Sister: lose the match",
        .weakness_text = "Hermit Kingdom: trade ships, trade planes and trains earn you 85%; Arms Works trains bring 85% of "
                     "the troops",
        .unique_name = "The Supreme Leader",
        .charge_interval = 9000,
        .item_delay = 300,
        .start_charges = 1,
        .max_charges = 1,
        .colour = {232, 116, 42},
        .free_projects = {table_tech(TechId::Enrichment), table_tech(TechId::Engineering)},
        .id = 6,
        .item = ItemKind::Doomsday,
        .aim = 2,
    },
}};

}  // namespace

const CultureCard* culture_by_id(u8 id) {
  if (id < 1 || id > CARDS.size()) return nullptr;
  return &CARDS[id - 1];
}

u8 culture_in_game(u8 id) {
  const CultureCard* c = culture_by_id(id);
  return c != nullptr ? c->in_game : 0;
}

std::string_view culture_name(u8 id) {
  const CultureCard* c = culture_by_id(id);
  return c != nullptr ? c->name : "None";
}

std::string_view item_kind_name(ItemKind kind) {
  static constexpr std::array<std::string_view, ITEM_KIND_COUNT> NAMES{
      "Dates and Milk", "Winged Hussars", "R\u00e9duit", "Trojan Horse", "Freedom Delivery", "Military Parade"};
  const usize index = static_cast<usize>(kind);
  return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

u32 item_seconds(u8 culture) {
  const CultureCard* card = culture_by_id(culture);
  return card != nullptr ? card->item_delay / TICKS_A_SECOND : 0;
}

std::array<u8, 2> culture_unique_kinds(const CultureCard& card) { return card.free_projects; }

u32 culture_unique_mask(u8 id) {
  const CultureCard* c = culture_by_id(id);
  if (c == nullptr) return 0;
  u32 mask = 0;
  if (c->free_projects[0] < 254) mask |= 1u << c->free_projects[0];
  if (c->free_projects[1] != 255) mask |= 1u << c->free_projects[1];
  return mask;
}

void set_realm_culture(Match& match, u16 realm, Culture culture) {
  Realm& r = match.players[realm];
  r.culture = culture;
  r.item_running.reset();
  item_played_at(r).reset();
  r.culture_stats.fill(0);
  const CultureCard* c = culture_by_id(culture);
  if (c == nullptr) {
    item_charges(r) = 0;
    next_charge_at(r) = 0;
    return;
  }
  item_charges(r) = c->start_charges;
  next_charge_at(r) = match.spawn_phase ? 0 : match.tick + c->charge_interval;
  if (realm < match.realm_rules.size()) {
    for (u8 p : c->free_projects) {
      if (p < 254) match.realm_rules[realm].research |= 1u << p;
    }
  }
}

f64 pop_history_at(const Realm& r, usize i) { return std::bit_cast<f64>(r.culture_stats[i]); }

void push_pop_history(Realm& r, f64 value) {
  std::copy(r.culture_stats.begin() + 1, r.culture_stats.end(), r.culture_stats.begin());
  r.culture_stats.back() = std::bit_cast<u64>(value);
}

u32 culture_item_recharge(const Match& match, u16 realm) {
  if (realm >= match.players.size()) return 0;
  const CultureCard* c = culture_by_id(match.players[realm].culture);
  if (c == nullptr) return 0;
  if (match.players[realm].culture == Culture::NorthKorea) {
    for (u32 t : picks_of(match, realm, PickKind::ParadeSquare)) {
      if (part3_pick_live(match, t, PickKind::ParadeSquare)) return 7200;
    }
  }
  return c->charge_interval;
}

}  // namespace wq::sim
