// The Pterosaur (being drawn).
#include "frames.h"
namespace framegen {
FrameAim PterosaurAim(int) { return {22, 19, true}; }
std::vector<Part> DrawPterosaur(int, const Tweaks& t) {
  Part p; p.material.base = Grid(4,3,1); p.material.lit = Grid(5,4,1); p.material.shadow = Grid(2,1,0); p.material.outline = Grid(1,1,0);
  p.prims.push_back(Ellipse({90, 80}, 70 + t.left, 60 + t.vertical)); return {p};
}
std::vector<Part> DrawPterosaur16(int f, const Tweaks& t) {
  Part p; p.material.base = {192,192,192}; p.material.lit = {255,255,255}; p.material.shadow = {128,128,128}; p.material.outline = {128,128,128};
  p.prims.push_back(Ellipse({90, 80}, 70 + t.left, 60 + t.vertical)); (void)f; return {p};
}
}
