#pragma once
// Shared by the online tests: the server's messages written as a relay writes
// them, in the object form ({"type":"ping","nonce":7}) or the array form
// (["ping",7]), and one sample message of every kind.

#include <string>
#include <vector>

#include "wq_net/wire/server_msg.h"

namespace wq::net::testing {

enum class JsonForm { Object, Array };

// The message's text; in the array form the nested records are arrays too.
std::string server_msg_text(const ServerMsg& msg, JsonForm form);

// One message of each of the 17 kinds, in kind order, with every field set
// (fields of any JSON value as value trees, as they are read).
std::vector<ServerMsg> sample_server_msgs();

}  // namespace wq::net::testing
