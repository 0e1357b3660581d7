#include "wq_app/netrun/netfront.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/text.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_sim/modes/modes_data.h"

namespace wq::app {
namespace {

// A pass is a short text: a bigger file is not read.
constexpr u64 TOKEN_FILE_LIMIT = 64 * 1024;

// The fixed start points of a Whiteout, Flag or Tour lobby, from its map's mode
// data, written into its extra settings when they bring none of their own. The
// seats are the nations the map and the settings both allow, plus the players
// the host waits for.
void add_mode_starts(net::LobbyPreset& preset, const net::LobbyExtra& settings, u64 waited_for) {
  const u8 mode = settings.mode;
  if (mode != game::MODE_WHITEOUT && mode != game::MODE_FLAG && mode != game::MODE_TOUR) return;
  if (!preset.extra.is_object() || preset.extra.find("starts") != nullptr) return;
  const auto [modes, map_nations] = game::cached_map_modes(preset.map);
  if (sim::modes::is_empty(*modes)) return;
  const u64 seats = std::min<u64>(map_nations, settings.nations) + waited_for;
  const std::optional<sim::Starts> starts = sim::modes::mode_places_by_detail(
      *modes, static_cast<sim::Mode>(mode), static_cast<i32>(std::min<u64>(seats, INT32_MAX)), settings.res);
  if (starts) preset.extra.set("starts", sim::write_tour_section(*starts));
}

}  // namespace

std::pair<net::LobbyPlan, net::StartRule> net_harness_lobby(const Options& o) {
  const char* env = std::getenv("WQ_LOBBY_PASSWORD");
  return net_harness_lobby(o, env ? std::optional<std::string>(env) : std::nullopt);
}

std::pair<net::LobbyPlan, net::StartRule> net_harness_lobby(const Options& o, std::optional<std::string> env_password) {
  net::StartRule rule;
  rule.on = !o.netbot;
  if (o.start_at) {
    rule.players = std::max<u64>(*o.start_at, 1);
    rule.delay_ms = o.test_players.empty() ? 0 : 3000;
  } else {
    rule.players = 2;
    rule.delay_ms = 30000;
  }
  if (o.join_lobby) {
    std::optional<std::string> password;
    if (o.lobby_password) {
      if (!o.lobby_password->empty()) password = *o.lobby_password;
    } else if (env_password && !env_password->empty()) {
      password = std::move(env_password);
    }
    return {net::plan::Join{net::LobbyCode{*o.join_lobby}, std::move(password)}, rule};
  }
  if (o.create_lobby) {
    net::NewLobby lobby;
    lobby.name = *o.create_lobby;
    lobby.is_public = true;
    lobby.max_players = 16;
    if (o.lobby_map || o.lobby_extra) {
      net::LobbyPreset preset{o.lobby_map.value_or("world"), o.lobby_extra.value_or(json::Value::object())};
      // The lobby's size follows its mode.
      if (Result<net::LobbyExtra> extra = net::read_lobby_extra(preset.extra); extra) {
        if (extra->mode != game::MODE_CLASSIC) {
          static constexpr u16 SIZES[] = {16, 8, 8, 6, 6, 8};
          lobby.max_players = SIZES[std::min<usize>(extra->mode, std::size(SIZES) - 1)];
        }
        add_mode_starts(preset, *extra, o.start_at.value_or(2));
      }
      lobby.settings = std::move(preset);
    }
    return {net::plan::Create{std::move(lobby)}, rule};
  }
  return {net::plan::Quick{}, rule};
}

Result<std::string> net_harness_pass(const Options& options) {
  if (options.token) return std::string(trim(*options.token));
  if (!options.token_file) return std::string();
  auto bytes = read_regular_file(*options.token_file, TOKEN_FILE_LIMIT);
  if (!bytes)
    return fail(fmt::format("could not read the pass from {}: {}", options.token_file->string(), bytes.error().message()));
  return std::string(trim(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

}  // namespace wq::app
