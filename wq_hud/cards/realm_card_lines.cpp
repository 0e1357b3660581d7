#include "wq_hud/cards/realm_card_lines.h"

#include <bit>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/outsider_turn.h"
#include "wq_sim/outsiders.h"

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
