#pragma once
// The command-line parser: the process's arguments become one `Options` record,
// or an error of one sentence.
//
// Every argument is compared whole with the option names (no abbreviations, no
// --name=value, no positional arguments; "-h" and "-V" are the only short
// forms). An option with a value takes the next argument, whatever it looks
// like. A later value replaces an earlier one, list options append, flags stay
// set. After the last argument the end checks run: options that go together,
// options that must not meet, and the derived values of `--playtest` and
// `--phone`.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"

namespace wq::app {

// `--help` and `--version` print a text and end the process with exit code 0.
struct PrintAndExit {
  std::string text;               // with its final line break
  std::string_view what = "help";  // what the text is, for the refusal when it cannot be written
};
using CommandLine = std::variant<Options, PrintAndExit>;

// The arguments without the program's own path: the options, the text that
// `--help` or `--version` prints, or the first refusal.
Result<CommandLine> parse_arguments(const std::vector<std::string>& args);

// The same, acting on `--help` and `--version` itself: prints their text to
// standard output and ends the process with exit code 0 (a text that cannot be
// written is refused instead). Then it refuses every option given without the
// run or option it shapes (`check_available_options`), so that none is
// accepted and left unread, and two options that name one file
// (`check_run_files`).
Result<Options> parse_command_line(const std::vector<std::string>& args);

// The process's argument list with the program's own path first: drops that
// path and hands the rest to `parse_command_line`.
Result<Options> read_command_line(const std::vector<std::string>& argv);

// Before the process prepares anything: when the arguments (without the
// program's path) ask for `--help` or `--version`, prints the text and ends the
// process with exit code 0, so that neither writes a file or unpacks a map.
// Returns the refusal when the text could not be written, and nothing for
// every other command line (its refusals come from `read_command_line`).
std::optional<Error> print_if_asked(const std::vector<std::string>& args);

// The names of every option the parser knows, in its table's order.
std::vector<std::string_view> option_names();

// The one help text, ending with a line break.
std::string help_text();

// The cross-checks of the end checks; each gives its first refusal.
Result<void> check_board_options(const Options& o);
// A capture's update check and its aids (--update-state, --update-as-android,
// --press-update-now) go with a front-end page, and the aids with an address:
// --update-url, else `env_address` (WQ_UPDATE_URL); the previews of the
// Updates sheet with a front-end page, those of the vote card with the title.
Result<void> check_update_options(const Options& o, const std::optional<std::string>& env_address);
Result<void> check_online_options(const Options& o);

// Options that the chosen run would leave unread: each is refused with what it
// needs (run by the end checks, after the online cross-check).
Result<void> check_unread_options(const Options& o);

// The files the run reads and writes, by the options that name them: two that
// are one file (the same device and inode for files that exist, the same
// resolved path for files still to be made) are refused, naming both options,
// when the run writes to either. `--replay` naming a folder is refused too.
// `log_file` is the game's own log, which no option may name for writing.
Result<void> check_run_files(const Options& o, const std::optional<fs::path>& log_file);

// The first given option that goes with a run or a scene the command line does
// not start, refused with what it goes with. An option counts as given when the
// command line names it, even at its default value.
Result<void> check_available_options(const Options& o);

// The refusal that every option of a campaign chapter gets: this build has none
// (the campaign page itself opens, with no chapter rows).
inline constexpr std::string_view NO_CAMPAIGN =
    "this build has no campaign chapters (--campaign opens the campaign page, but no chapter comes with this build "
    "of Velmora; play the same maps with --map, or a match of a mode with --mode)";

}  // namespace wq::app
