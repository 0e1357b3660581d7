#pragma once
// The research and path wording with the match's live figures: the match-free
// texts of texts.h with the entries that depend on the match replaced or added
// (what a multiplier becomes, what a warhead costs this realm, how fast its
// reactors breed, how its culture changes a Post path).

#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::research {

// "x1.50" and "x2.25": both with the same decimals when both have any; else
// "x1.5" and "x2".
std::pair<std::string, std::string> multiplier_pair_texts(f64 a, f64 b);
// The Post paths card (the Engineering paragraphs) for the realm: North Korea's
// Scorched Earth holds as a Bastion, Poland's Bastion is its own.
std::vector<std::string> post_path_texts_for_realm(const sim::Match& match, u16 realm);
// "A reactor breeds a warhead in 30 s instead of 60 s at level 1." with the
// match's breeding times.
std::string reactor_breed_text(const sim::Match& match);
// A project's description with the realm's live prices (Enrichment,
// Thermonuclear and MIRV); every other project's comes back unchanged.
std::vector<std::string> research_item_texts_for_realm(const sim::Match& match, u16 realm, u8 project);
// A project's two summary lines for the realm's culture, with live prices.
std::pair<std::string, std::string> research_card_texts_for_realm(const sim::Match& match, u16 realm, u8 project);

}  // namespace wq::hud::research
