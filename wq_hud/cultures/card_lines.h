#pragma once
// The short texts of a culture's card on the choice screen (its item, unit,
// building, extra, flaw and start lines), the one-sentence description of its
// item, and the badges over an attack front while a culture's unique works on
// it. The card lines are fixed texts with the culture's numbers written in and
// read no match state.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/shapes.h"

namespace wq::sim {
struct Match;
struct AttackState;
}  // namespace wq::sim

namespace wq::ui {
class Context;
class Painter;
struct Galley;
}  // namespace wq::ui

namespace wq::hud {

struct CultureCardLines {
  std::string power;
  std::string unit;
  std::string building;
  std::string extra;  // empty but for North Korea
  std::string flaw;
  std::string start;
  friend bool operator==(const CultureCardLines&, const CultureCardLines&) = default;
};

// Culture 0 is the Random card; a number above 6 gets the Random card's lines.
CultureCardLines culture_card_lines(u8 culture);
std::string culture_special_line(const sim::CultureCard& card);

// Whether at least half of the front's tiles are plains, judged on at most
// 256 samples: every k-th terrain byte (k = ceil(n / 256)) from the first, in
// the front's key order.
bool front_mostly_plains(std::span<const u8> front_terrain);
// A live Polish attack on a realm with cultures on, over a front mostly of plains.
bool attack_on_plains(const sim::Match& match, const sim::AttackState& attack);
// The side of the attack whose Supreme Leader stands within 40 tiles of its
// front, with cultures on: the attacker first, then the target (never Nobody).
std::optional<u16> dear_leader_on_attack(const sim::AttackState& attack, const sim::Match& match);

struct AttackBadge {
  std::shared_ptr<const ui::Galley> text;
  ui::Color32 fill;
  ui::Color32 text_colour;
  ui::Rect rect;
  bool leader = false;  // the Dear Leader badge carries the star icon
};
// The attack's badges over an anchor edge (x0, y0, x1): Dear Leader while the
// attacker's own Supreme Leader stands near its front, Cavalry while it is on
// plains.
std::vector<AttackBadge> attack_badges(ui::Context& ctx, const sim::Match& match, const sim::AttackState& attack,
                                       f32 x0, f32 y0, f32 x1);
// The shown badges laid out over the edge, the Dear Leader badge first.
std::vector<AttackBadge> attack_badges(ui::Context& ctx, bool leader_near, bool on_plains, f32 x0, f32 y0, f32 x1);
void paint_attack_badges(ui::Painter& painter, const std::vector<AttackBadge>& badges);

}  // namespace wq::hud
