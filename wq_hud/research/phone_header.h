#pragma once
// The phone research page's header band: the page title ("Research", with
// "YOUR ROAD" under it on a culture road), a row of chips (the labs, the project
// being learnt with its ring and time, the realm's title, the treasury), the
// pulsing pill of the building paths waiting, and the grey counts at the right.
// The band is narrow: four forms of the row are tried, each more compact, and
// the first that fits is kept.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Galley;
class Painter;
}  // namespace wq::ui

namespace wq::hud::research {

struct ResearchHeader;

// The band the header fills: its left, top and bottom, the right x the counts
// keep clear of, and the page scale.
struct PhoneHeaderBand {
  f32 left = 0, top = 0, bottom = 0, right = 0;
  f32 s = 1;
};

struct PhoneTitleBlock {
  ui::Rect title;
  bool road = false;
  ui::Rect road_label;
  f32 right = 0;  // the block's right end
};

enum class PhoneChipKind : u8 { Labs = 0, Sandbox = 1, Title = 2, Learning = 3, LabsIdle = 4, Treasury = 5, Waiting = 6 };

struct PhoneHeaderChip {
  PhoneChipKind kind = PhoneChipKind::Labs;
  ui::Rect rect;
};

struct PhoneHeaderForm {
  bool title_chip = true, labs_count = false, short_counts = false, badge_room = true;
  friend bool operator==(const PhoneHeaderForm&, const PhoneHeaderForm&) = default;
};

struct PhoneHeaderPlan {
  std::vector<PhoneHeaderChip> chips;  // the waiting pill, when there is one, last
  std::string labs_text;
  ui::Color32 labs_colour;
  std::string counts_text;
  std::optional<std::string> title;
  std::string learning_text;
  std::string waiting_text;
  f32 counts_x = 0;
  f32 middle = 0;
  usize form = 0;  // 0 to 3: which of the four forms
  PhoneHeaderForm switches;
  bool fits = false;
};

// "Alpine Eng.", "Propaganda", "Air Command", "Shipwrights"; other names as they are.
std::string_view short_project_name(std::string_view name);
// "No lab yet" in red, "2 · ×2", "4 · top": the labs as a count.
std::pair<std::string, ui::Color32> phone_labs_count(const sim::Match& match, u16 realm);
PhoneTitleBlock research_title_block(ui::Painter& painter, const PhoneHeaderBand& band, bool road);
std::shared_ptr<const ui::Galley> phone_header_text(ui::Painter& painter, f32 s, std::string_view text, f32 size,
                                                    ui::Color32 colour);
// A filled disc with the count in the body font at its centre; nothing on an invisible painter.
void research_count_badge(ui::Painter& painter, ui::Pos2 centre, f32 radius, f32 font_size, u64 count, ui::Color32 text,
                          ui::Color32 fill);
PhoneHeaderPlan phone_header_layout(ui::Painter& painter, const PhoneHeaderBand& band, const sim::Match& match, u16 realm,
                                    const ResearchHeader& header);
// A box with an icon `left_inset` in from its left edge, `icon_size` across,
// and the text 6 s after it; a flash reddens it.
void header_chip(ui::Painter& painter, f32 s, ui::Rect rect, f32 left_inset, f32 icon_size, u8 icon,
                 ui::Color32 icon_colour, std::string_view text, ui::Color32 text_colour, f32 flash);
void paint_phone_research_header(ui::Painter& painter, const PhoneHeaderBand& band, const sim::Match& match, u16 realm,
                                 const ResearchHeader& header, const PhoneHeaderPlan& plan, f32 labs_flash,
                                 f32 treasury_flash, std::optional<PhoneChipKind> hovered, f64 now);

}  // namespace wq::hud::research
