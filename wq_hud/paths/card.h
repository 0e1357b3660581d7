#pragma once
// One path card of the path choice overlay: the card data built for the realm
// (name, tagline, effect, the before and after figure, the research it still
// lacks), the footer texts, and the painter of a card in each of its states.

#include <array>
#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_hud/paths/rows.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud::paths {

struct ChoiceLayout;

inline constexpr u8 NO_RESEARCH_MISSING = 254;
inline constexpr u8 OWN_PROJECT_MISSING = 255;

struct PathCardData {
  std::string name;
  std::string tagline;
  std::string effect;
  StatRow stat;
  u8 research = NO_RESEARCH_MISSING;  // the project still missing (0 to 15), 255 a project of one's own
  std::string research_name;
  u8 pick = 0;
};

// The cards of the kind's three picks for the realm (`picks` as the match offers them).
std::array<PathCardData, 3> path_card_data(const sim::Match& match, u16 realm, const std::array<u8, 3>& picks);
// Per card its subtitle: the per-post price line of its path where there is
// one, else where its path applies; empty for a card whose research is missing.
std::array<std::string, 3> choice_card_subtitles(const std::array<PathCardData, 3>& cards, const sim::Match& match, u16 realm,
                                             u8 kind);
// The icon of a missing research project (0 to 15); 255 passes through, 254 for none.
u8 research_icon_of(u8 research);

struct ChoiceCard {
  std::string name;
  std::string tagline;
  std::string effect_text;
  std::string footer;
  StatRow detail;
  u8 research_icon = NO_RESEARCH_MISSING;
  std::optional<std::string> research_note;
  f32 alpha = 1;
  f32 collapse = 0;
  u8 pick = 0;
  u8 state = 0;  // 0 normal, 1 selected, 2 committed, 3 passed over
  bool reserve_dashes = false;
  u8 index = 0;
  ui::Rect rect;
};

void draw_choice_card(ui::Painter& painter, const ChoiceCard& card, const ChoiceLayout& layout);
void paint_lock_icon(ui::Painter& painter, ui::Pos2 centre, f32 size, ui::Color32 colour);
// The two texts compared byte by byte with ASCII letters folded to lower case.
bool same_text_folded(std::string_view a, std::string_view b);

}  // namespace wq::hud::paths
