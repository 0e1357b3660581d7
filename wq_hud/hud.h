#pragma once
// The HUD as the window sees it, until the game draws its HUD and menus: the HUD
// record with the fields the window sets at its start, and the interface pass,
// which draws a stand-in front page (the title, a line saying what comes next,
// and Quit).

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/match_setup.h"
#include "wq_hud/action.h"
#include "wq_hud/cards/realm_card_lines.h"
#include "wq_render/camera.h"
#include "wq_ui/widgets/icons.h"
#include "wq_view/picking/target.h"

namespace wq::sim {
struct Match;
struct Action;
class Event;
}

namespace wq::ui {
class Context;
}

namespace wq::hud {

// One message of the HUD's feed; a repeated text raises its count.
struct FeedMessage {
  std::string text;
  std::array<u8, 3> colour{};
  u8 kind = 0;
  f32 time = 0;
  u32 count = 1;
  u8 marker = 255;  // a known message's marker; 255 unset
};

// The HUD's one-line hint and when it was set (seconds since the window opened).
struct HudHint {
  std::string text;
  f32 time = 0;
};

// The one-line notice of a refused or held command, with the time it was set
// and whether it is still to be shown.
struct HudNotice {
  std::string text;
  f32 time = 0;
  bool fresh = false;
};

struct CursorChip {
  std::string text;
  f32 x = 0, y = 0;
  std::optional<std::array<u8, 3>> colour;  // the text's, when not the plain light one
  friend bool operator==(const CursorChip&, const CursorChip&) = default;
};

// The right-click menu over the world while it is open: on one of the local
// realm's attacks, or on a tile (its point in interface points).
enum class PromptKind : u8 { Tile, Attack };
struct ClickPrompt {
  PromptKind kind = PromptKind::Tile;
  u32 attack = 0;
  f32 x = 0, y = 0;
  u32 tile = 0;
  bool water = false;
  friend bool operator==(const ClickPrompt&, const ClickPrompt&) = default;
};

struct Hud {
  bool front_end_shown = true;
  std::vector<FeedMessage> feed;
  std::vector<std::string> map_folders;
  game::MatchChoices match_choices;
  // The graphics section: a copy of the choices, the quality choice, whether
  // 4x multisampling is possible.
  game::GraphicsChoices graphics;
  game::QualityChoice quality = game::QualityChoice::Auto;
  bool antialias_available = true;
  bool board_allowed = false;
  std::optional<std::filesystem::path> net_config_file;
  std::vector<u8> mode_banners;  // live mode banners, by mode number
  game::GpuTier tier = game::GpuTier::Pc;
  game::GpuTier detected_tier = game::GpuTier::Pc;
  std::string tier_reason;
  std::optional<game::GpuTier> settings_tier;
  bool show_fps = false;
  // Full screen as the player chose it and as it was last applied to the window
  // (the settings file keeps the applied one).
  bool full_screen_chosen = true;
  bool full_screen_applied = false;
  std::map<std::string, bool> real_look;
  std::optional<HudHint> hint;
  std::optional<HudNotice> notice;
  u8 open_panel = 0;  // 0 none; 1 realms, 2 research, 3 orbit, 4 the key sheet and help
  std::string help_topic;  // where the help opens
  // The path chooser, open on a building kind; whether the realm had fixed a path for it.
  struct PathChooser {
    u8 kind = 0;
    bool fixed = false;
    friend bool operator==(const PathChooser&, const PathChooser&) = default;
  };
  std::optional<PathChooser> path_chooser;
  // What a click at the pointer would do, beside the pointer (interface points):
  // the start's surroundings in the spawn phase, the armed building's price or
  // why it cannot stand there.
  std::optional<CursorChip> cursor_chip;
  std::optional<ClickPrompt> click_prompt;
  // The ring's choice that its card keeps describing (by the wedge's name).
  std::optional<std::string> ring_choice;
  // The pause menu over the match, and its first Surrender click.
  bool pause_open = false;
  bool surrender_armed = false;
  // Under the pointer, refilled every frame: another realm's unit (its id), and
  // what an attack at the pointer would carry.
  std::optional<u32> hover_target;
  std::optional<view::AttackPreview> attack_preview;
  // The card's lines of the highlighted realm (an outsider's aim and growth).
  std::vector<CardLine> card_lines;
  // Where the selected Wanderburg would march, or why it cannot.
  std::optional<std::string> hover_hint;
  // What the heat governor holds down, for the settings.
  std::optional<std::string> governor_note;
  // How often the player armed an aim (jam, lasers, the Wanderburg's aim), the
  // first tool (builds, by kind) and selected a Wanderburg; the tool last seen.
  u32 aim_uses = 0;
  u32 tool_one_uses = 0;
  u32 wanderburg_selections = 0;
  std::pair<u8, u8> tool_seen{0, 0};
  std::optional<u32> wanderburg_seen;
  // When the player chose Quit on the front page (seconds since the window
  // opened): the farewell runs, then the window closes.
  std::optional<f32> farewell;
  // The player's chosen culture (a culture number 1 to 6, 255 none), sent to the
  // match again while its spawn phase runs until the realm holds it; the tick of
  // the last send.
  u8 culture_choice = 255;
  std::optional<u32> culture_sent_tick;
};

Hud new_hud(std::vector<std::string> map_folders, game::MatchChoices choices, bool front_end_shown);

// The match bar along the top of the screen: its height in points.
inline constexpr f32 MATCH_BAR_HEIGHT = 44;

// A mark over the target tile of an order still waiting for its tick, in
// interface points: the built kind's icon, or a reticle.
struct PendingMark {
  f32 x = 0, y = 0;
  std::optional<ui::IconKind> icon;
  friend bool operator==(const PendingMark&, const PendingMark&) = default;
};

// A stage of the tour over the world, in interface points: its circle on the
// ground (the points on the screen), its label at the centre, and whether the
// running leg is there (current) or will still come there (upcoming).
inline constexpr usize TOUR_CIRCLE_POINTS = 64;
struct TourStageMarker {
  std::string label;
  std::vector<std::pair<f32, f32>> circle;
  std::pair<f32, f32> centre{0, 0};
  bool current = false;
  bool upcoming = false;
  friend bool operator==(const TourStageMarker&, const TourStageMarker&) = default;
};

// The fade of a feed line of time `time` at `now`: full until 9.5 s, gone at 11.5 s.
f32 feed_line_fade(f32 time, f32 now);
// A feed line's text: the message, with "  x{}" after it when it came more than once.
std::string feed_line_text(const FeedMessage& message);

// Sets the HUD's hint.
void show_hud_hint(Hud& hud, std::string text, f32 now);

// ---- the HUD's share of a match (the event feed and the sliders come with the HUD)

// Puts a message into the feed, or raises the count of the same text already there.
void push_feed_message(Hud& hud, std::string text, std::array<u8, 3> colour, u8 kind, f32 now);
// Clears the HUD's per-match lists and tweens.
void reset_hud_match_state(Hud& hud);
// A tick's events turned into the local player's messages and toasts.
void hud_event_feed(Hud& hud, std::optional<u16> local_realm, std::span<const sim::Event> events, f32 now);
// The orders of the HUD's sliders that differ from the realm's values.
std::vector<sim::Action> sync_hud_sliders(Hud& hud, const sim::Match& match, u16 local_realm);

}  // namespace wq::hud
