// Fuzz target: sequences of server frames into the online session. The input is
// split into frames at line feeds; each is read by the relay link's reader (its
// turn cursor carried from frame to frame, as on one connection) and every
// message goes to `handle_server_message` of a session whose client has no
// link; its events are applied to the session, and the session's frame step
// runs with the match a start gave it (turns applied, orders sent), the clock
// moving on by the frame's first byte in tens of milliseconds. A client that a
// message closed takes nothing more. Whatever the sequence: no crash, a closed
// client stays closed, a match exists only with its lockstep record, and every
// text the client would send is a client message.
//
//   build/fuzz/tools/fuzz/online_client_fuzz -max_total_time=600 -dict=tools/fuzz/server_msg.dict
//     tools/fuzz/corpus/online_client   (one command line)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "wq_net/client/online.h"
#include "wq_net/client/online_session.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/wire/server_msg.h"
#include "wq_platform/platform.h"
#include "wq_sim/map.h"

using namespace wq;

namespace {

namespace fs = std::filesystem;

// A small map "isle" in a folder of the process's own, made once and removed at exit.
fs::path maps_root;
void make_maps() {
  static const bool made = [] {
    maps_root = fs::temp_directory_path() / ("online_client_fuzz-" + std::to_string(::getpid()));
    const fs::path& root = maps_root;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(maps_root, ec);
    });
    const fs::path folder = root / "maps" / "isle";
    fs::create_directories(folder);
    std::ofstream(folder / "manifest.json")
        << R"({"name":"Isle","map":{"width":24,"height":16},"map4x":{"width":12,"height":8},)"
           R"("map16x":{"width":6,"height":4},"nations":[]})";
    const std::pair<const char*, u32> grids[] = {{"map.bin", 1}, {"map4x.bin", 2}, {"map16x.bin", 4}};
    for (const auto& [file, divisor] : grids) {
      const sim::TileMap m = sim::synthetic_map(24 / divisor, 16 / divisor);
      std::ofstream(folder / file, std::ios::binary)
          .write(reinterpret_cast<const char*>(m.terrain.data()), static_cast<std::streamsize>(m.terrain.size()));
    }
    wq::platform::set_unpacked_assets_root(root);
    return true;
  }();
  (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  make_maps();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  wq::net::NetTarget target;
  target.server = "ws://fuzz/";
  target.key = "fuzzkey";
  target.name = "fuzz";
  target.build = "0000000";
  target.plan = wq::net::plan::Quick{};
  target.start_rule = wq::net::StartRule{true, 1, 0};
  target.any_turn_length = !input.empty() && (input[0] & 1);
  target.back_to_lobby = !input.empty() && (input[0] & 2);
  wq::net::OnlineSession s =
      wq::net::new_online_session(wq::net::start_online_client(
                                      target, [](std::string_view) { return std::unique_ptr<net::RelayLink>(); }, 0),
                                  false);
  wq::net::OnlineClient& c = s.client;
  std::optional<sim::Match> match;
  net::TurnCursor cursor;
  u64 now = 0;
  usize start = 0;
  const auto take_start = [&match](wq::net::SessionFrameOutcome& out) {
    if (out.start && out.start->match) match.emplace(std::move(*out.start->match));
  };
  while (start <= input.size()) {
    usize end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view frame = input.substr(start, end - start);
    start = end + 1;
    now += 10 * (frame.empty() ? 0 : static_cast<u8>(frame[0]));
    Result<net::ServerMsg> msg = net::decode_server_text(cursor, frame);
    if (!msg) continue;
    std::vector<wq::net::SessionEvent> events;
    wq::net::handle_server_message(c, std::move(*msg), now, 0.0, events);
    wq::net::SessionFrameOutcome applied;
    for (wq::net::SessionEvent& e : events) wq::net::apply_session_event(s, std::move(e), now, applied);
    take_start(applied);
    if (c.state == wq::net::ClientState::Closed) {
      if (c.link) std::abort();
      break;
    }
    std::vector<sim::Action> orders;
    if (match) orders.push_back(sim::Action::SetAttackRatio{0.5});
    wq::net::SessionFrameOutcome out = wq::net::online_client_frame(
        s, match ? &*match : nullptr, 0.016, now, [&now] { return now; }, std::move(orders));
    take_start(out);
    if (c.state == wq::net::ClientState::InMatch && !c.lockstep) std::abort();
  }
  for (const wq::net::ControlItem& item : c.sender.control)
    if (net::client_msg_text(item).empty()) std::abort();
  return 0;
}
