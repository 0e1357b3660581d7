#pragma once
// Small routines the HUD lends to its neighbours: the most counted entry of an
// ordered count, the rows of a per-realm tally, the filter of a realm's aim
// record, the "her " wording of a leader line, realm name lists that name the
// player "you", the culture labels of realm lines, the rectangles the main
// menu keeps free and the bodies of two tooltips.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Area;
class Context;
class Response;
class Ui;
}

namespace wq::hud {

// The per-key record of a count: how often, and a point that goes with it.
struct CountedPoint {
  u32 count = 0;
  f64 x = 0, y = 0;
};
struct CountedEntry {
  u32 key = 0;
  CountedPoint record;
};
// Starting from `start`, the entry with the greatest (count, key) pair among
// `rest` and the start; an entry whose pair equals the kept one replaces it.
CountedEntry most_counted_entry(CountedEntry start, std::map<u32, CountedPoint> rest);

// One row of a per-realm tally: the realm's name, its id and its count.
struct RealmTallyRow {
  std::string name;
  u16 realm = 0;
  u32 count = 0;
  friend bool operator==(const RealmTallyRow&, const RealmTallyRow&) = default;
};
// Appends one row per realm of the tally, in ascending realm id, moving each
// entry's name over.
void realm_tally_rows(std::map<u16, std::pair<std::string, u32>> tally, std::vector<RealmTallyRow>& rows);

// What an aim points at: kind 0 to 3 (all bits set: none) and up to two ids.
struct AimTarget {
  u32 kind = ~u32{0};
  u32 first = 0;
  u32 second = 0;
  friend bool operator==(const AimTarget&, const AimTarget&) = default;
};
// A realm's aim record: its target, what travels with it, and its status
// (3: the one that counts).
struct AimRecord {
  AimTarget target;
  u32 extra = 0;
  u8 status = 0;
  friend bool operator==(const AimRecord&, const AimRecord&) = default;
};
// The record when its status is 3 and it aims at `target`: kind 0 matches any
// kind-0 target, kinds 1 and 3 by the first id, kind 2 by both.
std::optional<AimRecord> matching_aim_record(std::optional<AimRecord> record, const AimTarget& target);

// Every "his " of the text (plain substring, left to right) becomes "her ".
std::string her_for_his(std::string_view text);

// The names of the listed realms, in the list's order; ids at or beyond the
// realm list are skipped.
std::vector<std::string> realm_names_of(const sim::Match& match, std::span<const u16> realms);
// The ids that are not the local realm, in order, repeats kept.
std::vector<u16> other_realm_ids(std::span<const u16> realms, u16 local);
// The names of the other realms, with "you" first when the local realm was
// among the ids; ids beyond the realm list are dropped from the names.
std::vector<std::string> realm_list_text(const sim::Match& match, std::span<const u16> realms, u16 local);

// The community poll section as the home page holds it.
enum class PollCardSection : u8 { Absent, Hidden, Shown };
// Whether the poll card may show: a shown section, on the home page (menu page
// 0), while no quit farewell runs (the gate's conditions, `poll_card_gate` of
// wq_hud/front/polls/vote_card.h).
bool poll_card_shown(PollCardSection section, u8 menu_page, bool farewell_running);

// The realm's name, with its culture in parentheses when `named` is that realm
// and it has one; "?" for an id beyond the realm list.
std::string realm_label_with_culture(const sim::Match& match, std::optional<u16> named, u16 realm);
// The own wording when the local realm is `realm`, else the other.
std::string own_or_other_text(std::optional<u16> local, u16 realm, std::string own, std::string other);

// What the main menu's layout holds for its kept-free rectangles.
struct MenuKeepout {
  std::optional<ui::Rect> rect_a;
  std::optional<ui::Rect> rect_b;
  struct Anchor {
    f32 x = 0, y = 0, scale = 1;
  };
  std::optional<Anchor> line_anchor;
  ui::Pos2 corner;
  std::optional<ui::Rect> rect_c;
};
// The rectangles the main menu keeps free of other drawing; never empty.
std::vector<ui::Rect> menu_keepout_rects(const MenuKeepout& layout);

// The pointer's latest position; else, with `or_last`, where it last
// interacted while the input still holds that; else none.
std::optional<ui::Pos2> pointer_position_or_last(const ui::Context& ctx, bool or_last);
// This frame's pointer buttons: any held down; any let go; the primary one let
// go (a click, or a lifted finger).
bool pointer_down(const ui::Context& ctx);
bool pointer_released(const ui::Context& ctx);
bool primary_clicked(const ui::Context& ctx);
// This frame's keyboard: Enter pressed; no widget holding the keyboard focus.
bool enter_pressed(const ui::Context& ctx);
bool no_keyboard_focus(const ui::Context& ctx);

// (`optional_number_text`, the number or "-", is wq_base/text.h's.)

// Reports a progress bar's response as an enabled progress indicator without a
// label or value.
void progress_indicator_info(const ui::Response& response);

// The body of the laser's hover over a fight: its hint (the war board's
// `laser_over_fight_hint` of the fight) as one plain label.
void laser_fight_tooltip_body(ui::Ui& ui, std::string hint);

// The refusal mark's area: "refusal_mark" at the mark's top-left corner, the
// mark's screen rectangle divided by the HUD zoom.
ui::Area refusal_mark_area(ui::Rect mark, f32 zoom);
// Shows the area and takes exactly `rect` in it with click sense, so a click on
// the mark belongs to the prompt, not the map; the rectangle's response, then
// the area's.
std::pair<ui::Response, ui::Response> refusal_mark_hit_area(const ui::Area& area, ui::Context& ctx, ui::Rect rect);

}  // namespace wq::hud
