#include "wq_hud/feed/research_arms.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "wq_base/text.h"
#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/world_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/research/state.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/research/words.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;
using sim::TechId;

// The building kinds that carry paths, in the order their openings are listed.
constexpr std::array OPENED_PATH_KINDS{sim::UnitKind::City,        sim::UnitKind::Factory,    sim::UnitKind::Port,
                                sim::UnitKind::Airport,     sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher,
                                sim::UnitKind::MissileSilo, sim::UnitKind::Laboratory};

u32 research_bits(const sim::Match& m, u16 realm) {
  return realm < m.realm_rules.size() ? m.realm_rules[realm].research : 0;
}

std::string choose_paths(std::string_view head, std::string_view kinds) {
  return fmt::format("{} · {}", head,
                     fmt::format("choose your {} paths in Research; every building of that kind gets them", kinds));
}

std::string_view heritage_done_line(u8 culture) {
  switch (culture) {
    case 1: return "All your cities hold more people; your biggest can raise the Pyramid.";
    case 2: return "Your factory trains pay more and can become Winged Armouries.";
    case 3: return "Your forts reach farther and can build a Seilbahn.";
    case 4: return "Your ports build cheaper warships; landing boats survive the first warship hit. Trireme Pens are open.";
    case 5: return "Your airports strengthen air support and can field a Bomber Wing.";
    case 6: return "Your bombs cost less, and a silo can build a Parade Square.";
    default: return "Your Heritage building is open.";
  }
}

std::string research_done_text(TechId tech, sim::Culture culture) {
  const std::string head = fmt::format("Research done: {}", sim::research_project_name(tech, culture));
  const u8 project = static_cast<u8>(tech);
  switch (tech) {
    case TechId::Enrichment: return choose_paths(head, "silo");
    case TechId::Rocketry: return choose_paths(head, "SAM and port");
    case TechId::Aviation: return choose_paths(head, "airport");
    case TechId::Engineering: return choose_paths(head, "post and city");
    case TechId::Logistics:
      return fmt::format("{} · {}", head,
                         fmt::format("{} · choose a Factory path in Research",
                                     lowercase_first(research::project_short_line(project))));
    case TechId::Thermonuclear: return fmt::format("{} · {}", head, "Deep Magazine is now a Silo path");
    case TechId::JetAge: return fmt::format("{} · {}", head, "Airlift is now an Airport path");
    case TechId::Fortification: return fmt::format("{} · {}", head, fortification_effect_text());
    case TechId::Heritage:
      return fmt::format("Research done: {}. {}", sim::research_project_name(tech, culture),
                         heritage_done_line(static_cast<u8>(culture)));
    default:
      return fmt::format("Research done: {} · {}", sim::research_project_info(tech).name,
                         lowercase_first(research::project_short_line(project)));
  }
}

// The first research: the tick's own completions (culture projects aside)
// begin with this one and the realm knows nothing else but its culture's.
bool first_research(const sim::Match& m, u16 you, TechId tech, std::span<const sim::Event> events) {
  const u32 culture_bits = sim::culture_unique_mask(static_cast<u8>(sim::realm_culture(m, you)));
  const u32 bits = research_bits(m, you);
  const u32 bit = 1u << static_cast<u32>(tech);
  std::vector<TechId> own;
  u32 own_bits = 0;
  for (const sim::Event& x : events)
    if (const auto* d = x.get_if<ev::ResearchDone>(); d && d->owner == you) {
      const u32 b = 1u << static_cast<u32>(d->tech);
      if (culture_bits & b) continue;
      own.push_back(d->tech);
      own_bits |= b;
    }
  return (bits & bit) && !own.empty() && own.front() == tech && (bits & ~(own_bits | culture_bits)) == 0;
}

std::optional<sim::UnitKind> structure_opened_by(sim::TechId tech) {
  switch (tech) {
    case sim::TechId::Satellites: return sim::UnitKind::LaunchPad;
    case sim::TechId::Wanderburg: return sim::UnitKind::Fortress;
    default: return std::nullopt;
  }
}

void research_done(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::ResearchDone& e) {
  const u16 you = *turn.local;
  const sim::Culture culture = sim::realm_culture(m, you);
  const bool first = first_research(m, you, e.tech, turn.events);
  FeedState& s = hud.feed_state;
  s.research_done_bits |= 1u << static_cast<u32>(e.tech);
  s.research_done_noted = false;
  research::note_research_done(hud.research, e.tech);
  for (const sim::UnitKind kind : OPENED_PATH_KINDS) {
    const u8 pick = sim::realm_pick_choice(m, you, kind);
    if (pick == sim::NO_BYTE) continue;
    if (sim::pick_def_in_match(m, static_cast<sim::PickKind>(pick)).research != static_cast<u8>(e.tech)) continue;
    if (std::ranges::find(s.path_kinds_opened, static_cast<u8>(kind)) == s.path_kinds_opened.end())
      s.path_kinds_opened.push_back(static_cast<u8>(kind));
  }
  // The building a project opens is marked new on its tile until the tile is used.
  if (const std::optional<sim::UnitKind> opened = structure_opened_by(e.tech)) {
    const u8 kind = static_cast<u8>(*opened);
    if (std::ranges::find(hud.new_kinds, kind) == hud.new_kinds.end()) hud.new_kinds.push_back(kind);
  }
  std::string target;
  for (const std::string& line : project_effect_lines(m, you, static_cast<u8>(e.tech))) {
    if (!target.empty()) target += '\n';
    target += line;
  }
  std::string text = research_done_text(e.tech, culture);
  if (first) text += fmt::format(" · {}", "choose a lab path in Research");
  push_feed_message(hud, std::move(text), arms::INK_GREEN, turn.now, FeedPriority::Yours, std::nullopt,
                    std::move(target));
}

}  // namespace

std::vector<std::string> project_effect_lines(const sim::Match& match, u16 realm, u8 project) {
  if (project == static_cast<u8>(TechId::Engineering)) return research::post_path_texts_for_realm(match, realm);
  if (project == static_cast<u8>(TechId::Heritage))
    return {research::heritage_description(static_cast<u8>(sim::realm_culture(match, realm)))};
  return research::research_item_texts_for_realm(match, realm, project);
}

std::string lowercase_first(std::string_view text) {
  const auto char_end = [&](usize at) {
    usize end = at + 1;
    while (end < text.size() && (static_cast<u8>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
  };
  if (text.empty()) return {};
  const usize first = char_end(0);
  if (first >= text.size()) return std::string(text);
  const std::string_view second = text.substr(first, char_end(first) - first);
  // An acronym keeps its capitals: the second letter is upper case when lowering changes it.
  if (lower(second) != second) return std::string(text);
  return lower(text.substr(0, first)) + std::string(text.substr(first));
}

bool research_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  const auto* e = event.get_if<ev::ResearchDone>();
  if (!e) return false;
  if (turn.local && e->owner == *turn.local) research_done(hud, m, turn, *e);
  return true;
}

}  // namespace wq::hud
