// The Trojan Horse's crossing for `--demo-item`: every check line says what the
// simulation did; nothing it did not do (a landing, a Camp, a message) is made up.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/cultureshot.h"
#include "wq_app/captures/scene_support.h"
#include "wq_hud/feed/culture_arms.h"
#include "wq_hud/hud.h"
#include "wq_sim/cultures/horse.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"

namespace wq::app {
namespace {

// A staging that stops: its line printed, no camera aim.
std::optional<SceneFocus> horse_stops(const CaptureWorld& w, std::string_view line) {
  w.say(line);
  return std::nullopt;
}

bool finished_port_of(const sim::Unit& u, u16 seat) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return u.alive && u.owner == seat && u.kind == sim::UnitKind::Port && s != nullptr && s->pending == 0;
}

bool port_on(const sim::Match& m, u32 tile, u16 seat) {
  const u32 link = m.tile_unit[tile];
  return link != 0 && finished_port_of(m.units[link - 1], seat);
}

std::vector<u32> seat_port_sites(const sim::Match& m, u16 seat) {
  std::vector<u32> sites;
  for (u32 t = 0; t < m.map->width * m.map->height; ++t)
    if (sim::is_shore(*m.map, t) && !sim::build_refusal(m, seat, sim::UnitKind::Port, t)) sites.push_back(t);
  return sites;
}

std::vector<u32> horse_landing_candidates(const sim::Match& m, u16 seat) {
  std::vector<u32> tiles;
  for (u32 t = 0; t < m.map->width * m.map->height; ++t) {
    const u16 owner = m.tile_owner[t];
    if (sim::is_shore(*m.map, t) && m.tile_unit[t] == 0 && owner != 0 && owner != seat &&
        !sim::realms_are_friends(m, seat, owner))
      tiles.push_back(t);
  }
  return tiles;
}

std::string horse_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string kind_word(sim::RealmKind kind) {
  switch (kind) {
    case sim::RealmKind::Player: return "Human";
    case sim::RealmKind::Tribe: return "Bot";
    case sim::RealmKind::Nation: return "Nation";
  }
  return "Human";
}

// The newest message of the text at the point (both without one, or the same one).
std::optional<usize> find_feed_message(const std::vector<hud::FeedMessage>& list, std::string_view text,
                                       const std::optional<hud::MapPoint>& place) {
  for (usize i = list.size(); i-- > 0;)
    if (list[i].text == text && list[i].place == place) return i;
  return std::nullopt;
}

// The message at `index`, taken out of its place (the later ones move up one).
hud::FeedMessage take_feed_message(std::vector<hud::FeedMessage>& list, usize index) {
  hud::FeedMessage message = std::move(list[index]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return message;
}

// The message put back as the newest entry.
void append_feed_message(std::vector<hud::FeedMessage>& list, hud::FeedMessage message) {
  list.push_back(std::move(message));
}

}  // namespace

std::optional<NavalAim> naval_aim_tile(sim::Match& m, u16 realm) {
  for (const u32 t : horse_landing_candidates(m, realm)) {
    const sim::HorseAim aim = sim::check_port_reach(m, realm, t);
    if (!aim.refusal) return NavalAim{t, aim.target, aim.port};
  }
  return std::nullopt;
}

std::optional<std::pair<u32, u16>> find_horse_target(CaptureWorld& w, u16 seat) {
  sim::Match& m = w.match();
  const std::optional<NavalAim> aim = naval_aim_tile(m, seat);
  if (!aim) return std::nullopt;
  const u32 link = m.tile_unit[aim->port];
  const std::string serial = link != 0 ? fmt::format("Some({})", sim::unit_id_of(m, link - 1)) : "None";
  w.say(fmt::format("SEA_HORSE_STAGE actor={} victim={} target={} port={} port_serial={} legal=true tick={} hash={}",
                    seat, aim->target, aim->tile, aim->port, serial, m.tick, match_hash_text(m)));
  return std::pair{aim->tile, aim->target};
}

std::optional<SceneFocus> stage_sea_horse(CaptureWorld& w, Rig& rig, u16 seat, bool aim, bool run_through,
                                          bool as_victim, bool inland) {
  sim::Match& m = w.match();
  // 1. A finished Port, built at the first site that takes one when there is none.
  if (std::ranges::none_of(m.units, [&](const sim::Unit& u) { return finished_port_of(u, seat); })) {
    const bool instant = m.settings.instant_build;
    m.settings.instant_build = true;
    for (const u32 site : seat_port_sites(m, seat)) {
      order_and_tick(rig, seat, sim::actions::Build{sim::UnitKind::Port, site});
      if (port_on(m, site, seat)) break;
    }
    m.settings.instant_build = instant;
  }
  // 2, 3. The beach, or for the inland aim the victim's first land off the shore.
  const std::optional<std::pair<u32, u16>> found = find_horse_target(w, seat);
  if (!found) return std::nullopt;
  u32 target = found->first;
  const u16 victim = found->second;
  if (inland) {
    std::optional<u32> off_shore;
    for (u32 t = 0; t < m.map->width * m.map->height && !off_shore; ++t)
      if (m.tile_owner[t] == victim && m.map->is_land(t) && !sim::is_shore(*m.map, t)) off_shore = t;
    if (!off_shore) return std::nullopt;
    target = *off_shore;
  }
  const SceneFocus near{static_cast<f32>(target % m.map->width) + 0.5f,
                        static_cast<f32>(target / m.map->width) + 0.5f, 55};
  // 5. The aim only.
  if (aim) {
    w.hud.aim_mode = 8;
    const sim::HorseAim r = sim::check_port_reach(m, seat, target);
    w.say(fmt::format("SEA_HORSE_STAGE aim target={} inland={} result={}", target, inland,
                      r.refusal ? "Err(" + horse_quoted(*r.refusal) + ")" : std::string("Ok(())")));
    return SceneFocus{near.x, near.z, 80};
  }
  // 6. The order and its tick.
  order_and_tick(rig, seat, sim::actions::UseItem{sim::ItemTarget(sim::ItemTarget::Tile{target})});
  const std::vector<sim::Event> played = m.events;
  const bool used = std::ranges::any_of(played, [&](const sim::Event& e) {
    const auto* u = e.get_if<sim::events::ItemUsed>();
    return u != nullptr && u->player == seat && u->item == sim::ItemKind::TrojanHorse;
  });
  if (!used) return horse_stops(w, horse_refused_line(played));
  if (!m.players[seat].item_running) return std::nullopt;
  const u32 deadline = m.players[seat].item_running->ends;
  w.say(fmt::format("SEA_HORSE_STAGE accepted=true actor={} victim={} target={} deadline={}", seat, victim, target,
                    deadline));
  // 7. Through the victim's eyes: its own messages of that tick.
  if (as_victim) {
    w.session->local_realm = victim;
    w.seat = victim;
    w.hud.messages.clear();
    hud::hud_event_feed(w.hud, m, victim, played, 0.0f);
  }
  if (const std::optional<u16> viewer = w.session->local_realm)
    w.say(fmt::format("SEA_HORSE_STAGE viewer={} kind={} synthetic_victim_view={}", *viewer,
                      kind_word(m.players[*viewer].kind), as_victim));
  if (!run_through) return near;
  // 10. On to the arrival.
  std::optional<sim::events::HorseLanded> landed;
  while (!landed) {
    if (m.tick >= deadline) {
      for (const sim::Event& e : m.events)
        if (const auto* h = e.get_if<sim::events::HorseLanded>();
            h && h->player == seat && h->tile == target && !landed)
          landed = *h;
      if (!landed) return horse_stops(w, "SEA_HORSE_STAGE no actual arrival: " + sim::event_list_debug_text(m.events));
      break;
    }
    if (m.winner && !m.playing_on) return horse_stops(w, "SEA_HORSE_STAGE ended before arrival");
    run_ticks(rig, 1);
  }
  // 11. The Camp that stands on the beach.
  const u32 arrived = m.tick;
  const u32 link = m.tile_unit[target];
  const std::optional<sim::CampTrial> camp = link != 0 ? sim::trial_camp_of(m, link - 1) : std::nullopt;
  const std::string camp_text = camp ? fmt::format("Some(({}, {}, {}))", camp->unit, camp->tile, camp->realm) : "None";
  if (!camp || camp->realm != seat || camp->tile != target)
    return horse_stops(w, "SEA_HORSE_STAGE arrival has no matching real Camp: " + camp_text);
  w.say(fmt::format("SEA_HORSE_STAGE arrived tick={} hash={} camp={}", m.tick, match_hash_text(m), camp_text));
  run_ticks(rig, 2);
  // 13, 14. The viewer's message of the landing, brought to the front of the list.
  const sim::Event landing{sim::events::HorseLanded{*landed}};
  const std::optional<u16> viewer = w.session->local_realm;
  std::optional<usize> index;
  bool any_line = false;
  for (const bool with_culture : {false, true}) {
    const std::optional<hud::CultureEventLine> line = hud::culture_event_message(m, viewer, landing, with_culture, seat);
    if (!line) continue;
    any_line = true;
    if ((index = find_feed_message(w.hud.messages, line->text, line->place))) break;
  }
  if (!any_line) return horse_stops(w, "SEA_HORSE_STAGE actual arrival has no viewer feed");
  if (!index) return horse_stops(w, "SEA_HORSE_STAGE actual arrival feed not retained; no feed was invented");
  hud::FeedMessage message = take_feed_message(w.hud.messages, *index);
  w.say(fmt::format("SEA_HORSE_STAGE actual arrival feed promoted from tick={} at display_tick={} text={}", arrived,
                    m.tick, message.text));
  append_feed_message(w.hud.messages, std::move(message));
  return near;
}

}  // namespace wq::app
