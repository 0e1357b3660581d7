#pragma once
// The Multiplayer form and the checks of a start record.
//
// The form (server, name, key) lives in net.json in the roaming data folder, or
// in the file --net-config names: a JSON object of three strings, written
// pretty with its keys in the order "key", "name", "server". Reading never
// fails: a file over 64 KiB, unreadable or not a form gives the default form.
//
// Before anything connects, `check_net_form` checks the start record: the
// name, the key, the server's scheme and the processor's subnormal numbers
// (the lockstep needs them: a processor that flushes them to zero would fall
// out of step). There is no public relay for this game: the default server is
// empty, so a player must give one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_net/client/online.h"

namespace wq::net {

// The built-in relay address: none. A form without a server asks the player for one.
inline constexpr std::string_view DEFAULT_SERVER = "";

struct NetForm {
  std::string server{DEFAULT_SERVER};
  std::string name;
  std::string key;
  friend bool operator==(const NetForm&, const NetForm&) = default;
};

// The address, trimmed and without its trailing slashes, is the default
// server's (letters compared without regard to case); an empty one is.
bool is_default_server(std::string_view address);

// A typed address trimmed of white space; empty stays empty, one with "://"
// anywhere is kept, any other gets "wss://" in front.
std::string normalise_server_address(std::string_view typed);
// The same, as the Multiplayer form and the net file normalise the typed server.
inline std::string normalize_server_url(std::string_view typed) { return normalise_server_address(typed); }

// The texts that are saved and used: the default server when the typed one
// names it, else the typed one normalised; the name trimmed; the key as it is.
NetForm default_server_url(const NetForm& form);

// The form in a file; the default form when the file is over 65536 bytes,
// unreadable or not JSON (the last with the warning "{path} is not a form this
// game wrote; the Multiplayer page starts empty"). A key is kept only when it
// is 32 to 128 ASCII letters and digits.
NetForm read_net_form(const std::filesystem::path& path);
// The form's file for a reader outside the page (the leaderboard): the given
// path, else net.json in `roaming`; only when it names an existing file, not a
// folder.
std::optional<std::filesystem::path> find_net_file(const std::optional<std::filesystem::path>& given,
                                                   const std::optional<std::filesystem::path>& roaming);
// Writes the form as a state file (`platform::write_state_file`): through
// "{path}.tmp" renamed over the path, the folders above it made, a file that is
// there but cannot be read never written over; the first failure is returned.
Result<void> save_net_form_file(const NetForm& form, const std::filesystem::path& path);
// Saves the form; a failure is logged as a warning
// "could not remember the Multiplayer form in {path}".
void write_net_form(const NetForm& form, const std::filesystem::path& path);

// The shown-name rule: nothing when the text is 1 to `limit` characters, all
// shown, without blanks at its ends; else "{label} is empty", "{label} is longer
// than {limit} characters", "{label} has a character that cannot be shown" or
// "{label} starts or ends with a space".
std::optional<std::string> check_display_text(std::string_view text, usize limit, std::string_view label);

// Whether subnormal numbers survive on this processor: the smallest normal
// double and float halved must not be zero and must double back.
bool subnormals_kept();

// The first refusal of a start record, or nothing when it may connect.
std::optional<std::string> check_net_form(const NetTarget& target);
// Its refusal of a server address that is not a websocket's.
inline constexpr std::string_view SERVER_SCHEME_REFUSAL = "The server address must start with ws:// or wss://.";

// A start record for the form's texts and a plan, with the fixed values of the
// Multiplayer page (no start rule, this build's tag, no replay, the board rule
// of 1800 ticks, every flag off).
NetTarget net_target(std::string server, std::string key, std::string name, LobbyPlan plan);

}  // namespace wq::net
