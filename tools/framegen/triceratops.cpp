// The Triceratops: four frames of a lateral-sequence walk (near hind, near fore, far
// hind, far fore a quarter cycle apart, one foot swinging in every frame); a heavy
// barrel of a body, the head carried low with its frill raised, two long brow horns,
// a short nose horn and a hooked beak.
//
// To change a pose, edit its row of tricPoses: bob moves the body; the legs are
// {thigh, knee, ankle} angles; the tail is four bone angles, each relative to the
// one before (positive lifts it); head is the direction of the face. The leg rows
// come from tools/framegen/gait.py tric.
#include "frames.h"
#include "skeleton.h"

namespace framegen {

namespace {

struct TricPose {
    double bob;
    LegAngles nearHind, nearFore, farHind, farFore;
    double tail[4];
    double head;
};

constexpr TricPose tricPoses[4] = {
    {0.6, {67.1, 40.2, -37.4}, {111.6, -38.7, 2.1}, {101.1, 2.5, -33.6}, {110.6, -65.7, 69.6}, {-14, 4, 3, 3}, 16},
    {-0.6, {75.8, 39.9, -45.7}, {117.1, -28.9, -13.2}, {50.0, 69.9, -10.5}, {84.7, -2.9, -6.9}, {-16, 5, 3, 3}, 17},
    {0.6, {87.8, 31.9, -49.7}, {115.5, -78.3, 77.2}, {78.3, 17.0, -25.3}, {94.4, -2.9, -16.5}, {-14, 4, 4, 3}, 16},
    {-0.6, {45.2, 79.3, -15.1}, {100.3, -36.6, 11.3}, {86.7, 16.2, -33.0}, {103.9, -2.8, -26.1}, {-13, 3, 3, 4}, 15},
};

constexpr V2 NearHip{96, 70}, FarHip{101, 68}, NearShoulder{186, 80}, FarShoulder{191, 78};
constexpr LegBones HindBones{21, 19, 8}, ForeBones{16, 14.5, 7};
constexpr V2 TailRoot{62, 68};
constexpr double TailLengths[4] = {16, 15, 14, 12};
constexpr double TailRadii[5] = {19, 14, 9.5, 6, 3};
constexpr V2 HeadRoot{204, 74};  // where the skull meets the neck, under the frill

Material Hide() {
    Material m;
    m.shadow = Grid(2, 2, 1);
    m.base = Grid(3, 3, 1);
    m.lit = Grid(4, 4, 1);
    m.belly = Grid(5, 5, 2);
    m.outline = Grid(1, 1, 0);
    m.bellyAmount = 0.7;
    m.thickness = 14;
    m.outlineWidth = 1.2;
    m.innerOutline = 0.3;
    return m;
}

Material FarHide() {
    Material m = Hide();
    m.shadow = Grid(1, 1, 0);
    m.base = Grid(2, 2, 1);
    m.lit = Grid(3, 3, 1);
    m.bellyAmount = 0;
    return m;
}

Material Horn(bool far) {
    Material m;
    m.shadow = far ? Grid(3, 3, 1) : Grid(4, 4, 1);
    m.base = far ? Grid(4, 4, 1) : Grid(6, 6, 2);
    m.lit = far ? Grid(5, 5, 2) : Grid(7, 7, 2);
    m.outline = Grid(2, 2, 1);
    m.thickness = 2.5;
    m.outlineWidth = 0.8;
    m.innerOutline = 0.6;
    return m;
}

Material Flat(Rgb c) {
    Material m;
    m.base = c;
    m.flat = true;
    return m;
}

V2 HeadPoint(V2 o, double a, double x, double y) { return o + Rotate({x, y}, a); }

Part LegPart(V2 hip, const LegBones& bones, const LegAngles& a, double r0, double r1, double r2, bool far) {
    const LegJoints j = PoseLeg(hip, bones, a);
    Part p;
    p.material = far ? FarHide() : Hide();
    p.material.bellyAmount = 0;
    p.material.thickness = 8;
    p.material.innerOutline = 0.25;
    p.blend = 3;
    p.prims.push_back(Capsule(j.hip, j.knee, r0, r1));
    p.prims.push_back(Capsule(j.knee, j.ankle, r1, r2));
    p.prims.push_back(Capsule(j.ankle, j.toe, r2, r2 * 0.85));
    return p;
}

Part Hooves(V2 hip, const LegBones& bones, const LegAngles& a, double r, bool far) {
    const LegJoints j = PoseLeg(hip, bones, a);
    const double footAngle = a.thigh + a.knee + a.ankle;
    Part p;
    p.material = Horn(true);
    if (!far) p.material.base = Grid(5, 5, 2);
    p.material.thickness = 1.5;
    for (double off : {-40.0, 0.0, 35.0}) {
        p.prims.push_back(Ellipse(j.toe + Polar(r * 0.8, footAngle + off), r * 0.45, r * 0.32, footAngle + off));
    }
    return p;
}

// A curved horn from base to tip, bending by `bend` pixels to the upper side.
Part HornPart(V2 base, V2 tip, double r0, double bend, bool far) {
    Part p;
    p.material = Horn(far);
    const V2 dir = tip - base;
    const V2 normal{dir.y / Length(dir), -dir.x / Length(dir)};
    const V2 c1 = Lerp(base, tip, 0.35) + normal * (bend * -0.3);
    const V2 c2 = Lerp(base, tip, 0.7) + normal * bend;
    AppendStroke(p.prims, base, c1, c2, tip, r0, 0.5, 10);
    p.pattern = [base, tip, far](const PatternContext& c) {
        const double t = Dot(c.p - base, tip - base) / Dot(tip - base, tip - base);
        // Weathered grey at the root, pale towards the point.
        return Mix(c.colour, far ? Grid(2, 2, 1) : Grid(3, 3, 1), (1.0 - SmoothStep(0.0, 0.4, t)) * 0.6);
    };
    return p;
}

}  // namespace

FrameAim TriceratopsAim(int) { return {17, 8, true}; }

std::vector<Part> DrawTriceratops(int frame, const Tweaks& tweaks) {
    const TricPose& pose = tricPoses[frame];
    const V2 bob{0, pose.bob};
    double tailTotal = 0;
    for (double l : TailLengths) tailTotal += l;
    std::vector<double> lengths, angles;
    for (int i = 0; i < 4; ++i) {
        lengths.push_back(TailLengths[i] * (1.0 + tweaks.left / tailTotal));
        angles.push_back(pose.tail[i]);
    }
    const std::vector<V2> tail = PoseChain(TailRoot + bob, 180, lengths, angles);
    const V2 h = HeadRoot + bob;
    const double ha = pose.head;
    auto P = [&](double x, double y) { return HeadPoint(h, ha, x, y); };

    std::vector<Part> parts;
    parts.push_back(LegPart(FarHip + bob, HindBones, pose.farHind, 13, 8.5, 7, true));
    parts.push_back(LegPart(FarShoulder + bob, ForeBones, pose.farFore, 10, 7.5, 6.5, true));
    parts.push_back(Hooves(FarHip + bob, HindBones, pose.farHind, 6, true));
    parts.push_back(Hooves(FarShoulder + bob, ForeBones, pose.farFore, 5.6, true));

    Part body;
    body.material = Hide();
    body.blend = 9;
    body.prims.push_back(Ellipse(V2{96, 62} + bob, 34, 30, -8));
    body.prims.push_back(Ellipse(V2{138, 70} + bob, 56, 33, 3));
    body.prims.push_back(Ellipse(V2{182, 78} + bob, 24, 22, 15));
    body.prims.push_back(Capsule(V2{190, 76} + bob, h, 20, 16));
    for (int i = 0; i < 4; ++i) body.prims.push_back(Capsule(tail[i], tail[i + 1], TailRadii[i], TailRadii[i + 1]));
    body.pattern = [bob](const PatternContext& c) {
        // Darker blotches on the hide, moving with the body.
        const double n = ValueNoise(c.p - bob, 9.0, 21) * 0.8 + ValueNoise(c.p - bob, 4.0, 22) * 0.2;
        return Mix(c.colour, Grid(2, 2, 1), SmoothStep(0.63, 0.75, n) * SmoothStep(0.3, 0.05, c.facing) * 0.6);
    };
    parts.push_back(body);

    // The frill: a broad shield swept up and back from the skull, its rim scalloped.
    // The vertical tweak grows it until its crest meets the top margin.
    const double grow = tweaks.vertical;
    Part frill;
    frill.material = Hide();
    frill.material.shadow = Grid(4, 2, 0);
    frill.material.base = Grid(5, 3, 0);
    frill.material.lit = Grid(6, 4, 0);
    frill.material.outline = Grid(2, 1, 0);
    frill.material.bellyAmount = 0;
    frill.material.thickness = 12;
    frill.blend = 2.5;
    {
        const double top = -50 - grow;
        std::vector<V2> rim;
        // It rises from the whole back of the skull, behind the brow horns, and sweeps
        // back over the neck, its lower edge lying on the neck's top.
        AppendBezier(rim, P(14, -10), P(14, -24), P(8, top + 8), P(-4, top), 8);               // front edge
        AppendBezier(rim, P(-4, top), P(-18, top - 4), P(-36, top + 4), P(-44, top + 18), 8);  // crest
        AppendBezier(rim, P(-44, top + 18), P(-50, top + 30), P(-46, -8), P(-30, 4), 8);       // back edge
        AppendBezier(rim, P(-30, 4), P(-20, 10), P(-8, 12), P(2, 12), 6);                      // on the neck
        frill.prims.push_back(Polygon(rim, 0.5));
        // Bosses along the crest and the back edge.
        for (int i = 1; i < 10; ++i) {
            const double t = i / 10.0;
            const V2 q =
                t < 0.55 ? Bezier(P(-4, top), P(-18, top - 4), P(-36, top + 4), P(-44, top + 18), t / 0.55)
                         : Bezier(P(-44, top + 18), P(-50, top + 30), P(-46, -8), P(-30, 4), (t - 0.55) / 0.45 * 0.7);
            frill.prims.push_back(Circle(q, 2.6));
        }
    }
    const V2 frillHub = P(-2, 6);
    const double frillReach = 50 + grow;
    frill.pattern = [frillHub, frillReach](const PatternContext& c) {
        const double r = Length(c.p - frillHub) / frillReach;
        Rgb col = c.colour;
        // Shadowed where it rises from the neck, a rust border inside the rim.
        col = Mix(col, Grid(3, 2, 0), (1.0 - SmoothStep(0.25, 0.5, r)) * 0.6);
        col = Mix(col, Grid(4, 1, 0),
                  SmoothStep(-4.5, -2.5, c.distance) * (1.0 - SmoothStep(-1.5, -0.5, c.distance)) * 0.7);
        return col;
    };
    parts.push_back(frill);

    // Far brow horn behind the face.
    parts.push_back(HornPart(P(20, -15), P(64, -40), 4.2, 3, true));

    Part face;
    face.material = Hide();
    face.material.thickness = 9;
    face.material.bellyAmount = 0.5;
    std::vector<V2> outline;
    AppendBezier(outline, P(-6, 8), P(-6, -6), P(2, -16), P(16, -17), 6);
    AppendBezier(outline, P(16, -17), P(30, -16), P(40, -10), P(50, -6), 6);
    AppendBezier(outline, P(50, -6), P(55, -4), P(58, -1), P(60, 3), 4);
    outline.push_back(P(56, 14));
    AppendBezier(outline, P(56, 14), P(44, 20), P(24, 22), P(8, 20), 6);
    face.prims.push_back(Polygon(outline, 1.0));
    parts.push_back(face);

    Part beak;
    beak.material = Hide();
    beak.material.shadow = Grid(1, 1, 0);
    beak.material.base = Grid(2, 2, 1);
    beak.material.lit = Grid(3, 3, 1);
    beak.material.bellyAmount = 0;
    beak.material.thickness = 3;
    std::vector<V2> beakOutline;
    AppendBezier(beakOutline, P(50, -5), P(58, -4), P(66, 2), P(67, 12), 6);  // hooked upper beak
    AppendBezier(beakOutline, P(67, 12), P(64, 10), P(60, 9), P(56, 10), 4);
    AppendBezier(beakOutline, P(56, 10), P(60, 14), P(58, 18), P(52, 18), 4);  // lower beak
    AppendBezier(beakOutline, P(52, 18), P(48, 12), P(48, 4), P(48, -3), 4);
    beak.prims.push_back(Polygon(beakOutline, 0.5));
    parts.push_back(beak);

    parts.push_back(HornPart(P(45, -6), P(49, -16), 3.4, 1.5, false));   // nose horn
    parts.push_back(HornPart(P(17, -15), P(60, -43), 4.6, 3.5, false));  // near brow horn

    Part eye;
    eye.material = Flat(Grid(1, 1, 0));
    eye.prims.push_back(Ellipse(P(22, -8), 2.6, 1.9, ha));
    parts.push_back(eye);
    Part glint;
    glint.material = Flat(Grid(6, 6, 2));
    glint.prims.push_back(Circle(P(22.8, -9.0), 0.7));
    parts.push_back(glint);
    Part nostril;
    nostril.material = Flat(Grid(1, 1, 0));
    nostril.prims.push_back(Ellipse(P(47, 0), 1.6, 2.6, ha + 20));
    parts.push_back(nostril);
    Part mouth;
    mouth.material = Flat(Grid(2, 2, 1));
    mouth.prims.push_back(Capsule(P(50, 12), P(30, 13), 0.6, 0.5));
    parts.push_back(mouth);

    parts.push_back(LegPart(NearHip + bob, HindBones, pose.nearHind, 14, 9, 7.5, false));
    parts.push_back(LegPart(NearShoulder + bob, ForeBones, pose.nearFore, 11, 8, 7, false));
    parts.push_back(Hooves(NearHip + bob, HindBones, pose.nearHind, 6.5, false));
    parts.push_back(Hooves(NearShoulder + bob, ForeBones, pose.nearFore, 6, false));
    return parts;
}

}  // namespace framegen
