#pragma once
// The topics of "How to play": one byte each. 0 to 6 are the culture pages
// (the culture's number), 7 to 25 the named pages; 255 is the index.
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/widgets/icons.h"

namespace wq::hud {

// A page of the help, one byte: a culture's number, a named page or the index.
using HelpTopic = u8;
inline constexpr HelpTopic HELP_INDEX = 255;
namespace help_topic {
inline constexpr u8 FRONTS = 7;
inline constexpr u8 ATTACK_SHARE = 8;
inline constexpr u8 RETREAT = 9;
inline constexpr u8 LANDING_BOATS = 10;
inline constexpr u8 BUILDINGS = 11;
inline constexpr u8 BOMBS = 12;
inline constexpr u8 SATELLITES = 13;
inline constexpr u8 AIR = 14;
inline constexpr u8 ALLIANCES = 15;
inline constexpr u8 WINNING = 16;
inline constexpr u8 LAST_STAND = 17;
inline constexpr u8 ALARMS = 18;
inline constexpr u8 RESEARCH = 19;
inline constexpr u8 MODES = 20;
inline constexpr u8 CULTURES = 21;
inline constexpr u8 SOUNDS = 22;
inline constexpr u8 WHY_NOT = 23;
inline constexpr u8 MOUSE_AND_KEYS = 24;
inline constexpr u8 TOUCH_SCREEN = 25;
}  // namespace help_topic

bool is_culture_topic(HelpTopic topic);
// The title on a topic's card and header: a culture page shows the culture's name.
std::string_view help_topic_title(HelpTopic topic);
// The one line under the title on the index card; empty for a culture page.
std::string_view help_topic_blurb(HelpTopic topic);
ui::IconKind help_topic_icon(HelpTopic topic);
// The index of a named topic; every culture page shares group 19.
u8 help_topic_group(HelpTopic topic);

// The cards of the index: the named topics, with "Mouse and keys" on the
// desktop or "The touch screen" on touch.
std::vector<HelpTopic> help_index_topics(bool touch);

// The seven mode cards of the Modes page by mode index; 5 is not playable yet.
inline constexpr std::string_view HELP_MODE_NAMES[7] = {"Classic",        "Doomsday",          "Whiteout",
                                                        "Capture the flag", "Tour de Suisse", "Natural disasters",
                                                        "Outside Threat"};
inline constexpr bool help_mode_available(u8 mode) { return mode != 5; }

// Whether the topic's page holds a row of that title (byte for byte).
bool help_topic_has_row(HelpTopic topic, std::string_view title, bool touch);
// The topic whose page holds an entry of that name, else a title or culture
// name matched loosely; HELP_INDEX when nothing matches. The keys page is
// never the answer on touch, nor the touch page on the desktop.
HelpTopic topic_for_name(std::string_view name, bool touch);

}  // namespace wq::hud
