#pragma once
// The Multiplayer form's road into online play: the form the window keeps
// (the three texts, the refusal of the last Connect, the Advanced fold), where
// it is remembered (--net-config FILE, else net.json in the roaming data
// folder), the tidied texts that are saved and used, the start record built
// from them and the command line, and the start of the online client that the
// window's Connect and its --relay start share. Main thread only; log target
// wq_app::netfront.

#include <filesystem>
#include <optional>
#include <string>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_net/client/netform.h"
#include "wq_net/client/online.h"
#include "wq_net/client/online_session.h"

namespace wq::app {

using hud::NetFormPage;

// The online stack's rule (a typed address trimmed, "wss://" put in front of
// one without a scheme).
using net::normalise_server_address;

// The texts that are saved and used: the default server when the typed one
// names it, else the typed one normalised; the name trimmed; the key as it is.
net::NetForm tidy_net_form(const net::NetForm& form);

// --net-config FILE, else net.json in `roaming` (none: the form is neither read
// nor written).
std::optional<std::filesystem::path> net_form_file(const Options& options,
                                                   const std::optional<std::filesystem::path>& roaming);

// The form at the window's creation: read from its file, or the default form.
// The Advanced fold starts open while there is no server to show, since the
// game has no server of its own.
NetFormPage load_net_form(const std::optional<std::filesystem::path>& file);
// The page showing a form already read.
NetFormPage net_form_page(net::NetForm form);

// Writes the tidied form when it differs from the file's; a failure is a warning.
void remember_net_form(const NetFormPage& page, const std::optional<std::filesystem::path>& file);

// The start record of the form and the command line, or the sentence that
// refuses it: "Type your name." first, then the checks of the start record.
// The lobby to join or open and the start rule come from the command line with
// --net-form or for the --relay start (`command_line_lobby`); otherwise the
// player chooses a lobby on the lobby screen.
Result<net::OnlineSettings> net_settings_from_options(const net::NetForm& form, const Options& options,
                                                 bool command_line_lobby = false);

// The online client started on the plain link, wrapped in a new session.
net::OnlineSession start_net_client(net::NetTarget target, const Options& options, u64 now_ms);

// The page's Connect: a key made when the form has none, the form checked (a
// refusal lands in `page.error` and nothing is saved), the form saved, the
// client started and the page's error cleared.
std::optional<net::OnlineSession> connect_from_net_form(NetFormPage& page, const Options& options,
                                                        const std::optional<std::filesystem::path>& file, u64 now_ms,
                                                        bool command_line_lobby = false);

}  // namespace wq::app
