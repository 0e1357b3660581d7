#pragma once
// The interface's former sounds, kept so that the sound board can lay them out
// beside the current ones: the old pick, item, tech, map and tile hovers, the
// seven notes of the old culture hover and a sweep of them. The game itself
// never plays these. Everything is single precision at 44,100 Hz and the same
// on every call.

#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::audio {

// 30,870 samples, unfinished (the board scales and fades it).
std::vector<f32> legacy_pick_take();
// 6,174 samples, unfinished.
std::vector<f32> legacy_hover_item_take();
// 9,702 samples, unfinished.
std::vector<f32> legacy_hover_tech_take();
// 9,702 samples at a peak of 0.07.
std::vector<f32> legacy_hover_map_take();
// 2,205 samples at a peak of 0.035, faded out over its last 529.
std::vector<f32> legacy_hover_tile_take();
// 11,466 samples of note k mod 7 of the old hover scale, at a peak of
// 0.08 - 0.003 (k mod 7).
std::vector<f32> legacy_culture_hover_take(u64 k);
// A buffer of `length` seconds with the note of every event (time in seconds,
// step k) mixed in from its time on; an event less than 0.14 s after the last
// note placed is skipped.
std::vector<f32> legacy_hover_sweep(std::span<const std::pair<f64, u64>> events, f64 length);

// re[i]^2 + im[i]^2 for every bin from lo to hi inclusive (none when hi < lo).
std::vector<f64> band_power(std::span<const f64> re, std::span<const f64> im, usize lo, usize hi);

}  // namespace wq::audio
