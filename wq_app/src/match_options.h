#pragma once
// The match settings of a fresh offline match, from the command line: the one
// place where the match options become match rules, for the headless match,
// the playtest, the windowed game and the capture run alike. Callers may change
// the record afterwards (the playtest renames its human, the window seats its
// player); a replay never comes through here.

#include "wq_app/cli/options.h"
#include "wq_sim/settings.h"

namespace wq::app {

// Builds the settings from the options. Reads one file: on the road where the
// default match clock may apply (neither headless nor --match-minutes), the
// manifest of the chosen map, for its nation count. Never fails.
sim::Settings settings_from_options(const Options& o);

}  // namespace wq::app
