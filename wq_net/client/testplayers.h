#pragma once
// Test players: copies of this game that a lobby's host starts as child
// processes in the windowless test-player mode (`--netbot`). Each joins the
// host's lobby by its code as "Test bot {key}", plays its seat with the nation
// AI's decisions and talks to the relay as from one of three places. The host
// keeps the processes, writes "leave" and "lag WORD" lines to their standard
// input, reads their standard output on a thread per child (the member id they
// got, the refusal they were given) and lists them for the players panel. At
// most three run at a time; the host only ever asks a child to leave, it never
// kills one. Log target wq_app::mplobby.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::net {

inline constexpr usize MAX_TEST_PLAYERS = 3;
inline constexpr std::string_view LOBBY_PASSWORD_ENV = "WQ_LOBBY_PASSWORD";

// The lag choices: 0 Germany, 1 the US, 2 Egypt.
// "germany", "us", "egypt" (anything past 2 reads as egypt).
std::string_view lag_word(u8 lag);
// "as from Germany", "as from the US", "as from Egypt".
std::string_view lag_description(u8 lag);

// What one line of a child's standard output tells the host.
struct TestPlayerLine {
  std::optional<u16> member;          // "netbot: member {id} ..."
  std::optional<std::string> report;  // "net: refused: {reason}", trimmed
  friend bool operator==(const TestPlayerLine&, const TestPlayerLine&) = default;
};
TestPlayerLine read_test_player_line(std::string_view line);

// A test player as the players panel shows it.
struct TestPlayerEntry {
  std::string name;  // "Test bot {key}"
  std::optional<std::string> problem;
  std::optional<u16> member;  // none until the child reported it
  u8 lag = 0;
  u8 key = 0;
  friend bool operator==(const TestPlayerEntry&, const TestPlayerEntry&) = default;
};

struct TestPlayer;

struct TestPlayers {
  TestPlayers();
  ~TestPlayers();
  TestPlayers(TestPlayers&&) noexcept;
  TestPlayers& operator=(TestPlayers&&) noexcept;

  std::vector<std::unique_ptr<TestPlayer>> players;  // in the order started
  // Set: each child writes its tick hash log to this path with ".bot{key}".
  std::optional<std::filesystem::path> hash_log;
  // The program the children run; none: this executable.
  std::optional<std::filesystem::path> program;
  // How long an ended test player stays listed.
  std::chrono::milliseconds keep_ended{12000};
};

// Starts a test player for the lobby: an error text when three run already or
// the child cannot be started (then nothing is listed).
Result<void> spawn_test_player(TestPlayers& group, std::string_view relay, std::string_view lobby_code,
                               const std::optional<std::string>& lobby_password, u8 lag);
// Notes the test players that ended (their problem and time) and drops those
// that ended 12 s ago or more.
void poll_test_players(TestPlayers& group);
// Writes "leave" to the test player with that key, closes its input and drops it.
void remove_test_players(TestPlayers& group, u8 key);
void stop_test_players(TestPlayers& group);
// The same two as the lobby's actions, the end of a match, the window's close
// and the lobby capture ask for them: one test player by its key, and all.
inline void remove_test_player(TestPlayers& group, u8 key) { remove_test_players(group, key); }
inline void remove_all_test_players(TestPlayers& group) { stop_test_players(group); }
// Waits until every test player has ended or the timeout has passed, closing
// their inputs once half of it has; the number still running.
usize wait_test_players(TestPlayers& group, std::chrono::nanoseconds timeout);
// Writes "lag {word}" to the running test player with that key and records
// the choice; false when it has no such test player or its input is closed.
bool set_test_player_lag(TestPlayers& group, u8 key, u8 lag);

std::vector<TestPlayerEntry> test_player_entries(const TestPlayers& group);
// The same list as the lobby screens show it, one row per test player.
using TestPlayerRow = TestPlayerEntry;
inline std::vector<TestPlayerRow> test_player_rows(const TestPlayers& group) { return test_player_entries(group); }
// The member ids that running test players reported, in list order.
std::vector<u16> test_player_member_ids(const TestPlayers& group);

}  // namespace wq::net
