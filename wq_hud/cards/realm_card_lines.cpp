#include "wq_hud/cards/realm_card_lines.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/outsiders.h"

namespace wq::hud {
namespace {

constexpr std::array<u8, 3> TARGET_YOU{0xff, 0x5c, 0x5c};
constexpr std::array<u8, 3> CARD_PLAIN{0xf2, 0xf4, 0xf8};
constexpr usize PHONE_LINE = 24;

std::string projects_part(u32 projects) { return fmt::format("{} {}", projects, projects == 1 ? "project" : "projects"); }

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " \u00b7 ") + p;
  return out;
}

}  // namespace

CardLine posture_line(const PostureFacts& f) {
  constexpr std::array<std::pair<std::string_view, std::array<u8, 3>>, 4> POSTURES = {{
      {"POSTURE: LOW", {0x84, 0x8e, 0xa6}},
      {"POSTURE: MEDIUM", {0xbe, 0xff, 0x5a}},
      {"POSTURE: HIGH", {0xff, 0x5c, 0x5c}},
      {"POSTURE: WAR", {0xff, 0x5c, 0x5c}},
  }};
  const auto& [label, colour] = POSTURES[std::min<usize>(f.posture, POSTURES.size() - 1)];
  std::vector<std::string> parts{fmt::format("{:.1f}x your army", f.army_ratio)};
  if (f.other_wars == 0)
    parts.emplace_back("no other war");
  else if (f.other_wars == 1)
    parts.emplace_back("at war elsewhere");
  else
    parts.push_back(fmt::format("{} other wars", f.other_wars));
  if (f.ring_on_your_land) parts.emplace_back("its Wanderburg's ring is on your land");
  if (f.embargoes_you) parts.emplace_back("embargoes you");
  return {fmt::format("{} \u00b7 {}", label, join(parts)), colour};
}

std::string wanderburg_ring_clause(u32 flags) {
  constexpr int WEAK_MARK = 50;
  const bool ring = (flags & RING_ON_YOUR_LAND) != 0, weak = (flags & RING_YOURS_WEAK) != 0;
  std::string out;
  if (ring && weak)
    out = fmt::format(" \u00b7 its Wanderburg's ring is on your land and yours is under {}%", WEAK_MARK);
  else if (ring)
    out = " \u00b7 its Wanderburg's ring is on your land";
  else if (weak)
    out = fmt::format(" \u00b7 your Wanderburg near it is under {}%", WEAK_MARK);
  if ((flags & RING_GUN_REACHES) != 0) out += " \u00b7 its Wanderburg's gun reaches yours";
  return out;
}

std::optional<std::string> outsider_summary(const std::optional<std::string>& target, u32 projects,
                                            const OutsiderGrowth& g) {
  std::vector<std::string> head;
  if (target) head.push_back(fmt::format("Going for {}", *target));
  if (projects > 0) head.push_back(projects_part(projects));
  std::vector<std::string> parts;
  if (!head.empty()) parts.push_back(join(head));
  std::vector<std::string> growth;
  if (g.from_land > 0)
    growth.push_back(fmt::format("{} a minute from the land it took", game::format_compact_number(g.from_land)));
  if (g.own > 0) growth.push_back(fmt::format("{} a minute of its own", game::format_compact_number(g.own)));
  if (!growth.empty()) growth.front() = fmt::format("grows {}", growth.front());
  if (g.from_home > 0)
    growth.push_back(fmt::format("{} a minute back from home", game::format_compact_number(g.from_home)));
  parts.insert(parts.end(), growth.begin(), growth.end());
  const std::string text = capitalize_first(join(parts));
  if (text.empty()) return std::nullopt;
  return text;
}

std::vector<std::string> outsider_summary_lines(const std::optional<std::string>& target, u32 projects,
                                                const OutsiderGrowth& g) {
  std::vector<std::string> lines;
  if (target) {
    std::string going = fmt::format("Going for {}", *target);
    if (going.size() > PHONE_LINE) {
      lines.push_back("Going for");
      lines.push_back(*target);
    } else {
      lines.push_back(std::move(going));
    }
  }
  if (projects > 0) lines.push_back(projects_part(projects));
  for (const auto& [figure, label] : {std::pair{g.from_land, "from land"}, std::pair{g.own, "of its own"},
                                      std::pair{g.from_home, "from home"}}) {
    if (!(figure > 0)) continue;
    std::string line = fmt::format("+{} a min {}", game::format_compact_number(figure), label);
    if (line.size() > PHONE_LINE) line = fmt::format("+{}/min {}", game::format_compact_number(figure), label);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<CardLine> outsider_lines(const sim::Match& m, std::optional<u16> local, u16 outsider, bool phone) {
  if (outsider >= m.players.size()) return {};
  const sim::Realm& r = m.players[outsider];
  if (!r.outsider || !r.seated || !r.alive) return {};
  std::optional<std::string> target;
  std::array<u8, 3> colour = CARD_PLAIN;
  if (const std::optional<u16> t = sim::outsider_target_of(m, outsider)) {
    if (local && *t == *local) {
      target = "you";
      colour = TARGET_YOU;
    } else if (*t < m.players.size()) {
      target = m.players[*t].name;
    }
  }
  const u32 projects =
      outsider < m.realm_rules.size() ? static_cast<u32>(std::popcount(m.realm_rules[outsider].research)) : 0;
  const OutsiderGrowth growth{sim::outsider_land_bonus(m, outsider), sim::outsider_growth_rate(m, outsider),
                              sim::outsider_topup_rate(m, outsider)};
  std::vector<CardLine> lines;
  if (phone) {
    for (std::string& text : outsider_summary_lines(target, projects, growth)) lines.push_back({std::move(text), colour});
  } else if (std::optional<std::string> text = outsider_summary(target, projects, growth)) {
    lines.push_back({std::move(*text), colour});
  }
  return lines;
}

}  // namespace wq::hud
