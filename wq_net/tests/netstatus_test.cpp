#include "wq_net/client/netstatus.h"

#include <gtest/gtest.h>

namespace wq::net {
namespace {

namespace st = online_status;

std::optional<StatusText> text(OnlineStatus status, u64 now_ms = 1000) {
  return waiting_for_players_text(status, "relay.example", now_ms);
}

TEST(NetStatus, HeadingAndDetailOfEveryStatus) {
  struct Case {
    OnlineStatus status;
    std::optional<StatusText> shown;
  } cases[] = {
      {st::Connecting{}, StatusText{"Connecting", "to relay.example"}},
      {st::Browsing{}, StatusText{"Connected", "to relay.example. Choose a lobby, or open one."}},
      {st::Waiting{}, StatusText{"Waiting for players",
                                 "In the lobby: nobody. 2 more players needed. The match starts about 30 s after 2 "
                                 "players are in. Whoever joins later comes into the list."}},
      {st::Waiting{7, {{3, "Bo"}, {7, "Ada"}}, 0},
       StatusText{"Waiting for players",
                  "In the lobby: Bo, Ada (you). Enough players are in. The match starts about 30 s after 2 players "
                  "are in. Whoever joins later comes into the list."}},
      {st::Waiting{7, {{7, "Ada"}}, 0},
       StatusText{"Waiting for players",
                  "In the lobby: Ada (you). 1 more player needed. The match starts about 30 s after 2 players are in. "
                  "Whoever joins later comes into the list."}},
      {st::Starting{}, StatusText{"Starting", "Everyone is in. The first turn is on its way."}},
      {st::Playing{}, std::nullopt},
      {st::CatchingUp{1234}, StatusText{"Catching up", "123.4 s of turns to run"}},
      {st::CatchingUp{0}, StatusText{"Catching up", "0.0 s of turns to run"}},
      {st::Reconnecting{2, 3500, true},
       StatusText{"Connection lost", "Trying again in 2.5 s (try 2). The match goes on until you are back."}},
      {st::Reconnecting{3, 1000, false},
       StatusText{"Connection lost", "Connecting again (try 3)... Once back, you are in the waiting room again."}},
      {st::Reconnecting{4, 10, false},
       StatusText{"Connection lost", "Connecting again (try 4)... Once back, you are in the waiting room again."}},
      {st::Desync{120, 2, 3}, StatusText{"Out of sync at turn 120", "2 of 3 players agree"}},
      {st::Ended{"The match is over."}, StatusText{"Match over", "The match is over."}},
      {st::Failed{"No server."}, StatusText{"Not connected", "No server."}},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.status), c.shown) << c.status.index();
}

TEST(NetStatus, LobbyNotesAndLagLines) {
  const std::vector<WaitingPlayer> players{{1, "Bo"}, {2, "Ada"}, {9, "Cy"}};
  const LobbyNotes notes = lobby_fill_note(2, players);
  EXPECT_EQ(notes.names, (std::vector<std::string>{"Bo", "Ada (you)", "Cy"}));
  EXPECT_EQ(notes.count_note, "Enough players are in.");
  EXPECT_EQ(lobby_fill_note(0, {}).count_note, "2 more players needed.");
  EXPECT_EQ(member_name_list(players, 5), (std::vector<std::string>{"Bo", "Ada", "Cy"}));
  const netem::NetProfile profiles[] = {netem::NetProfile::Egypt, netem::NetProfile::Germany, netem::NetProfile::Us};
  EXPECT_EQ(lag_profile_lines(profiles),
            (std::vector<std::string>{"Plays as from Egypt: 120 to 240 ms there and back, a stall of 1 to 2.5 s every "
                                      "20 s or so.",
                                      "Plays as from Germany: 24 to 32 ms there and back, no stalls.",
                                      "Plays as from the US: 110 to 140 ms there and back, now and then a stall of "
                                      "half a second."}));
}

}  // namespace
}  // namespace wq::net
