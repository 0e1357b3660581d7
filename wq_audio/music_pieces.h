#pragma once
// The game's music by name: a short demo piece for every instrument, the band
// demo that plays most of them together, and the campaign's cues (asked first,
// campaign_music.h).
// Every lookup builds a fresh score.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_audio/music_score.h"

namespace wq::audio {

Score demo_piece(Instrument instrument);
Score demo_band();

// Exact, case-sensitive: the campaign's cues, "demo_band", then the demos.
std::optional<Score> score_by_name(std::string_view name);

// The campaign's eleven cues, the 21 demos in their order, then "demo_band".
std::vector<std::string> piece_names();

}  // namespace wq::audio
