#pragma once
// The story cards' illustrations: the dispatch by the card's kind onto its
// painter, the painters of the six pictures, and the officer's peaked cap that
// several of them share.

#include <span>
#include <string_view>
#include <utility>

#include "wq_hud/campaign/story/layout.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_ui/gui/color.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::story {

// Paints the illustration of a card or medal item into the canvas.
void paint_card_illustration(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, const StoryItem& item,
                             f32 opacity, f32 scale, f64 clock);

void paint_medal(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view name,
                 std::string_view line, f32 opacity, f32 scale, f64 clock);
void paint_intertitle(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view text, f32 opacity,
                      f32 scale, f64 clock);
void paint_paper(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view masthead,
                 std::string_view headline, std::string_view line, f32 opacity, f32 scale);
void paint_poster(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view text, f32 opacity,
                  f32 scale);
void paint_election(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout,
                    std::span<const std::pair<std::string, std::string>> rows, f32 opacity, f32 scale);
void paint_still(ui::Painter& p, ui::Rect canvas, const StoryLayout& layout, std::string_view key,
                 std::string_view caption, f32 opacity, f32 scale);

// The peaked cap with its band centre near (x, y), about 1.55 s wide; both
// colours premultiplied and already faded.
void paint_peaked_cap(ui::Painter& p, f32 x, f32 y, f32 s, ui::Color32 cloth, ui::Color32 trim);

// The intertitle's scratches and dust: a stream seeded from the clock's fifth
// of a second, so one pattern holds for a fifth of a second.
struct IntertitleNoise {
  u64 state = 0;
  f32 next();  // in 0..1
};
IntertitleNoise intertitle_noise_seed(f64 clock);
// The medal's glow: the opacity times 0.15..0.5, pulsing with the clock.
f32 medal_glow(f32 opacity, f64 clock);

inline constexpr std::string_view ELECTION_TITLE = "OFFICIAL RESULTS";
inline constexpr std::string_view STILL_MINISTRY_LABEL = "MINISTRY OF STATUES";
inline constexpr std::string_view LEAGUE_BANNER = "LEAGUE OF MILDLY CONCERNED NATIONS";
inline constexpr std::string_view LEAGUE_BANNER_UPPER = "LEAGUE OF MILDLY";
inline constexpr std::string_view LEAGUE_BANNER_LOWER = "CONCERNED NATIONS";

// The parade's house i: its height as a share of the art area, 0.2 + 0.015 ((7 i) mod 5).
f32 parade_house_height(int i);
// The league's banner title: on one line when it fits (1), else its two lines
// each where it fits (2 for the upper, 4 for the lower); 0 when none shows.
u8 league_banner_text(ui::Painter& p, ui::Rect banner, f32 label_floor, f32 opacity);


}  // namespace wq::hud::story
