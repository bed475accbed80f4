// The frame generator's small vector toolkit: shapes described by signed distance
// (ellipses, tapered capsules, polygons, curves flattened from Bezier segments),
// grouped into parts with one material each, painted back to front with 4 x 4
// supersampled coverage into an RGB picture that is later quantised to a palette.
//
// Everything here uses only + - * / and sqrt, with our own sine and cosine, so the
// same poses give the same pixels on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace framegen {

struct V2 {
    double x{0};
    double y{0};
};

inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(V2 a, V2 b);
double Length(V2 a);
V2 Lerp(V2 a, V2 b, double t);

// Angles are in degrees; 0 points right (+x), 90 points down (+y, picture rows grow
// downwards), so negative angles point upwards.
double SinDeg(double degrees);
double CosDeg(double degrees);
V2 Polar(double length, double degrees);
V2 Rotate(V2 v, double degrees);

double Clamp(double v, double lo, double hi);
double Mix(double a, double b, double t);
double SmoothStep(double e0, double e1, double x);

struct Rgb {
    double r{0};
    double g{0};
    double b{0};
};
Rgb Mix(Rgb a, Rgb b, double t);

// Smooth value noise in 0..1 with features about `size` pixels across; the seed picks
// the pattern. Integer hashing only, so every machine draws the same blotches.
double ValueNoise(V2 p, double size, uint32_t seed);
Rgb Scale(Rgb a, double s);

// One primitive, measured by signed distance in pixels (negative inside).
struct Prim {
    enum class Kind { Ellipse, Capsule, Polygon };
    Kind kind{Kind::Ellipse};
    V2 a;                    // ellipse centre, capsule start
    V2 b;                    // capsule end
    double ra{0};            // ellipse x radius, capsule radius at a
    double rb{0};            // ellipse y radius, capsule radius at b
    double angle{0};         // ellipse rotation in degrees
    double round{0};         // polygon: grown by this many pixels (rounded corners)
    std::vector<V2> points;  // polygon outline
    bool subtract{false};    // carves the union built so far
};

Prim Ellipse(V2 centre, double rx, double ry, double angleDegrees = 0);
Prim Circle(V2 centre, double r);
Prim Capsule(V2 a, V2 b, double ra, double rb);
Prim Polygon(std::vector<V2> points, double round = 0);
Prim Carve(Prim p);

// Bezier helpers: flattened into points for polygon outlines or capsule chains.
V2 Bezier(V2 p0, V2 p1, V2 p2, V2 p3, double t);
void AppendBezier(std::vector<V2>& out, V2 p0, V2 p1, V2 p2, V2 p3, int steps);
// A tapered stroke along a cubic curve: a chain of capsules from radius r0 to r1.
void AppendStroke(std::vector<Prim>& out, V2 p0, V2 p1, V2 p2, V2 p3, double r0, double r1, int steps);

// How a part is lit. Colours are 0..255 RGB; shading picks between them.
struct Material {
    Rgb shadow;   // facing away from the light
    Rgb base;     // the plain colour
    Rgb lit;      // facing the light (the lit back)
    Rgb belly;    // countershading on surfaces that face down
    Rgb outline;  // rim against the black ground
    Rgb dorsal;   // darker back (countershading), used when dorsalAmount > 0
    double dorsalAmount{0.0};
    double bellyAmount{0.0};    // 0 = no countershading
    double thickness{8.0};      // pixels over which the rim curves round to face the viewer
    double outlineWidth{1.1};   // pixels of dark rim against the ground
    double innerOutline{0.35};  // how much of the rim shows over earlier parts (0..1)
    bool flat{false};           // one colour, no shading
};

// One colour, no shading (eyes, claws, teeth, marks).
inline Material Flat(Rgb c) {
    Material m;
    m.base = c;
    m.flat = true;
    return m;
}

// Context handed to a pattern: the pixel, the part's distance there and the colour
// the shading chose. A pattern returns the colour to paint.
struct PatternContext {
    V2 p;
    double distance{0};
    double light{0};   // 0..1 diffuse term
    double facing{0};  // -1 facing up (the back) .. +1 facing down (the belly)
    Rgb colour;
};
using Pattern = std::function<Rgb(const PatternContext&)>;

struct Part {
    std::vector<Prim> prims;
    Material material;
    double blend{0};  // smooth-union radius in pixels between the prims
    Pattern pattern;  // optional
};

struct Picture {
    int width{0};
    int height{0};
    std::vector<Rgb> pixels;      // averaged colour, black where uncovered
    std::vector<float> coverage;  // 0..1
};

// Paints the parts in order onto a black picture. Part coordinates are pixels of the
// picture (x right, y down), offset by origin.
Picture Render(const std::vector<Part>& parts, int width, int height, V2 origin = {0, 0});

// The signed distance of a part at p (negative inside); exposed for fitting and tests.
double PartDistance(const Part& part, V2 p);

// Walks down the column x from y0 towards y1 and returns the first point inside the
// part (its upper surface there) with the outward normal; found = false if none.
struct SurfacePoint {
    V2 point;
    V2 normal;
    bool found{false};
};
SurfacePoint TopSurface(const Part& part, double x, double y0, double y1);

}  // namespace framegen
