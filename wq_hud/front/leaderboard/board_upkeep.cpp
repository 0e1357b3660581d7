#include "wq_hud/front/leaderboard/board_upkeep.h"

#include <chrono>
#include <system_error>

#include "wq_base/log.h"
#include "wq_net/client/netform.h"
#include "wq_platform/platform.h"

namespace wq::hud {

namespace {

constexpr std::string_view BOARD_LOG = "wq_app::hud::board";
constexpr f64 FETCH_GAP_SECONDS = 60.0;

namespace fs = std::filesystem;

void take_answer(BoardUpkeep& u, net::BoardAnswer answer) {
  const std::optional<fs::path> cache = net::board_cache_path(u.roaming);
  if (std::holds_alternative<net::board_answer::NotOnServer>(answer)) {
    u.state = board_state::NotOnServer{};
  } else if (auto* failed = std::get_if<net::board_answer::Failed>(&answer)) {
    log::info(BOARD_LOG, "board: no board from the server: {}", failed->text);
    auto copy = cache ? net::read_board_cache(*cache) : Result<net::Cached>(fail("no roaming folder"));
    // A copy that cannot be read is no board to show; why is not said (the
    // next board replaces it).
    u.state = copy ? BoardState{board_state::Old{std::move(*copy)}} : BoardState{board_state::Offline{}};
  } else {
    net::ServerBoard& board = std::get<net::board_answer::Board>(answer).board;
    if (board.rows.empty()) {
      u.state = board_state::Empty{};
      return;
    }
    net::Cached record;
    record.server = u.server;
    record.name = u.name;
    record.fetched = net::unix_seconds(std::chrono::system_clock::now());
    record.board = std::move(board);
    if (cache) {
      if (auto written = net::write_board_cache(*cache, record); !written && !u.warned_once) {
        u.warned_once = true;
        log::warn(BOARD_LOG, "board: the copy of the board was not saved to {}: {}", cache->string(),
                  written.error().message());
      }
    }
    u.state = board_state::Fresh{std::move(record)};
  }
}

}  // namespace

std::string_view board_state_name(const BoardState& state) {
  constexpr std::string_view names[] = {"NotFetched", "Loading", "Fresh", "Old", "Offline", "Empty", "NotOnServer"};
  return names[state.index()];
}

BoardConnection board_connection(const fs::path& form_file) {
  const net::NetForm form = net::default_server_url(net::read_net_form(form_file));
  return {form.server, form.name};
}

void board_upkeep(BoardUpkeep& u, bool wanted, bool refresh, f64 now) {
  if (refresh) u.refresh_wanted = true;
  if (u.pending) {
    auto taken = u.pending->try_receive();
    if (!taken.item && taken.why == ChannelEmpty::Empty) return;
    u.pending.reset();
    take_answer(u, taken.item ? std::move(*taken.item)
                              : net::BoardAnswer(net::board_answer::Failed{"the fetch ended without an answer"}));
  }
  if (!wanted || !u.enabled || u.pending) return;
  if (u.fetched_once && !u.refresh_wanted) return;
  if (u.last_start && now - *u.last_start < FETCH_GAP_SECONDS) return;
  const std::optional<fs::path> form = net::find_net_file(u.net_config, u.roaming);
  if (!form) return;
  BoardConnection c = board_connection(*form);
  u.server = c.server;
  u.name = c.name;
  u.pending = net::spawn_board_fetch(std::move(c.server), std::move(c.name));
  u.fetched_once = true;
  u.refresh_wanted = false;
  u.last_start = now;
  if (std::holds_alternative<board_state::NotFetched>(u.state) || std::holds_alternative<board_state::Offline>(u.state))
    u.state = board_state::Loading{};
}

}  // namespace wq::hud
