#pragma once
// The explainer card's paragraphs on research and building paths: what a path
// is, how the research screen shows projects and paths, which project opens
// which paths, every path in one line, and the words the cards use.

#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/labels/message_texts.h"

namespace wq::hud::paths {

using ExplainerEntry = hud::ExplainerEntry;

// The 48 paragraphs, in their order.
std::vector<ExplainerEntry> path_explainer_entries();
// "Posts 18 to 45 tiles apart dig trench links: +1 defence each, up to +2."
// (the research screen's sentence, `research::trench_link_text`).
std::string trench_rule_text();

}  // namespace wq::hud::paths
