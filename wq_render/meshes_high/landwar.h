#pragma once
// The figures of the war on land and in the air: the soldier and the squad of three, the field gun,
// the tank and its burnt-out hulk, the fortified hill, the fighter jet and the rocket.

#include <optional>

#include "wq_render/meshes.h"

namespace wq::render {

// One standing soldier, facing +x, every piece placed through `t`; the helmet takes the owner
// colour.
void build_soldier_mesh(MeshBuilder& b, const Transform& t);
// Three soldiers standing together.
void build_infantry_mesh(MeshBuilder& b);
// A wheeled field gun with split trails and a shield in the owner colour, barrel raised 30°.
void build_artillery_mesh(MeshBuilder& b);

// The colours of a tank: body (hull and turret), running gear (tracks, wheels, gun), lamps, and the
// turret markings when the tank shows its owner.
struct TankColours {
  Rgb body;
  Rgb gear;
  Rgb lamp;
  std::optional<Rgb> marking;
};
// The tracked tank, gun toward +x. With a marking colour the markings take the owner colour and
// the body carries a trace of it; without, the markings are a darker body colour and nothing takes
// the owner colour.
void build_tank(MeshBuilder& b, const TankColours& colours);
// The tank of the fronts, olive with white markings.
void build_tank_mesh(MeshBuilder& b);
// The same tank burnt out.
void build_tank_hulk_mesh(MeshBuilder& b);
// A fortified rocky hill with a snow cap, boulders round its foot and a bunker facing +x.
void build_gotthard_mesh(MeshBuilder& b);

// A delta-winged jet, nose toward +x, its origin on the ground under the fuselage.
void build_fighter_mesh(MeshBuilder& b);
// An upright rocket on an octagonal foot with four fins.
void build_rocket_mesh(MeshBuilder& b);

}  // namespace wq::render
