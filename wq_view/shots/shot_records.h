#pragma once
// The shots the view remembers for their effects: a Defense Post's shot (a
// shell or a machine-gun burst at the tile it aimed at) and a gun's shot.

#include "wq_base/types.h"

namespace wq::view {

struct PostShell {
  u32 post = 0;
  f32 x = 0, z = 0;  // the target
  f32 born = 0;
  u32 tick = 0;
  u32 seed = 0;
  bool shell = false;  // a shell (seen longer), else the machine gun
};
struct Gunfire {
  f32 from_x = 0, from_z = 0, to_x = 0, to_z = 0, born = 0;
  u32 tick = 0;
  u32 identity = 0;
  u8 gun = 0;
};

}  // namespace wq::view
