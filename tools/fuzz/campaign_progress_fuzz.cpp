// Fuzz target: the reader of the campaign progress file. Whatever the text, it
// gives a record or one error, never a crash; a record it reads is written in
// the file's layout and read back equal.
//
//   build/fuzz/tools/fuzz/campaign_progress_fuzz -max_total_time=600 -dict=tools/fuzz/campaign.dict tools/fuzz/corpus/campaign_progress

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wq_game/campaign/progress.h"

using namespace wq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = game::read_campaign_progress_json(text);
  if (!read) {
    if (read.error().message.empty()) std::abort();
    return 0;
  }
  const std::string written = game::campaign_progress_text(*read);
  const auto again = game::read_campaign_progress_json(written);
  if (!again || *again != *read) std::abort();
  return 0;
}
