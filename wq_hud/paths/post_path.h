#pragma once
// The remembered post path: every new Defense Post the player places is built
// with it. The cursor chip's caption with the combined price, the path order
// that follows the post's build order, and the phone's post button label.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {
struct Hud;
struct TrayEntry;
}

namespace wq::hud::paths {

// What the pointer targets while a building is armed: tag 0 a map tile.
struct BuildHoverState {
  u8 tag = 0;
  u32 tile = 0;
  bool placeable = false;
};

struct ChipText {
  std::string text;
  ui::Color32 colour;
  friend bool operator==(const ChipText&, const ChipText&) = default;
};

// The remembered path goes with the post armed: a known realm arming a Defense
// Post, a remembered path not switched off, Engineering known (and, where
// asked, the path one of the post's own).
bool post_path_applies(const Hud& hud, const sim::Match& match, std::optional<u16> realm, u8 build_kind, bool post_pick);

// "{} + {} · {}": the building's label, the path's name and the total.
std::string path_price_text(std::string_view label, sim::PickKind pick, f64 total);
std::optional<ChipText> post_path_chip(const Hud& hud, const sim::Match& match, std::optional<u16> realm, u8 build_kind,
                                       const BuildHoverState& hover);
// The path order that follows the post's `Build` order; none when the path does not apply.
std::optional<sim::Action> post_path_order(const Hud& hud, const sim::Match& match, u16 realm, const sim::Action& build, bool ctrl);
// "Post + {}" and the total price.
std::optional<std::pair<std::string, f64>> post_path_label(const Hud& hud, const sim::Match& match, std::optional<u16> realm,
                                                           u8 build_kind, const BuildHoverState& hover);

// `post_path_label` at the site the armed post is aimed at, or off the map
// while no post is armed there.
std::optional<std::pair<std::string, f64>> armed_post_label(const Hud& hud, const sim::Match& match, std::optional<u16> realm);

// The touch dock's post tile: "Post + {}" with the combined price while the
// post path applies (at the hovered site while a post is armed there).
void fit_post_tray_entry(std::vector<TrayEntry>& entries, const Hud& hud, const sim::Match& match, std::optional<u16> realm);

}  // namespace wq::hud::paths
