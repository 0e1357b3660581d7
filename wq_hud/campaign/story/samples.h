#pragma once
// Sample story pieces for tests and captures: one item of every kind under a
// key, and three side remarks.

#include <string_view>
#include <vector>

#include "wq_hud/campaign/story/state.h"

namespace wq::hud::story {

StoryItem line_item(std::string_view speaker, std::string_view label, std::string_view text, bool aside, bool call);

// Queues the sample under `key` ("all" for every one, "chip" for the remarks
// alone; an unknown key queues nothing). With `at_once` every line shows fully
// typed and every entry fully faded in.
void story_sample_items(StoryState& story, std::string_view key, bool touch, bool at_once);
// The keys `story_sample_items` queues something for: the catalogue's, in its
// order, then "chip" and "all".
std::vector<std::string_view> story_sample_keys();

}  // namespace wq::hud::story
