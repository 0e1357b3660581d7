// Fuzz target: the note strings of the music. Whatever the text, the parser
// gives bars or one error, never a crash; a score made of the text is checked,
// and a short one is played, giving finite samples of the length it claims.
//
//   build/fuzz/tools/fuzz/music_score_fuzz -max_total_time=600 -max_len=1024
//     -dict=tools/fuzz/music_score.dict tools/fuzz/corpus/music_score

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wq_audio/music_player.h"
#include "wq_audio/music_score.h"

using namespace wq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto bars = audio::parse_score_text(text);
  if (!bars) {
    if (bars.error().message().empty()) std::abort();
    return 0;
  }
  for (const auto& bar : *bars)
    for (const audio::NoteEvent& event : bar) {
      if (!std::isfinite(event.beats)) std::abort();
      for (const float pitch : event.pitches)
        if (!std::isfinite(pitch)) std::abort();
    }

  audio::Score score;
  score.name = "fuzz";
  score.tail = 0;
  // A fast tempo keeps the played inputs short.
  score.tempo.assign(bars->size(), {480.0f, 480.0f});
  audio::ScorePart part;
  part.notes = std::string(text);
  score.parts.push_back(part);
  const auto valid = audio::validate_score(score);
  if (!valid) {
    // A bar of other than four beats is the only refusal left once the text parses.
    if (valid.error().message().empty()) std::abort();
    return 0;
  }
  if (bars->size() > 2) return 0;
  const std::vector<float> pcm = audio::play_score(score);
  if (pcm.size() != audio::score_frames(score) * 2) std::abort();
  for (const float s : pcm)
    if (!std::isfinite(s)) std::abort();
  return 0;
}
