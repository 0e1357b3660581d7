#pragma once
// The block of another realm's card that says how it stands to the player: the
// relation badge, the betrayal, embargo and mark tags, the kind word, the
// strength note and its allies.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/realm_relation.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

// A tag beside the badge with its hover text.
struct RelationLineTag {
  std::string text;
  ui::Color32 colour;
  std::string_view hover;
  friend bool operator==(const RelationLineTag&, const RelationLineTag&) = default;
};
// TRAITOR, EMBARGOED, EMBARGOES YOU and TARGET, those that hold, in that order.
std::vector<RelationLineTag> relation_line_tags(const RealmRelation& relation, bool marked);

// The badge, the tags and the kind word, in rows as wide as the ui (right to
// left when the ui runs that way), wrapped where the next piece does not fit.
void relation_badge(ui::Ui& ui, const RealmRelation& relation, const Hud& hud, u16 realm, std::string_view kind_word);
// Nothing without a viewer or for the viewer's own realm.
void realm_relation_lines(ui::Ui& ui, const Hud& hud, const sim::Match& match, std::optional<u16> viewer, u16 realm,
                          std::string_view kind_word);
// The block on the card of another realm's unit or building, with the realm's
// own kind word ("Player", "Tribe", "Nation", "Invader", "Neighbour").
void owner_relation_lines(ui::Ui& ui, const Hud& hud, const sim::Match& match, std::optional<u16> viewer, u16 realm);

}  // namespace wq::hud
