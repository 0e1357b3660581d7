#pragma once
// The parsed command line: one field (or a small group of fields) per option,
// each starting at its default. Built once by `parse_command_line` and copied
// whole into the run mode; what each field does belongs to the part of the
// program that reads it.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/cli/thermal_script.h"
#include "wq_app/cli/values.h"
#include "wq_app/settings/graphics.h"
#include "wq_base/json.h"
#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace wq::app {

namespace fs = std::filesystem;

// A tile given on the command line, x the column and y the row.
struct TileXY {
  i32 x = 0;
  i32 y = 0;
  friend bool operator==(const TileXY&, const TileXY&) = default;
};

// A point in pixels, or any other pair of floats.
struct PointXY {
  f32 x = 0;
  f32 y = 0;
  friend bool operator==(const PointXY&, const PointXY&) = default;
};

// A phone of `width` by `height` points at `density` pixels a point. The
// phone layout is landscape: a size given upright is kept turned, its longer
// side as the width, and `turned` says so.
struct PhoneScreen {
  f32 width = 0;
  f32 height = 0;
  f32 density = 0;
  bool turned = false;
  friend bool operator==(const PhoneScreen&, const PhoneScreen&) = default;
};

// What `--leave-out` leaves out of every frame.
struct LeaveOut {
  // Bits of the scene's parts.
  static constexpr u8 SKY = 1, GROUND = 2, LINES = 4, MODELS = 8, BLIT = 16;
  u8 parts = 0;
  bool hud = false;
  bool flags = false;
  friend bool operator==(const LeaveOut&, const LeaveOut&) = default;
};

// The capture camera: target tile and distance.
struct FocusRequest {
  f32 x = 0;
  f32 y = 0;
  f32 distance = 0;
  friend bool operator==(const FocusRequest&, const FocusRequest&) = default;
};

// The beat of the backdrop's story that a capture asks for, and its variant.
struct StagedBeatRequest {
  u8 kind = 0;
  u8 variant = 0;
  friend bool operator==(const StagedBeatRequest&, const StagedBeatRequest&) = default;
};

struct Options {
  // ---- match set-up
  std::string map = "world";
  sim::Resolution res = sim::Resolution::Full;
  u32 bots = 30;
  u32 nations = 999;  // 999: every nation the map has
  u64 seed = 1;
  sim::Difficulty difficulty = sim::Difficulty::Medium;
  std::string name = "You";
  bool quick = false;
  bool spectate = false;
  bool infinite_gold = false;
  bool instant_research = false;
  bool hegemony = false;
  bool peace_on_arrival = false;
  bool vs_ai = false;
  bool advised_human = false;
  bool early_grace = false;
  bool no_replay = false;
  u32 spawn_seconds = 10;
  std::optional<u32> match_minutes;
  sim::Mode mode = sim::Mode::Classic;
  std::optional<u32> arrival;            // minutes
  std::optional<u32> arrival_secs;       // seconds
  std::optional<u32> invasion_gap_secs;  // seconds
  std::optional<sim::Strength> strength;
  u8 teams = 0;
  std::vector<u8> team_of;
  sim::AiTeams ai_teams = sim::AiTeams::Join;
  std::optional<std::string> starts;  // "flag" or "whiteout"
  std::optional<fs::path> starts_file;
  bool cultures = false;
  std::optional<sim::Culture> culture;  // the human seat's culture
  std::vector<sim::CultureFor> culture_for;
  std::vector<sim::StrategyFor> strategy;
  std::vector<sim::UnitKind> disable;
  std::optional<fs::path> replay;
  std::optional<fs::path> record_replay;
  // `--campaign [ID]`: an empty text opens the campaign page, an ID names a chapter.
  std::optional<std::string> campaign;
  // `--story-demo KEY`: the story's samples drawn over a capture's match.
  std::optional<std::string> story_demo;

  // ---- window, graphics and device
  std::pair<u32, u32> size{1600, 900};
  bool windowed = false;
  bool touch = false;
  bool game_keyboard = false;
  bool mute = false;
  bool prof = false;
  bool cpu_little = false;
  bool full_surface = false;
  bool no_spread = false;
  bool no_packed_uploads = false;
  bool hud_every_frame = false;
  bool no_fast_catch_up = false;
  game::QualityChoice quality = game::QualityChoice::Auto;
  std::optional<bool> aa;
  std::optional<bool> real_colours;
  std::optional<bool> real_look;
  std::optional<f32> render_scale;
  std::optional<game::GroundDetail> ground_detail;
  std::optional<game::GroundShading> ground_shading;
  std::optional<game::GpuTier> machine;
  std::optional<game::UiSize> ui_size;
  std::vector<ThermalScriptEntry> thermal_script;
  u32 fps = 0;  // 0: uncapped
  std::optional<game::BlitFilter> blit;
  std::optional<u64> catch_up_slice;  // milliseconds
  std::optional<PhoneScreen> phone;

  // ---- online, relay and lobby
  std::optional<fs::path> net_config;
  std::optional<fs::path> token_file;
  std::optional<fs::path> board_file;
  std::optional<std::string> relay;
  std::optional<std::string> token;
  std::optional<std::string> join_lobby;
  std::optional<std::string> lobby_password;
  std::optional<std::string> create_lobby;
  std::optional<std::string> lobby_map;
  std::optional<std::string> net_probe;
  std::optional<std::string> board_state;
  std::optional<u64> start_at;
  bool netbot = false;
  bool mp_pages = false;
  bool net_pages = false;
  bool net_form = false;
  bool net_advanced = false;
  bool net_script = false;
  bool net_guard = false;
  bool net_words = false;
  bool board_lie = false;
  bool board_quick = false;
  std::optional<netem::NetProfile> lag;
  std::vector<netem::NetProfile> test_players;
  std::optional<json::Value> lobby_extra;
  std::optional<u32> test_desync_at;  // turn
  std::optional<u16> test_protocol;
  u32 test_loaded_delay = 0;  // seconds; 0 is none

  // ---- headless runs, reports and measurements
  bool headless = false;
  bool playtest = false;
  bool showcase = false;
  bool perf_play = false;
  bool cautious = false;
  u32 ticks = 3000;
  u32 report_every = 0;
  bool dev_report = false;  // the development tallies and audits too, not only the summary
  std::optional<u32> perf_every;  // set: the perf report is on
  u32 perf_from = 0;
  u32 gpu_burst = 0;
  std::optional<f64> perf_limit_ms;
  std::optional<u64> perf_limit_mb;
  std::optional<u64> perf_limit_growth_mb;
  LeaveOut leave_out;
  std::optional<fs::path> sweep_log;
  std::optional<fs::path> hash_log;
  std::optional<fs::path> hud_log;
  std::optional<fs::path> sound_board;
  std::optional<fs::path> sound_log;
  std::optional<u16> hud_seat;
  std::vector<std::string> hud_at;  // scripted inputs, from --hud-at and --hud-script in order
  u32 fronts = 1;
  std::optional<std::string> playtest_policy;

  // ---- captures and front-end pages
  std::optional<fs::path> capture;
  bool lobby = false;
  bool capture_lobby = false;
  bool lobby_advanced = false;
  bool sound_live = false;
  bool capture_bar = false;
  std::optional<std::string> capture_front;
  std::optional<std::string> lobby_section;
  std::optional<std::string> lobby_popover;
  std::optional<std::string> capture_screen;
  // The closing film's capture: the scene ("bunker") and its moments, each an
  // item that reads as a moment (scene seconds from -6, credits, post, fine).
  std::optional<std::string> cutscene;
  std::vector<std::string> cutscene_at;
  std::vector<std::string> lobby_set;
  std::vector<std::string> lobby_tap;
  std::vector<std::string> lobby_live;
  std::optional<f32> farewell;  // seconds
  std::optional<PointXY> hover;
  std::optional<TileXY> hover_tile;
  std::vector<cli::KeyPress> keys;
  std::vector<std::string> touch_state;

  // ---- demo stagings
  std::optional<std::string> picks_demo;
  std::optional<std::string> demo_item;
  std::optional<std::string> demo_research_done;
  std::optional<std::string> demo_unique;       // lower-cased
  std::optional<std::string> demo_hand;         // lower-cased
  std::optional<std::string> demo_last_stand;   // lower-cased
  std::optional<std::string> demo_beam_sender;  // lower-cased
  std::optional<std::string> demo_orbit_front;  // lower-cased
  std::optional<std::string> nuke_trace;
  std::optional<std::string> demo_nuked;
  std::optional<std::string> demo_labs;
  std::optional<std::string> demo_diplo;
  std::optional<u32> demo_tribes;  // 1 to 12
  std::optional<TileXY> route;
  std::optional<u64> route_lead;  // steps
  u32 bombs = 0;                  // 0 to 2
  u32 hull_level = 1;             // 1 to 3
  std::optional<u32> scuttle_mid_shot;
  bool demo_crash = false;
  bool demo_sam_plane = false;
  bool demo_dogfight = false;
  bool demo_strafe = false;
  bool demo_duel = false;
  bool demo_nuke = false;
  bool demo_nuke_hold = false;
  bool demo_aim = false;
  bool perf_nukes = false;
  bool demo_mirv = false;
  bool demo_convoy = false;
  bool demo_launch = false;
  bool demo_laser = false;
  bool demo_laser_far = false;
  bool demo_warn = false;
  bool demo_beam = false;
  bool demo_beam_warm = false;
  bool demo_fortress = false;
  bool demo_standing_orders = false;
  bool demo_air_focus = false;
  bool air_focus_far = false;
  bool demo_research = false;
  bool as_victim = false;
  bool frame_run = false;
  bool first_shot = false;
  bool until_siege = false;
  bool from_charge = false;
  bool demo_siege = false;
  bool as_besieger = false;
  bool until_taken = false;
  bool demo_mend = false;
  bool demo_limp = false;
  bool demo_sink = false;
  bool demo_yard = false;
  bool demo_approach = false;
  bool guns_cold = false;
  bool demo_spearhead = false;
  bool demo_wb_tags = false;
  bool demo_breach = false;
  bool unaided = false;
  bool demo_landing = false;
  bool demo_capture = false;
  bool wreck = false;
  bool scuttle = false;
  bool ask_scuttle = false;

  // ---- menu backdrop, update aids and window demos
  game::BackdropMode backdrop = game::BackdropMode::Live;
  std::optional<u8> backdrop_scene;  // index into the backdrop's scenes
  std::optional<u32> backdrop_seed;
  f32 backdrop_at = 24;  // seconds into the scene
  std::optional<StagedBeatRequest> backdrop_stage;
  u32 backdrop_strip = 0;
  f32 backdrop_span = 120;  // seconds
  std::optional<cli::BackdropShot> backdrop_shot;
  std::optional<std::string> update_url;
  std::optional<std::string> update_state;  // lower-cased
  bool press_update_now = false;
  bool update_as_android = false;
  bool touch_demo = false;
  bool touch_match = false;
  bool type_demo = false;
  bool pages_demo = false;
  bool chat_demo = false;
  bool screens_demo = false;
  std::optional<u32> exit_after_frames;
  std::optional<fs::path> window_shot;
  u32 window_shot_frame = 120;
  std::vector<f32> away_demo;  // seconds

  // ---- capture camera and in-match interface
  std::optional<FocusRequest> focus;
  std::optional<f32> focus_pitch;  // degrees above the horizon
  std::optional<f32> focus_yaw;    // degrees, 0 looking north
  std::vector<TileXY> seats;
  std::optional<f32> focus_city;  // distance
  std::optional<PointXY> gauges;  // troops share, attack share
  std::optional<std::string> focus_kind;
  std::optional<std::string> research_open;
  std::optional<std::string> research_double;
  std::optional<std::string> research_choice;
  std::optional<std::string> research_state;
  std::optional<std::string> menu;
  std::optional<std::string> select_kind;
  std::optional<std::string> capture_mode;
  std::optional<std::string> stance;
  std::optional<std::string> order;
  u32 anim = 0;
  f32 anim_step = 0.15f;
  u32 anim_ticks = 1;
  u32 anim_split = 1;
  bool hud = false;
  bool hud_as_player = false;
  bool research = false;
  bool orbit = false;
  bool airport_off = false;
  bool airport_at_peace = false;
  bool culture_screen = false;
  bool deal3 = false;
  std::optional<u64> hover_card;
  std::optional<TileXY> ghost;
  std::optional<TileXY> aim;

  // ---- set by the parser as a side effect of other options
  bool setup_given = false;  // any of --map, --res, --bots, --nations, --no-nations, --difficulty
  bool name_given = false;
  bool size_given = false;
  bool size_turned = false;  // --size was given upright and is kept turned, its longer side as the width
  // What the reading says of values it takes otherwise than given (a scroll
  // above the page's top): one warning each, once the log is open.
  std::vector<std::string> value_notes;
  bool fps_given = false;
  bool quality_given = false;
  bool backdrop_given = false;
  bool cultures_given = false;
  bool ticks_given = false;  // --ticks is given; without it a headless match with a bell runs to the bell
  // Every option the command line named, once each, in the order first named;
  // the names are the parser's own (they live as long as the program).
  std::vector<std::string_view> named;

  // Whether the command line named `option`, whatever its value.
  bool was_named(std::string_view option) const { return std::ranges::find(named, option) != named.end(); }
};

// The page scroll of front-end captures (`--page-scroll`), in points, at least 0:
// written by the parser into the HUD's value, which the front end reads later
// on the same thread.
void set_page_scroll(f32 points);

}  // namespace wq::app
