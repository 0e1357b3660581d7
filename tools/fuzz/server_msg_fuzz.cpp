// Fuzz target: the server-message reader on every frame, with a turn cursor not
// started, started, and about to wrap. Whatever the frame, the reader gives a
// message or an error, never a crash; a refused frame leaves the cursor as it
// was; a message prints its debug form; a turn range is walked.
//
//   build/fuzz/tools/fuzz/server_msg_fuzz -max_total_time=600 -dict=tools/fuzz/server_msg.dict \
//     tools/fuzz/corpus/server_msg

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wq_app/net/server_msg.h"

using namespace wq::app::net;

namespace {

void decode_with(TurnCursor cursor, std::string_view text) {
  const TurnCursor before = cursor;
  auto msg = decode_server_text(cursor, text);
  if (!msg) {
    if (cursor != before || msg.error().message().empty()) std::abort();
    return;
  }
  (void)server_msg_debug(*msg);
  if (auto* range = std::get_if<ServerTurnRange>(&*msg)) {
    TurnRangeWalk walk(*range);
    for (int i = 0; i < 64; ++i)
      if (!walk.next()) break;
    walk.skip_to(range->last);
    while (walk.next()) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  decode_with(TurnCursor{}, text);
  decode_with(TurnCursor{true, 64}, text);
  decode_with(TurnCursor{true, 4294967295u}, text);
  return 0;
}
