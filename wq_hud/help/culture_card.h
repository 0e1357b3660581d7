#pragma once
// The help's rule rows and the culture detail card: a caption and its line, an
// indented paragraph, the culture's tile with its titles, and its five rows
// (PASSIVE, ITEM, UNIQUE, WEAKNESS, RESEARCH). Each row has a desktop form with
// a fixed first column and a stacked touch form; sizes written "15 / 13" are
// 15 × the touch scale in the touch layout, else 13.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::sim {
struct CultureCard;
}

namespace wq::hud {

struct CultureInfoRow;

// The caller's touch record.
struct HelpTouch {
  bool touch = false;
  f32 scale = 1;
  // `touch_size` × scale in the touch layout, else `desk`.
  f32 size(f32 touch_size, f32 desk) const { return touch ? touch_size * scale : desk; }
};

// The culture's colour C (amber without a card) and its soft colour F, C a
// third of the way to white.
struct CultureColours {
  ui::Color32 c;
  ui::Color32 f;
};
CultureColours culture_colours(u8 culture);

// A caption and its text: 72 points of caption column on the desktop.
ui::Response rule_row(ui::Ui& ui, std::string_view caption, std::string_view text, const HelpTouch& touch);
// A paragraph after `indent` points (to a 32nd), wrapping in what is left.
ui::Response rule_paragraph(ui::Ui& ui, f32 indent, std::string_view text, ui::Color32 colour,
                            const HelpTouch& touch);

// The tile (C at 60 of 255 behind the sigil in F) and, beside it, the titles.
ui::Response culture_card_header(ui::Ui& ui, f32 tile, const sim::CultureCard& card, ui::Color32 c, ui::Color32 f,
                                 f32 touch_scale, const HelpTouch& touch);
// Name, tag line, motto and, when it has one, the description.
void culture_card_titles(ui::Ui& ui, f32 width, f32 touch_scale, const sim::CultureCard& card,
                         const HelpTouch& touch, ui::Color32 f);
// The shape of a culture's item beside its row's label: the charges it starts
// with filled, of the most it holds.
struct ItemShape {
  u8 filled = 0;
  u8 count = 0;
};
// One of the five rows: the kind's glyph and the label (the ITEM row's item
// shape after it), then the text.
ui::Response culture_rows(ui::Ui& ui, const CultureInfoRow& row, f32 touch_scale, ui::Color32 f,
                          ItemShape item_shape, const HelpTouch& touch);

// The header's tile size: 48 points, 40 × the scale in the touch layout.
f32 culture_tile_size(const HelpTouch& touch);

}  // namespace wq::hud
