// The Stegosaurus: five frames of a lateral-sequence walk (near hind, near fore, far
// hind, far fore a quarter cycle apart), plates in two staggered rows along the back,
// four spikes at the tail.
//
// To change a pose, edit its row of stegPoses: the bob moves the whole body (hips,
// shoulders, neck, tail) up or down; the legs are {thigh, knee, ankle} angles; the
// tail is five bone angles, each relative to the one before (positive curls it up);
// neck and head are directions. tools/framegen/gait.py prints leg rows for a new gait.
#include "frames.h"
#include "skeleton.h"

namespace framegen {

namespace {

struct StegPose {
    double bob;  // pixels, negative = body higher
    LegAngles nearHind, nearFore, farHind, farFore;
    double tail[5];
    double neck;  // direction of the neck from the shoulders
    double head;  // direction of the head
};

constexpr StegPose stegPoses[5] = {
    {0.72,
     {62.3, 39.2, -26.5},
     {116.3, -59.3, 21.0},
     {83.4, 30.0, -38.4},
     {135.3, -66.8, 29.5},
     {-6, 2, 3, 5, 6},
     30,
     18},
    {-1.40,
     {79.9, 16.4, -21.3},
     {110.8, -28.8, -4.1},
     {101.9, 2.6, -29.5},
     {93.3, -40.0, 44.7},
     {-8, 3, 4, 4, 5},
     31,
     19},
    {0.28,
     {76.3, 38.2, -39.5},
     {127.7, -43.7, -6.0},
     {49.1, 65.0, -4.4},
     {103.1, -40.7, 15.6},
     {-7, 4, 4, 4, 4},
     30,
     18},
    {0.12,
     {86.3, 30.9, -42.2},
     {123.0, -86.8, 81.8},
     {73.3, 23.5, -21.8},
     {111.9, -40.1, 6.2},
     {-6, 3, 5, 5, 4},
     29,
     17},
    {0.27,
     {58.7, 73.3, -22.3},
     {102.5, -50.1, 25.6},
     {77.7, 28.0, -30.7},
     {118.8, -35.7, -5.1},
     {-6, 2, 4, 5, 5},
     29.5,
     18},
};

// Where the limbs join the body at bob 0 (the far side sits a little higher and
// further forward), and the bones.
constexpr V2 NearHip{104, 56}, FarHip{108, 55}, NearShoulder{150, 71}, FarShoulder{154, 70};
constexpr LegBones HindBones{19, 17, 6}, ForeBones{12, 11, 5};
constexpr V2 TailRoot{80, 57};
constexpr double TailLengths[5] = {13, 13, 12, 11, 10};
constexpr double TailRadii[6] = {17, 13, 10, 7.5, 5.2, 3.2};

// The plates, from the neck back to the tail: where along the body, how tall and
// wide, how far they lean back, and which row (0 near, 1 far).
struct Plate {
    double x, height, width, lean;
    int row;
};
constexpr Plate Plates[] = {
    {164, 4.1, 7, 4, 1},    {157, 5.9, 9, 6, 0},    {149, 7.7, 11, 8, 1}, {140, 9.4, 13, 9, 0},  {131, 10.6, 15, 10, 1},
    {121, 11.8, 16, 11, 0}, {111, 12.4, 17, 12, 1}, {101, 13, 18, 13, 0}, {91, 12.7, 17, 14, 1}, {81, 11.8, 16, 15, 0},
    {71, 10, 14, 16, 1},    {62, 8.3, 12, 17, 0},   {54, 6.5, 10, 18, 1}, {47, 4.7, 8, 19, 0},
};

Material Skin(double shade) {
    Material m;
    m.shadow = Scale(Grid(1, 3, 0), shade);
    m.base = Scale(Grid(1, 4, 0), shade);
    m.lit = Scale(Grid(2, 5, 0), shade);
    m.belly = Scale(Grid(4, 5, 0), shade);
    m.outline = Grid(1, 1, 0);
    m.bellyAmount = 0.75;
    m.thickness = 12;
    return m;
}

Material PlateMaterial(bool far) {
    Material m;
    m.shadow = far ? Grid(2, 1, 0) : Grid(3, 1, 0);
    m.base = far ? Grid(3, 1, 0) : Grid(4, 1, 0);
    m.lit = far ? Grid(4, 1, 0) : Grid(6, 2, 0);
    m.outline = Grid(2, 1, 0);
    m.thickness = 4;
    m.innerOutline = 0.7;
    return m;
}

Material Bone() {
    Material m;
    m.shadow = Grid(3, 3, 1);
    m.base = Grid(5, 5, 2);
    m.lit = Grid(6, 6, 2);
    m.outline = Grid(2, 2, 0);
    m.thickness = 2;
    m.outlineWidth = 0.8;
    return m;
}

Material Flat(Rgb c) {
    Material m;
    m.base = c;
    m.flat = true;
    return m;
}

Part Leg(V2 hip, const LegBones& bones, const LegAngles& a, double r0, double r1, double r2, double r3,
         const Material& m) {
    const LegJoints j = PoseLeg(hip, bones, a);
    Part p;
    p.material = m;
    p.material.bellyAmount = 0;
    p.material.lit = m.base;
    p.material.thickness = 7;
    p.material.innerOutline = 0.25;
    p.blend = 3;
    p.prims.push_back(Capsule(j.hip, j.knee, r0, r1));
    p.prims.push_back(Capsule(j.knee, j.ankle, r1 * 0.95, r2));
    p.prims.push_back(Capsule(j.ankle, j.toe, r2, r3));
    return p;
}

// Blunt nails at the front of a foot.
Part Nails(V2 hip, const LegBones& bones, const LegAngles& a, double r) {
    const LegJoints j = PoseLeg(hip, bones, a);
    const double footAngle = a.thigh + a.knee + a.ankle;
    Part p;
    p.material = Bone();
    p.material.thickness = 1.2;
    p.prims.push_back(Ellipse(j.toe + Polar(r * 0.75, footAngle - 35), r * 0.55, r * 0.35, footAngle - 35));
    p.prims.push_back(Ellipse(j.toe + Polar(r * 0.8, footAngle + 15), r * 0.55, r * 0.35, footAngle + 15));
    return p;
}

Part PlatePart(const Part& body, const Plate& plate, double scale) {
    const SurfacePoint top = TopSurface(body, plate.x, 0, 100);
    const V2 up{0, -1};
    V2 dir = top.normal * 0.55 + up * 0.45;
    dir = dir * (1.0 / Length(dir));
    dir = Rotate(dir, -plate.lean);
    const V2 side{-dir.y, dir.x};  // points forwards when dir points up
    const double h = plate.height * scale;
    const double w = plate.width;
    const V2 base = top.point + dir * 2.0;  // the body hides the root
    auto at = [&](double v, double u) { return base + side * v + dir * u; };
    std::vector<V2> outline;
    AppendBezier(outline, at(-0.4 * w, -5), at(-0.68 * w, 0.3 * h), at(-0.42 * w, 0.62 * h), at(-0.04 * w, h), 10);
    AppendBezier(outline, at(-0.04 * w, h), at(0.34 * w, 0.62 * h), at(0.66 * w, 0.28 * h), at(0.4 * w, -5), 10);
    outline.push_back(at(0.42 * w, -5));
    Part p;
    p.prims.push_back(Polygon(outline, 0.3));
    p.material = PlateMaterial(plate.row == 1);
    const bool far = plate.row == 1;
    p.pattern = [base, dir, h, far](const PatternContext& c) {
        const double t = Dot(c.p - base, dir) / h;
        Rgb col = c.colour;
        // Darker and greener where the plate grows from the back, warm ochre at the rim.
        col = Mix(col, far ? Grid(2, 1, 0) : Grid(3, 1, 0), (1.0 - SmoothStep(0.0, 0.35, t)) * 0.7);
        if (!far) col = Mix(col, Grid(6, 2, 0), SmoothStep(0.55, 1.0, t) * 0.45 * c.light);
        return col;
    };
    return p;
}

}  // namespace

FrameAim StegosaurusAim(int) { return {18, 16, true}; }

std::vector<Part> DrawStegosaurus(int frame, const Tweaks& tweaks) {
    const StegPose& pose = stegPoses[frame];
    const V2 bob{0, pose.bob};

    // Tail: stretched by the fitter so that its tip reaches the left margin.
    double tailTotal = 0;
    for (double l : TailLengths) tailTotal += l;
    const double tailScale = 1.0 + tweaks.left / tailTotal;
    std::vector<double> lengths, angles;
    for (int i = 0; i < 5; ++i) {
        lengths.push_back(TailLengths[i] * tailScale);
        angles.push_back(pose.tail[i]);
    }
    const std::vector<V2> tail = PoseChain(TailRoot + bob, 180, lengths, angles);

    Part body;
    body.material = Skin(1.0);
    body.blend = 7;
    body.prims.push_back(Ellipse(V2{104, 56} + bob, 32, 20.5, -3));
    body.prims.push_back(Ellipse(V2{132, 64} + bob, 27, 16.5, 12));
    body.prims.push_back(Ellipse(V2{151, 71} + bob, 12.5, 10.5, 20));
    const V2 neck0 = V2{157, 71} + bob;
    const V2 neck1 = neck0 + Polar(19, pose.neck);
    body.prims.push_back(Capsule(neck0, neck1, 10.5, 6.2));
    const V2 head = neck1 + Polar(5, pose.head);
    body.prims.push_back(Ellipse(head, 8.5, 5.6, pose.head));
    const V2 snout = head + Polar(9.5, pose.head + 10);
    body.prims.push_back(Capsule(head, snout, 5.0, 3.0));
    for (int i = 0; i < 5; ++i) body.prims.push_back(Capsule(tail[i], tail[i + 1], TailRadii[i], TailRadii[i + 1]));
    body.pattern = [](const PatternContext& c) {
        // A darker saddle along the spine where the light falls off.
        return Mix(c.colour, Grid(1, 3, 0), SmoothStep(0.55, 0.2, c.light) * 0.35);
    };

    std::vector<Part> parts;
    Material farSkin = Skin(1.0);
    farSkin.shadow = Grid(0, 2, 0);
    farSkin.base = Grid(1, 2, 0);
    farSkin.lit = Grid(1, 3, 0);
    parts.push_back(Leg(FarHip + bob, HindBones, pose.farHind, 11.5, 7.5, 6, 4.8, farSkin));
    parts.push_back(Leg(FarShoulder + bob, ForeBones, pose.farFore, 8, 6, 5, 4.2, farSkin));
    parts.push_back(Nails(FarHip + bob, HindBones, pose.farHind, 4.8));
    parts.push_back(Nails(FarShoulder + bob, ForeBones, pose.farFore, 4.2));

    // Spikes of the far side, then the plates (the body covers their roots).
    const double spikeAngle = ChainAngle(180, angles, 4);
    auto spike = [&](V2 base, double rel, double len, bool far) {
        Part p;
        p.material = Bone();
        if (far) {
            p.material.base = Grid(4, 4, 1);
            p.material.lit = Grid(5, 5, 2);
        }
        p.prims.push_back(Capsule(base, base + Polar(len, spikeAngle + rel), 2.8, 0.5));
        return p;
    };
    const V2 s1 = Lerp(tail[3], tail[4], 0.6) + V2{0, -2}, s2 = Lerp(tail[4], tail[5], 0.5) + V2{0, -1.5};
    parts.push_back(spike(s1 + V2{2, -1}, 50, 16, true));
    parts.push_back(spike(s2 + V2{2, -1}, 30, 15, true));

    double tallest = 0;
    for (const Plate& pl : Plates) tallest = tallest > pl.height ? tallest : pl.height;
    const double plateScale = 1.0 + tweaks.vertical / tallest;
    for (int row = 1; row >= 0; --row) {
        for (const Plate& pl : Plates) {
            if (pl.row == row) parts.push_back(PlatePart(body, pl, plateScale));
        }
    }
    parts.push_back(body);

    parts.push_back(spike(s1, 64, 17, false));
    parts.push_back(spike(s2, 42, 16, false));

    const Material nearSkin = Skin(1.0);
    parts.push_back(Leg(NearHip + bob, HindBones, pose.nearHind, 12.5, 8, 6.3, 5, nearSkin));
    parts.push_back(Leg(NearShoulder + bob, ForeBones, pose.nearFore, 8.5, 6.3, 5.3, 4.4, nearSkin));
    parts.push_back(Nails(NearHip + bob, HindBones, pose.nearHind, 5));
    parts.push_back(Nails(NearShoulder + bob, ForeBones, pose.nearFore, 4.4));

    // Eye with a glint, and the line of the mouth.
    Part eye;
    eye.material = Flat(Grid(1, 1, 0));
    eye.prims.push_back(Circle(head + Rotate({1.5, -1.6}, pose.head), 1.5));
    parts.push_back(eye);
    Part glint;
    glint.material = Flat(Grid(6, 6, 2));
    glint.prims.push_back(Circle(head + Rotate({1.9, -2.1}, pose.head), 0.55));
    parts.push_back(glint);
    Part mouth;
    mouth.material = Flat(Grid(1, 2, 0));
    mouth.prims.push_back(Capsule(head + Rotate({0, 2.4}, pose.head), snout + Rotate({-1, 1.6}, pose.head), 0.5, 0.4));
    parts.push_back(mouth);
    return parts;
}

}  // namespace framegen
