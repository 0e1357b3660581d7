#include "wq_hud/panels/help_lists.h"

#include <algorithm>
#include <compare>

#include <fmt/format.h>

#include "wq_base/panic.h"
#include "wq_hud/keys.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace {

bool named_in(std::string_view name, std::span<const std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

}  // namespace

const HelpRow* glossary_lookup(std::span<const HelpRow> glossary, std::string_view name) {
  for (const HelpRow& e : glossary)
    if (e.label == name) return &e;
  return nullptr;
}

std::vector<HelpRow> collect_glossary_rows(std::span<const std::string_view> names, std::span<const HelpRow> glossary) {
  std::vector<HelpRow> out;
  for (const std::string_view name : names)
    if (const HelpRow* e = glossary_lookup(glossary, name)) out.push_back(*e);
  return out;
}

std::vector<HelpRow> collect_sound_help_rows(std::vector<HelpRow> table) {
  std::vector<HelpRow> out;
  for (const HelpRow& row : table)
    if (row.label != "Music") out.push_back({std::string(row.label), std::string(row.text)});
  return out;
}

std::vector<HelpRow> collect_key_help_rows(std::span<const KeySheetRow> table, u8 group) {
  std::vector<HelpRow> out;
  for (const KeySheetRow& row : table)
    if (row.section == group) out.push_back({std::string(row.key), std::string(row.text)});
  return out;
}

std::vector<HelpRow> collect_rows_except_named(std::vector<HelpEntry> entries, std::span<const std::string_view> names) {
  std::vector<HelpRow> out;
  for (HelpEntry& e : entries)
    if (!named_in(e.name, names) && e.detail) out.push_back({std::string(e.name), std::move(*e.detail)});
  return out;
}

std::vector<HelpRow> collect_rows_named(std::vector<HelpEntry> entries, std::span<const std::string_view> names) {
  std::vector<HelpRow> out;
  for (HelpEntry& e : entries)
    if (named_in(e.name, names) && e.detail) out.push_back({std::string(e.name), std::move(*e.detail)});
  return out;
}

std::vector<HelpRow> collect_all_rows(std::vector<std::pair<std::string_view, std::string>> entries) {
  std::vector<HelpRow> out;
  out.reserve(entries.size());
  for (auto& [name, text] : entries) out.push_back({std::string(name), std::move(text)});
  return out;
}

std::vector<std::string> copy_first_texts(std::span<const std::string> texts, usize n) {
  return {texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(n, texts.size()))};
}

std::vector<u32> collect_open_attack_ids(const sim::Match& match, u16 realm) {
  std::vector<u32> ids;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.attacker == realm && !a.retreating && a.target != 0) ids.push_back(a.id);
  return ids;
}

std::vector<std::string> culture_realm_names(const sim::Match& match, u8 culture) {
  std::vector<std::string> names;
  for (const sim::Realm& r : match.players)
    if (r.id != 0 && r.seated && static_cast<u8>(r.culture) == culture) names.push_back(r.name);
  return names;
}

std::vector<std::pair<u8, std::vector<std::string>>> collect_culture_realm_names(std::span<const u8> cultures,
                                                                                  const sim::Match& match) {
  std::vector<std::pair<u8, std::vector<std::string>>> out;
  for (const u8 culture : cultures) out.emplace_back(culture, culture_realm_names(match, culture));
  return out;
}

std::vector<u16> attackers_summary(const sim::Match& match, u16 realm) {
  std::vector<std::pair<u16, f64>> pushes;
  for (const sim::AttackState& a : match.attacks) {
    if (a.finished || a.target != realm) continue;
    const auto it = std::find_if(pushes.begin(), pushes.end(), [&](const auto& p) { return p.first == a.attacker; });
    if (it == pushes.end())
      pushes.emplace_back(a.attacker, a.troops);
    else
      it->second += a.troops;
  }
  std::stable_sort(pushes.begin(), pushes.end(), [](const auto& a, const auto& b) {
    const std::strong_ordering troops = std::strong_order(b.second, a.second);
    return troops != 0 ? troops < 0 : a.first < b.first;
  });
  if (pushes.size() > 4) pushes.resize(4);
  std::vector<u16> attackers;
  for (const auto& [attacker, troops] : pushes) attackers.push_back(attacker);
  std::sort(attackers.begin(), attackers.end());
  return attackers;
}

std::pair<std::string, std::string> under_attack_label_step(const sim::Match& match, u16 realm) {
  const std::pair<u16, u32> row{realm, 0};
  return std::move(under_attack_rows(match, std::span(&row, 1)).front());
}

std::vector<std::pair<std::string, std::string>> collect_under_attack_labels(std::span<const u16> realms,
                                                                             const sim::Match& match) {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(realms.size());
  for (const u16 realm : realms) out.push_back(under_attack_label_step(match, realm));
  return out;
}

std::vector<std::filesystem::path> join_to_folder(std::span<const std::string> names,
                                                  const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  out.reserve(names.size());
  for (const std::string& name : names) out.push_back(folder / name);
  return out;
}

}  // namespace wq::hud
