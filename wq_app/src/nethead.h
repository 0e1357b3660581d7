#pragma once
// The windowless side of online play. Today the caption of a listed lobby,
// which the lobby browser, the phone lobby and the net probe show.

#include <string>

#include "wq_app/net/server_msg.h"

namespace wq::app {

// What a listed lobby plays: "" when it names no mode; else the mode's name
// ("Another mode" for a word this game does not know, matched exactly), with "
// · Humans vs AI" for the humans against the AI, or " · 3 teams" for a team
// count of 2, 3 or 4.
std::string lobby_mode_caption(const net::LobbyInfo& lobby);

}  // namespace wq::app
