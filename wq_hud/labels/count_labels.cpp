#include "wq_hud/labels/count_labels.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_game/campaign/mission.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

std::vector<std::string> unit_kind_labels(std::span<const std::pair<sim::UnitKind, u32>> counts) {
  std::vector<std::string> out;
  out.reserve(counts.size());
  for (const auto& [kind, count] : counts) {
    const std::string_view name = game::unit_kind_display_name(kind);
    out.push_back(count == 1 ? std::string(name) : fmt::format("{} {}s", count, name));
  }
  return out;
}

std::vector<std::string> realm_name_list(const sim::Match& match, std::span<const u16> realms) {
  std::vector<std::string> out;
  out.reserve(realms.size());
  for (const u16 r : realms) {
    WQ_ASSERT(r < match.players.size(), "a realm id past the realm list");
    out.push_back(r == 0 ? std::string("unclaimed land") : match.players[r].name);
  }
  return out;
}

std::string join_names(const std::vector<std::string>& names) {
  const usize n = names.size();
  if (n == 0) return {};
  if (n == 1) return names[0];
  const usize listed = n <= 4 ? n - 1 : 4;
  std::string head = names[0];
  for (usize i = 1; i < listed; ++i) head += ", " + names[i];
  if (n <= 4) return fmt::format("{} and {}", head, names[n - 1]);
  return fmt::format("{} and {} more", head, n - 4);
}

std::vector<u16> realms_fighting(std::span<const sim::AttackState> attacks, u16 realm) {
  std::vector<u16> out;
  for (const sim::AttackState& a : attacks)
    if (!a.finished && a.attacker == realm && a.target != 0) out.push_back(a.target);
  for (const sim::AttackState& a : attacks)
    if (!a.finished && a.target == realm) out.push_back(a.attacker);
  return out;
}

std::vector<u16> war_opponents(std::span<const sim::AttackState> attacks, u16 realm) {
  std::vector<u16> out = realms_fighting(attacks, realm);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::pair<std::string, u8>> difficulty_labels(std::span<const u8> difficulties) {
  static constexpr std::string_view WORDS[] = {"Easy", "Medium", "Hard", "Impossible"};
  std::vector<std::pair<std::string, u8>> out;
  out.reserve(difficulties.size());
  for (const u8 d : difficulties) out.emplace_back(std::string(WORDS[std::min<u8>(d, 3)]), d);
  return out;
}

std::vector<ModeStripRow> mode_strip_rows(std::span<const u8> entries, std::span<const u8> offered, bool check,
                                          u32 players, u8 current_mode) {
  constexpr u8 FREE_SLOT = 5, NEIGHBOURS_ENTRY = 6;
  std::vector<ModeStripRow> out;
  out.reserve(entries.size());
  for (const u8 e : entries) {
    ModeStripRow row;
    row.entry = e;
    if (e == FREE_SLOT) {
      if (std::find(offered.begin(), offered.end(), FREE_SLOT) == offered.end()) {
        row.label = "Coming soon";
        row.placeholder = true;
      }
      out.push_back(std::move(row));
      continue;
    }
    const u8 mode = e == NEIGHBOURS_ENTRY ? game::MODE_OUTSIDE_THREAT : e;
    if (check) row.label = game::too_many_players_refusal(mode, players);
    row.selected = mode == current_mode;
    out.push_back(std::move(row));
  }
  return out;
}

std::string pip_bar(u32 filled, u32 start, u32 end) {
  std::string out;
  for (u32 i = start; i < end; ++i) out += i < filled ? "\u25a0" : "\u25a1";
  return out;
}

std::vector<std::pair<std::string, std::string>> under_attack_rows(const sim::Match& match,
                                                                   std::span<const std::pair<u16, u32>> rows) {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    WQ_ASSERT(row.first < match.players.size(), "an attacker's index past the realm list");
    std::string text = fmt::format("under attack by {}", match.players[row.first].name);
    out.emplace_back(text, text);
  }
  return out;
}

void beam_list_text(std::string& text, std::span<const CaptureBeam> beams) {
  for (const CaptureBeam& b : beams) text += fmt::format(" beam at {}/{}", b.first, b.second);
}

void lesson_click_targets(const game::UiCheck& check, std::string_view fixed_target, std::vector<std::string>& out) {
  switch (check.kind) {
    case game::UiCheck::Click: out.push_back(check.target); break;
    case game::UiCheck::ClickFixed: out.emplace_back(fixed_target); break;
    case game::UiCheck::All:
      for (const game::UiCheck& child : check.all) lesson_click_targets(child, fixed_target, out);
      break;
    default: break;
  }
}

}  // namespace wq::hud
