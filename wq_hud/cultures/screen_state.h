#pragma once
// The culture choice screen's record between frames and what one frame of the
// screen reports. The deal builds the record; the screen and its pieces update
// it once a frame.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud {

struct CultureScreenState {
  std::optional<usize> focus;          // the card the keyboard points at
  std::optional<f64> opened_at;        // UI clock at the first frame
  std::optional<f64> last_frame_at;    // UI clock at the previous frame
  std::optional<usize> hovered;        // the card under the pointer after the last frame
  std::optional<std::pair<usize, f64>> chosen;  // the card taken and when
  std::vector<u8> deal;                // 1 to 6 a culture, 255 the Random card
  std::vector<f32> lift;               // 0 to 1, how far each card is raised
  std::vector<std::array<f32, 2>> lean;  // the pointer's offset on each card, -1 to 1
  std::vector<f32> sweep;              // light sweep progress; 1 or more: none
  std::vector<bool> was_hovered;
  std::vector<f32> dim;                // 0 to 1, darkened while another card is chosen
  std::optional<f32> sweep_hold;       // holds the hovered card's sweep (staged captures)
  // The phone layout's focus cursor.
  std::array<usize, 2> phone_cards{};
  std::array<std::array<f32, 2>, 2> phone_cursor{};
  f32 content_scale = 1;
  f32 name_scale = 1;                  // at least 0.5
  std::optional<std::array<i32, 2>> measured_size;
  std::array<f32, 3> flash_colour{};   // 0 to 255 per channel
  f32 flash_alpha = 0;
  f32 flash_x = 0;
  f32 slack = 0;
  bool from_last_choice = false;
  bool timed = false;
  bool confirmed = false;
};

struct CultureScreenResult {
  std::optional<usize> hover_card;  // the pointer came onto a new card this frame
  std::array<std::optional<usize>, 3> phone_cues{};  // left empty by the desktop screen
  bool leave = false;
  u8 taken = 254;      // card value, 254 none
  u8 confirmed = 254;  // card value, 254 none
};

}  // namespace wq::hud
