#include "wq_hud/help/topics.h"

#include <array>

#include "wq_base/text.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/help/sections.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_sim/cultures/cultures.h"

namespace wq::hud {

namespace {

struct NamedTopic {
  std::string_view title;
  std::string_view blurb;
  ui::IconKind icon;
};

using I = ui::IconKind;
constexpr std::array<NamedTopic, 19> NAMED{{
    {"Fronts", "Borders where you attack", I::Fronts},
    {"Attack share", "How many troops you send", I::Share},
    {"Retreat", "Calling an attack back", I::Retreat},
    {"Landing boats", "Troops and ships at sea", I::Port},
    {"Buildings", "What each one does", I::City},
    {"Bombs", "Atom, hydrogen and MIRV", I::Trefoil},
    {"Satellites", "Laser and jam craft", I::Satellite},
    {"Air", "Fighters and air focus", I::Airport},
    {"Alliances", "Allies, gifts and asks", I::Alliance},
    {"Winning", "How a match is won", I::Target},
    {"Last stand", "Once a match, to hold on", I::Hourglass},
    {"Alarms", "Warning sounds, in short", I::Bell},
    {"Research", "Projects, queues, paths", I::Laboratory},
    {"Modes", "Each mode and its rules", I::Flag},
    {"Cultures", "Cultures and their items", I::Cards},
    {"Sounds", "What each sound means", I::Speaker},
    {"Why not", "Every refusal explained", I::Forbidden},
    {"Mouse and keys", "Every click and key", I::Mouse},
    {"The touch screen", "Taps, holds and pinches", I::Touch},
}};

constexpr std::array<std::string_view, 12> MODES_ROWS = {
    "Modes",          "Classic",         "Doomsday",        "Whiteout",         "On the World",    "The mountains",
    "Tour de Suisse", "Outside Threat", "What beats them", "Peace on arrival", "Capture the flag", "Natural disasters"};

u8 drop_other_layout(u8 topic, bool touch) {
  if (touch && topic == help_topic::MOUSE_AND_KEYS) return HELP_INDEX;
  if (!touch && topic == help_topic::TOUCH_SCREEN) return HELP_INDEX;
  return topic;
}

}  // namespace

bool is_culture_topic(HelpTopic topic) { return topic <= 6; }

std::string_view help_topic_title(HelpTopic topic) {
  if (is_culture_topic(topic)) return sim::culture_name(topic);
  if (topic >= 7 && topic <= 25) return NAMED[topic - 7].title;
  return {};
}

std::string_view help_topic_blurb(HelpTopic topic) {
  if (topic >= 7 && topic <= 25) return NAMED[topic - 7].blurb;
  if (const sim::CultureCard* card = topic != 0 ? sim::culture_by_id(topic) : nullptr) return card->tagline;
  return {};
}

ui::IconKind help_topic_icon(HelpTopic topic) {
  if (topic >= 7 && topic <= 25) return NAMED[topic - 7].icon;
  return I::Cards;
}

u8 help_topic_group(HelpTopic topic) { return is_culture_topic(topic) ? 19 : static_cast<u8>(topic - 7); }

std::vector<HelpTopic> help_index_topics(bool touch) {
  std::vector<HelpTopic> out;
  for (HelpTopic t = help_topic::FRONTS; t <= help_topic::WHY_NOT; ++t) out.push_back(t);
  out.push_back(touch ? help_topic::TOUCH_SCREEN : help_topic::MOUSE_AND_KEYS);
  return out;
}

bool help_topic_has_row(HelpTopic topic, std::string_view title, bool touch) {
  if (is_culture_topic(topic)) {
    const sim::CultureCard* card = sim::culture_by_id(topic);
    return card != nullptr && (title == card->name || title == item_kind_name(card->item));
  }
  if (topic == help_topic::MODES) {
    for (const std::string_view row : MODES_ROWS)
      if (row == title) return true;
    return false;
  }
  if (topic == help_topic::CULTURES) return title == "Cultures";
  for (const HelpSection& section : help_page_sections(topic, touch))
    for (const HelpRow& row : section.rows)
      if (row.label == title) return true;
  return false;
}

HelpTopic topic_for_name(std::string_view name, bool touch) {
  for (u8 id = 1; id <= 6; ++id)
    if (help_topic_has_row(id, name, touch)) return id;
  for (u8 t = help_topic::FRONTS; t <= help_topic::WHY_NOT; ++t)
    if (help_topic_has_row(t, name, touch)) return t;
  const u8 keys = touch ? help_topic::TOUCH_SCREEN : help_topic::MOUSE_AND_KEYS;
  if (help_topic_has_row(keys, name, touch)) return keys;
  const std::string_view trimmed = trim(name);
  for (u8 t = 7; t <= 25; ++t)
    if (ascii_iequals(trimmed, NAMED[t - 7].title)) return drop_other_layout(t, touch);
  const std::string loose = compact_key(name);
  for (u8 id = 1; id <= 6; ++id)
    if (const sim::CultureCard* card = sim::culture_by_id(id); card && compact_key(card->name) == loose) return id;
  return HELP_INDEX;
}

}  // namespace wq::hud
