#pragma once
// Every text of the campaign's front page, its chapter rows, its options
// block, the phone panel and the next-chapter card, by dotted key; and the
// filling of their "{key}" placeholders.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud::campaign {

struct CampaignText {
  std::string_view key;
  std::string_view text;
};

inline constexpr std::array<CampaignText, 45> CAMPAIGN_TEXTS = {{
    {"campaign.title", "Campaign: Rur Idorevi di Vazovadidu"},
    {"campaign.name", "Rur Idorevi di Vazovadidu"},
    {"campaign.page", "Campaign"},
    {"campaign.tagline", "Seven chapters that teach the game. A small country, a big hat."},
    {"campaign.note", "Satire. Cartoon war. An implied death in the ending."},
    {"campaign.continue", "Continue"},
    {"campaign.open", "Open"},
    {"campaign.back", "Back"},
    {"campaign.all_done", "All chapters done"},
    {"campaign.chapter_up", "Chapter {n}: {title}"},
    {"campaign.chapter_of", "CHAPTER {n}"},
    {"campaign.play", "Play"},
    {"campaign.replay", "Replay"},
    {"campaign.locked", "Locked"},
    {"campaign.ready", "Ready"},
    {"campaign.tried", "Tried {n}x"},
    {"campaign.after", "Finish chapter {n} first"},
    {"campaign.medal_none", "no medals"},
    {"campaign.medal_one", "1 medal"},
    {"campaign.medal_many", "{n} medals"},
    {"campaign.best", "best {t}"},
    {"campaign.chapters", "Chapters"},
    {"campaign.options", "Options"},
    {"campaign.skip", "Skip tutorials"},
    {"campaign.skip_said", "Chapters start without their guided lessons."},
    {"campaign.speed", "Story speed"},
    {"campaign.speed_said", "How fast the story's words appear."},
    {"campaign.slow", "Slow"},
    {"campaign.normal", "Normal"},
    {"campaign.fast", "Fast"},
    {"campaign.music", "Bunker music"},
    {"campaign.music_own", "Your own file: {name}"},
    {"campaign.music_own_len", "Your own file: {name} ({t})"},
    {"campaign.music_none", "None: the game's own song plays"},
    {"campaign.music_folder", "Music folder: {path}"},
    {"campaign.music_no_folder", "This device has no music folder."},
    {"campaign.music_open", "Open folder"},
    {"campaign.music_said",
     "To use your own song, put bunker.wav, bunker.ogg or bunker.mp3 in that folder. Help has the details."},
    {"campaign.blurb1", "Look around, claim free land and learn the controls."},
    {"campaign.blurb2", "Conquer a neighbouring tribe, or call the attack off."},
    {"campaign.blurb3", "Gold, workers, cities and factories."},
    {"campaign.blurb4", "Your first rival nation: defence, war and treaties."},
    {"campaign.blurb5", "Ports, trade ships, landing boats and warships."},
    {"campaign.blurb6", "Research, aircraft, missile defence and one bomb."},
    {"campaign.blurb7", "Hold on against everyone at once."},
}};

// The text of `key` (whole key, byte for byte); "?" for a key not in the table.
std::string_view campaign_text(std::string_view key);
// The page row's lookup of its button label: the same table.
std::string_view page_text(std::string_view key);

using TemplatePairs = std::vector<std::pair<std::string, std::string>>;
// The template with every "{key}" of each pair, in pair order, replaced by its
// value; placeholders without a pair stay.
std::string fill_template(std::string_view text, const TemplatePairs& pairs);

// Whole minutes, a colon and two-digit seconds: 185 -> "3:05".
std::string clock_text(u64 seconds);
// A length in seconds rounded to whole seconds, negative as 0, saturating.
u64 rounded_seconds(f64 seconds);

}  // namespace wq::hud::campaign
