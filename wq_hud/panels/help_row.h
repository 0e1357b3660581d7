#pragma once
// One row of a help section: a key, a term, a sound or a path name, and its
// explanation.
#include <string>

namespace wq::hud {

struct HelpRow {
  std::string label;
  std::string text;
  friend bool operator==(const HelpRow&, const HelpRow&) = default;
};

}  // namespace wq::hud
