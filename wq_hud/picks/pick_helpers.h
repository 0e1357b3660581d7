#pragma once
// Small pieces of the building paths that cards, the event feed and the staged
// scenes use: one building's path facts, how many buildings could still take a
// path, the feed's weight of the path events, a round count badge, and the
// buildings one path can spread over at once.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/kinds.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
struct Unit;
class Event;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud::paths {

struct PathCardFacts {
  sim::UnitKind kind = sim::UnitKind::City;
  bool research_met = false;
  std::optional<sim::PickEntry> entry;  // none when the record is another building's
  u32 ready_in = 0;
  std::optional<u32> fuse;
  bool trial_camp = false;
  bool pending = false;
  f64 first_path_price = 0;
  f64 gold = 0;  // +infinity with infinite gold
  bool mark_two = false;
};

PathCardFacts path_card_facts(const sim::Match& match, const sim::Unit& unit);

// The realm's live buildings of the kind that could still take a path (0 before its research).
u32 open_path_slots(const sim::Match& match, u16 realm, sim::UnitKind kind);
// The feed's weight of a path event (1, 2 or 3), or none for the feed's own.
std::optional<u8> pick_event_tone(const sim::Event& event, std::optional<u16> local);
// A gold disc with the count (at most 99) on it; the number's rectangle.
ui::Rect count_badge(ui::Painter& painter, ui::Pos2 centre, f32 radius, u32 count);
// The realm's buildings the path may go on at once, the chosen one first, the
// nearest to the point next, as many as its gold pays for.
std::vector<u32> bulk_pick_tiles(const sim::Match& match, u16 realm, sim::PickKind pick, u32 t0, f32 px, f32 py);

}  // namespace wq::hud::paths
