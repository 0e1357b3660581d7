#pragma once
// The body of the phone research page: four roads (ATOM, SPACE, AIR, LAND) of
// project cards with the arrows between them, the culture road's Heritage row
// under them, the focus that fades what a selected project is not linked to,
// and the flash of cards whose research has just finished.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/research/phone_header.h"
#include "wq_hud/research/tiles.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

inline constexpr u8 NO_CARD_STATE = 5;  // a project without a state on the page
inline constexpr f64 PHONE_FLASH_SECONDS = 1.1;

struct ResearchNode {
  u8 project = 0;
  ui::Rect rect;
  friend bool operator==(const ResearchNode&, const ResearchNode&) = default;
};
struct PhoneCardState {
  u8 project = 0;
  u8 state = NO_CARD_STATE;  // a `ProjectState` value
};

// Where the roads are painted: their top-left corner, the right x that texts
// keep left of, the page scale and the header band.
struct PhoneRoadsPage {
  ui::Pos2 origin;
  f32 right = 0;
  f32 s = 1;
  PhoneHeaderBand band;
};

struct PhoneRoadsState {
  u8 selected = 255;
  u32 flags = 0;  // a bit a project: its card shows as just finished
  bool flash = false;
  u32 flash_mask = 0;
  f64 flash_start = 0;
};

// A road's label, read upwards, and the rectangle it covers.
struct PhoneRoadLabel {
  std::string_view text;
  ui::Rect rect;
};
// The four road labels (ATOM, SPACE, AIR, LAND) from the roads' top-left corner
// at scale `s`, each centred 16 s in on its road.
std::array<PhoneRoadLabel, 4> phone_road_labels(ui::Painter& painter, ui::Pos2 origin, f32 s);

// One tile a research kind, in the list's order, from the roads' top-left
// corner at scale `s`: 150 × 38, in three columns 190 apart from x 36, rows on
// the roads' bands; Heritage on its own row under LAND; a kind outside the
// grid takes the second row of the first column.
std::vector<ResearchNode> research_tile_rects(std::span<const u8> kinds, ui::Pos2 origin, f32 s);
// Every card's state, Heritage only when the realm has it in this match.
std::vector<PhoneCardState> phone_card_states(const sim::Match& match, u16 realm);
// The tree's two lists for a realm, from one pass over the project table: the
// cards in drawing order on their tiles, and each card's state; Heritage in
// both only when the realm has it in this match.
struct ResearchTreeLists {
  std::vector<ResearchNode> nodes;
  std::vector<PhoneCardState> states;
};
ResearchTreeLists research_tree_lists(const sim::Match& match, u16 realm, ui::Pos2 origin, f32 s);

// The project, everything it needs and everything that needs it.
std::vector<u8> research_focus_set(u8 project, u8 culture);

// A card of the roads: the project's tile, whose name the roads may shorten.
struct PhoneCardContent {
  ProjectTile tile;
};
PhoneCardContent research_card_content(const sim::Match& match, u16 realm, u8 project, u8 state, bool fresh);

// One card of the roads, painted as the project's road tile; a card on the
// culture road takes the tile's compact form, which leaves the road's marker
// room between the emblem and the name.
void phone_research_card(ui::Painter& painter, ui::Rect rect, f32 s, const PhoneCardContent& content, bool highlighted,
                         f64 now, bool on_road);
// The culture road's step on a card on the road: its number while to do, a check once done.
void road_step_marker(ui::Painter& painter, ui::Rect rect, f32 s, bool todo, u8 step, u8 culture, bool on_road);
// A finished card's flash at phase 0 to 1: a gold wash and ring that fade.
void research_card_flash(ui::Painter& painter, ui::Rect rect, f32 s, f32 phase);

// The two lines right of the Heritage card: its project name with what it
// opens, and what the culture's Heritage does.
std::pair<std::string, std::string> phone_heritage_lines(const sim::Match& match, u16 realm);

void paint_phone_research_roads(ui::Painter& painter, const PhoneRoadsPage& page, const sim::Match& match, u16 realm,
                                const std::vector<ResearchNode>& cards, const std::vector<PhoneCardState>& states,
                                const PhoneRoadsState& state, u8 hovered, f64 now);

}  // namespace wq::hud::research
