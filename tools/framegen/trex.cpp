// The T-Rex (being drawn).
#include "frames.h"
namespace framegen {
FrameAim TRexAim(int) { return {17, 7, true}; }
std::vector<Part> DrawTRex(int, const Tweaks& t) {
  Part p; p.material.base = Grid(4,3,0); p.material.lit = Grid(5,4,1); p.material.shadow = Grid(2,1,0); p.material.outline = Grid(1,1,0);
  p.prims.push_back(Ellipse({200, 90}, 170 + t.left, 70 + t.vertical)); return {p};
}
}
