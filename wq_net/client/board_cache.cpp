#include "wq_net/client/board_cache.h"

#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_base/json_codec.h"
#include "wq_net/wire/server_codec.h"
#include "wq_platform/platform.h"

template <>
struct wq::json::Record<wq::net::Cached> {
  using S = wq::net::Cached;
  static constexpr std::string_view name = "struct Cached";
  static constexpr auto fields = std::tuple{field("format", &S::format), field("server", &S::server),
                                            field("name", &S::name), field("fetched", &S::fetched),
                                            field("board", &S::board)};
};

namespace wq::net {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view BOARD_LOG = "wq_app::hud::board";

void write_board_row(std::string& out, const BoardRow& row) {
  out += "{\"rank\":";
  out += std::to_string(row.rank);
  out += ",\"name\":";
  json::write_string(out, row.name);
  out += ",\"wins\":";
  out += std::to_string(row.wins);
  out += ",\"games\":";
  out += std::to_string(row.games);
  out += '}';
}

}  // namespace

std::optional<fs::path> board_cache_path(const std::optional<fs::path>& roaming) {
  if (!roaming) return std::nullopt;
  return *roaming / "board.json";
}

std::string board_cache_text(const Cached& c) {
  std::string out = "{\"format\":";
  out += std::to_string(c.format);
  out += ",\"server\":";
  json::write_string(out, c.server);
  out += ",\"name\":";
  json::write_string(out, c.name);
  out += ",\"fetched\":";
  out += std::to_string(c.fetched);
  out += ",\"board\":{\"rows\":[";
  for (usize i = 0; i < c.board.rows.size(); ++i) {
    if (i) out += ',';
    write_board_row(out, c.board.rows[i]);
  }
  out += ']';
  if (c.board.you) {
    out += ",\"you\":";
    write_board_row(out, *c.board.you);
  }
  out += ",\"names\":";
  out += std::to_string(c.board.names);
  out += "}}\n";
  return out;
}

Result<void> write_board_cache(const fs::path& path, const Cached& cached) {
  return platform::write_state_file(path, board_cache_text(cached));
}

Result<Cached> read_board_cache_text(std::string_view text) {
  json::Value v = WQ_TRY(json::parse_buffered(text));
  Cached c = WQ_TRY(json::from_value<Cached>(std::move(v)));
  if (c.format != BOARD_CACHE_FORMAT)
    return fail(fmt::format("format {}, where this game reads format {}", c.format, BOARD_CACHE_FORMAT));
  return c;
}

Result<Cached> read_board_cache(const fs::path& path) {
  // A copy that is there but cannot be read is said once and kept as it is.
  if (std::optional<std::string> why = platform::note_unreadable_state_file(path, BOARD_LOG)) return fail(*why);
  const u64 size = WQ_TRY(regular_file_size(path));
  if (size > BOARD_CACHE_MAX_BYTES) return fail(fmt::format("larger than {} KiB", BOARD_CACHE_MAX_BYTES / 1024));
  const std::vector<u8> bytes = WQ_TRY(read_regular_file(path, BOARD_CACHE_MAX_BYTES));
  return read_board_cache_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

u64 unix_seconds(std::chrono::system_clock::time_point t) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  return s < 0 ? 0 : static_cast<u64>(s);
}

}  // namespace wq::net
