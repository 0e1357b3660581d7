// Fuzz target: the reader of a lobby's match settings (the "extra" object that
// the relay passes on from the host). Whatever the text, the reader gives
// options or one of its sentences, never a crash; a buffered object reads as
// its value tree does; options it takes become a set-up whose own extra it
// takes again, and match settings. The same bytes go through the display forms
// of the relay's codes and names.
//
//   build/fuzz/tools/fuzz/lobby_extra_fuzz -max_total_time=600 -dict=tools/fuzz/lobby_extra.dict tools/fuzz/corpus/lobby_extra

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wq_net/lobby/mplobby.h"
#include "wq_net/wire/display_text.h"

using namespace wq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)net::escaped_code_text(text);
  if (net::strip_control_chars(text, 32).size() > 4 * 32) std::abort();
  auto tree = json::parse_tree(text);
  if (!tree) return 0;
  auto extra = wq::net::read_lobby_extra(*tree);
  auto buffered = json::parse_buffered(text);
  if (!buffered) std::abort();
  auto again = wq::net::read_lobby_extra(*buffered);
  if (extra.has_value() != again.has_value()) std::abort();
  if (!extra) {
    if (extra.error().message().empty() || extra.error() != again.error()) std::abort();
    return 0;
  }
  if (*extra != *again) std::abort();
  auto setup = wq::net::setup_from_lobby_settings({"switzerland", *tree}, wq::game::LobbySetup{});
  if (!setup) std::abort();
  const net::LobbySettings written = wq::net::lobby_settings_from_setup(*setup, extra->test_bots, extra->team_of);
  if (!wq::net::read_lobby_extra(written.extra)) std::abort();
  (void)wq::net::match_settings_from_extra(*extra, "switzerland", sim::Settings{});
  return 0;
}
