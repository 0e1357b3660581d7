#include "wq_net/client/netstatus.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace wq::net {
namespace {

// The players a lobby waits for before its match starts, and the start's delay.
constexpr usize PLAYERS_TO_START = 2;
constexpr u32 START_DELAY_SECONDS = 30;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::optional<StatusText> waiting_for_players_text(const OnlineStatus& status, std::string_view server, u64 now_ms) {
  namespace st = online_status;
  return std::visit(
      Overloaded{
          [&](const st::Connecting&) -> std::optional<StatusText> {
            return StatusText{"Connecting", fmt::format("to {}", server)};
          },
          [&](const st::Browsing&) -> std::optional<StatusText> {
            return StatusText{"Connected", fmt::format("to {}. Choose a lobby, or open one.", server)};
          },
          [&](const st::Waiting& w) -> std::optional<StatusText> {
            const LobbyNotes notes = lobby_fill_note(w.seat, w.players);
            const std::string present =
                notes.names.empty() ? std::string("nobody") : fmt::format("{}", fmt::join(notes.names, ", "));
            return StatusText{"Waiting for players", fmt::format("In the lobby: {}. {} {} {}", present, notes.count_note,
                                                                 notes.start_note, notes.join_note)};
          },
          [&](const st::Starting&) -> std::optional<StatusText> {
            return StatusText{"Starting", "Everyone is in. The first turn is on its way."};
          },
          [&](const st::Playing&) -> std::optional<StatusText> { return std::nullopt; },
          [&](const st::CatchingUp& c) -> std::optional<StatusText> {
            return StatusText{"Catching up", fmt::format("{:.1f} s of turns to run", static_cast<f64>(c.turns) / 10.0)};
          },
          [&](const st::Reconnecting& r) -> std::optional<StatusText> {
            const std::string retry =
                r.until_ms > now_ms
                    ? fmt::format("Trying again in {:.1f} s (try {}).", static_cast<f64>(r.until_ms - now_ms) / 1000.0,
                                  r.attempt)
                    : fmt::format("Connecting again (try {})...", r.attempt);
            const std::string_view back = r.in_match ? "The match goes on until you are back."
                                                     : "Once back, you are in the waiting room again.";
            return StatusText{"Connection lost", fmt::format("{} {}", retry, back)};
          },
          [&](const st::Desync& d) -> std::optional<StatusText> {
            return StatusText{fmt::format("Out of sync at turn {}", d.turn),
                              fmt::format("{} of {} players agree", d.agreeing, d.voters)};
          },
          [&](const st::Ended& e) -> std::optional<StatusText> { return StatusText{"Match over", e.text}; },
          [&](const st::Failed& f) -> std::optional<StatusText> { return StatusText{"Not connected", f.text}; },
      },
      status);
}

LobbyNotes lobby_fill_note(u16 own, std::span<const WaitingPlayer> players) {
  LobbyNotes notes;
  notes.names = member_name_list(players, own);
  const usize n = players.size();
  if (n >= PLAYERS_TO_START) notes.count_note = "Enough players are in.";
  else if (n + 1 == PLAYERS_TO_START) notes.count_note = "1 more player needed.";
  else notes.count_note = fmt::format("{} more players needed.", PLAYERS_TO_START - n);
  notes.start_note =
      fmt::format("The match starts about {} s after {} players are in.", START_DELAY_SECONDS, PLAYERS_TO_START);
  notes.join_note = "Whoever joins later comes into the list.";
  return notes;
}

std::vector<std::string> member_name_list(std::span<const WaitingPlayer> players, u16 own) {
  std::vector<std::string> names;
  for (const auto& p : players) names.push_back(p.id == own ? fmt::format("{} (you)", p.name) : p.name);
  return names;
}

std::vector<std::string> lag_profile_lines(std::span<const netem::NetProfile> profiles) {
  struct Row {
    std::string_view where;
    u32 low, high;
    std::string_view stalls;
  };
  static constexpr Row rows[] = {
      {"as from Germany", 24, 32, "no stalls"},
      {"as from the US", 110, 140, "now and then a stall of half a second"},
      {"as from Egypt", 120, 240, "a stall of 1 to 2.5 s every 20 s or so"},
  };
  std::vector<std::string> lines;
  for (netem::NetProfile p : profiles) {
    const Row& r = rows[static_cast<usize>(p)];
    lines.push_back(fmt::format("Plays {}: {} to {} ms there and back, {}.", r.where, r.low, r.high, r.stalls));
  }
  return lines;
}

}  // namespace wq::net
