// Fuzz target: the lines of other programs and players that the lobby reads.
// Each line of the input is read as a chat team command, as a test player's
// output line and as a standard-input command of the windowless player; the
// team commands are applied by a host to its table of five members, and the
// host's rules must hold: only members in the table, one queued command per
// slot, one dealt team per member below the team count, and every command's
// chat form reading back as the command.
//
//   build/fuzz/tools/fuzz/lobby_lines_fuzz -max_total_time=600 -dict=tools/fuzz/lobby_lines.dict tools/fuzz/corpus/lobby_lines

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "wq_net/client/teamlobby.h"
#include "wq_net/client/testplayers.h"
#include "wq_net/players/netinput.h"

using namespace wq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const u8 team_count = data[0] % 5;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<u16> members{1, 2, 3, 4, 5};
  wq::net::LobbyTeams host;
  host.host_seen = 1;
  u16 sender = 1;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    sender = static_cast<u16>(sender % 6 + 1);  // 2..6: 6 is a stranger

    (void)wq::net::read_test_player_line(line);
    (void)wq::net::parse_test_player_command(line);
    const std::optional<wq::net::TeamCommand> command = wq::net::parse_team_command(line);
    if (!command) continue;
    if (wq::net::parse_team_command(wq::net::team_command_text(*command)) != command) std::abort();
    if (command->kind == wq::net::TeamCommandKind::Lock) host.teams_locked = command->arg != 0;
    wq::net::apply_team_command(host, wq::net::TeamCommand{command->kind, command->arg, command->wish, sender}, members,
                                team_count, 0x5eed);
    wq::net::queue_team_command(host, *command);
    wq::net::note_lobby_members(host, members);
  }
  for (const auto& [id, wish] : host.team_table)
    if (std::ranges::find(members, id) == members.end()) std::abort();
  for (std::size_t i = 0; i < host.command_queue.size(); ++i)
    for (std::size_t j = i + 1; j < host.command_queue.size(); ++j) {
      const wq::net::TeamCommand& a = host.command_queue[i];
      const wq::net::TeamCommand& b = host.command_queue[j];
      if (a.kind == b.kind && (a.kind != wq::net::TeamCommandKind::Move || a.arg == b.arg)) std::abort();
    }
  const std::vector<u8> dealt = wq::net::deal_teams(host.team_table, members, team_count, 0x5eed);
  if (dealt.size() != members.size()) std::abort();
  for (u8 team : dealt)
    if (team >= std::max<u8>(team_count, 1)) std::abort();
  if (const auto question = wq::net::team_balance_question(dealt, team_count); question && question->empty())
    std::abort();
  return 0;
}
