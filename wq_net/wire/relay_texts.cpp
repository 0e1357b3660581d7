#include "wq_net/wire/relay_texts.h"

#include <utility>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_net/wire/display_text.h"
#include "wq_platform/version_texts.h"

namespace wq::net {
namespace {

constexpr std::string_view LET_IN = "The server closed the connection before letting you in.";
constexpr std::string_view IP_LIMIT = "Too many players are connected from your address.";
constexpr std::string_view TOO_MUCH = "The server removed you for sending too much.";

constexpr std::pair<std::string_view, std::string_view> SENTENCES[] = {
    {"hello.key",
     "The server did not take this game's key. Close Velmora, delete net.json in your Velmora settings folder, and "
     "try again."},
    {"hello.build", "The server could not read this game's version. Update the game."},
    {"hello.invalid", "The server did not accept your name. Names are 1 to 24 letters, with no hidden characters."},
    {"auth.timeout", LET_IN},
    {"auth.required", LET_IN},
    {"auth.rejected", "This server runs an older version: ask its operator to update it."},
    {"pass.rejected", "This server asks for a password. Velmora plays only on servers without one."},
    {"conn.busy", "The server has as many players looking for a lobby as it takes. Try again in a minute."},
    {"conn.idle", "You were on the lobby list too long without joining a lobby. Press Continue to go on."},
    {"conn.ip_limit", IP_LIMIT},
    {"conn.rate_limit", "Too many connections from your address. Wait a minute and try again."},
    {"join.full", "The match is full."},
    {"join.started", "The match has already started. Try again when the next one opens."},
    {"join.too_fast", "Too many tries. Wait a few seconds."},
    {"join.ip_limit", IP_LIMIT},
    {"lobby.full", "That lobby is full."},
    {"lobby.not_in", "You are not in a lobby."},
    {"lobby.started", "That lobby's match has already started."},
    {"lobby.changed", "Someone joined or left just now. Check the teams, then press Start match again."},
    {"lobby.invalid", "The server does not take that lobby name, password or size."},
    {"lobby.password", "Wrong password for that lobby."},
    {"lobby.not_host", "Only the lobby's host can do that."},
    {"lobby.ip_limit", "Your address has opened as many lobbies as it may."},
    {"lobby.not_found", "No lobby has that code. Check it: the lobby may have closed."},
    {"lobby.already_in", "You are in a lobby already. Leave it first."},
    {"lobby.server_full", "The server has as many lobbies as it can hold. Try again later."},
    {"seat.forfeited", "Your seat was given up: you gave no order in time after the start."},
    {"resume.too_far", "You were away too long to rejoin this match."},
    {"chat.invalid", "That message cannot be sent."},
    {"chat.too_fast", "You are sending messages too fast."},
    {"settings.invalid", "The server did not take those settings."},
    {"settings.too_fast", "The settings changed too fast. Wait a moment."},
    {"kick_reason.protocol_mismatch", "Your game and the server are different versions. Update the game."},
    {"kick_reason.duplicate_session", "You joined this match from somewhere else."},
    {"kick_reason.invalid_message", "The server did not understand this game. Update the game."},
    {"kick_reason.oversized_action", TOO_MUCH},
    {"kick_reason.too_much_data", TOO_MUCH},
};

}  // namespace

std::string relay_message_text(const ServerError& error, bool server_has_lobby_version) {
  if (error.code == "hello.old_version") {
    const std::string_view version = trim(error.version);
    if (version.empty()) return "This server needs a newer Velmora. Update the game.";
    return fmt::format("This server needs Velmora {} or newer. Update the game.", platform::short_version(version));
  }
  if (error.code == "lobby.other_build") {
    if (server_has_lobby_version || !error.version.empty()) return platform::lobby_version_note(error.version);
    return platform::other_version_message();
  }
  for (const auto& [code, sentence] : SENTENCES)
    if (error.code == code) return std::string(sentence);
  return fmt::format("The server closed the connection ({}).", escaped_code_text(error.code));
}

}  // namespace wq::net
