#pragma once
// This game's version and build tag, and the texts that show them: the version
// line of --version and the log, the main menu's footer, and the notes and
// refusals that say why a lobby of another version or build cannot be joined.
//
// The build tag is the seven-character commit tag of the build. Everyone in a
// lobby must play the same version and the same build.

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::platform {

// The dotted version of this game ("1.0.14") and its build tag ("a605901").
std::string_view game_version();
std::string_view build_tag();
// Whether the tracked files built differed from that commit (a build of work
// in progress).
bool build_modified();

// "2.3.0" gives "2.3"; every other text (1.0.14, 1.0, 2.3.4.0, ".0") is kept.
std::string short_version(std::string_view version);

// A dotted version text as the whole program reads it: trimmed, then 1 to 4
// pieces separated by ".", each 1 to 9 ASCII digits (leading zeros allowed, no
// sign); trailing zero numbers are dropped while more than one remains (1.0.0
// reads as [1], 0 as [0]). None for any other text.
std::optional<std::vector<u32>> parse_version(std::string_view text);

// Two dotted versions read with `parse_version`, compared number by number, a
// missing number counting 0 (1.2 equals 1.2.0). None when either is no version.
std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b);

// "Velmora 1.0.14 (a605901)": --version and the log's version line; a build
// whose sources differ from its commit says "Velmora 1.0.14 (a605901, modified)".
std::string version_text();
// "Velmora 1.0.14 · a605901": the main menu's footer.
std::string menu_version_line();
// "Another version. You have Velmora 1.0.14 (a605901); both need the same.": a
// listed lobby of another build when the relay does not say lobby versions.
std::string own_version_text();
// "This lobby has another version of Velmora. You have Velmora 1.0.14 (a605901);
// everyone in a lobby needs the same.": the relay's lobby.other_build refusal
// without a version.
std::string other_version_message();

// Why a lobby of another build cannot be joined, from the lobby's version text
// compared with `own` (this game's version unless a test gives another):
//   blank                "This lobby plays an older Velmora."
//   the same number      "This lobby plays another build of Velmora {v}."
//   higher               "This lobby plays Velmora {v}. Update to join."
//   lower                "This lobby plays Velmora {v}, an older version."
//   not comparable       "This lobby plays another version of Velmora."
// {v} is `short_version` of the trimmed lobby version.
std::string lobby_version_note(std::string_view lobby_version);
std::string lobby_version_note(std::string_view lobby_version, std::string_view own);

}  // namespace wq::platform
