// The vector toolkit: signed distances of the primitives, smooth unions, shading and
// the supersampled painter.
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace framegen {

namespace {

constexpr double Pi = 3.14159265358979323846;
// The sample buffer holds SubSamples squared entries for each pixel, so memory and the distance
// tests along edges grow with the square of this number.
constexpr int SubSamples = 4;  // per axis: 16 samples per pixel
constexpr double GradientStep = 0.5;

// Sine of x in [-pi/2, pi/2] by its Taylor series; exact enough for drawing and free
// of the C library's rounding choices.
double SinSeries(double x) {
    const double x2 = x * x;
    double term = x;
    double sum = x;
    // Each term is made from the one before, so no factorials or powers are needed: n = 1 gives
    // -x^3/6, and the last pass, n = 11, adds the x^23 term.
    for (int n = 1; n < 12; ++n) {
        term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// Blends two distances that lie within k of each other and is a plain minimum beyond that. With a
// = b = 0 and k = 4, h is 1 and the result is -1, so the joint bulges outwards by a quarter of k.
double SmoothMin(double a, double b, double k) {
    if (k <= 0) return std::min(a, b);
    const double h = std::max(k - std::fabs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

// Approximates the distance by scaling the normalised radius by its slope, which is exact for a
// circle: with radius 10 and a point 15 away, k0 is 1.5, k1 is 0.15 and the result is 5.
double EllipseDistance(const Prim& e, V2 p) {
    // Turning the point by the opposite angle puts it in the ellipse's own frame, where the axes
    // are x and y.
    V2 q = Rotate(p - e.a, -e.angle);
    const double rx = std::max(e.ra, 0.01);
    const double ry = std::max(e.rb, 0.01);
    const double k0 = std::sqrt((q.x / rx) * (q.x / rx) + (q.y / ry) * (q.y / ry));
    const double k1 = std::sqrt((q.x / (rx * rx)) * (q.x / (rx * rx)) + (q.y / (ry * ry)) * (q.y / (ry * ry)));
    // At the centre the slope vanishes and the quotient would be 0/0, so the depth is the smaller
    // radius.
    if (k1 < 1e-12) return -std::min(rx, ry);
    return k0 * (k0 - 1.0) / k1;
}

double CapsuleDistance(const Prim& c, V2 p) {
    V2 pa = p - c.a;
    V2 ba = c.b - c.a;
    const double h = Dot(ba, ba);
    const double rdiff = c.ra - c.rb;
    if (h <= rdiff * rdiff + 1e-9) {
        // Degenerate: one end swallows the other.
        return c.ra >= c.rb ? Length(pa) - c.ra : Length(p - c.b) - c.rb;
    }
    // q is the point in units of the axis length: x across the axis, y along it from 0 at a to 1
    // at b. The shape is symmetric, so the sign of x can be dropped.
    V2 q{(pa.x * ba.y - pa.y * ba.x) / h, Dot(pa, ba) / h};
    q.x = std::fabs(q.x);
    const V2 cc{std::sqrt(h - rdiff * rdiff), rdiff};
    // k tells which piece of the outline is nearest: below 0 the round end at a, above cc.x the
    // round end at b, and between them the slanted side that touches both circles.
    const double k = cc.x * q.y - cc.y * q.x;
    const double m = Dot(cc, q);
    const double n = Dot(q, q);
    if (k < 0.0) return std::sqrt(h * n) - c.ra;
    if (k > cc.x) return std::sqrt(h * (n + 1.0 - 2.0 * q.y)) - c.rb;
    return m - c.ra;
}

double PolygonDistance(const Prim& poly, V2 p) {
    const auto& v = poly.points;
    const size_t n = v.size();
    // Fewer than three points enclose nothing. The huge distance leaves a union unchanged, and a
    // carve too.
    if (n < 3) return 1e9;
    // d holds a squared distance through the loop, so a single square root at the end is enough.
    double d = Dot(p - v[0], p - v[0]);
    double s = 1.0;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const V2 e = v[j] - v[i];
        const V2 w = p - v[i];
        const double ee = Dot(e, e);
        // A repeated point gives an edge of length zero. The test avoids dividing by it and
        // measures to the point itself.
        const double t = ee > 0 ? Clamp(Dot(w, e) / ee, 0.0, 1.0) : 0.0;
        const V2 b = w - e * t;
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Each edge that a ray from p crosses flips the sign, so an odd number of crossings leaves
        // s negative, meaning inside. One end is tested with >= and the other with <, so a vertex
        // at exactly p's height is not counted twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Subtracting round moves the outline outwards and rounds its corners: a point 3 away from the
    // sharp polygon is 1 away when round is 2.
    return s * std::sqrt(d) - poly.round;
}

double PrimDistance(const Prim& prim, V2 p) {
    switch (prim.kind) {
    case Prim::Kind::Ellipse: return EllipseDistance(prim, p);
    case Prim::Kind::Capsule: return CapsuleDistance(prim, p);
    case Prim::Kind::Polygon: return PolygonDistance(prim, p);
    }
    return 1e9;
}

// Starts inside out, so the first Add sets all four sides. A part without additive shapes keeps x0
// above x1, and the pixel loops in Render then do not run for it.
struct Box {
    double x0{1e9};
    double y0{1e9};
    double x1{-1e9};
    double y1{-1e9};
    void Add(V2 p, double r) {
        x0 = std::min(x0, p.x - r);
        y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r);
        y1 = std::max(y1, p.y + r);
    }
};

Box PartBox(const Part& part) {
    Box box;
    for (const Prim& prim : part.prims) {
        // A carve can only take area away, so it never widens the box.
        if (prim.subtract) continue;
        switch (prim.kind) {
        // The larger radius is used in both directions, which holds for any angle of the ellipse.
        case Prim::Kind::Ellipse: box.Add(prim.a, std::max(prim.ra, prim.rb)); break;
        case Prim::Kind::Capsule:
            box.Add(prim.a, prim.ra);
            box.Add(prim.b, prim.rb);
            break;
        case Prim::Kind::Polygon:
            for (V2 q : prim.points) box.Add(q, prim.round);
            break;
        }
    }
    // The blend can push the outline beyond the shapes themselves, and pixels just outside it
    // still need edge samples.
    const double grow = part.blend + 2.0;
    box.x0 -= grow;
    box.y0 -= grow;
    box.x1 += grow;
    box.y1 += grow;
    return box;
}

struct Light {
    double x, y, z;
};

Light LightDirection() {
    // y grows downwards in the picture, so the negative y puts the light above, to the left and in
    // front.
    const double lx = -0.35, ly = -0.8, lz = 0.55;
    const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
    return {lx / len, ly / len, lz / len};
}

// The colour of a part at p, from its distance and the distance's slope there.
Rgb ShadePart(const Part& part, V2 p, double d, V2 gradient, double& lightOut) {
    const Material& m = part.material;
    lightOut = 0.5;
    if (m.flat) return m.base;
    const double glen = Length(gradient);
    // Only the direction of the slope matters, so the raw differences need not be divided by their
    // step. Where the slope vanishes, the surface is taken to face up.
    V2 g = glen > 1e-9 ? gradient * (1.0 / glen) : V2{0, -1};
    // Treats the part as a rounded edge around a flat top: at the outline the normal lies in the
    // picture plane, and from thickness inwards it points at the viewer. There diffuse is about
    // 0.53 and w about 0.63, so the plain branch mixes a quarter of lit into base.
    const double t = Clamp(-d / std::max(m.thickness, 0.5), 0.0, 1.0);
    const double horiz = 1.0 - t;
    const double nz = std::sqrt(std::max(0.0, 1.0 - horiz * horiz));
    const double nx = g.x * horiz;
    const double ny = g.y * horiz;
    static const Light light = LightDirection();
    const double diffuse = nx * light.x + ny * light.y + nz * light.z;
    const double w = Clamp((diffuse + 0.25) / 1.25, 0.0, 1.0);
    lightOut = w;
    Rgb c;
    if (m.dorsalAmount > 0) {
        // Dark back and light belly, with the light catching only the top of the back.
        c = w < 0.5 ? Mix(m.shadow, m.base, w * 2.0) : m.base;
        c = Mix(c, m.dorsal, SmoothStep(0.0, 0.45, -ny) * m.dorsalAmount);
        c = Mix(c, m.lit, SmoothStep(0.9, 1.0, w));
    } else {
        c = w < 0.5 ? Mix(m.shadow, m.base, w * 2.0) : Mix(m.base, m.lit, (w - 0.5) * 2.0);
    }
    if (m.bellyAmount > 0) {
        // ny is positive where the surface faces down, so this tints the underside, while the
        // dorsal mix above uses -ny for the top.
        const double b = SmoothStep(0.05, 0.55, ny) * m.bellyAmount;
        c = Mix(c, m.belly, b);
    }
    if (part.pattern) {
        // The pattern runs last and receives the shaded colour, so what it returns is final. Flat
        // materials have returned before this point.
        PatternContext ctx{p, d, w, ny, c};
        c = part.pattern(ctx);
    }
    return c;
}

struct Sample {
    Rgb colour;
    bool covered{false};
};

}  // namespace

double Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double Length(V2 a) { return std::sqrt(Dot(a, a)); }
V2 Lerp(V2 a, V2 b, double t) { return a + (b - a) * t; }

double SinDeg(double degrees) {
    // The cast cuts towards zero and leaves d between -360 and 360. The steps below fold it into
    // the range SinSeries accepts: 210 becomes -150, then -30, whose sine is -0.5. The quotient
    // must fit a long long.
    double d = degrees - 360.0 * static_cast<double>(static_cast<long long>(degrees / 360.0));
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    if (d > 90.0) d = 180.0 - d;
    if (d < -90.0) d = -180.0 - d;
    return SinSeries(d * Pi / 180.0);
}

double CosDeg(double degrees) { return SinDeg(degrees + 90.0); }
V2 Polar(double length, double degrees) { return {length * CosDeg(degrees), length * SinDeg(degrees)}; }
V2 Rotate(V2 v, double degrees) {
    const double c = CosDeg(degrees), s = SinDeg(degrees);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
double Mix(double a, double b, double t) { return a + (b - a) * t; }
// e0 and e1 must differ, since their difference is the divisor.
double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
Rgb Mix(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }
Rgb Scale(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }

namespace {
double LatticeValue(long long x, long long y, uint32_t seed) {
    // The casts wrap modulo 2^32, so negative lattice coordinates are well defined and the same
    // cell and seed give the same value on each call.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    return static_cast<double>(h & 0xFFFFFF) / 16777216.0;
}
}  // namespace

double ValueNoise(V2 p, double size, uint32_t seed) {
    const double fx = p.x / size, fy = p.y / size;
    // floor rather than a cast keeps the fraction in 0 to 1 left of zero too: x = -3 with size 4
    // gives -0.75, cell -1 and fraction 0.25. size must not be zero.
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const long long ix = static_cast<long long>(x0), iy = static_cast<long long>(y0);
    const double tx = SmoothStep(0.0, 1.0, fx - x0), ty = SmoothStep(0.0, 1.0, fy - y0);
    const double a = Mix(LatticeValue(ix, iy, seed), LatticeValue(ix + 1, iy, seed), tx);
    const double b = Mix(LatticeValue(ix, iy + 1, seed), LatticeValue(ix + 1, iy + 1, seed), tx);
    return Mix(a, b, ty);
}

Prim Ellipse(V2 centre, double rx, double ry, double angleDegrees) {
    Prim p;
    p.kind = Prim::Kind::Ellipse;
    p.a = centre;
    p.ra = rx;
    p.rb = ry;
    p.angle = angleDegrees;
    return p;
}
Prim Circle(V2 centre, double r) { return Ellipse(centre, r, r); }
Prim Capsule(V2 a, V2 b, double ra, double rb) {
    Prim p;
    p.kind = Prim::Kind::Capsule;
    p.a = a;
    p.b = b;
    p.ra = ra;
    p.rb = rb;
    return p;
}
Prim Polygon(std::vector<V2> points, double round) {
    Prim p;
    p.kind = Prim::Kind::Polygon;
    p.points = std::move(points);
    p.round = round;
    return p;
}
Prim Carve(Prim p) {
    p.subtract = true;
    return p;
}

V2 Bezier(V2 p0, V2 p1, V2 p2, V2 p3, double t) {
    const double u = 1.0 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

void AppendBezier(std::vector<V2>& out, V2 p0, V2 p1, V2 p2, V2 p3, int steps) {
    // The end point at t = 1 is left out, so curves can be chained without doubling the joint. The
    // next curve, or the polygon's closing edge, has to supply it.
    for (int i = 0; i < steps; ++i) out.push_back(Bezier(p0, p1, p2, p3, static_cast<double>(i) / steps));
}

void AppendStroke(std::vector<Prim>& out, V2 p0, V2 p1, V2 p2, V2 p3, double r0, double r1, int steps) {
    V2 prev = p0;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const V2 cur = Bezier(p0, p1, p2, p3, t);
        // Neighbouring capsules meet with the same radius, which keeps the taper even: from 8 to 4
        // in four steps the first runs from 8 to 7 and the last from 5 to 4.
        out.push_back(Capsule(prev, cur, Mix(r0, r1, static_cast<double>(i - 1) / steps), Mix(r0, r1, t)));
        prev = cur;
    }
}

double PartDistance(const Part& part, V2 p) {
    double d = 1e9;
    for (const Prim& prim : part.prims) {
        const double dp = PrimDistance(prim, p);
        if (prim.subtract) {
            // A carve cuts only what came before it in the list, so the order of the shapes
            // matters. Before the first additive shape it has no effect.
            d = std::max(d, -dp);
        } else {
            // The first additive shape replaces the starting value outright, so no blend is
            // computed against 1e9.
            d = d >= 1e8 ? dp : SmoothMin(d, dp, part.blend);
        }
    }
    return d;
}

Picture Render(const std::vector<Part>& parts, int width, int height, V2 origin) {
    std::vector<Sample> samples(static_cast<size_t>(width) * height * SubSamples * SubSamples);
    // Parts are painted in list order, and a later part overwrites the samples it covers.
    for (const Part& part : parts) {
        const Box box = PartBox(part);
        const int x0 = std::max(0, static_cast<int>(std::floor(box.x0 + origin.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(box.y0 + origin.y)));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(box.x1 + origin.x)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(box.y1 + origin.y)));
        const Material& m = part.material;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const V2 centre{x + 0.5 - origin.x, y + 0.5 - origin.y};
                const double d = PartDistance(part, centre);
                // Pixels whose centre is well outside are skipped. The margin exceeds the half
                // diagonal of a pixel, about 0.71, so edge pixels still reach the sample loop.
                if (d > 1.5) continue;
                const V2 gradient{PartDistance(part, centre + V2{GradientStep, 0}) - d,
                                  PartDistance(part, centre + V2{0, GradientStep}) - d};
                double light = 0;
                // Shading is computed once at the pixel centre and shared by its 16 samples. Only
                // coverage and outline are decided for each sample.
                const Rgb fill = ShadePart(part, centre, d, gradient, light);
                Sample* px = &samples[(static_cast<size_t>(y) * width + x) * SubSamples * SubSamples];
                // This deep inside, the samples lie past the edge and the outline, so their own
                // distances are not computed. With an outline of 1 the limit is -2.5.
                const bool solid = d < -(m.outlineWidth + 1.5);
                for (int sy = 0; sy < SubSamples; ++sy) {
                    for (int sx = 0; sx < SubSamples; ++sx) {
                        Sample& s = px[sy * SubSamples + sx];
                        if (solid) {
                            s.colour = fill;
                            s.covered = true;
                            continue;
                        }
                        const V2 sp{x + (sx + 0.5) / SubSamples - origin.x, y + (sy + 0.5) / SubSamples - origin.y};
                        const double ds = PartDistance(part, sp);
                        if (ds >= 0) continue;
                        Rgb c = fill;
                        if (ds > -m.outlineWidth && !m.flat) {
                            // A covered sample was painted by an earlier part, so this edge lies
                            // over another part and its outline is softened by innerOutline. Over
                            // empty background it gets the full outline colour.
                            c = s.covered ? Mix(fill, m.outline, m.innerOutline) : m.outline;
                        }
                        s.colour = c;
                        s.covered = true;
                    }
                }
            }
        }
    }
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.pixels.resize(static_cast<size_t>(width) * height);
    pic.coverage.resize(static_cast<size_t>(width) * height);
    constexpr double Weight = 1.0 / (SubSamples * SubSamples);
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
        Rgb sum;
        int count = 0;
        for (int k = 0; k < SubSamples * SubSamples; ++k) {
            const Sample& s = samples[i * SubSamples * SubSamples + k];
            if (!s.covered) continue;
            sum.r += s.colour.r;
            sum.g += s.colour.g;
            sum.b += s.colour.b;
            ++count;
        }
        // Dividing by all 16 samples, not by count, leaves the colour multiplied by its coverage:
        // with 8 covered samples the pixel holds half the colour and a coverage of 0.5.
        pic.pixels[i] = Scale(sum, Weight);
        pic.coverage[i] = static_cast<float>(count * Weight);
    }
    return pic;
}

// Walks down column x in unit steps until a point lies inside the part, then narrows the crossing
// by halving. If none is found up to y1, the SurfacePoint is returned as constructed.
SurfacePoint TopSurface(const Part& part, double x, double y0, double y1) {
    SurfacePoint sp;
    double prev = y0;
    for (double y = y0; y <= y1; y += 1.0) {
        if (PartDistance(part, {x, y}) < 0) {
            // lo starts at the last point outside and hi at the first inside, and hi stays inside
            // through the halving. If y0 is already inside, both are equal and y0 itself is
            // returned.
            double lo = prev, hi = y;
            for (int i = 0; i < 24; ++i) {
                const double mid = 0.5 * (lo + hi);
                if (PartDistance(part, {x, mid}) < 0)
                    hi = mid;
                else
                    lo = mid;
            }
            sp.point = {x, hi};
            const double d = PartDistance(part, sp.point);
            V2 g{PartDistance(part, sp.point + V2{0.25, 0}) - d, PartDistance(part, sp.point + V2{0, 0.25}) - d};
            const double len = Length(g);
            sp.normal = len > 1e-9 ? g * (1.0 / len) : V2{0, -1};
            sp.found = true;
            return sp;
        }
        prev = y;
    }
    return sp;
}

}  // namespace framegen
