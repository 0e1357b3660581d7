#pragma once
// The dropdown: a themed button that shows the current choice and, when
// clicked, opens the list of choices under it (above it when the screen's
// bottom is too close). One dropdown is open at a time: the GUI's memory keeps
// the id of the open one under a single key. The caller stores the choice.

#include <optional>
#include <span>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/response.h"

namespace wq::ui {

class Ui;
class Context;

struct DropdownSpec {
  bool touch = false;
  f32 scale = 1;  // used only in the touch layout
  Id id;
  std::string label;
  std::span<const std::string> choices;
  std::span<const std::string> hover_texts;  // one per choice; may be shorter
  usize current = 0;
};

struct DropdownResult {
  Response response;
  std::optional<usize> chosen;  // a choice taken this frame that differs from `current`
};

// The button's size: the label's width + 44 by 32 (touch: + 46 and 48, scaled).
Vec2 dropdown_size(Context& ctx, const DropdownSpec& spec);
// The button in `rect` (already allocated) and, while open, its list.
DropdownResult dropdown(Ui& ui, Rect rect, const DropdownSpec& spec);
// Where the open list's rows go: the list's rectangle, the margin inside it,
// the rows' width and height, and the labels' inset in a row.
struct DropdownList {
  Rect rect;
  Vec2 margin;
  f32 content_width = 0;
  f32 row_height = 0;
  f32 inset = 0;
};
// The open list's rows inside its frame: one a choice of the list's width and
// row height, the current one ringed in amber; the first row tapped.
std::optional<usize> dropdown_rows(Ui& area, const DropdownSpec& spec, const DropdownList& list);
// The open list's body: the panel frame, its rows inside.
void dropdown_list_body(Ui& area, const DropdownSpec& spec, const DropdownList& list, std::optional<usize>& slot);
// The id of the open dropdown, if any.
std::optional<Id> open_dropdown(const Context& ctx);
// Closes the open dropdown's list, as the window's back step does.
void close_dropdown(Context& ctx);

// Where the list goes: under the button (4 apart), else above it, never above
// the screen's top; moved left to stay on the screen, never past its left edge.
Pos2 dropdown_list_origin(Rect button, Vec2 list_size, Rect screen, f32 gap);

}  // namespace wq::ui
