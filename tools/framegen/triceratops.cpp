// The Triceratops (being drawn).
#include "frames.h"
namespace framegen {
FrameAim TriceratopsAim(int) { return {17, 8, true}; }
std::vector<Part> DrawTriceratops(int, const Tweaks& t) {
  Part p; p.material.base = Grid(4,4,1); p.material.lit = Grid(5,5,2); p.material.shadow = Grid(2,2,1); p.material.outline = Grid(1,1,0);
  p.prims.push_back(Ellipse({140, 70}, 120 + t.left, 40 + t.vertical)); return {p};
}
}
