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

#include "wq_app/graphics.h"
#include "wq_app/hud/action.h"
#include "wq_app/window/start.h"
#include "wq_render/camera.h"

namespace wq::sim {
struct Match;
struct Action;
class Event;
}

namespace wq::ui {
class Context;
}

namespace wq::app {

// One message of the HUD's feed; a repeated text raises its count.
struct FeedMessage {
  std::string text;
  std::array<u8, 3> colour{};
  u8 kind = 0;
  f32 time = 0;
  u32 count = 1;
};

struct Hud {
  bool front_end_shown = true;
  std::vector<FeedMessage> feed;
  std::vector<std::string> map_folders;
  MatchChoices match_choices;
  // The graphics section: a copy of the choices, the quality choice, whether
  // 4x multisampling is possible.
  GraphicsChoices graphics;
  QualityChoice quality = QualityChoice::Auto;
  bool antialias_available = true;
  bool board_allowed = false;
  std::optional<std::filesystem::path> net_config_file;
  std::vector<u8> mode_banners;  // live mode banners, by mode number
  GpuTier tier = GpuTier::Pc;
  GpuTier detected_tier = GpuTier::Pc;
  std::string tier_reason;
  std::optional<GpuTier> settings_tier;
  bool show_fps = false;
  bool opened_full_screen = false;
  bool settings_full_screen = true;
  std::map<std::string, bool> real_look;
};

Hud new_hud(std::vector<std::string> map_folders, MatchChoices choices, bool front_end_shown);

// What one interface pass is given by the window.
struct HudPassEnv {
  const sim::Match* match = nullptr;  // none: the front end
  render::Camera camera;
  u32 surface_width = 1;
  u32 surface_height = 1;
  f32 seconds = 0;  // since the window opened
  HudActions* actions = nullptr;  // replaced by this pass's list
  Hud* hud = nullptr;
};

// The stand-in front page's texts.
inline constexpr std::string_view FRONT_PAGE_TITLE = "Velmora";
inline constexpr std::string_view FRONT_PAGE_LINE = "The match arrives with the next build";
inline constexpr std::string_view FRONT_PAGE_QUIT = "Quit";

// The interface pass: the HUD over a match, or the front end without one.
void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env);

// ---- the HUD's share of a match (the event feed and the sliders come with the HUD)

// Puts a message into the feed, or raises the count of the same text already there.
void push_feed_message(Hud& hud, std::string text, std::array<u8, 3> colour, u8 kind, f32 now);
// Clears the HUD's per-match lists and tweens.
void reset_hud_match_state(Hud& hud);
// A tick's events turned into the local player's messages and toasts.
void hud_event_feed(Hud& hud, std::optional<u16> local_realm, std::span<const sim::Event> events, f32 now);
// The orders of the HUD's sliders that differ from the realm's values.
std::vector<sim::Action> sync_hud_sliders(Hud& hud, const sim::Match& match, u16 local_realm);

}  // namespace wq::app
