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

// The 48 paragraphs, in their order. The Engineering paragraph ends with the
// trench rule of the research screen (`research::trench_rule_text`).
std::vector<ExplainerEntry> path_explainer_entries();

}  // namespace wq::hud::paths
