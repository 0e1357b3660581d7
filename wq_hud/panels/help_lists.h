#pragma once
// Lists cut out of a longer source for the help cards, the culture panel and
// the threat rows: each walks its source once, in order, keeps what passes its
// test and returns new rows with texts of their own.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/panels/help_row.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct KeySheetRow;

// An entry of a help section's source; one without a detail is never shown.
struct HelpEntry {
  std::string_view name;
  std::optional<std::string> detail;
};

// The first row of the glossary labelled exactly `name` (case and length), or none.
const HelpRow* glossary_lookup(std::span<const HelpRow> glossary, std::string_view name);
// A copy of the row per requested name that the glossary holds, in the order
// asked; a name asked twice gives two rows, a name without a row none.
std::vector<HelpRow> collect_glossary_rows(std::span<const std::string_view> names, std::span<const HelpRow> glossary);
// The sound card's rows: every pair but the one named exactly "Music".
std::vector<HelpRow> collect_sound_help_rows(std::vector<HelpRow> table);
// The key table's rows of one tab (0 Build, 1 Orders, 2 Screens, 3 The world).
std::vector<HelpRow> collect_key_help_rows(std::span<const KeySheetRow> table, u8 group);
// Entries with a detail whose name is none of `names` / one of `names`; the
// details move into the rows.
std::vector<HelpRow> collect_rows_except_named(std::vector<HelpEntry> entries, std::span<const std::string_view> names);
std::vector<HelpRow> collect_rows_named(std::vector<HelpEntry> entries, std::span<const std::string_view> names);
// Every (name, text) entry as a row, its text moved over.
std::vector<HelpRow> collect_all_rows(std::vector<std::pair<std::string_view, std::string>> entries);

template <class T>
std::vector<T> join_row_lists(std::optional<std::vector<T>> first, std::optional<std::vector<T>> second) {
  std::vector<T> out = first ? std::move(*first) : std::vector<T>{};
  if (second) out.insert(out.end(), std::make_move_iterator(second->begin()), std::make_move_iterator(second->end()));
  return out;
}

// Copies of the first `n` texts (all of them when there are fewer).
std::vector<std::string> copy_first_texts(std::span<const std::string> texts, usize n);

// The realm's attacks on a realm (not on free land) that run and are not
// pulling back: what the Winged Hussars can ride with.
std::vector<u32> collect_open_attack_ids(const sim::Match& match, u16 realm);
// The names of the seated realms of a culture, in realm order.
std::vector<std::string> culture_realm_names(const sim::Match& match, u8 culture);
std::vector<std::pair<u8, std::vector<std::string>>> collect_culture_realm_names(std::span<const u8> cultures,
                                                                                  const sim::Match& match);
// The realms pushing at `realm` with unfinished attacks, their troops summed:
// the four strongest (the smaller id first on equal troops), in id order.
std::vector<u16> attackers_summary(const sim::Match& match, u16 realm);
// "under attack by {realm}" and a copy of it; an index past the realm list
// is a broken invariant.
std::pair<std::string, std::string> under_attack_label_step(const sim::Match& match, u16 realm);
std::vector<std::pair<std::string, std::string>> collect_under_attack_labels(std::span<const u16> realms,
                                                                             const sim::Match& match);

// Each file name joined to the folder, in order.
std::vector<std::filesystem::path> join_to_folder(std::span<const std::string> names,
                                                  const std::filesystem::path& folder);

}  // namespace wq::hud
