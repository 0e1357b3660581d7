// Fuzz target: the campaign mission reader. Whatever the text, it gives a
// mission or one error, never a crash; the story-card search
// runs over a mission it reads.
//
//   build/fuzz/tools/fuzz/mission_fuzz -max_total_time=600 -dict=tools/fuzz/campaign.dict tools/fuzz/corpus/mission

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wq_game/campaign/mission.h"

using namespace wq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto mission = game::read_mission(text);
  if (!mission) {
    if (mission.error().message().empty()) std::abort();
    return 0;
  }
  (void)game::last_story_card(*mission, game::StoryCardKind::Paper);
  (void)game::last_story_card(*mission, game::StoryCardKind::Poster);
  return 0;
}
