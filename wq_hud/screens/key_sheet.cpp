#include "wq_hud/screens/key_sheet.h"

#include <algorithm>
#include <array>

#include "wq_hud/hud.h"
#include "wq_hud/keys.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

// Clicks stop here without taking the keyboard's focus (Esc must reach the window).
constexpr ui::Sense KEY_SHEET_CATCH_CLICKS{.clicks = true};

constexpr u8 KEY_SHEET_PANEL = 4;
constexpr f32 KEY_SHEET_MARGIN = 18, GAP = 16, BADGE = 46, ROW_GAP = 4;

// The three columns, by group: the building keys over the panels, the orders,
// the view and game keys.
constexpr std::array<std::array<u8, 2>, 3> COLUMNS{{{0, 2}, {1, 255}, {3, 255}}};

// One group: its heading, then each row's key in a badge and its line wrapped
// beside it. Returns the height used.
f32 sheet_group(ui::Painter& p, u8 section, ui::Pos2 at, f32 width) {
  const f32 top = at.y;
  p.text(at, ui::Align2::left_top(), std::string(key_sheet_heading(section)), ui::display_font(13), ui::GOLD);
  at.y += 22;
  for (const KeySheetRow& row : KEY_SHEET) {
    if (row.section != section) continue;
    const auto line = p.layout(std::string(row.text), ui::body_font(12), ui::LIGHT_TEXT, width - BADGE - 8);
    const ui::Rect badge{{at.x, at.y}, {at.x + BADGE - 6, at.y + 17}};
    p.rect(badge, ui::CornerRadius::same(4), ui::DARK_FILL, {1, ui::RIM});
    p.text(badge.center(), ui::Align2::center_center(), std::string(row.key), ui::body_font(12), ui::BLUE_ACCENT);
    p.galley({at.x + BADGE, at.y + 1}, line, ui::LIGHT_TEXT);
    at.y += std::max(17.0f, line->size().y + 1) + ROW_GAP;
  }
  return at.y - top;
}

}  // namespace

std::string_view key_sheet_heading(u8 section) {
  switch (section) {
    case 0: return "Building keys";
    case 1: return "Orders";
    case 2: return "Panels";
    default: return "View and game";
  }
}

void key_sheet_panel(ui::Context& ctx, Hud& hud) {
  if (hud.open_panel != KEY_SHEET_PANEL) return;
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("key_sheet")};
  const ui::Rect screen = ctx.screen_rect();
  const f32 width = std::min(screen.width() - 24, 980.0f);
  const f32 top = screen.min.y + std::min(52.0f, screen.height() * 0.08f);
  const ui::Rect panel{{screen.center().x - width / 2, top}, {screen.center().x + width / 2, screen.max.y - 12}};
  ui::Ui ui(ctx, layer, layer.id, panel);
  // The sheet is the interface's: a click on it is not a click on the world.
  ui.interact(panel, layer.id.with("panel"), KEY_SHEET_CATCH_CLICKS);
  ui::Painter& p = ui.painter();
  p.rect(panel, ui::CornerRadius::same(12), ui::PANEL_FILL, {1, ui::RIM});
  p.text({panel.min.x + KEY_SHEET_MARGIN, panel.min.y + 14}, ui::Align2::left_top(), std::string(KEY_SHEET_TITLE),
         ui::display_font(20), ui::LIGHT_TEXT);

  ui::Ui corner = ui.child_ui(ui::Rect{{panel.min.x, panel.min.y + 10}, {panel.max.x - 14, panel.min.y + 44}},
                              ui::Layout::right_to_left(ui::Align::Center));
  const ui::ButtonSpec close{
      .label = std::string(KEY_SHEET_CLOSE), .hotkey = "F1", .size = ui::button_size::Compact{28}};
  const ui::Response r = ui::lit_button(corner, close);
  ui::button_widget_info(r, corner.is_enabled(), KEY_SHEET_CLOSE);
  if (r.clicked()) {
    hud.open_panel = 0;
    // The button is gone with the sheet: the keys go back to the game.
    ctx.surrender_focus(r.id());
  }

  const f32 column = (width - 2 * KEY_SHEET_MARGIN - 2 * GAP) / 3;
  for (usize c = 0; c < COLUMNS.size(); ++c) {
    ui::Pos2 at{panel.min.x + KEY_SHEET_MARGIN + static_cast<f32>(c) * (column + GAP), panel.min.y + 56};
    for (const u8 section : COLUMNS[c]) {
      if (section == 255) continue;
      at.y += sheet_group(p, section, at, column) + 10;
    }
  }
}

}  // namespace wq::hud
