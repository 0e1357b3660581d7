#pragma once
// A match in the window: the session record that lives from a match's start to
// its end, the real-time clock that turns frame time into ticks of 0.1 s, and the
// follow-up of every tick (the view and sound stage, then the HUD digest), put off
// over the next two frames unless `--no-spread` is given. A session may record
// its match into a replay file; dropping the session finishes that file.
//
// Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_app/window/fleet.h"
#include "wq_app/window/screen_marks.h"
#include "wq_app/window/sound.h"
#include "wq_audio/sfx.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_game/replay.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/marks/start_marks.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_render/camera.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"
#include "wq_view/anchors.h"
#include "wq_view/neighbours.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/start_view.h"
#include "wq_view/view.h"

namespace wq::app {

inline constexpr f32 TICK_SECONDS = 0.1f;
inline constexpr u32 TICKS_A_FRAME = 8;
// What the HUD is told when a watched replay reaches its last step.
inline constexpr std::string_view REPLAY_END_TEXT = "The replay ends here: tick {} was its last";

// One tick's follow-up put off to later frames.
struct DeferredTickWork {
  std::vector<sim::Event> events;
  f32 view_time = 0;
  f32 hud_time = 0;
  bool first_half_done = false;
};

// The camera and viewport that the sound stage listens from.
struct CameraSnapshot {
  render::Camera camera;
  u32 width = 0;
  u32 height = 0;
};

// A one-shot request to bring the HUD's share sliders and the local realm's
// shares in step at the next advance: push the sliders' values as orders, or
// pull the realm's values into the sliders.
enum class SliderRequest : u8 { None, Push, Pull };

// ---- the screen lists that the HUD draws from (rebuilt every frame)

struct FloaterMark {
  u64 payload = 0;
  f32 x = 0, y = 0;
  u16 kind = 0;
  f32 value = 0;
};
struct RisingText {
  u64 text = 0;  // the view's reference of the text
  f32 x = 0, y = 0;
  f32 rise = 0;  // 0..1
};
// A flag marker of the view on the screen: its id, its value and its point.
struct FlagMark {
  u32 id = 0;
  u32 value = 0;
  f32 x = 0, y = 0;
};
struct RealmName {
  f32 x = 0, y = 0;
  u16 realm = 0;
};
// The spawn phase's overlay: its strength fades out over 2 s after the phase.
struct StartViewOverlay {
  u8 result = 2;  // 2: none
  f32 strength = 0;
  view::StartView layout;  // the start places and circles on the screen, faded by `strength`
};

struct ScreenLists {
  std::vector<FloaterMark> floaters;
  std::vector<RisingText> rising_texts;
  std::vector<RealmName> realm_names;
  std::vector<hud::FrontLabel> front_labels;  // one per pair of realms at war, at its front
  view::NeighbourMarks neighbour_marks;  // the neighbours' labels and arrows, in interface points
  StartViewOverlay start_view;
  std::optional<f32> spawn_seen_at;  // when the spawn phase was last seen
  std::vector<NearMark> near_marks;
  std::vector<HullPlate> hull_plates;
  std::vector<BunkerMark> bunker_marks;
  view::ScreenAnchors path_anchors;  // the building paths' tags and cues on the screen
  std::vector<hud::UnitMark> unit_marks;  // the map tags' places
  std::vector<hud::WanderburgMark> wanderburg_marks;
  std::vector<hud::LeaderMark> leader_marks;
  std::vector<hud::NukeTag> nuke_tags;  // the warheads in flight by launcher
  std::vector<hud::WorldTag> world_tags;  // the hubs, the planes, the boats' troops and the hubs' words
  std::optional<hud::StartPins> start_pins;  // the dealt starts' pins while the start view shows
  // The overlay's gold floaters, interception captions and warships' health bars, in points.
  std::vector<hud::WorldFloater> gain_floaters;
  std::vector<hud::CaptionMark> caption_marks;
  std::vector<hud::ShipMark> ship_marks;
  std::vector<FlagMark> flag_marks;  // the view's flag markers, 1.4 unit scales up
  // The arrows toward satellites out of view, and the ids that have one.
  std::vector<SatelliteEdgeMarker> satellite_markers;
  std::set<u16> marked_satellites;
  // The arrows toward the craft of the running orbital laser runs out of view
  // (the captures draw these in place of every satellite's).
  std::vector<LaserCraftMarker> laser_craft_markers;
  // The incoming strikes worth a warning, with their places on the screen
  // (a strike whose target does not project is left out).
  std::vector<std::pair<StrikeMarker, render::ScreenPoint>> strike_marks;
  // The culture marks of the world, in interface points, laid out by the frame.
  std::vector<hud::CultureMark> culture_marks;
};

// The armed tool that the next map click uses: its kind and argument (the
// structure kind of the build tool, the bomb kind of the bomb tool). The kinds
// are the HUD's aim bytes.
constexpr u8 tool_byte(hud::AimMode m) { return static_cast<u8>(m); }
inline constexpr u8 TOOL_NONE = tool_byte(hud::AimMode::NoAim), TOOL_BUILD = tool_byte(hud::AimMode::Build),
                    TOOL_BOMB = tool_byte(hud::AimMode::Bomb), TOOL_WARSHIP = tool_byte(hud::AimMode::BuyWarship),
                    TOOL_JAM = tool_byte(hud::AimMode::Jam), TOOL_LASERS = tool_byte(hud::AimMode::Laser),
                    TOOL_WANDERBURG_AIM = tool_byte(hud::AimMode::AimWanderburg),
                    TOOL_LANDING_BOAT = tool_byte(hud::AimMode::Landing),
                    TOOL_CULTURE_ITEM = tool_byte(hud::AimMode::CultureItem),
                    TOOL_AIRLIFT = tool_byte(hud::AimMode::Airlift), TOOL_CABLE = tool_byte(hud::AimMode::Cable),
                    TOOL_BUNKER = tool_byte(hud::AimMode::MoveBunker);
struct ArmedTool {
  u8 kind = TOOL_NONE;
  u8 argument = 0;
  friend bool operator==(const ArmedTool&, const ArmedTool&) = default;
};

// What the player's keys and clicks keep in a match: the armed tool, the attack
// share last stepped (none: the realm's own), the selected unit's slot and the
// remembered bomb aim.
struct PlayControls {
  ArmedTool tool;
  std::optional<f32> attack_share;
  std::optional<u32> selected_unit;
  // The unit slot the camera stays with (the Wanderburg key), until Esc lets it
  // go or the unit falls.
  std::optional<u32> camera_follow;
  std::optional<view::BombAim> bomb_aim;
  // The hover front in force: the realm it faces and the tick it was found at.
  std::optional<std::pair<u16, u32>> hover_front;
  // The landing boat the pointer last asked about: its tile, the tick and the
  // refusal a click would meet (none: the boat would go), asked again once
  // either changes.
  struct BoatAsked {
    u32 tile = 0;
    u32 tick = 0;
    std::optional<std::string> refusal;
  };
  std::optional<BoatAsked> boat_asked;
};

struct MatchSession {
  MatchSession(sim::Match match, view::View view, std::optional<u16> local_realm);
  // Finishes the replay file.
  ~MatchSession();
  MatchSession(const MatchSession&) = delete;
  MatchSession& operator=(const MatchSession&) = delete;

  sim::Match match;
  view::View view;
  std::optional<std::map<u32, std::vector<sim::Intent>>> replay_playback;  // by tick number
  // The last step the watched recording holds (none: not known); the watch
  // stops there, and says so once.
  std::optional<u32> replay_last_step;
  bool replay_ended = false;
  std::vector<sim::Intent> pending;
  std::vector<sim::Intent> slider_orders;
  std::optional<DeferredTickWork> deferred;
  std::vector<audio::SoundCommand> sound_commands;
  audio::SoundMixer sound_mixer;  // the match's sound effects
  std::optional<game::ReplayWriter> replay_writer;
  std::optional<std::filesystem::path> replay_path;
  std::optional<CameraSnapshot> camera_snapshot;
  std::optional<u16> local_realm;
  f32 tick_clock = 0;
  f32 backlog = 0;
  bool spread = false;
  SliderRequest slider_request = SliderRequest::None;
  FleetSelection fleet;  // the warships selected together (beside `controls.selected_unit`)
  PlayControls controls;
  ScreenLists screen;
  std::vector<hud::BuildingBlink> building_blinks;  // the buildings told to blink on the map
  std::vector<u8> pings;  // queued ping kinds
  bool view_input_fresh = false;
};

// A session around a built match: its view made from the renderer (which it
// takes), every other field at its start value.
std::unique_ptr<MatchSession> new_match_session(render::Renderer renderer, sim::Match match,
                                                std::optional<u16> local_realm);

// A session for the showcase and the capture run: a renderer made on the GPU
// for surfaces of `format`, the match built from the settings, realm 1 as the
// local realm when the settings seat a human, else none. A match the settings
// cannot build is the failure.
Result<std::unique_ptr<MatchSession>> build_match_session(const render::GpuHandles& gpu,
                                                          render::gpu::TextureFormat format,
                                                          std::shared_ptr<const sim::TileMap> map, sim::Settings settings);

// The step number of the tick that ran last: the match's tick plus the steps it
// held behind a start gate.
u32 tick_number(const sim::Match& match);

// Opens `path` with the header of the session's match and starts recording
// into it, closing an open recording without an end line; a name of the
// game's own (`NextFree`) moves on to the next free one. A file that cannot be
// made is a warning ("could not start recording a replay to {}: {}") and leaves
// the session as it was.
void start_replay_recording(MatchSession& session, const std::filesystem::path& path, const std::string& map_name,
                            sim::Resolution resolution, game::ReplayCreate how = game::ReplayCreate::Replace);
// The same with a recording the game names itself for the match keyed `number`
// (`game::start_replay_file`); without a data folder it is the same warning.
void start_replay_recording(MatchSession& session, u64 number, const std::string& map_name, sim::Resolution resolution);
// Writes the end line at the current tick number and closes the file.
void finish_replay_recording(MatchSession& session);

// Whatever the sound and HUD stages need that the session does not hold.
struct AdvanceServices {
  hud::Hud* hud = nullptr;
  WindowAudio* audio = nullptr;
  // Runs after every tick with its events, its follow-up included (a staged
  // scene's watch).
  std::function<void(MatchSession&, std::span<const sim::Event>)> after_tick;
};

// Who hears the match's sounds and where: the local realm, and a ground point
// placed by the camera of the last drawn frame over the terrain's height
// (`edge` 1 on the screen's border); without a drawn frame nothing is placed.
audio::Listener sound_listener(const MatchSession& session);

// Adds `time` seconds to the tick clock and runs a tick for every 0.1 s it
// holds, at most 8 a call: the tick's orders (the slider orders, then the
// pending ones; a replay's own when one plays back) go to the replay file and
// to `step_match`; each tick's follow-up is deferred or run at once. A watched
// replay runs no tick past its last step: there the HUD is told
// `REPLAY_END_TEXT` once. The services' hook runs after each tick.
void advance_match(MatchSession& session, f32 time, f32 view_time, f32 hud_time, const AdvanceServices& services);

// One half of the deferred tick work, if any: first the view and sound stage,
// then, the next time, the HUD digest.
void run_deferred_tick_work(MatchSession& session, const AdvanceServices& services);

// The view's advance and the sound stage of one tick.
void tick_view_and_sound(MatchSession& session, std::span<const sim::Event> events, f32 view_time);
// The same for one turn of an online match: in a catching-up light frame with
// no sound asked for, only the view's light advance; else the view's advance
// and, when `sound`, the sound stage.
void turn_view_and_sound(MatchSession& session, std::span<const sim::Event> events, f32 view_time, bool sound,
                         bool light_frame);
// The sound stage alone, with no frame-profile stage, for the capture scenes.
void capture_tick_sound(MatchSession& session, std::span<const sim::Event> events, const audio::Listener& listener);
// The HUD digest of a tick's or a turn's events (frame-profile stage "hud digest").
void hud_digest(MatchSession& session, const AdvanceServices& services, std::span<const sim::Event> events,
                f32 hud_time);

}  // namespace wq::app
