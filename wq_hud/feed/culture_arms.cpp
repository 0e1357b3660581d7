#include "wq_hud/feed/culture_arms.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/arm_words.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_sim/air/air_figures.h"
#include "wq_sim/cultures/culture_figures.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/leader.h"
#include "wq_sim/rules.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 CULT_RED = feed_rgba(255, 92, 92);
constexpr u32 CULT_AMBER = feed_rgba(255, 179, 71);
constexpr u32 CULT_SLATE = feed_rgba(132, 142, 166);
constexpr u32 CULT_GOLD = feed_rgba(255, 205, 82);
constexpr u32 CULT_GREEN = feed_rgba(94, 227, 111);
constexpr f32 OWN_TOWARD_WHITE = 0.32f;
constexpr usize STANDINGS_NEWS = 8;
// A loss scale's cut in whole per cent: 0.8 is 20 % fewer.
constexpr u32 cult_percent_cut(f64 scale) { return static_cast<u32>((1 - scale) * 100 + 0.5); }
constexpr u32 GOTTHARD_REACH = static_cast<u32>(sim::GOTTHARD_GUN_REACH);
constexpr u32 LEADER_RADIUS = sim::LEADER_REACH;
constexpr u32 CULT_LEADER_CUT = cult_percent_cut(sim::LEADER_EYE_LOSS_SCALE);
constexpr u32 CULT_BUNKER_CUT = cult_percent_cut(sim::LEADER_BUNKER_LOSS_SCALE);
constexpr u32 CAMP_HOLD_SECONDS = sim::CAMP_TRIAL_TICKS / sim::TICKS_A_SECOND;
constexpr u32 DELIVERY_RING = static_cast<u32>(sim::FREEDOM_DELIVERY_RADIUS);
// The fighters of a level-1 airport: the cards' `airport_fighters(1)`, read from
// the simulation here, as the feed does not draw on the cards.
constexpr u32 AIRFIELD_FIGHTERS = sim::AIRPORT_FIGHTERS_A_LEVEL;
constexpr u32 GOTTHARD_OPENING_MARK = sim::GOTTHARD_SIEGE_TICKS;
constexpr u32 GOTTHARD_SIEGE_ODDS_TO_ONE = static_cast<u32>(sim::KEEP_SIEGE_ODDS);
constexpr f64 LEADER_DEATH_DEFENCE = sim::LEADER_PROTECTED_LOSS_SCALE;
constexpr u32 SISTER_TAKES_OVER_SECONDS = sim::LEADER_MOURNING_TICKS / sim::TICKS_A_SECOND;

u32 cult_toward_white(std::array<u8, 3> c) {
  const ui::Color32 mixed = ui::lerp_colour(ui::Color32::from_rgb(c[0], c[1], c[2]), ui::WHITE, OWN_TOWARD_WHITE);
  return feed_rgba(mixed.r, mixed.g, mixed.b);
}

u32 cult_culture_colour(sim::Culture c) {
  if (const sim::CultureCard* card = sim::culture_by_id(c)) return cult_toward_white(card->colour);
  return cult_toward_white({255, 179, 71});
}

u32 own_colour(const sim::Match& m, u16 realm) {
  return realm < m.players.size() ? cult_culture_colour(sim::realm_culture(m, realm))
                                  : cult_culture_colour(sim::Culture::None);
}

struct Words {
  const sim::Match& m;
  std::optional<u16> local;
  bool with_culture;
  u16 culture_realm;

  std::string name(u16 realm) const {
    return realm_label_with_culture(m, with_culture ? std::optional<u16>{culture_realm} : std::nullopt, realm);
  }
  std::string name_or_you(u16 realm) const { return local && realm == *local ? std::string("you") : name(realm); }
  bool own(u16 realm) const { return local && *local == realm; }
  MapPoint at(u32 tile) const { return arms::centre(m, tile); }
};

std::string_view long_keep(sim::KeepKind k) {
  return k == sim::KeepKind::Gotthard ? "The Gotthard" : k == sim::KeepKind::Bunker ? "The Bunker" : "The Pass";
}
std::string_view short_keep(sim::KeepKind k) {
  return k == sim::KeepKind::Gotthard ? "Gotthard" : k == sim::KeepKind::Bunker ? "Bunker" : "Pass";
}

u16 tile_owner_of(const sim::Match& m, u32 tile) { return tile < m.tile_owner.size() ? m.tile_owner[tile] : 0; }

// An item's target as an aim: its kind by the target's variant (0 nothing, 1 an
// attack, 2 a silo and a tile, 3 a tile) and its ids.
AimTarget aim_target_of(const sim::ItemTarget& target) {
  AimTarget t{.kind = static_cast<u32>(target.value.index())};
  if (const auto* a = std::get_if<sim::ItemTarget::Attack>(&target.value)) t.first = a->attack;
  if (const auto* s = std::get_if<sim::ItemTarget::SiloAt>(&target.value)) t = {t.kind, s->silo, s->tile};
  if (const auto* at = std::get_if<sim::ItemTarget::Tile>(&target.value)) t.first = at->tile;
  return t;
}

// The realm's aim record: the aim of its running item, the victim recorded
// with it, and the item's kind as its status (3, the one that counts: a
// Trojan Horse); none for a realm outside the list or without a running item.
std::optional<AimRecord> running_aim_record(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size() || !m.players[realm].item_running) return std::nullopt;
  const sim::CultureItem& running = *m.players[realm].item_running;
  return AimRecord{.target = {running.aim.variant, running.aim.a, running.aim.b},
                   .extra = running.aim.d,
                   .status = static_cast<u8>(running.kind)};
}

// The victim recorded with the realm's running Trojan Horse, when that horse
// aims at the target; none otherwise.
std::optional<u16> trojan_horse_victim(const sim::Match& m, u16 realm, const sim::ItemTarget& target) {
  const std::optional<AimRecord> record = matching_aim_record(running_aim_record(m, realm), aim_target_of(target));
  if (!record) return std::nullopt;
  return static_cast<u16>(record->extra);
}

std::optional<CultureEventLine> item_used(const Words& w, const ev::ItemUsed& e) {
  const sim::Match& m = w.m;
  const u32 s = (e.ends_at > m.tick ? e.ends_at - m.tick : 0) / 10;
  const std::string p = w.name(e.player);
  const bool own = w.own(e.player);
  std::optional<u16> victim;
  std::optional<u32> tile;
  if (const auto* t = std::get_if<sim::ItemTarget::Tile>(&e.target.value)) tile = t->tile;
  if (const auto* t = std::get_if<sim::ItemTarget::SiloAt>(&e.target.value)) tile = t->tile;
  std::string own_text, others_text, victim_text;
  const bool parade = e.item == sim::ItemKind::Doomsday;
  switch (e.item) {
    case sim::ItemKind::Rations:
      own_text = "Dates and Milk: your people are fed";
      others_text = fmt::format("{} hands out Dates and Milk", p);
      break;
    case sim::ItemKind::GreatRaid: {
      u16 target = 0;
      if (const auto* a = std::get_if<sim::ItemTarget::Attack>(&e.target.value))
        if (const sim::AttackState* at = sim::attack_by_id(m, a->attack)) target = at->target;
      victim = target;
      const std::string t = w.name_or_you(target);
      own_text = fmt::format("Winged Hussars on {}: your attack ignores defence posts for {} s", t, s);
      others_text = fmt::format("{} sent the Winged Hussars at {}: its attack ignores defence posts for {} s", p, t, s);
      victim_text = others_text;
      break;
    }
    case sim::ItemKind::Reduit:
      own_text =
          fmt::format("R\u00e9duit up for {} s: all your land counts as under a defence post; you start no attack", s);
      others_text =
          fmt::format("{} raised its R\u00e9duit for {} s: all its land counts as under a defence post", p, s);
      break;
    case sim::ItemKind::TrojanHorse: {
      u16 v = tile ? tile_owner_of(m, *tile) : 0;
      // The victim the running horse recorded when it aims at this target.
      if (const std::optional<u16> recorded = trojan_horse_victim(m, e.player, e.target)) v = *recorded;
      victim = v;
      const std::string text = fmt::format("A gift for {} from Greece \u00b7 {}",
                                           v < m.players.size() ? m.players[v].name : std::string("?"),
                                           minutes_seconds(s));
      own_text = others_text = victim_text = text;
      break;
    }
    case sim::ItemKind::FreedomDelivery: {
      const u16 v = tile ? tile_owner_of(m, *tile) : 0;
      victim = v;
      own_text = fmt::format("Freedom Delivery for {}: your bombers hit in {} s", w.name_or_you(v), s);
      victim_text =
          fmt::format("{} is delivering freedom to you: bombers hit a {}-tile ring in {} s", p, DELIVERY_RING, s);
      others_text = fmt::format("{} is delivering freedom to {}: bombers hit in {} s", p, w.name_or_you(v), s);
      break;
    }
    case sim::ItemKind::Doomsday: {
      const u16 v = tile ? tile_owner_of(m, *tile) : 0;
      victim = v;
      // The bombs of this parade: 3 when its silo carries a Parade Square, else 2.
      const auto* silo = std::get_if<sim::ItemTarget::SiloAt>(&e.target.value);
      const u32 n = silo ? sim::silo_parade_count(m, e.player, silo->silo) : sim::PARADE_BOMBS;
      const std::string over = v == 0     ? std::string()
                               : w.own(v) ? std::string(" over your ground")
                                          : fmt::format(" over {}", w.name(v));
      own_text = parade_launch_text(n, s);
      others_text = parade_began_text(p, over, n, s);
      victim_text = others_text;
      break;
    }
  }
  const std::optional<MapPoint> place = tile ? std::optional<MapPoint>(w.at(*tile)) : std::nullopt;
  if (victim && *victim != 0 && w.own(*victim) && !own)
    return CultureEventLine{victim_text.empty() ? others_text : victim_text, place, CULT_RED, 3};
  if (e.item != sim::ItemKind::TrojanHorse && !event_concerns_viewer(m, w.local, e.player)) return std::nullopt;
  const u32 colour = parade ? CULT_RED : own ? own_colour(m, e.player) : CULT_AMBER;
  return CultureEventLine{own_or_other_text(w.local, e.player, std::move(own_text), std::move(others_text)), place,
                          colour, static_cast<u8>(own ? 2 : 0)};
}

std::string_view keep_blow_words(const sim::KeepBlow& blow) {
  const auto* bomb = std::get_if<sim::KeepBlow::Bomb>(&blow.value);
  if (bomb == nullptr) return "an air strike";
  switch (bomb->kind) {
    case sim::NukeKind::Atom:
      return "an atom bomb";
    case sim::NukeKind::Hydrogen:
      return "a hydrogen bomb";
    default:
      return "a MIRV warhead";
  }
}

std::string_view fall_words(u8 why) {
  switch (why) {
    case 0:
      return "fell to an atom bomb";
    case 1:
      return "fell to a hydrogen bomb";
    case 2:
    case 3:
      return "fell to a MIRV";
    case 4:
      return "was overrun";
    case 5:
      return "fell to a siege";
    default:
      return "fell to bombers";
  }
}

std::string counted(u32 n, std::string_view one) { return fmt::format("{} {}{}", n, one, n == 1 ? "" : "s"); }

// What a Freedom Delivery's bombers did in their ring.
std::string delivery_summary(const ev::DeliveryStruck& e) {
  std::vector<std::string> parts;
  if (e.attacks != 0)
    parts.push_back(fmt::format("{} lost {} troops", counted(e.attacks, "attack"), game::format_compact_number(e.killed)));
  if (e.levelled != 0) parts.push_back(fmt::format("{} levelled", counted(e.levelled, "structure")));
  if (e.destroyed != 0) parts.push_back(fmt::format("{} destroyed", e.destroyed));
  if (parts.empty()) return "nothing was in the ring";
  std::string joined = parts.front();
  for (usize i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
  return joined;
}

std::string leader_death_cause(const Words& w, const ev::LeaderDied& e) {
  std::string cause;
  if (std::holds_alternative<sim::LeaderDeathCause::Bunker>(e.why.value)) {
    cause = "with his bunker";
  } else if (const auto* bomb = std::get_if<sim::LeaderDeathCause::Bomb>(&e.why.value)) {
    cause = bomb->kind == sim::NukeKind::Atom       ? "by an atom bomb"
            : bomb->kind == sim::NukeKind::Hydrogen ? "by a hydrogen bomb"
                                                    : "by a MIRV warhead";
  } else if (w.own(e.by)) {
    cause = "his tile taken by you";
  } else if (e.by != 0) {
    cause = fmt::format("his tile taken by {}", w.name(e.by));
  } else {
    cause = "his tile lost";
  }
  return e.sister ? her_for_his(cause) : cause;
}

std::optional<CultureEventLine> keep_and_camp(const Words& w, const sim::Event& event) {
  const sim::Match& m = w.m;
  if (const auto* e = event.get_if<ev::StrongholdRaised>()) {
    if (e->keep != sim::KeepKind::Gotthard || !event_concerns_viewer(m, w.local, e->owner)) return std::nullopt;
    if (w.own(e->owner))
      return CultureEventLine{
          fmt::format("{} stands on your start: its guns reach {} tiles", long_keep(e->keep), GOTTHARD_REACH),
          w.at(e->tile), own_colour(m, e->owner), 2};
    return CultureEventLine{fmt::format("{} raised the {}", w.name(e->owner), short_keep(e->keep)), w.at(e->tile),
                            CULT_SLATE, 1};
  }
  if (const auto* e = event.get_if<ev::StrongholdHit>()) {
    if (!w.own(e->owner)) return std::nullopt;
    return CultureEventLine{fmt::format("{} was hit by {}: {} hit point{} left", long_keep(e->keep),
                                        keep_blow_words(e->blow), e->left, e->left == 1 ? "" : "s"),
                            w.at(e->tile), CULT_RED, 3};
  }
  if (const auto* e = event.get_if<ev::StrongholdFell>()) {
    const u8 why = e->why.code();
    if (why == 7) return std::nullopt;
    if (!w.own(e->owner) && !w.own(e->by) && !event_concerns_viewer(m, w.local, e->owner)) return std::nullopt;
    if (w.own(e->owner))
      return CultureEventLine{fmt::format("{} {}; it cannot be rebuilt", long_keep(e->keep), fall_words(why)),
                              w.at(e->tile), CULT_RED, 3};
    return CultureEventLine{fmt::format("{}'s {} {}", w.name(e->owner), short_keep(e->keep), fall_words(why)),
                            w.at(e->tile), CULT_AMBER, static_cast<u8>(w.own(e->by) ? 2 : 0)};
  }
  if (const auto* e = event.get_if<ev::CampRaised>()) {
    if (!w.own(e->owner)) return std::nullopt;
    return CultureEventLine{
        fmt::format("Beachhead Camp pitched: it stays if you hold the beach {} s", CAMP_HOLD_SECONDS), w.at(e->tile),
        CULT_SLATE, 1};
  }
  if (const auto* e = event.get_if<ev::CampEnded>()) {
    if (!w.own(e->owner)) return std::nullopt;
    return CultureEventLine{
        e->kept ? "Beachhead Camp dug in: it is a defence post now" : "Beachhead Camp struck: the beach was lost",
        w.at(e->tile), CULT_SLATE, 1};
  }
  if (const auto* e = event.get_if<ev::DoomsdayFizzled>()) {
    if (!event_concerns_viewer(m, w.local, e->player) && !w.own(tile_owner_of(m, e->tile))) return std::nullopt;
    if (w.own(e->player))
      return CultureEventLine{"Your Military Parade fizzled: the bombs could not fly, and the charge is gone",
                              w.at(e->tile), CULT_RED, 2};
    return CultureEventLine{fmt::format("{}'s Military Parade fizzled: no bombs flew", w.name(e->player)),
                            w.at(e->tile), CULT_SLATE, 0};
  }
  if (const auto* e = event.get_if<ev::GotthardBesieged>()) {
    if (!w.local) return std::nullopt;
    const u32 s = e->left / 10;
    const bool opening = e->left == GOTTHARD_OPENING_MARK;
    if (w.own(e->owner))
      return CultureEventLine{opening ? fmt::format("The Gotthard is besieged: it falls in {} s if they hold {} to 1", s, GOTTHARD_SIEGE_ODDS_TO_ONE)
                                      : fmt::format("The Gotthard falls in {} s if they keep {} to 1", s, GOTTHARD_SIEGE_ODDS_TO_ONE),
                              w.at(e->tile), CULT_RED, 3};
    if (!w.own(e->by) && !siege_participant(m, w.local, e->owner)) return std::nullopt;
    return CultureEventLine{
        opening ? fmt::format("You besiege {}'s Gotthard: it falls in {} s if you hold {} to 1", w.name(e->owner), s, GOTTHARD_SIEGE_ODDS_TO_ONE)
                : fmt::format("{}'s Gotthard falls in {} s if you hold {} to 1", w.name(e->owner), s, GOTTHARD_SIEGE_ODDS_TO_ONE),
        w.at(e->tile), CULT_GOLD, 2};
  }
  if (const auto* e = event.get_if<ev::DeliveryStruck>()) {
    if (!w.own(e->player) && !w.own(e->victim) && !event_concerns_viewer(m, w.local, e->player)) return std::nullopt;
    if (w.own(e->player))
      return CultureEventLine{fmt::format("Freedom delivered to {}: {}", w.name(e->victim), delivery_summary(*e)),
                              w.at(e->tile), own_colour(m, e->player), 2};
    if (w.own(e->victim))
      return CultureEventLine{fmt::format("{}'s bombers hit your land: {}", w.name(e->player), delivery_summary(*e)),
                              w.at(e->tile), CULT_RED, 3};
    return CultureEventLine{fmt::format("{} delivered freedom to {}", w.name(e->player), w.name(e->victim)),
                            w.at(e->tile), CULT_AMBER, 0};
  }
  if (const auto* e = event.get_if<ev::DeliveryShotDown>()) {
    if (!w.own(e->player) && !w.own(e->victim) && !event_concerns_viewer(m, w.local, e->player)) return std::nullopt;
    if (w.own(e->player))
      return CultureEventLine{
          fmt::format("Your bombers were shot down by {}'s SAM, and the charge is gone", w.name(e->victim)),
          w.at(e->tile), CULT_RED, 2};
    if (w.own(e->victim))
      return CultureEventLine{fmt::format("Your SAM shot down {}'s bombers", w.name(e->player)), w.at(e->tile),
                              CULT_GREEN, 2};
    return CultureEventLine{fmt::format("{}'s SAM shot down {}'s bombers", w.name(e->victim), w.name(e->player)),
                            w.at(e->tile), CULT_SLATE, 0};
  }
  return std::nullopt;
}

std::optional<CultureEventLine> leaders_and_more(const Words& w, const sim::Event& event) {
  const sim::Match& m = w.m;
  if (const auto* e = event.get_if<ev::LeaderRaised>()) {
    if (!event_concerns_viewer(m, w.local, e->owner)) return std::nullopt;
    if (w.own(e->owner) && e->sister)
      return CultureEventLine{"The mourning is over: his Sister takes over at your largest City. If she dies, you lose",
                              w.at(e->tile), CULT_RED, 3};
    if (w.own(e->owner))
      return CultureEventLine{fmt::format("Your Supreme Leader stands on your start with his Bunker: your troops "
                                          "within {} tiles of him lose {}% fewer",
                                          LEADER_RADIUS, CULT_LEADER_CUT),
                              w.at(e->tile), cult_culture_colour(sim::Culture::NorthKorea), 2};
    if (e->sister)
      return CultureEventLine{fmt::format("{} is led by the Sister now: if she dies, it falls", w.name(e->owner)),
                              w.at(e->tile), CULT_AMBER, 0};
    return CultureEventLine{fmt::format("{}'s Supreme Leader stands on its start", w.name(e->owner)), w.at(e->tile),
                            CULT_SLATE, 1};
  }
  if (const auto* e = event.get_if<ev::LeaderWarned>()) {
    if (!w.own(e->owner) && !w.own(e->by) && !event_concerns_viewer(m, w.local, e->owner)) return std::nullopt;
    const std::string_view who = e->sister ? "Sister" : "Supreme Leader";
    if (w.own(e->owner))
      return CultureEventLine{fmt::format("{}'s troops are within {} tiles of your {}", w.name(e->by), e->within, who),
                              w.at(e->tile), CULT_RED, 3};
    if (w.own(e->by))
      return CultureEventLine{
          fmt::format("Your troops are within {} tiles of {}'s {}", e->within, w.name(e->owner), who), w.at(e->tile),
          CULT_GOLD, 2};
    return CultureEventLine{
        fmt::format("{}'s troops are within {} tiles of {}'s {}", w.name(e->by), e->within, w.name(e->owner), who),
        w.at(e->tile), CULT_AMBER, 0};
  }
  if (const auto* e = event.get_if<ev::LeaderSheltered>()) {
    if (!w.own(e->owner)) return std::nullopt;
    return CultureEventLine{
        e->inside ? fmt::format("Your Leader is in the bunker: all your defenders lose {}% fewer", CULT_BUNKER_CUT)
                  : std::string("Your Leader came out of the bunker"),
        w.at(e->tile), CULT_SLATE, 1};
  }
  if (const auto* e = event.get_if<ev::LeaderDied>()) {
    if (!w.own(e->owner) && !w.own(e->by) && !event_concerns_viewer(m, w.local, e->owner)) return std::nullopt;
    const std::string cause = leader_death_cause(w, *e);
    const std::string takes_over = minutes_seconds(SISTER_TAKES_OVER_SECONDS);
    if (w.own(e->owner))
      return CultureEventLine{
          e->sister ? fmt::format("The Sister is dead, {}: your realm has fallen", cause)
                    : fmt::format("Your Supreme Leader is dead, {}: mourning, no attacks, defence x{}; his Sister "
                                  "takes over in {}",
                                  cause, LEADER_DEATH_DEFENCE, takes_over),
          w.at(e->tile), CULT_RED, 3};
    return CultureEventLine{
        e->sister ? fmt::format("{}'s Sister is dead, {}: the realm has fallen", w.name(e->owner), cause)
                  : fmt::format("{}'s Supreme Leader is dead, {}: mourning, his Sister takes over in {}",
                                w.name(e->owner), cause, takes_over),
        w.at(e->tile), CULT_GOLD, static_cast<u8>(w.own(e->by) ? 2 : 0)};
  }
  if (const auto* e = event.get_if<ev::LeaderEscaped>()) {
    if (!w.own(e->owner)) return std::nullopt;
    const sim::Unit* there = sim::unit_on_tile(m, e->to);
    return CultureEventLine{there != nullptr && there->kind == sim::UnitKind::City
                                ? "Your bunker was lost: your Leader escaped by its tunnel to a City far from it"
                                : "Your bunker was lost: your Leader escaped by its tunnel to ground you still hold",
                            w.at(e->to), CULT_AMBER, 3};
  }
  if (const auto* e = event.get_if<ev::BunkerMoved>()) {
    if (!event_concerns_viewer(m, w.local, e->owner)) return std::nullopt;
    return CultureEventLine{w.own(e->owner) ? std::string("Your Bunker is dug again beside a City")
                                            : fmt::format("{} moved its Bunker", w.name(e->owner)),
                            w.at(e->to), CULT_SLATE, 1};
  }
  if (const auto* e = event.get_if<ev::LineEnded>()) {
    if (w.own(e->owner))
      return CultureEventLine{"The Supreme Leader's line has ended: your land goes back to nobody", std::nullopt,
                              CULT_RED, 3};
    if (e->gold_to == 0)
      return CultureEventLine{fmt::format("{} has fallen: its land is free for the taking", w.name(e->owner)),
                              std::nullopt, CULT_GOLD, 0};
    return CultureEventLine{fmt::format("{} has fallen: its gold to {}, its land free for the taking", w.name(e->owner),
                                        w.name_or_you(e->gold_to)),
                            std::nullopt, CULT_GOLD, static_cast<u8>(w.own(e->gold_to) ? 2 : 0)};
  }
  if (const auto* e = event.get_if<ev::HorseLanded>()) {
    const u32 width = m.map->width;
    const bool victim = w.own(e->victim);
    return CultureEventLine{fmt::format("The horse has landed at ({},{})", e->tile % width, e->tile / width),
                            w.at(e->tile), victim ? CULT_RED : cult_culture_colour(sim::Culture::Greece),
                            static_cast<u8>(victim             ? 3
                                            : w.own(e->player) ? 2
                                                               : 0)};
  }
  if (const auto* e = event.get_if<ev::HorseFizzled>())
    return CultureEventLine{"The horse fizzled", w.at(e->tile), CULT_SLATE, static_cast<u8>(w.own(e->player) ? 2 : 0)};
  if (const auto* e = event.get_if<ev::AirfieldRaised>()) {
    if (!w.own(e->owner)) return std::nullopt;
    return CultureEventLine{fmt::format("Your airfield stands on your start: {} fighters ready", AIRFIELD_FIGHTERS),
                            w.at(e->tile), cult_culture_colour(sim::Culture::Usa), 2};
  }
  return std::nullopt;
}

}  // namespace

std::optional<u16> culture_event_realm(const sim::Event& e) {
  if (const auto* x = e.get_if<ev::ItemUsed>()) return x->player;
  if (const auto* x = e.get_if<ev::ItemEnded>()) return x->player;
  if (const auto* x = e.get_if<ev::StrongholdRaised>()) return x->owner;
  if (const auto* x = e.get_if<ev::StrongholdHit>()) return x->owner;
  if (const auto* x = e.get_if<ev::StrongholdFell>()) return x->owner;
  if (const auto* x = e.get_if<ev::GotthardBesieged>()) return x->owner;
  if (const auto* x = e.get_if<ev::CampRaised>()) return x->owner;
  if (const auto* x = e.get_if<ev::CampEnded>()) return x->owner;
  if (const auto* x = e.get_if<ev::DoomsdayFizzled>()) return x->player;
  if (const auto* x = e.get_if<ev::DeliveryStruck>()) return x->player;
  if (const auto* x = e.get_if<ev::DeliveryShotDown>()) return x->player;
  if (const auto* x = e.get_if<ev::LeaderRaised>()) return x->owner;
  if (const auto* x = e.get_if<ev::LeaderWarned>()) return x->owner;
  if (const auto* x = e.get_if<ev::LeaderSheltered>()) return x->owner;
  if (const auto* x = e.get_if<ev::LeaderDied>()) return x->owner;
  if (const auto* x = e.get_if<ev::LeaderEscaped>()) return x->owner;
  if (const auto* x = e.get_if<ev::BunkerMoved>()) return x->owner;
  if (const auto* x = e.get_if<ev::LineEnded>()) return x->owner;
  if (const auto* x = e.get_if<ev::HorseLanded>()) return x->player;
  if (const auto* x = e.get_if<ev::HorseFizzled>()) return x->player;
  if (const auto* x = e.get_if<ev::AirfieldRaised>()) return x->owner;
  return std::nullopt;
}

bool event_concerns_viewer(const sim::Match& m, std::optional<u16> local, u16 realm) {
  if (local) {
    const u16 you = *local;
    return realm == you || sim::shares_border(m, you, realm) || sim::attack_between(m, you, realm) ||
           sim::attack_between(m, realm, you) || sim::realms_allied(m, you, realm);
  }
  const std::vector<u16> standings = sim::standings_realm_view(m);
  const usize n = std::min(standings.size(), STANDINGS_NEWS);
  return std::find(standings.begin(), standings.begin() + static_cast<std::ptrdiff_t>(n), realm) !=
         standings.begin() + static_cast<std::ptrdiff_t>(n);
}

std::string minutes_seconds(u32 seconds) { return game::format_mm_ss(seconds); }

bool siege_participant(const sim::Match& m, std::optional<u16> local, u16 owner) {
  if (!local) return false;
  const std::optional<u32> slot = sim::stronghold_of(m, owner);
  if (!slot) return false;
  const std::optional<sim::StrongholdView> view = sim::stronghold_view_at(m, *slot);
  if (!view) return false;
  return std::any_of(view->besiegers.begin(), view->besiegers.end(),
                     [&](const std::pair<u16, f64>& b) { return b.first == *local && b.second > 0.0; });
}

std::optional<CultureEventLine> culture_event_message(const sim::Match& m, std::optional<u16> local,
                                                   const sim::Event& event, bool with_culture, u16 culture_realm) {
  const Words w{m, local, with_culture, culture_realm};
  if (const auto* e = event.get_if<ev::ItemUsed>()) return item_used(w, *e);
  if (const auto* e = event.get_if<ev::ItemEnded>()) {
    if (!w.own(e->player) || static_cast<u8>(e->item) > 2) return std::nullopt;
    return CultureEventLine{fmt::format("{} ends", sim::item_kind_name(e->item)), std::nullopt, CULT_SLATE, 1};
  }
  if (auto line = keep_and_camp(w, event)) return line;
  return leaders_and_more(w, event);
}

bool culture_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  const std::optional<u16> realm = culture_event_realm(event);
  if (!realm) return false;
  const bool own = turn.local && *turn.local == *realm;
  const bool first_time = !own && !hud.feed_state.culture_realms_introduced.contains(*realm);
  const std::optional<CultureEventLine> line = culture_event_message(m, turn.local, event, first_time, *realm);
  if (!line) return true;
  if (first_time) hud.feed_state.culture_realms_introduced.insert(*realm);
  post_feed_message(hud, line->priority, line->text, line->colour, turn.now, line->place);
  return true;
}

}  // namespace wq::hud
