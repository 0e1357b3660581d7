#pragma once
// Font set-up and theme: the program's four fonts registered under the named
// families "body", "display" and "serif", the dark theme with the program's
// colours and radii, the styles' spacing and text sizes, and the desktop metrics.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_ui/gui/context.h"

namespace wq::ui {

enum class FontRole : u8 { Symbol, Display, Body, Serif };

struct LoadedFont {
  std::string name;  // the stem of the file that was read
  std::vector<u8> bytes;
};

// Where the fonts are looked for: candidates per role, tried in order. A
// candidate with ':', '/' or '\' is a path; any other is a file name in the
// "fonts" folder of the assets folder.
struct FontSources {
  std::filesystem::path assets_dir;
  std::map<FontRole, std::vector<std::string>> candidates;
  // The game's own files first ("ui-body.ttf", ...), then the system's fonts.
  static FontSources standard(std::filesystem::path assets_dir);
};

// The first candidate whose file can be read; none when no candidate can.
std::optional<LoadedFont> load_font_file(std::span<const std::string> candidates, const std::filesystem::path& assets_dir);

// Prepares a fresh context for the program's look; run once per context, before
// its first frame. A role whose files are all missing keeps the engine's built-in
// font (its family is the default list).
void install_fonts(ui::Context& ctx, const FontSources& sources);

// The dark visuals with the program's colours and radii.
ui::Visuals theme_visuals();


}  // namespace wq::ui
