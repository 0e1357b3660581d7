#pragma once
// The HUD's own record: everything the match HUD and the front end remember from
// one frame to the next, and nothing of the match itself. The window owns one for
// the life of the window and writes a few of its fields (the layout, the clock,
// the effects of the HUD's actions); the HUD frame and its panels write the rest.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/match_setup.h"
#include "wq_hud/action.h"
#include "wq_hud/air_focus_record.h"
#include "wq_hud/airlift_preview.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_hud/campaign_page_record.h"
#include "wq_hud/cultures/digest.h"
#include "wq_hud/cultures/hand_state.h"
#include "wq_hud/cultures/screen_state.h"
#include "wq_hud/cutscene_record.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/forecast/hover_forecast.h"
#include "wq_hud/item_aim.h"
#include "wq_hud/map_thumbnail_record.h"
#include "wq_hud/news_record.h"
#include "wq_hud/path_choice_record.h"
#include "wq_hud/phone_record.h"
#include "wq_hud/poll_record.h"
#include "wq_hud/prompts/last_shot.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/research_record.h"
#include "wq_hud/target_state.h"
#include "wq_platform/update/apk.h"
#include "wq_platform/update/handover.h"
#include "wq_render/camera.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/choice_rows.h"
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

namespace campaign {
struct CampaignRun;
}
struct LobbyUiState;  // wq_hud/front/lobby/net_record.h
struct MenuBackdrop;  // wq_hud/front/home/backdrop_record.h
struct BoardUpkeep;   // wq_hud/front/leaderboard/board_upkeep.h

// The HUD's one-line hint and when it was set (seconds since the window opened).
struct HudHint {
  std::string text;
  f32 time = 0;
};

// The pause menu's one-line notice, with the time
// it was set and whether it is still to be shown.
struct HudNotice {
  std::string text;
  f32 time = 0;
  bool fresh = false;
};

// The right-click menu over the world while it is open: on one of the local
// realm's attacks, or on a tile (its point in interface points).
enum class PromptKind : u8 { Tile, Attack };
struct RingTarget {
  PromptKind kind = PromptKind::Tile;
  u32 attack = 0;
  f32 x = 0, y = 0;
  u32 tile = 0;
  bool water = false;
  friend bool operator==(const RingTarget&, const RingTarget&) = default;
};

// The campaign's records that the HUD keeps: the campaign run fills them in.
struct CampaignObjective {
  std::string text;
  std::optional<std::string> detail;
  u32 done = 0;
  u32 goal = 0;
  u8 flags = 0;
  friend bool operator==(const CampaignObjective&, const CampaignObjective&) = default;
};
// The running campaign mission: its objectives and the lesson's control gate
// (the dock's controls 0 troops, 1 attack, 2 keep expanding).
struct CampaignRun {
  std::vector<CampaignObjective> objectives;
  u8 lesson_gate = 0;  // 1: the lesson holds the controls it lists
  std::vector<u8> held_controls;
  std::vector<u8> released_controls;
};
// The self-update as the front end holds it, built when the window is created:
// the checker (its address, shared status and platform), the launcher of the
// installation the game runs from, the update address when it was given (the
// launcher gets its folder), the phone's own update where the game installs
// its own package, the player's update-check switch, and the banner's flags.
struct UpdateSection {
  platform::UpdateChecker checker = platform::new_update_checker(std::nullopt);
  std::optional<platform::Launcher> launcher;
  std::optional<std::string> base_address;
  std::optional<platform::ApkHandle> phone;
  bool checks_on = true;
  bool dismissed = false;        // "Later": no banner on the main menu for the rest of the run
  bool handover_failed = false;  // "Update now" could not start the launcher
  bool close_requested = false;  // the launcher started: the game closes
  // Download asked for the link in the browser: the link, shown for the player
  // to copy until the browser's opener confirms it opened; the opener's run;
  // and whether "Copy link" put it on the clipboard.
  std::optional<std::string> unopened_link;
  std::optional<platform::ProgramRun> link_opener;
  bool link_copied = false;
};
struct PanelStates {};
// The online play summary the clock reads: the peers' ping times (a flag that
// the time is measured, and the time), and the session's own time.
struct OnlineStatus {
  struct Peer {
    bool measured = false;
    u32 ping_ms = 0;
  };
  std::vector<Peer> peers;
  std::vector<std::string> lines;
  std::optional<u32> own_ping_ms;
  // A pause holds the match for everyone; after the match the session goes back to its lobby.
  bool match_held = false;
  bool back_to_lobby = false;
};

// Per target realm: the ticks until the local realm's jam of it starts (flag
// clear) or ends (flag set).
struct JamTimer {
  bool jammed = false;
  u32 ticks = 0;
  u16 realm = 0;
  friend bool operator==(const JamTimer&, const JamTimer&) = default;
};

// A screen rectangle of a tappable control of this frame's touch layout.
struct TouchZone {
  u64 kind = 0;
  ui::Rect rect;
};

// Where the dock and the cards go this frame (written by the columns' placement).
struct ColumnPlacement {
  std::optional<f32> card_left;
  f32 column_top = 0, card_baseline = 0, right_left = 0, right_top = 0, dispatch_room = 0, right_bottom = 0,
      realm_card_room = 0, card_room = 0, war_board_room = 0;
};

// The phone layout's panel rectangles of this frame (the phone layout fills the rest).
struct PhonePanelLayout {
  f32 top = 0;  // the top edge of its panels
  f32 scale = 1;
  f32 cards_top = 0, cards_bottom = 0;  // the room it gives the cards
  // The room the radial ring must fit in: under the strip, over the lesser of
  // the bottom bar's and the corner pieces' top edges.
  f32 ring_top = 0, ring_bottom = 0;
};

// A hostile Wanderburg that threatens the local realm, as the HUD frame lists
// it: its map point (tiles), the troops its next shot would hit, the ticks
// until it fires, its owner and its gun's state.
struct WanderburgThreat {
  f32 x = 0, y = 0;
  f64 troops = 0;
  u32 ticks = 0;
  u16 owner = 0;
  bool burning = false;
  bool gun_ready = false;
  bool firing = false;
  bool at_your_wanderburg = false;
  u8 beam_retreat = 0;  // 1: a retreat can escape its beam
  // No shot of it is planned at the realm yet (a hull rolling in from afar):
  // then the row tells how far it is from reach, in the feed's words
  // ("in reach in 0:13", "in reach now"), instead of a shot's figures.
  bool shot_planned = true;
  bool in_reach = false;
  std::string reach;
  friend bool operator==(const WanderburgThreat&, const WanderburgThreat&) = default;
};

// A named nation's reading of the local realm as the bots' assessment gives it:
// how close it is to war with the viewer (its plan) and how it stands armed
// toward it (its war risk). The realm card reads the first record of a realm.
struct BotPlan {
  u32 decide_ticks = 0;  // ticks until the bot decides
  u32 grace_ticks = 0;  // start grace left; 0 once over
  bool grudge = false;
  bool no_appetite = false;
  bool busy = false;
  bool first_choice = false;
  u32 lures = 0;   // the packed lures toward war with the viewer (24 bits)
  u8 threat = 0;   // 0 low, 1 medium, 2 high, 3 war
  u16 realm = 0;
  friend bool operator==(const BotPlan&, const BotPlan&) = default;
};
struct WarRisk {
  f64 army_ratio = 0;
  u32 other_wars = 0;
  u8 level = 0;  // 0 low to 3 war
  bool ring_on_your_land = false;
  bool embargoes_you = false;
  u16 realm = 0;
  friend bool operator==(const WarRisk&, const WarRisk&) = default;
};

// A short line of the match set-up panel over the control it is about.
// Its kind: below 2 the Settings page's rows, 2 and up the Match page's (3 a map
// switch, 4 the recommended set-up).
using PanelToast = ui::ChipTip;

// What a change of mode keeps for the way back to Classic: the nation and tribe
// counts of the moment Classic was left, and a second pair used when that one
// is absent.
struct ModeChoiceMemory {
  struct Counts {
    bool set = false;
    u32 nations = 0;
    u32 tribes = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
  };
  Counts classic;
  Counts second;
};

// The light facts of one map that the set-up page shows, read once per map.
struct SetupMapFacts {
  std::string name;
  u32 nations = 0;
  std::array<std::pair<u32, u32>, 3> sizes{};  // grid width and height by detail: full, quarter, sixteenth
};

// The front end's page: 0 home, 1 single player, 2 multiplayer, 3 settings, 4 campaign.
using MenuPage = u8;

struct Hud {
  // ---- front end and screens
  // The menu flag: while set the frame draws the front end instead of the match HUD.
  bool menu_flag = true;
  MenuPage menu_page = 0;
  u16 multiplayer_page_state = 0;
  // The campaign page's cached progress, its file flag and its music slot.
  campaign::CampaignPageState campaign_page_state;  // the Multiplayer page's two flags, reset by its door
  f64 cantons_toast_until = 0;     // the "Coming soon" bubble shows until then (interface seconds)
  bool farewell_mark = false;      // the farewell draws its growing mark
  std::vector<FeedMessage> messages;  // the message list, oldest first; at most 8 after a push
  FeedState feed_state;
  // Written by the feed, drawn by the frame: the flashes on Wanderburgs' health
  // bars by unit slot, and the foreign Wanderburgs that threaten the local realm.
  std::map<u32, FortressHitFlash> fortress_hit_flash;
  std::vector<HullMark> hull_marks;
  // The local realm's watch lists, refreshed by the feed every tick: how the
  // computer and the human realms around it stand towards it, the hostile
  // laser strikes that are coming (soonest first), and (tick, gold) of its
  // income over the last 100 ticks, oldest first.
  std::vector<sim::BotPosture> threat_realms;
  std::vector<sim::HumanPosture> threat_fronts;
  std::vector<OverheadStrike> overhead_strikes;
  std::vector<std::pair<u32, f64>> recent_income;
  std::vector<std::string> map_folders;
  game::MatchChoices match_choices;
  // The match set-up panel: the tab (0 Match, 1 Settings, 2 Advanced), the
  // section asked for by name, the mode popover, the toast and the key of the
  // page the state belongs to.
  u8 panel_tab = 0;
  u8 panel_section = 0;
  u8 phone_pane = 0;  // the touch set-up panel's open pane (0 Mode ... 5 Match)
  bool how_open = false;
  std::optional<PanelToast> panel_toast;
  ModeChoiceMemory mode_memory;  // beside the set-up: the counts to give back to Classic
  std::string panel_key = "none";
  std::map<std::string, SetupMapFacts, std::less<>> setup_map_facts;  // by map key, filled on first use
  // The maps' pictures by map key, made on first use and remade when the
  // colour-picture choice of the map (`real_look`, else the graphics' own) changes.
  std::map<std::string, MapThumbnail, std::less<>> map_thumbnails;
  // The graphics section: a copy of the choices, the quality choice, whether
  // 4x multisampling is possible.
  game::GraphicsChoices graphics;
  game::QualityChoice quality = game::QualityChoice::Auto;
  bool antialias_available = true;
  bool board_allowed = false;
  std::optional<std::filesystem::path> net_config_file;
  // The online pages' record (the form, the session's view, the lobby browser);
  // made with the window.
  std::shared_ptr<LobbyUiState> net;
  // The leaderboard's fetch and what the board shows; made with the window.
  std::shared_ptr<BoardUpkeep> board;
  std::vector<u8> mode_banners;  // live mode banners, by mode number
  game::GpuTier tier = game::GpuTier::Pc;
  game::GpuTier detected_tier = game::GpuTier::Pc;
  std::string tier_reason;
  std::optional<game::GpuTier> settings_tier;
  // The offline match clock as the window runs it (mirrored by the window each
  // frame; `TogglePause` and `SetSpeed` change the window's own).
  bool paused = false;
  f32 game_speed = 1.0f;
  std::optional<CampaignRun> campaign_run;
  // The story of a campaign mission (its queue, its side remarks, its music
  // cues); the window's advisor lines are its remarks in every match.
  story::StoryState story;
  // The campaign chapter being played, while there is one (wq_hud/campaign/pages/run.h).
  std::shared_ptr<campaign::CampaignRun> mission_run;
  std::optional<Cutscene> cutscene;
  UpdateSection update_section;
  // The release notes and the Updates sheet; the community poll.
  ReleaseNotesState release_notes;
  PollState poll;
  // The settings' address fields (keys "update_url" and "poll_url"); locked
  // while the command line or the environment gives the address instead.
  std::string update_url;
  std::string poll_url;
  bool update_url_locked = false;
  bool poll_url_locked = false;
  PanelStates panels;
  // Full screen as the player chose it and as it was last applied to the window
  // (the settings file keeps the applied one); a request of the settings panel.
  bool full_screen_chosen = true;
  bool full_screen_applied = false;
  std::optional<bool> fullscreen_request;
  std::map<std::string, bool> real_look;
  // The live settings that the settings panel edits and the window applies and
  // saves (the graphics, the quality, the frame-rate figure and full screen are above).
  std::string device_name;  // the phone's name for the tier note
  game::BackdropMode backdrop = game::BackdropMode::Live;
  game::UiSize ui_size = game::UiSize::Normal;
  bool handheld = false;
  std::array<f32, 6> volumes{0.6f, 1, 1, 1, 1, 0.8f};  // master, alarm, weapons, ambience, interface, music
  bool muted = false;
  bool button_clicks = true;
  bool sam_sounds = false;
  bool sound_unavailable = false;  // no sound this run
  bool quick_attack = false;
  u8 game_keyboard_offered = 0;  // the row shows only at 1
  bool game_keyboard = false;

  // ---- layout and metrics
  u8 layout_class = 0;  // 0 desktop; 1 wide touch, 2 phone, 3 narrow touch
  std::optional<f32> touch_scale;  // present while the touch layout is on
  // The phone layout's dock, laid out each frame before the hand while the
  // local realm is seated.
  PhoneDockTag phone_dock_tag = PhoneDockTag::NotYet;
  PhoneDockLayout phone_dock;
  bool touch_device = false;       // the screen is a touch screen (a PC running --phone has none)
  f32 hud_scale = 1.0f;
  f32 dock_fit = 1.0f;      // the dock's own shrink factor, 0.55 to 1
  f32 dock_height = 232;    // measured last frame
  f32 realm_panel_bottom = 0;
  std::optional<u32> start_now_pressed_at;  // the tick "Start now" was pressed at
  // The phone spawn strip's error line: "Start now" refused before a start was
  // chosen; `fresh` (red) while the refusal is under 2.6 s old, then white until
  // the start is placed or the start phase ends.
  struct StartError {
    std::string text;
    bool fresh = false;
    friend bool operator==(const StartError&, const StartError&) = default;
  };
  std::optional<StartError> start_error;
  f32 realm_card_height = 0, structure_card_height = 0, war_board_height = 0;
  ui::Rect top_right_stack{{0, 12}, {0, 260}};
  std::optional<ui::Rect> dock_rect;
  std::optional<ui::Rect> clock_report, dock_report;
  ColumnPlacement columns;
  std::optional<ui::Rect> war_board_rect;  // set while the war board is drawn
  bool war_board_shown = false;
  // The war board found no room for its first row under the top-right stack:
  // the stack's land chart stands aside until the board goes.
  bool land_chart_yields = false;
  bool show_every_row = false;  // the war board shows every row until "fewer"
  // The flourish of a played culture card: from a point, from a time.
  struct CardFlourish {
    bool active = false;
    ui::Pos2 from;
    f32 time = 0;
    sim::Culture culture = sim::Culture::None;
  };
  CardFlourish card_flourish;
  // The tick's culture arrivals and the played card's label, kept by the feed.
  CultureDigest culture_digest;
  // The hand of culture cards at the bottom right.
  HandState hand;
  // The message bar's lines and research chip as recorded this frame; the chip's
  // items of the last frame (the projects done since the research sheet was
  // open are the research record's `fresh` bits).
  std::optional<ui::Rect> msgbar_rect, research_chip_rect;
  std::optional<std::vector<ChipItem>> chip_items;
  std::optional<PathsOpenCache> paths_open_cache;
  std::optional<PhonePanelLayout> phone_layout;
  std::array<std::pair<f32, f32>, 4> view_footprint{};
  std::optional<std::pair<f32, f32>> touch_aim;
  // The mark of the last tap on the map that gave no order: the tapped screen
  // point and the HUD clock then. Playing the item by key takes it away.
  struct TapMark {
    ui::Pos2 at;
    f32 time = 0;
  };
  std::optional<TapMark> tap_mark;
  // The touch layout's chip of what a tap would do, shown by the touch bar;
  // cleared at the start of every frame and set by that frame's prompts.
  struct TouchChip {
    std::string text;
    std::optional<std::string> detail;
    std::array<u8, 4> colour{};
    u8 kind = 0;
  };
  std::optional<TouchChip> touch_chip;
  std::optional<ui::Rect> target_tag_rect;
  u8 aim_mode = 0;
  // The airlift tool: the airport it was armed from, and what a click at the
  // pointer would do (rebuilt every frame of the tool).
  std::optional<u32> chosen_airport;
  std::optional<AirliftPreview> airlift_preview;
  // The culture item while it is armed: the silo chosen for the parade and the
  // marks of the pointer's tile (the prompt beside the pointer reads them).
  std::optional<u32> chosen_silo;
  std::optional<ItemAimMarks> item_aim;
  std::optional<u32> hovered_tile;
  std::optional<u16> hovered_realm;
  u8 armed_item = 2;  // 2: none
  std::vector<TouchZone> touch_zones;
  std::vector<TouchZone> touch_tile_zones;
  std::string chat_entry;

  // ---- messages
  std::optional<HudHint> hint;
  std::optional<HudNotice> notice;

  // ---- selection, orders and sliders
  std::vector<JamTimer> own_jam_timer_list;  // the local realm's own jams, by target realm
  std::vector<JamTimer> other_jam_list;  // everybody else's, the own targets left out
  // The jams that the local realm's orders began: target realm to end tick.
  std::map<u16, u32> own_jams;
  // The static drawn over a jammed realm's panels: its picture, made on the
  // first jammed frame, and the parts of the dock and the clock panels that keep
  // working under it (present 1).
  std::optional<ui::TextureId> jam_static_texture;
  struct JamHole {
    u32 present = 0;
    ui::Rect rect;
  };
  JamHole dock_hole, clock_hole;
  // The beam notice's picture: none until it has been loaded.
  std::optional<ui::TextureId> beam_picture;
  // The latest beam on the local realm: the name its notice calls out and the
  // HUD time it landed.
  struct BeamNoticeStart {
    std::string name;
    f32 at = 0;
  };
  std::optional<BeamNoticeStart> beam_notice_start;
  // When each propaganda craft's flight to a realm was last reckoned: craft id to
  // (realm, tick reckoned, whether it can get there, tick the jam begins).
  struct JamStart {
    u16 realm = 0;
    u32 made = 0;
    bool found = false;
    u32 start = 0;
    friend bool operator==(const JamStart&, const JamStart&) = default;
  };
  std::map<u32, JamStart> jam_start_cache;
  std::vector<WanderburgThreat> wanderburg_threats;
  std::map<u32, u32> tracked_satellites;  // unit slot to unit id
  f32 troop_share = 0.8f;
  f32 attack_share = 0.2f;
  // A slider pushed a value since the last pointer release: the frame of the
  // release asks the online session to send its held orders.
  bool slider_moved = false;
  // Online, refreshed by the window every frame from the online client's queue:
  // the orders that still wait to go out (oldest first, in their wire form) and
  // whether the list differs from the previous frame's; the research projects
  // shown as queued, each while its Research order still waits; the refreshed
  // flag; the picks of the ChooseUpgrade orders that wait.
  std::vector<sim::Action> outgoing_orders;
  bool outgoing_changed = false;
  std::vector<u8> queued_research;
  bool outgoing_refreshed = false;
  std::vector<u8> pending_upgrades;

  // ---- frame readouts and one-shot requests
  bool show_fps = false;
  bool fps_hidden = false;  // the frame-rate line's second flag
  f32 fps = 0;
  f32 catching_up = 0;  // seconds an online match lags behind
  u64 minimap_generation = ~u64{0};
  // The minimap's pings by key: until when (HUD clock seconds) and where (map
  // tiles); and the touch input's long-press latch, set while a long press that
  // fired is still held.
  struct MinimapPing {
    f32 expiry = 0;
    f32 x = 0, y = 0;
  };
  std::map<u32, MinimapPing> minimap_pings;
  bool long_press_latched = false;
  // The realm whose troop ratio the troop share was last loaded from.
  std::optional<u16> troop_share_realm;
  std::optional<OnlineStatus> online_status;

  u8 open_sheet = 0;  // the open sheet: 0 none; 1 realms, 2 research, 3 orbit, 4 the key sheet and help, 5 settings
  bool mode_rules_open = false;  // the mode's rules card over the match (the pause menu's "How this mode works")
  // "How to play" was opened from the pause menu: the match stays paused and
  // the menu comes back when the help closes.
  bool help_over_pause = false;
  // The research screens' own record (selection, pending orders, flashes, new projects).
  research::ResearchScreenState research;
  HoverSoundMemory hover_sounds;
  std::string help_target;  // the entry the help opens at, taken by the help on its next frame; empty for none
  u8 help_topic = 255;      // the help page shown: 0 to 6 a culture, 7 to 25 the named pages, 255 the index
  // The path chooser, open on a building kind; whether the realm had fixed a path for it.
  struct PathChooser {
    u8 kind = 0;
    bool fixed = false;
    friend bool operator==(const PathChooser&, const PathChooser&) = default;
  };
  std::optional<PathChooser> path_chooser;
  // The path choice overlay while it shows (opened from `path_chooser`).
  std::optional<ChoiceOverlay> path_choice;
  // The path every new Defense Post is placed with (255 none); the phone's post
  // button that places plain posts meanwhile.
  u8 post_path = 255;
  bool plain_posts = false;
  std::optional<RingTarget> click_prompt;
  // The ring's choice that its card keeps describing (by the wedge's name).
  std::optional<std::string> ring_choice;
  // The touch layout's press that opened the ring: where it began, while the
  // finger is still down (a wedge counts only once the finger has moved off).
  std::optional<ui::Pos2> ring_press;
  // The ring's wedge under the keyboard's focus; 255 for none.
  u8 ring_focus = 255;
  // The pause menu over the match, and its first Surrender click.
  bool pause_open = false;
  bool surrender_armed = false;
  // The end card was put away ("Keep watching", "Continue playing"): it stays hidden for the match.
  bool end_card_dismissed = false;
  // Under the pointer, refilled every frame: another realm's unit (its id), and
  // what an attack at the pointer would carry.
  std::optional<u32> hover_target;
  std::vector<ui::Rect> world_label_rects;  // the labels the world pass placed this frame
  std::optional<ui::Rect> own_label_rect;   // the player's own label among them, placed first
  std::optional<view::AttackPreview> attack_preview;
  // What an attack at the pointer would meet, for the box beside the pointer.
  std::optional<TargetPreview> target_preview;
  // Where the selected Wanderburg would march, or why it cannot.
  std::optional<std::string> hover_hint;
  // What the heat governor holds down, for the settings.
  std::optional<std::string> governor_note;
  // How often the player armed an aim (jam, lasers, the Wanderburg's aim), the
  // first tool (builds, by kind) and selected a Wanderburg; the tool last seen.
  u32 aim_uses = 0;
  u32 build_hint_count = 0;
  u32 march_hint_count = 0;
  std::pair<u8, u8> tool_seen{0, 0};
  std::optional<u32> wanderburg_seen;
  // When the player chose Quit on the front page (seconds since the window
  // opened): the farewell runs, then the window closes.
  std::optional<f32> farewell;
  // The main menu: what the home page keeps clear of the backdrop's action and
  // its open area, left for the rest of the frame; the menu made inert by a
  // modal sheet; the leaderboard sheet open; the backdrop's scene as the menu
  // reports it (absent while no backdrop plays).
  std::optional<std::vector<ui::Rect>> menu_keep_clear;
  std::optional<ui::Rect> menu_open_area;
  bool menu_disabled = false;
  bool board_open = false;
  std::shared_ptr<const MenuBackdrop> backdrop_scene;
  // The player's chosen culture (a culture number 1 to 6, 255 none), sent to the
  // match again while its spawn phase runs until the realm holds it; the tick of
  // the last send.
  u8 culture_choice = 255;
  std::optional<u32> culture_sent_tick;
  // The open culture choice screen's state (none while it is closed).
  std::optional<CultureChoiceState> culture_screen;
  // The screen was dealt for the start gate's culture phase (it stays up after the choice).
  bool culture_screen_gate = false;
  // The bombs of other realms that went off over the local realm this match
  // (the end screen's minute line).
  u32 bombs_taken = 0;
  // The deal a match that began from the relay's start gives the start gate:
  // the lobby's deal and the seat's seed (the match seed XOR the realm); none
  // with cultures off and for a match of this machine's own.
  struct ForcedDeal {
    bool deal_three = false;
    u64 seed = 0;
    friend bool operator==(const ForcedDeal&, const ForcedDeal&) = default;
  };
  std::optional<ForcedDeal> forced_deal;
  // The start gate's ready realms as last seen while it gathered (it outlives
  // the gate), and the realms the online session reports as loaded.
  std::vector<u16> gate_ready_seen;
  std::vector<u16> online_loaded_realms;

  // ---- the pointer's prompt: the click prompt reads these; the window's
  // pointer upkeep and map clicks write most of them every frame
  u8 aim_kind = 0;  // the armed structure kind, or the armed bomb's index
  std::optional<RefusalCaption> refusal_caption;  // written through `set_refusal_caption`
  std::optional<RefusalAnchor> refusal_anchor;
  std::optional<std::string> aim_refusal;  // why the armed attack cannot go to the hovered tile
  std::optional<std::string> start_hint;   // about the start click at the hovered tile
  bool start_hint_refused = false;
  std::optional<u32> followed_wanderburg;  // unit slot of the Wanderburg whose state line shows
  std::optional<PointerLine> march_line;
  std::optional<std::string> wanderburg_site_text;
  std::optional<PointerLine> aim_line;  // replaces the jam, laser and Wanderburg aims' own prompt
  std::optional<BombAimState> bomb_aim;
  u8 bomb_confirm = 255;  // the bomb whose first click waits for the second; 255 none
  std::optional<std::string> bomb_aim_note;
  std::optional<BuildSite> build_site;
  std::optional<std::string> build_price_top;  // written by the click prompt
  // The cable tool: the anchor post's tile and unit slot, whether the anchor
  // still lacks its pick, the last check, and the phone layout's kept unit.
  std::optional<u32> cable_anchor;
  std::optional<u32> cable_anchor_unit;
  bool cable_needs_pick = false;
  CablePreview cable_preview;
  std::optional<u32> phone_selected_unit;

  // ---- the touch layout's aim: the target tag and the share chip read these
  TargetState target;  // the window's pointer upkeep fills its pointer and verdict each frame
  u32 pointer_mode = 0;  // aiming is off while it is 2
  u8 overlay = 0;        // aiming is off while it is not 0
  u32 second_tap_hints = 0;   // the second-tap hint shows while below 4
  // The second message slot: the message that followed a send, and its time.
  std::optional<HudHint> send_message;
  bool message_flag = false;
  std::optional<ui::Pos2> chip_anchor;  // where the ATTACK chip stands; set by the frame

  // ---- diplomacy and the realm card
  // The realm card with its diplomacy stands over the map (as the card window
  // last drew it); the hover chips wait while it does.
  bool diplomacy_card_open = false;
  // A named nation's answer to the local realm's alliance request, asked at
  // most once a tick for a pair.
  struct RefusalCache {
    bool set = false;
    u32 tick = 0;
    u16 other = 0;
    u16 viewer = 0;
    std::optional<std::string> refusal;
  };
  RefusalCache refusal_cache;
  std::vector<u16> marked_realms;  // the player's target marks, in the order set
  // The realm whose air-focus marks the HUD shows: the air-focus scenes set it.
  std::optional<u16> focus_target;
  bool realms_only_yours = false;  // the realms sheet lists only the realms that concern the player
  // The first click on "Break alliance": for which realm and when (HUD clock).
  struct BreakConfirm {
    bool armed = false;
    u16 realm = 0;
    f32 time = 0;
  };
  BreakConfirm break_confirm;
  f32 give_share = 0.25f;  // the share one gift sends
  std::vector<BotPlan> bot_plans;
  std::vector<WarRisk> war_risks;
  std::optional<u32> readings_tick;  // when the two lists were last read from the bots' assessment

  // ---- the Wanderburg card
  std::optional<u32> scuttle_confirm;  // the unit id whose scuttling waits for its second click
  std::map<u16, LastShot> last_shots;  // by shooting realm
  // The selected structure's card.
  std::optional<u32> demolish_armed;      // the structure slot whose demolish waits for its second click
  std::optional<u32> heritage_sheet;  // the id of the building whose path sheet is open
  u8 armed_pick = 255;                // the path picked on it and not yet confirmed, 255 none
  // What a shift-click of a path on the card would buy: the buildings' tiles,
  // the total price, the building it was made for and the path.
  struct ShiftPreview {
    std::vector<u32> tiles;
    f64 price = 0;
    u32 unit = 0;  // the id of the building it was made for
    u8 pick = 255;
  };
  std::optional<ShiftPreview> shift_preview;
  bool card_hover = false;  // the pointer rests on the card's path button
  // Where Esc goes back to after a card's link opened another card: the card
  // left behind, a unit's (its slot) or a realm's. Taken by the back key.
  struct BackReturn {
    u8 kind = 0;  // BACK_TO_UNIT or BACK_TO_REALM
    u32 value = 0;
    friend bool operator==(const BackReturn&, const BackReturn&) = default;
  };
  static constexpr u8 BACK_TO_UNIT = 4, BACK_TO_REALM = 5;
  std::optional<BackReturn> back_return;

  // ---- the landmass caption under the pointer and the rival count it was made from
  std::optional<std::string> landmass_caption_text;
  struct LandmassCache {
    bool valid = false;
    u32 tick = 0;
    u32 landmass = 0;
    u16 realm = 0;
    u32 rivals = 0;
  };
  LandmassCache landmass_cache;

  // ---- path picks waiting to be sent, one every 0.25 s (HUD clock seconds)
  struct QueuedPick {
    u32 target = 0;  // the building's tile
    u8 pick = 0;     // the path
    friend bool operator==(const QueuedPick&, const QueuedPick&) = default;
  };
  std::vector<QueuedPick> queued_picks;
  f32 next_pick_release = 0;
  std::map<u32, f32> recent_damage;       // by unit slot: the health share before the latest hit
  // What an attack on the hovered foreign tile would meet, for the hover chip;
  // refilled every frame by the window's pointer upkeep.
  std::optional<HoverForecast> hover_forecast;

  // ---- the touch layout
  f32 camera_yaw = 0;  // the compass needle: radians, clockwise from straight up the screen

  // ---- the phone HUD: its layout of the frame, the one overlay on top and the
  // candidates of the last frame, the sheet (0 realm, 1 war board, 2 goals, 255
  // none), the bottom bar's drawer (0 build, 1 arms, 2 closed), the share drawer,
  // the overlay's rectangle, and the cards put away until another is selected.
  std::optional<PhoneHudLayout> phone_hud_layout;
  // The top band's edges of this frame, none where the band lies between the
  // realm panel and the clock (written by the frame each frame).
  std::optional<TopLayout> top_layout;
  // The phone's air-focus line: the summary it showed, refilled at most every
  // 10 ticks while the focus runs, at once when the realm, the target or the
  // focus itself changes.
  std::optional<AirFocusCache> air_focus_cache;
  std::optional<PhoneOverlay> open_overlay;
  std::vector<PhoneOverlay> last_overlays;
  u8 sheet = 255;
  u8 drawer = 2;
  bool share_drawer_open = false;
  std::optional<ui::Rect> sheet_rect;
  std::optional<u32> narrow_card;
  std::optional<u32> dismissed_unit;
  // A tap on the map let another realm's unit card go: the window releases
  // that unit from its selection (one-shot, the unit's slot).
  std::optional<u32> released_unit;
  std::optional<u16> dismissed_realm_card;
  f32 panel_scroll = 0;
  std::optional<ui::Rect> speed_group_rect;
  std::optional<ui::Rect> goals_rect;
  std::optional<ui::Rect> chat_row_rect;
  std::string chat_text;  // the match chat's line being typed
  std::vector<GuideAnchor> element_list;
  // A phone sheet's close control or swipe asked to put the top overlay away.
  bool dismiss_request = false;
  // ATTACK held: when the press began (HUD clock).
  std::optional<f32> press_started_at;
  // The build drawer's card tapped this frame: the structure kind the window arms.
  std::optional<u8> phone_build_pick;
  // The dock's trays: the tool a tile chose this frame (its aim mode and
  // sub-value), which the window arms after the pass; the building kind whose
  // tooltip a lesson holds open (255 none); the touch form's building tiles
  // of this frame (kind, rectangle).
  std::optional<std::pair<u8, u8>> tray_pick;
  u8 forced_tooltip_kind = 255;
  // Structure kinds marked newly unlocked: each shows a "NEW" badge on its tray
  // tile until its tile is used. Ignored while `unlock_state` is 2 (off).
  std::vector<u8> new_kinds;
  u8 unlock_state = 0;
  std::vector<std::pair<u8, ui::Rect>> phone_build_tiles;
  // The arms drawer's "Select ships": taps on the map pick ships.
  bool select_ships_mode = false;
  // The phone command card's lock: whether the armed tool stays armed after a
  // tap, and the tool (mode, kind) it was last set for.
  bool tool_locked = false;
  std::pair<u8, u8> tool_locked_for{0, 0};
  // The touch layout's box round warships while a finger drags it (points).
  std::optional<ui::Rect> touch_box;
  // The HUD clock of the last frame in which a press began in the phone bar's
  // pass: the attack row sends only on a press begun 0.25 s after it opened.
  std::optional<f32> bar_press_at;
  // The pause menu offers the orbit view (the touch layouts copy it each frame
  // from the local realm's rules).
  bool orbit_flag = false;
  // The chip standing for the folded selection card (its rectangle), while it shows.
  std::optional<ui::Rect> folded_chip;
};

Hud new_hud(std::vector<std::string> map_folders, game::MatchChoices choices, bool menu_flag);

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


// Sets the HUD's hint.
void show_hud_hint(Hud& hud, std::string text, f32 now);
// The one writer of the refusal chip's sentence: a copy of the text, said at
// `now` and still to be shown.
void set_refusal_caption(Hud& hud, std::string_view text, f32 now);

// ---- the HUD's share of a match (the event feed and the sliders come with the HUD)

// The one writer of the message list: a new text is appended (the list then
// sheds its lowest priority, oldest first, down to 8 entries); a text already
// listed counts once more and takes the new time, and the place and target
// when given.
inline constexpr usize FEED_MESSAGES_KEPT = 8;
void push_feed_message(Hud& hud, std::string text, u32 colour, f32 time, FeedPriority priority,
                       std::optional<MapPoint> place = std::nullopt, std::optional<std::string> target = std::nullopt);
// The window's own lines: an opaque colour and a priority byte (above 3 is Alarm).
void push_feed_message(Hud& hud, std::string text, std::array<u8, 3> colour, u8 priority, f32 now);
// Empties the per-match batches and tables; the message list, the world news
// and the chronicle stay.
void clear_hud_match_lists(Hud& hud);
// Lets the cable tool go: no anchor, no pick wanted, the preview at rest.
void leave_cable_mode(Hud& hud);
// The reset the window runs when it starts a new match: the per-match lists and
// tweens, the message list and the chronicle too (the world news queue stays).
void reset_hud_for_match(Hud& hud);
// A tick's events turned into what the local player reads: the message list,
// the message bar's notices and the feed's own tallies. Never changes the match.
void hud_event_feed(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                    std::span<const sim::Event> events, f32 now);
// The sliders and the realm's shares in step: with `pull` the sliders take the
// realm's values; otherwise the orders of the sliders that differ from them (the
// troop share's first), a slider that a lesson holds snapping back instead. A
// realm past the list changes nothing.
std::vector<sim::Action> sync_hud_sliders(Hud& hud, const sim::Match& match, u16 local_realm, bool pull);

}  // namespace wq::hud
