#pragma once
// Every text of the message bar: a message turned into coloured runs (light,
// the red of a loss, the gold of a gain), and the pieces they are made of.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/color.h"
#include "wq_hud/msgbar_record.h"

namespace wq::hud {

inline constexpr Color32 BAR_LIGHT{242, 244, 248, 255};
inline constexpr Color32 BAR_LOSS_RED{255, 92, 92, 255};
inline constexpr Color32 BAR_GOLD{255, 205, 82, 255};

struct ColouredRun {
  std::string text;
  Color32 colour = BAR_LIGHT;
  friend bool operator==(const ColouredRun&, const ColouredRun&) = default;
};

// "an {word}" before a vowel (AEIOUaeiou), else "a {word}".
std::string with_article(std::string_view word);
// The bar's short list of names: "", "A", "A and B", "A, B and {n} more".
std::string names_phrase(std::span<const std::string> names);
// "{launcher} launched {count} nukes at {target}", or with one nuke its kind
// with its article; the target is "you" when none is given.
std::string launch_line_text(std::string_view launcher, u32 count, u8 nuke, std::optional<std::string_view> target);
// "−{troops} troops" (compact), else "−{tiles} tiles", else nothing.
std::optional<std::string> loss_text(f64 troops, u32 tiles);
// "You took {who}" with ": +{gold} gold" for a gain of at least 1.
std::string took_tribes_text(std::span<const std::string> names, f64 gold);
// The text in light runs with its "+{gold} gold" piece in gold.
std::vector<ColouredRun> gold_highlight_runs(std::string_view text, f64 gold);

// The message's runs; `tick` is the queue's last tick (the laser's countdown).
std::vector<ColouredRun> msgbar_runs(const MsgBarEntry& entry, u32 tick);
// The runs' texts joined without separators.
std::string runs_text(std::span<const ColouredRun> runs);

}  // namespace wq::hud
