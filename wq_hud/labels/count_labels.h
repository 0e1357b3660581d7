#pragma once
// Text builders that panels call while turning a list into texts: count
// labels of unit kinds, realm names, difficulty words, the mode strip's rows,
// the pips of a small gauge, the lines of a harness report and the beams of a
// capture run's log line.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct AttackState;
struct Match;
}
namespace wq::game {
struct UiCheck;
}

namespace wq::hud {

// The kind's name for a count of 1, else "{count} {name}s" (0 included).
std::vector<std::string> unit_kind_labels(std::span<const std::pair<sim::UnitKind, u32>> counts);

// "unclaimed land" for realm 0, else the realm's name; every id is a realm of
// the match.
std::vector<std::string> realm_name_list(const sim::Match& match, std::span<const u16> realms);
// "", "a", "a and b", "a, b and c", ... "a, b, c, d and 3 more".
std::string join_names(const std::vector<std::string>& names);
// The targets of the realm's running attacks (unclaimed land left out), then
// the attackers of the running attacks on it; repeats are kept.
std::vector<u16> realms_fighting(std::span<const sim::AttackState> attacks, u16 realm);
// The realms that `realm` attacks (open land left out) or that attack it, over
// the unfinished attacks, ascending and each once: realms_fighting sorted and without repeats.
std::vector<u16> war_opponents(std::span<const sim::AttackState> attacks, u16 realm);

// (label, byte): "Easy", "Medium", "Hard", "Impossible".
std::vector<std::pair<std::string, u8>> difficulty_labels(std::span<const u8> difficulties);

// One row of the mode strip: an optional label (a placeholder when `placeholder`
// is set), whether its mode is the current one, and the strip entry (0 to 4 the
// modes 0 to 4, 6 the Neighbours mode, 5 a slot kept free).
struct ModeStripRow {
  std::optional<std::string> label;
  bool placeholder = false;
  bool selected = false;
  u8 entry = 0;
};
std::vector<ModeStripRow> mode_strip_rows(std::span<const u8> entries, std::span<const u8> offered, bool check,
                                          u32 players, u8 current_mode);

// One black square per i in [start, end) below `filled`, a white one for the rest.
std::string pip_bar(u32 filled, u32 start, u32 end);

// A pair of equal texts "under attack by {}" per realm; every id is a realm.
std::vector<std::pair<std::string, std::string>> under_attack_rows(const sim::Match& match,
                                                                   std::span<const std::pair<u16, u32>> rows);

// A beam of a capture run: its two figures.
struct CaptureBeam {
  u32 first = 0;
  u64 second = 0;
};
// Appends " beam at {first}/{second}" for each beam.
void beam_list_text(std::string& text, std::span<const CaptureBeam> beams);

// Appends, depth first, the targets a lesson step's check asks the player to
// click: a click's named target, the lesson's `fixed_target` for a click on
// it, every child's of a check that needs them all; nothing for other checks.
void lesson_click_targets(const game::UiCheck& check, std::string_view fixed_target, std::vector<std::string>& out);

}  // namespace wq::hud
