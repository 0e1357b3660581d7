#pragma once
// The screen-space signs the menus draw over the backdrop's scene: halos over
// the two largest realms, the liveliest front and where bombs fall, a burst
// where a bomb is shot down, the story caption of the moment, the card of a
// realm, the title, the leader with its share, and the situation banner.
// Built once a frame from the driver after its update.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wq_view/backdrop/driver.h"

namespace wq::view::backdrop {

struct Halo {
  std::array<f32, 2> point{};
  f32 radius = 0;
  f32 strength = 0;
  std::array<u8, 3> colour{};
};

struct Burst {
  std::array<f32, 2> point{};
  f32 age = 0;
  u8 flag = 0;
};

struct CaptionPiece {
  std::string text;
  std::array<u8, 4> colour{};
};

struct OverlayCaption {
  std::vector<CaptionPiece> pieces;
  f32 age = 0;
};

struct BackdropOverlay {
  std::vector<Halo> halos;
  std::vector<Burst> bursts;
  std::optional<OverlayCaption> caption;
  std::array<f32, 2> card_point{};
  f32 card_age = 0;
  u8 card_culture = 255;
  std::string title;
  std::string leader_culture;
  f32 share = 0;
  f32 share_eased = 0;
  std::array<u8, 3> leader_colour{};
  std::string label;
  std::array<u8, 4> label_colour{};
  std::string prev_label;
  std::array<u8, 4> prev_label_colour{};
  f32 label_fade = 0;
  f32 time = 0;
  f32 scene_alpha = 0;
  f32 veil = 0.88f;
  bool own_ground = false;
};

// The banner of a beat kind ("INCOMING" … "HOLDING") and its colour.
std::pair<std::string_view, std::array<u8, 3>> beat_banner(u8 kind);

BackdropOverlay backdrop_frame(const Backdrop& b);

}  // namespace wq::view::backdrop
