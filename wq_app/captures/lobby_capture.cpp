#include "wq_app/captures/lobby_capture.h"

#include <fmt/format.h>

namespace wq::app {

Result<void> check_mp_pages_relay(const std::optional<std::string>& relay) {
  if (!relay) return fail("--mp-pages needs --relay ws://127.0.0.1:PORT/");
  const std::string& a = *relay;
  if (a.size() < 15 || !(a.starts_with("ws://127.0.0.1:") || a.starts_with("ws://localhost:")))
    return fail(fmt::format("--mp-pages takes a relay on this PC only (ws://127.0.0.1:PORT/), not {}", a));
  return {};
}

Result<void> mp_lobby_capture(const Options& options, const std::filesystem::path&) {
  WQ_CHECK(check_mp_pages_relay(options.relay));
  return fail("the multiplayer lobby capture (--mp-pages) is not available in this build yet");
}

}  // namespace wq::app
