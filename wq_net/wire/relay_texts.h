#pragma once
// The player's sentence for a refusal or a kick of the relay. The relay's own
// `message` is only ever logged: the sentence comes from the code (and, for
// two codes, the version the relay names) through the client's own table.

#include <string>

#include "wq_net/wire/server_msg.h"

namespace wq::net {

// The sentence for a `ServerError` ("refused" and "error" messages). The code
// is matched exactly. "hello.old_version" names the version the relay wants (or
// a newer Velmora when it names none); "lobby.other_build" compares the lobby's
// version with this game's when the relay says lobby versions
// (`server_has_lobby_version`: its hello listed "lobby_version") or sent one,
// else names this game's own version and build. Any other code gives "The
// server closed the connection ({code})." with the code escaped. Never empty.
std::string relay_message_text(const ServerError& error, bool server_has_lobby_version);

}  // namespace wq::net
