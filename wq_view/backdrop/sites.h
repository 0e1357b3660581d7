#pragma once
// The places of a backdrop scene, chosen once when the territories are final:
// the water is labelled and the one body the realms share is picked, every
// land tile's depth behind a border is measured and each realm's shore on the
// shared water listed; then each realm gets its capital and cities, a port
// facing its nearest rival, a camp behind its main land front, the two realms
// with the longest shores a SAM site, and one realm a missile silo.

#include <array>
#include <vector>

#include "wq_view/backdrop/record.h"

namespace wq::view::backdrop {

// The water bodies of a crop: labels 1, 2, … in the order a row-major scan
// meets them (0 on land), and the label of the shared water (0 without water).
struct WaterMap {
  std::vector<u32> labels;
  u32 shared = 0;
};

// Labels the water (four-connected bodies, in row-major order of first tiles).
std::vector<u32> label_water(u32 width, u32 height, const std::vector<u8>& tiles);

// Each land tile's border depth: 1 on a tile beside land of another owner,
// then one more per step through same-owner land; 65535 for water and for land
// that touches no other owner's land.
std::vector<u16> border_depth(u32 width, u32 height, const std::vector<u8>& tiles, const std::vector<u16>& owner);

// Per water label, how often each realm's tiles touch the body (a tile counts
// a body again only after touching another body between); entry 0 unused.
std::vector<std::array<u32, 4>> body_contacts(const BackdropWorld& world, const std::vector<u32>& labels);

// The label of the shared water: the greatest key (realms with 20 or more
// contacts, all contacts, size), the lower label on a tie.
u32 shared_water(const BackdropWorld& world, const std::vector<u32>& labels);

// The two realms that try for a SAM site: the longest shores, ties to the lower number.
std::array<u16, 2> sam_realms(const BackdropWorld& world);

// A realm's best tile for the silo and its distance to the nearest threatened city.
struct SiloCandidate {
  u16 realm = 0;
  f32 distance = 0;
  u32 tile = 0;
};

// The silo among the candidates (realm order, at least one): those within 1.25
// times the nearest distance, picked by one raw draw.
SiloCandidate choose_silo(std::vector<SiloCandidate> candidates, u32& rng);

// Analyses the crop (setting each realm's shore_count) and places every realm's
// cities, port, camp and SAM site and the one silo, drawing from the world's rng.
WaterMap place_realm_sites(BackdropWorld& world);

}  // namespace wq::view::backdrop
