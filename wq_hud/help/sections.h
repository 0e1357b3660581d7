#pragma once
// The rows of the help pages that are tables: each topic's sections of
// labelled rows, with the game's figures written in every time they are built.
#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/panels/help_row.h"

namespace wq::hud {

struct HelpSection {
  std::vector<HelpRow> rows;
  std::optional<std::string> heading;
  u8 kind = 0;  // non-zero: the rows are drawn stacked
};

// The sections of a topic's page; none for Modes, Cultures and a culture's
// page, which draw pages of their own. The rule rows read the touch layout
// from the toolkit's flag; `touch` picks the Sounds page's one touch wording
// and the keys or the touch page.
std::vector<HelpSection> help_page_sections(u8 topic, bool touch);

// The rows after the Air row on the Air page (that row's text is the air focus
// paragraph, `air_focus_explainer`).
std::vector<HelpRow> air_help_rows();
// The rows under "Paths" on the Research page.
std::vector<HelpRow> path_help_rows();

}  // namespace wq::hud
