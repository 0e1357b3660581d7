#include "wq_hud/feed/map_messages.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/status/line_words.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 MAP_AMBER = feed_rgba(255, 179, 71);
constexpr u32 MAP_RED = feed_rgba(255, 92, 92);
constexpr u32 MAP_GREEN = feed_rgba(94, 227, 111);
constexpr u32 MAP_GREY = feed_rgba(196, 204, 222);

const sim::Realm& named_realm(const sim::Match& m, u16 id) {
  if (id >= m.players.size()) panic("an event names a realm outside the match");
  return m.players[id];
}

// Inside the bounding box of the four corners, edges included.
bool in_view(const std::optional<std::array<MapPoint, 4>>& view, MapPoint p) {
  if (!view) return false;
  f32 x0 = (*view)[0].first, x1 = x0, y0 = (*view)[0].second, y1 = y0;
  for (const MapPoint& c : *view) {
    x0 = std::min(x0, c.first);
    x1 = std::max(x1, c.first);
    y0 = std::min(y0, c.second);
    y1 = std::max(y1, c.second);
  }
  return p.first >= x0 && p.first <= x1 && p.second >= y0 && p.second <= y1;
}

}  // namespace

MapPoint tile_centre_point(const sim::Match& m, u32 tile) { return tile_centre(m.map ? std::max<u32>(m.map->width, 1) : 1, tile); }

std::string fort_blast_text(std::string_view old_name, std::string_view captor_name, f64 lost, u32 cleared) {
  std::string detail = "nothing left to blow";
  if (lost >= 1) {
    detail = fmt::format("−{}", game::format_compact_number(lost));
  } else if (cleared != 0) {
    detail = fmt::format("{} tiles blown clear", cleared);
  }
  return fmt::format("{}'s fort blew up under {} · {}", old_name, captor_name, detail);
}

std::optional<std::string> rival_research_note(std::string_view name, u8 project) {
  switch (static_cast<sim::TechId>(project)) {
    case sim::TechId::Thermonuclear: return fmt::format("{} has Thermonuclear · silos can take Deep Magazine", name);
    case sim::TechId::JetAge: return fmt::format("{} has Jet Age · airports can take Airlift", name);
    case sim::TechId::Fortification: return fmt::format("{} has Fortification · Post paths are Mark II", name);
    case sim::TechId::Engineering:
      return fmt::format("{} has Engineering · their posts and cities take paths now · yours need it too", name);
    default: return std::nullopt;
  }
}

std::string_view heritage_line(u8 culture) {
  static constexpr std::string_view LINES[] = {
      "Their Heritage building is open.",
      "Their cities hold more people and can raise the Pyramid.",
      "Their factory trains pay more and can become Winged Armouries.",
      "Their forts reach farther and can build a Seilbahn.",
      "Their ports build cheaper warships; landing boats survive the first warship hit. Trireme Pens are open.",
      "Their airports strengthen air support and can field a Bomber Wing.",
      "Their bombs cost less, and a silo can build a Parade Square.",
  };
  return culture < std::size(LINES) ? LINES[culture] : LINES[0];
}

std::vector<MapMessage> map_messages(const sim::Match& m, std::optional<u16> local, std::span<const sim::Event> events,
                                     const std::optional<std::array<MapPoint, 4>>& view) {
  std::vector<MapMessage> out;
  const auto you = [&](u16 realm) { return local && *local == realm; };
  const auto add = [&](std::string text, u32 colour, FeedPriority priority, std::optional<u32> tile) {
    std::optional<MapPoint> place;
    if (tile) place = tile_centre_point(m, *tile);
    out.push_back({std::move(text), place, colour, priority});
  };
  for (const sim::Event& event : events) {
    if (const auto* e = event.get_if<ev::ChargeBlown>()) {
      // The only row that may speak without a local realm.
      const std::string line = fort_blast_text(named_realm(m, e->old).name, named_realm(m, e->captor).name, e->lost, e->cleared);
      if (you(e->captor)) {
        add(line, MAP_RED, FeedPriority::Alarm, e->tile);
      } else if (you(e->old)) {
        add(line, MAP_AMBER, FeedPriority::Yours, e->tile);
      } else if (in_view(view, tile_centre_point(m, e->tile))) {
        add(line, MAP_AMBER, FeedPriority::Chatter, e->tile);
      }
      continue;
    }
    if (!local) continue;
    if (const auto* e = event.get_if<ev::ResearchDone>()) {
      if (you(e->owner)) continue;
      const sim::Realm& owner = named_realm(m, e->owner);
      if (e->tech == sim::TechId::Heritage) {
        add(fmt::format("{}: {}. {}", owner.name, sim::research_project_name(e->tech, owner.culture),
                        heritage_line(static_cast<u8>(owner.culture))),
            MAP_AMBER, FeedPriority::Yours, std::nullopt);
      } else if (auto line = rival_research_note(owner.name, static_cast<u8>(e->tech))) {
        add(std::move(*line), MAP_AMBER, FeedPriority::Yours, std::nullopt);
      }
      continue;
    }
    if (const auto* e = event.get_if<ev::FuseLit>()) {
      const u32 left = e->at > m.tick ? e->at - m.tick : 0;
      if (you(e->captor)) {
        add(taken_fort_lit_text(left), MAP_RED, FeedPriority::Alarm, e->tile);
      } else if (you(e->old)) {
        add(own_fort_lit_text(left), MAP_AMBER, FeedPriority::Alarm, e->tile);
      }
      continue;
    }
    if (const auto* e = event.get_if<ev::FuseOut>()) {
      const bool concerned = you(e->old) || you(e->captor);
      const u32 slot = e->tile < m.tile_unit.size() ? m.tile_unit[e->tile] : 0;
      const bool held = slot != 0 && slot - 1 < m.units.size() && m.units[slot - 1].alive &&
                        m.units[slot - 1].owner == e->old;
      if (concerned && held) add("Fort retaken · fuse out", you(e->old) ? MAP_GREEN : MAP_AMBER, FeedPriority::Yours, e->tile);
      continue;
    }
    if (const auto* e = event.get_if<ev::PickFitted>()) {
      if (you(e->owner)) {
        // A path that came with a captured building comes into force from under its tarp.
        const auto pick = m.picks.find(e->tile);
        const bool captured = pick != m.picks.end() && pick->second.tarp;
        add(path_fitted_text(e->kind, captured), MAP_GREY, FeedPriority::Chatter, e->tile);
      }
      continue;
    }
    if (const auto* e = event.get_if<ev::CableCut>()) {
      if (you(e->a_owner) || you(e->b_owner)) {
        const u32 w = m.map ? std::max<u32>(m.map->width, 1) : 1;
        add(fmt::format("Cable cut at post ({}, {})", e->at % w, e->at / w), MAP_RED, FeedPriority::Yours, e->at);
      }
      continue;
    }
    if (const auto* e = event.get_if<ev::Salvaged>()) {
      if (you(e->owner)) add(fmt::format("Salvaged: +{} lab ticks", e->ticks), MAP_GREEN, FeedPriority::Yours, e->tile);
      continue;
    }
    if (const auto* e = event.get_if<ev::CrateDelivered>()) {
      if (you(e->owner) && e->crates % 5 == 0)
        add(fmt::format("Armoury: {} of {} crates", e->crates, sim::WINGED_ARMOURY_CRATES), MAP_GREY, FeedPriority::Chatter, e->tile);
      continue;
    }
    if (const auto* e = event.get_if<ev::ArmouryCharged>()) {
      if (you(e->owner)) add("The Armoury rearmed the Hussars", MAP_GREEN, FeedPriority::Yours, std::nullopt);
      continue;
    }
    if (const auto* e = event.get_if<ev::BomberLaunched>()) {
      if (you(e->victim)) {
        add(bomber_incoming_text(named_realm(m, e->owner).name, e->at > m.tick ? e->at - m.tick : 0), MAP_RED,
            FeedPriority::Alarm, e->tile);
      }
      continue;
    }
    if (const auto* e = event.get_if<ev::BomberDown>()) {
      if (you(e->owner)) add(fmt::format("Bomber shot down: −{} planes", e->lost), MAP_RED, FeedPriority::Yours, e->tile);
      continue;
    }
    if (const auto* e = event.get_if<ev::BomberHit>()) {
      if (!you(e->owner)) continue;
      const std::string& victim = named_realm(m, e->victim).name;
      if (e->troops > 0) {
        add(fmt::format("Bomber hit {}'s push: −{}", victim, game::format_compact_number(e->troops)), MAP_GREEN,
            FeedPriority::Yours, e->tile);
      } else if (e->levelled == 0 && e->destroyed == 0) {
        add("Bomber found no target left to hit", MAP_GREEN, FeedPriority::Yours, e->tile);
      } else {
        add(fmt::format("Bomber hit {}'s building: {} levels, {} destroyed", victim, e->levelled, e->destroyed), MAP_GREEN,
            FeedPriority::Yours, e->tile);
      }
    }
  }
  if (local) pick_compass_lines(m, local, events, out);
  return out;
}

void pick_compass_lines(const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                        std::vector<MapMessage>& out) {
  // A cut line is the realm's own business, a dug trench chatter.
  std::vector<LineNote> notes;
  line_notes(match, local, events, notes);
  for (LineNote& n : notes)
    out.push_back({std::move(n.text), MapPoint{n.x, n.y}, n.colour,
                   n.kind == LINE_NOTE_CUT ? FeedPriority::Yours : FeedPriority::Chatter});
}

void map_message_pass(Hud& hud, const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                      f32 now) {
  std::optional<std::array<MapPoint, 4>> view;
  const bool has_view = std::any_of(hud.view_footprint.begin(), hud.view_footprint.end(),
                                    [](const MapPoint& p) { return p.first != 0 || p.second != 0; });
  if (has_view) view = hud.view_footprint;
  for (MapMessage& msg : map_messages(match, local, events, view))
    post_feed_message(hud, static_cast<u8>(msg.priority), std::move(msg.text), msg.colour, now, msg.place);
}

}  // namespace wq::hud
