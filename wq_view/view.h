#pragma once
// The world view of one match: everything the program keeps, beside the match,
// to draw it in 2.5D. It holds the world renderer (taken from the window's slot at
// the match's start, given back at its end), the flag map, the short-lived effects
// that the ticks' events leave behind, the per-frame caches of unit poses and
// centroids, the minimap, the Atlantis rise, the climate record and the values the
// window writes into it each frame. It reads the match and never changes it.
//
// The camera is not part of the view: the window (or a capture) owns it and hands
// the view what it needs of it. Everything here runs on the main thread.
//
// World coordinates: x along the map's columns, z along its rows, in tiles; tile i
// has its centre at (i mod W + 0.5, i div W + 0.5); y is the height above the
// renderer's ground.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/renderer.h"
#include "wq_sim/event.h"
#include "wq_sim/game/tiles.h"
#include "wq_view/air/airlift_flights.h"
#include "wq_view/air/intercepts.h"
#include "wq_view/air/sorties.h"
#include "wq_view/air/wings.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/neighbours.h"
#include "wq_view/flagmap.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/fronts/selection.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/paths/path_marks.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::view {

inline constexpr std::string_view LOG_VIEW = "wq_app::view";
inline constexpr std::string_view RENDERER_GONE = "the renderer is only taken from a view that is going";

// ---- effects (each born on the caller's seconds clock and at a match tick)

struct Blast {
  f32 x = 0, z = 0, size = 0, born = 0;
  u32 tick = 0;
};
struct CameraImpulse {
  f32 x = 0, z = 0, strength = 0, born = 0;
  u32 tick = 0;
  u8 kind = 0;  // 0 a blast, 1 a Wanderburg's shot
};
// A gold floater's life, in seconds.
inline constexpr f32 FLOATER_SECONDS = 2.6f;
struct Floater {
  f64 value = 0;  // gold
  f32 x = 0, z = 0, born = 0;
  u32 tick = 0;
};
// A text that rises from its place on the map: the HUD lifts it over its
// first two seconds. A realm's chat line stands over its land's centre for
// `RISING_TEXT_SECONDS` of game time from its view-clock time or its tick.
struct RisingTextSource {
  std::string text;
  f32 x = 0, z = 0;
  f32 appeared = 0;  // the application time it appeared at
  u32 tick = 0;
  u16 realm = 0;  // whose line it is
};
// As long as the line stays at full colour in the message feed.
inline constexpr f32 RISING_TEXT_SECONDS = 9.5f;
// A share lost at a place, shown there as "-N%": the viewer's attack called
// off at the price of a share of its troops, at its front. It stands for
// `LOSS_MARK_SECONDS` of game time from its view-clock time or its tick.
struct LossMark {
  f32 x = 0, z = 0;
  f32 fraction = 0;  // 0..1
  f32 born = 0;
  u32 tick = 0;
};
inline constexpr f32 LOSS_MARK_SECONDS = 2.0f;
struct ShipSinking {
  f32 x = 0, z = 0, heading = 0;
  u32 tick = 0;
};
struct OilSlick {
  f32 x = 0, z = 0;
  u32 tick = 0;
};
struct ShellImpact {
  f32 x = 0, z = 0, dir_x = 0, dir_z = 0, born = 0;
  u32 tick = 0;
  u32 identity = 0;
  u8 hit = 0;
};
struct ShellInFlight {
  f32 x = 0, z = 0;  // its last position
  u32 target = 0;    // the unit it flies at
  f32 from_x = 0, from_z = 0;  // where it was fired
  f32 born = 0;      // seconds and tick when first seen
  u32 tick = 0;
};
struct SiloRing {
  std::optional<f32> first_drawn;  // seconds of its first drawn frame
  f32 x = 0, z = 0;
  std::array<f32, 3> colour{};
  u32 tick = 0;
};
// A stroke from one tile to another (a shot's path), drawn for 0.7 s from its
// view-clock time or its match tick.
struct TileStroke {
  u32 from_tile = 0;
  u32 to_tile = 0;
  f32 time = 0;
  u32 tick = 0;
};
// A Trojan Horse's landing tile, marked for 30 s of match time: the tile's
// centre in tile units and the tick it was made at.
struct HorseMark {
  f32 x = 0, y = 0;
  u32 tick = 0;
};
struct AirheadFlash {
  u32 kind = 0;  // 0 reinforced, 1 linked, 2 taken or lost
  u64 value = 0;
  u32 tile = 0;
  f32 born = 0;
  u32 tick = 0;
  u16 realm = 0, other = 0;
};
// A warhead's flight as its trail is drawn.
struct BombFlight {
  f32 launch_x = 0, launch_z = 0, target_x = 0, target_z = 0;
  f32 launch_height = 0, target_height = 0, apex = 0, split = 0, segment_factor = 1;
  u8 arc_form = 2;  // 1 for warhead kind 3, 0 for the others, 2 without a flight
};
struct BombTrail {
  ui::Rgba owner_colour{};
  f32 heading = 0, born = 0;
  u32 tick = 0;
  f32 share = 1;
  BombFlight flight;
  std::array<f32, 3> relation{};
  f32 strength = 1, constant = 1;
  u8 aimed_at_viewer = 0, warhead = 0, trails = 0;
};

// ---- per-frame caches

struct Pose {
  f32 x = 0, z = 0, heading = 0;
};
struct WarheadArc {
  f32 launch_x = 0, launch_z = 0, apex = 0;
};
struct AttackCentroid {
  u32 attack = 0;
  f32 figure = 0;
  f64 troops = 0;
};
struct FrontLabel {
  f64 troops = 0;
  f32 x = 0, figure = 0, z = 0;
};
struct RealmCentroid {
  f32 x = 0;
  u16 realm = 0;
  f32 z = 0;
};
struct ViewPing {
  u8 kind = 0;
  f32 age = 0;
  f32 duration = 0.15f;
  u16 realm = 0;
};

// ---- the instance builder's tag lists, rebuilt every drawn frame for the
// interface's words and bars over the world

struct StructureTag {
  u32 building = 0;  // 1 while built or upgraded
  f32 progress = 0;
  u32 unit = 0;
  u32 level = 1;
  f32 x = 0;
  u16 owner = 0;
  u8 complete = 1;
  f32 z = 0;
};
struct FortressTag {
  u32 stunned = 0;
  u32 stun_seconds = 0;
  std::optional<std::string_view> status;  // "ASSEMBLING", "REFITTING"
  u32 held_ticks = 0;
  u32 unit = 0;
  f32 health = 0;
  f32 x = 0, z = 0;
  u16 owner = 0;
  u8 reloading = 0;
  i8 siege = 0;
};
struct ShipHealthTag {
  u32 unit = 0;
  f32 health = 0;
  f32 x = 0;
  u16 owner = 0;
  f32 z = 0;
};
// A flag marker over the map: its id, a value and its place (x, z).
struct FlagMarker {
  u32 id = 0;
  u32 value = 0;
  f32 x = 0, z = 0;
};
struct LeaderTag {
  u32 unit = 0;
  f32 city_share = 1;
  u32 ticks_left = 0;
  u32 reach = 0;
  f32 x = 0, z = 0;
  u16 owner = 0;
  u8 form = 0;    // 1 for a sister
  u8 inside = 0;  // bit 0 inside a bunker
};
// A warhead in flight as drawn this frame, and one a SAM may engage.
struct BombEntry {
  u64 puffs = 0;
  u32 unit = 0;
  f32 x = 0, y = 0, z = 0, yaw = 0, pitch = 0;
  f32 mark_alpha = 0, halo_radius = 0;
  f32 head_x = 0, head_y = 0, head_z = 0;  // the trail's last puff
};
struct ThreatEntry {
  u32 unit = 0;
  f32 tens_of_seconds = 0;  // seconds to go / 10
  f32 x = 0, z = 0;
};
struct HubLabel {
  std::string text;
  f32 x = 0, z = 0;
  f32 age = 0;
  std::array<u16, 2> extra{};  // the event's two realms, the second its own
  u8 hub = 0;                  // 1 for a hub taken or lost
};
struct TransportTag {
  u32 kind = 1;
  u32 steps = 0;
  u32 spare = 0;
  f64 troops = 0;
  f32 x = 0, y = 0, z = 0;
  u16 owner = 0;
  u16 target = 0;
};

// ---- the interface's marks in the world, written by the window (or a capture)
// and drawn by the instance builder

struct WorldMarks {
  struct Cursor {
    f32 x = 0, z = 0, scale = 1;
    std::array<f32, 4> colour{};
  };
  struct Aim {
    u8 kind = 0;  // the warhead kind: 0 Atom, 1 Hydrogen, 2 Mirv, 3 a MIRV's warhead
    f32 x = 0, z = 0;
    std::array<f32, 3> colour{};
    f32 opacity = 1;
  };
  struct Ghost {
    u8 kind = 0;  // the structure kind being placed (a `UnitKind`)
    u32 tile = 0;
    std::array<f32, 4> colour{};
  };
  struct TileMark {
    f32 x = 0, z = 0, scale = 1;
    std::array<f32, 4> colour{};
  };
  struct RangeRing {
    f32 x = 0, z = 0, radius = 0;
    std::array<f32, 4> colour{};
    u8 style = 0;  // 1 a solid ring, else dashed bands
  };
  struct OrderPath {
    f32 from_x = 0, from_z = 0, to_x = 0, to_z = 0;
    std::array<f32, 4> colour{};
  };
  struct Stretch {
    f32 from_x = 0, from_z = 0, to_x = 0, to_z = 0;
    f32 margin = 0;  // t0: the share kept clear at each end
  };
  // The armed culture item's aim under the pointer: the strike's ring (the
  // aim mark, an Atom's zones), the landing's marker (the cursor mark), the
  // route it takes (the order paths) and the silos it could fire from.
  std::optional<Cursor> cursor;
  std::optional<Aim> aim;
  std::vector<u32> item_silos;  // unit slots, the silo the launch takes first
  std::vector<std::pair<f32, f32>> map_pins;
  std::optional<std::pair<f32, f32>> target;
  std::optional<Ghost> build_ghost;
  std::optional<RangeRing> build_ring;  // the build tool's preview round the ghost or the upgraded building
  std::vector<TileMark> tile_marks;
  std::vector<RangeRing> range_rings;
  std::vector<OrderPath> order_paths;
  std::optional<Stretch> stretch;
  AirheadMarks airhead;  // the airlift tool's reach circles and aim
  AirliftOverlay airlift;  // the airlift tool's airports, flight line, SAM rings and markers
  std::optional<OrbitAim> beam_aim;  // the tile a beam is being aimed at, and whose beam
  bool show_reach = false;           // the viewer's free satellites show their reach
  std::vector<u32> laser_sources;    // the units an aimed laser fires from (unit slots)
  // The cable tool's reach round its anchor post and its line to the hovered partner.
  std::optional<RangeRing> cable_ring;
  std::vector<OrderPath> cable_lines;
};

// ---- map state

struct TerrainPatch {
  u32 tile = 0;
  u8 sunken = 0;
  u8 risen = 0;
};
struct AtlantisRise {
  std::vector<TerrainPatch> patches;
  std::vector<u32> high_points;
  std::pair<u32, u32> rows{0, 0};  // first row, last row + 1
  std::pair<f32, f32> centre{0, 0};
  u32 arrival_tick = 0;
  f32 radius = 1;
  u16 realm = 0;
  u8 step = 6;
};
struct ClimateRecord {
  std::string map;
  u32 width = 0, height = 0;
  std::vector<u32> region;  // the tiles of the rising outsider's region
};
// One realm's land tiles in index order, with the realm and its tile count
// when the list was made.
struct RealmTiles {
  std::vector<u32> tiles;
  u16 realm = 0;
  u32 count = 0;
};

// The graphics that the view applies to its renderer (the renderer's share of
// the graphics choices, with the level bytes).
struct ViewGraphics {
  f32 render_scale = 1.0f;
  u8 renderer_level = 0;  // the terrain's level of detail, 0 full .. 4 coarse
  u8 fronts_level = 1;    // the battle density, 0 sparse .. 2 dense
  u8 ground_detail = 0;   // the ground program: 0 Full, 1 Mobile, 2 Budget
  u8 model_detail = 1;    // 1 high
  u8 renderer_switch = 1; // the blob shadows
  u8 trails = 1;
  u8 antialias = 1;
  u8 look = 0;            // the realistic look
  u8 terrain_style = 0;
  u8 shadow_budget = 0;   // the reduced surface's pixel budget
  u8 one_tap_blit = 0;
  friend bool operator==(const ViewGraphics&, const ViewGraphics&) = default;
};

struct View {
  std::optional<render::Renderer> renderer;
  FlagMap flag_map;
  std::vector<u8> minimap;  // RGBA
  u64 minimap_width = 0, minimap_height = 0, minimap_version = 0;
  std::optional<ClimateRecord> climate;
  ViewGraphics graphics;
  u8 look_override = 2;  // 2: follow the graphics

  NeighboursView neighbours;
  std::optional<AtlantisRise> atlantis;

  // The land war's figures on the visible fronts, stepped once a tick and posed
  // every frame round `front_focus` (the camera's target, written by the window).
  FrontLayer fronts = new_fronts_state();
  std::pair<f32, f32> front_focus{0, 0};

  // The air war: SAM missiles, wrecks, the lanes and duels of the Fighter wings
  // and their jets, stepped on the view clock.
  Wings wings;

  // What happens above the map: rockets, satellites, beams, orbital strikes and
  // the wrecks of Wanderburgs.
  OrbitState orbit;

  // SAM fire at nukes and the nukes destroyed in the air, on the view clock.
  InterceptLayer intercepts;
  bool nuke_trace = false;  // set by the nuke trace run: the intercepts expire by view time only

  // The building paths' marks and the records the tick's path events leave.
  EventMarks event_marks;

  // Effects.
  std::vector<Blast> blasts;
  std::vector<CameraImpulse> camera_impulses;
  std::vector<Floater> floaters;
  std::vector<RisingTextSource> rising_texts;
  std::vector<LossMark> loss_marks;
  std::vector<ShipSinking> ship_sinkings;
  std::vector<OilSlick> oil_slicks;
  std::vector<Gunfire> gunfire;
  std::vector<ShellImpact> shell_impacts;
  std::map<u32, ShellInFlight> shells;  // by shell id
  std::vector<SiloRing> silo_rings;
  std::vector<HorseMark> horse_marks;
  std::vector<BombTrail> bomb_trails;
  std::vector<AirheadFlash> airhead_flashes;
  std::map<std::pair<u16, u32>, u16> airheads;  // (realm, tile) → the other realm
  std::vector<Sortie> bombers;  // the bomber runs and deliveries in the air and just ended
  std::vector<DeliveryMark> delivery_marks;
  BomberTrails bomber_marks;    // the bomber runs that hit or were shot down
  AirliftView airlift;          // the airlift flights' plans, the flights just ended and their cuts

  // Per-frame caches.
  std::map<u32, Pose> poses, previous_poses;
  std::map<u32, f32> pop_ins;
  std::map<u32, WarheadArc> warheads;
  std::map<u32, f32> bomb_markers_seen;  // a warhead's first-seen seconds
  std::map<u32, std::pair<f32, f32>> attack_fronts, previous_attack_fronts;
  std::vector<AttackCentroid> attack_centroids;
  std::vector<FrontLabel> front_labels;
  std::vector<RealmCentroid> realm_centroids;
  std::optional<u32> last_centroid_tick;
  f32 unit_scale = 1.0f;
  f32 far_fade = 0.0f;

  // The builder's output, handed to the renderer every drawn frame, and its tags.
  std::vector<render::Instance> instances;
  std::vector<render::WorldLine> lines;
  std::vector<StructureTag> structure_tags;
  std::vector<FortressTag> fortress_tags;
  std::vector<ShipHealthTag> ship_health_tags;
  std::vector<FlagMarker> flag_markers;
  std::vector<LeaderTag> leader_tags;
  std::vector<TransportTag> transport_tags;
  std::vector<HubLabel> hub_labels;
  std::vector<StrikeFlash> strike_flashes;
  std::vector<StrikeToll> strike_tolls;
  std::vector<BombEntry> bombs;
  std::vector<ThreatEntry> threats;
  u32 far_dots = 0;  // structures drawn as dots this frame

  // What the window writes every frame.
  std::optional<u32> selected;
  std::vector<u32> selected_group;
  std::optional<u32> hovered;
  std::optional<u32> pointer_tile;
  std::vector<ViewPing> pings;
  WorldMarks marks;
  std::optional<FrontSelection> front_selection;  // the front the pointer would attack along
  std::optional<u32> marked_attack;               // the attack an open prompt is about
  // The units whose tags stay on the far map while the laser is aimed (its tool
  // armed, or the player's laser satellite striking a place).
  std::set<u32> marked_units;
  f32 stroke = 1.0f;
  f32 thin_stroke = 1.0f;
  f32 tick_length = 0.1f;
  bool budget = false;
  bool large_units = false;
  bool compact_layout = false;
  bool tool_one = false;
  bool show_all_reach = false;
  bool detailed_models = false;

  std::optional<u16> viewer;
  std::optional<u16> highlight;
  std::optional<RealmTiles> realm_tiles;
  bool packed_uploads = false;
  bool real_time_ageing = false;
  f32 intercept_shot_factor = 0.1f;

  // The renderer, or the program stops: a view that gave its renderer back is
  // going and must not be used.
  render::Renderer& gpu();
  const render::Renderer& gpu() const;
};

// ---- life (the view record)

// Builds the view of a match around `renderer`: the map's terrain uploaded, the
// flag map with its start passes and its first upload, the Atlantis rise, the
// realm palette, the neighbours view and the minimap.
View new_view(render::Renderer renderer, const sim::Match& match);

// Gives the renderer back (the view is going).
render::Renderer take_renderer(View& view);

// (x, the ground height at (x, z), z).
render::Vec3 ground_height_at(const View& view, f32 x, f32 z);
// Settles the orbit overlay before its first frame: the unit scale for the
// camera distance, then 29 steps a tenth of a second apart up to `now`.
void warm_up_orbit(View& view, const sim::Match& match, f32 now, f32 distance);
// The orbit layer stepped once to `now` (seconds) for the view's viewer, fully blended.
void step_view_orbit(View& view, const sim::Match& match, f32 now);

// The palette: a colour per realm id (realm 0 zero), at least one entry.
std::vector<std::array<f32, 4>> realm_palette(const sim::Match& match);

// Keeps the list of the land tiles of one realm while `on` (rebuilt only when the
// realm or its tile count changed); none when off.
void set_realm_tiles(View& view, const sim::Match& match, bool on, u16 realm);
// The flag map marks the blocks of `view.realm_tiles` when present, else of `tiles`.
void mark_flag_tiles(View& view, std::span<const u32> tiles);

// A ring at (x, z) in the realm's colour at the match's tick; nothing for a realm
// id outside the list.
void push_silo_ring_for(View& view, const sim::Match& match, f32 x, f32 z, u16 realm);
// Drops the rings within 0.5 of (x, z) on both axes, appends the new one, keeps
// the newest 12.
void add_silo_ring(std::vector<SiloRing>& rings, f32 x, f32 z, std::array<f32, 3> colour, u32 tick);

// (name, count) of every effect list and cache, then the flag map's counts.
std::vector<std::pair<std::string, u64>> effect_census(const View& view);

// ---- the frame step

// A tick's events taken in: the flag map stepped (lightly with `light`), effects
// aged and added, poses, attack centroids, realm centroids and the minimap every
// 10 ticks, the posts, breaches and realm marks of the flag map. The row spans
// are the match's marks drained by the caller since the last step.
// Adds a mark a Trojan Horse that landed in the last tick's events (one a tile
// and tick), then keeps only the marks of the last 300 ticks (none from later).
// Appends a shot trail for every Gotthard shot of the events, from its tile's
// centre to the front tile's, stamped at `seconds` and the match's tick; only
// the newest 256 stay.
void collect_stronghold_shots(std::vector<Gunfire>& trails, const sim::Match& match,
                              std::span<const sim::Event> events, f32 seconds);
void note_horse_landings(std::vector<HorseMark>& marks, const sim::Match& match, std::span<const sim::Event> events);
// Adds a loss mark for every attack of the viewer that the tick's events end
// with a share of its troops lost: the share, at the centre of its front as the
// view last saw it (`fronts` by attack id, `pairs` the attacker and target of
// each attack followed), or where a retreat left it without one, at the centre
// of the line where the two realms meet; none without a viewer.
void note_loss_marks(std::vector<LossMark>& marks, std::optional<u16> viewer,
                     const std::map<u32, std::pair<f32, f32>>& fronts, const std::map<u32, std::pair<u16, u16>>& pairs,
                     const sim::Match& match, std::span<const sim::Event> events, f32 now);
// Adds a rising text for every chat line of the tick that the viewer's feed
// shows (a line to everyone; with a viewer also one to it, or from a realm at
// war with it), at the centre of the speaker's land as the view last found it;
// a realm's newer line takes the place of its older one. None from a realm
// without land.
void note_emote_texts(std::vector<RisingTextSource>& texts, std::optional<u16> viewer,
                      std::span<const RealmCentroid> centroids, const sim::Match& match,
                      std::span<const sim::Event> events, f32 now);
void advance_view(View& view, const sim::Match& match, f32 now, std::span<const sim::Event> events, bool light,
                  std::span<const sim::RowSpan> owner_rows, std::span<const sim::RowSpan> feature_rows);

// Once per drawn frame: the unit scale and far fade from the camera distance, the
// world fronts of the frame (the camera distance and focus their next tick step
// takes, the beams' burns, the trace), the instance builder and the front labels
// (interpolated by the share `alpha` of the current tick). The fronts' tick step
// itself runs in `advance_view`.
void update_fronts_view(View& view, const sim::Match& match, f32 now, f32 distance, f32 alpha);

// The flight of a warhead unit for its trail.
BombFlight bomb_flight_of(const View& view, const sim::Match& match, u32 slot);
void push_bomb_trail(View& view, const sim::Match& match, u32 slot, const BombFlight& flight, f32 share, f32 now);

// The position of a unit that keeps one of its own (satellites, fighter wings,
// cargo planes, warheads and shells), in tiles; none for the others.
std::optional<std::pair<f64, f64>> free_position(const sim::Unit& unit);

// The minimap: a pixel per c × c tiles (c = max(1, width / 240)), realms in their
// colours, free land, water and covered ground in theirs.
void build_minimap(View& view, const sim::Match& match);

// ---- upkeep of the map textures, climate, Atlantis and graphics

// Uploads the flag map's changed blocks; whether anything was uploaded.
bool update_flag_map(View& view, const sim::Match& match);
// Selects (or with `on` clear, clears) the realm drawn selected; whether
// anything was uploaded.
bool set_flag_highlight(View& view, const sim::Match& match, bool on, u16 realm);

// The rise of a match: none unless the match rises land from the sea.
std::optional<AtlantisRise> build_atlantis_rise(const sim::Match& match);
// The step the rise should stand at for the tick: 0 before the arrival, then one
// more every 10 ticks, 6 from the 50th tick on.
u8 wanted_rise_step(const AtlantisRise& rise, u32 tick);
// The map bytes with every patch at a step.
std::vector<u8> atlantis_patch_bytes(const AtlantisRise& rise, std::span<const u8> map_bytes, u8 step);
// Follows the match's tick; whether the step changed.
bool atlantis_rise_step(View& view, const sim::Match& match);
// The Atlantis rise and then the flag map's blocks after a tick; when either
// changed the map, the map's uploads are flushed. Whether either did.
bool refresh_atlantis_and_flags(View& view, const sim::Match& match);

// (top, bottom) latitudes in degrees by map name.
std::pair<f32, f32> map_latitudes(std::string_view map_name);
// Latitudes, climate and real colours of the map; `look` 0 or 1 is the player's
// choice for this map, 2 follows the graphics.
void load_climate(View& view, const sim::Match& match, const std::string& map_name, u8 look);
// The map's real colours, cleared over the region's tiles; none without a picture.
void load_real_colours(render::Renderer& renderer, const std::string& map_name, std::span<const u32> region);

// Applies the graphics to the renderer in their fixed order; writes back the
// render scale and antialiasing as the renderer took them.
void apply_graphics(View& view, const render::GpuHandles& gpu, ViewGraphics& settings);

}  // namespace wq::view
