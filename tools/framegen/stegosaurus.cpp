// The Stegosaurus: five frames of a lateral-sequence walk (near hind, near fore, far
// hind, far fore a quarter cycle apart, each fore foot landing a quarter cycle after
// the hind foot of its side). Long hind legs carry the hips high and the back arches
// over them; the trunk is a deep barrel whose belly sags between the legs; the
// shoulders are low and the small head hangs on a neck that slopes down from them.
// The thick tail leaves the hips level and tapers to four spikes at hip height. Two
// staggered rows of broad plates, largest over the hips.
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
    {1.00,
     {68.0, 35.4, -27.5},
     {128.9, -72.6, 45.6},
     {82.8, 26.3, -33.1},
     {108.2, -44.5, 18.3},
     {-4, -2, 0, 1, 1},
     31,
     24},
    {-1.00,
     {82.6, 12.9, -19.5},
     {99.1, -50.1, 53.0},
     {97.4, 2.4, -23.8},
     {95.0, -3.2, -9.9},
     {-5, -2, 0, 1, 1},
     32,
     25},
    {0.00,
     {80.2, 27.5, -31.7},
     {104.7, -43.5, 20.8},
     {57.1, 54.4, -0.9},
     {110.8, -24.6, -4.2},
     {-4, -1, 0, 1, 0},
     31.5,
     24.5},
    {0.00,
     {85.8, 24.4, -34.2},
     {111.3, -44.7, 15.4},
     {81.4, 11.2, -16.5},
     {110.8, -66.9, 78.1},
     {-3, -2, 0, 1, 1},
     31,
     24},
    {0.00,
     {61.8, 62.1, -13.2},
     {116.5, -42.6, 8.1},
     {84.5, 13.2, -21.7},
     {94.3, -26.6, 14.4},
     {-4, -2, 0, 1, 0},
     31,
     24},
};

// Where the limbs join the body at bob 0 (the far side sits a little higher and
// further forward), and the bones: long hind legs under high hips, short forelegs
// under low shoulders.
constexpr V2 NearHip{100, 46}, FarHip{106, 45}, NearShoulder{146, 66}, FarShoulder{152, 65};
constexpr LegBones HindBones{24, 20, 7}, ForeBones{14, 12, 6};
constexpr V2 TailRoot{74, 49.5};
constexpr double TailLengths[5] = {14, 14, 13, 12, 11};
constexpr double TailRadii[6] = {12, 9.5, 7.2, 5.2, 3.6, 2.2};

// The plates, from the neck back to the tail, alternating between the far row (1)
// and the near row (0): where along the back, how tall and wide, how far they lean
// back. The largest stand over the hips and the root of the tail.
struct Plate {
    double x, height, width, lean;
    int row;
};
constexpr Plate Plates[] = {
    // clang-format off
    {167, 4.5, 7, 0, 1},    {159, 6.5, 9, 0, 0},    {150, 9, 12, 1, 1},    {140, 11.5, 14, 2, 0},
    {129, 14, 16, 3, 1},    {118, 16, 18, 4, 0},    {106, 17.5, 19, 5, 1}, {94, 18, 20, 6, 0},
    {82, 16.5, 19, 8, 1},   {71, 14, 17, 10, 0},    {61, 11, 14, 12, 1},   {52, 8, 11, 14, 0},
    {44, 5.5, 8, 16, 1},    {37, 3.5, 6, 18, 0},
    // clang-format on
};

Material Skin() {
    Material m;
    m.shadow = Grid(2, 2, 0);
    m.base = Grid(2, 3, 0);
    m.lit = Grid(3, 4, 0);
    m.belly = Grid(4, 4, 0);
    m.outline = Grid(2, 2, 0);  // dark olive: olive on a 16-colour screen, never black specks
    m.innerOutline = 0.8;       // a dark rim where the body passes in front of the far legs
    m.bellyAmount = 0.7;
    m.thickness = 12;
    return m;
}

Material FarSkin() {
    Material m = Skin();
    m.shadow = Grid(0, 2, 0);
    m.base = Grid(1, 2, 0);
    m.lit = Grid(1, 3, 0);
    m.outline = Grid(0, 2, 0);
    m.bellyAmount = 0;
    m.thickness = 7;
    return m;
}

Material PlateMaterial(bool far) {
    Material m;
    // Orange-red near plates and dark rust far ones: red and dark red in 16 colours.
    m.shadow = far ? Grid(2, 1, 0) : Grid(6, 1, 0);
    m.base = far ? Grid(3, 1, 0) : Grid(6, 2, 0);
    m.lit = far ? Grid(4, 1, 0) : Grid(7, 3, 0);
    m.outline = Grid(2, 1, 0);  // dark rust, not black: no black specks between plates in 16 colours
    m.thickness = 5;
    m.outlineWidth = far ? 1.1 : 2.0;
    m.innerOutline = 1.0;
    return m;
}

Material Bone(bool far) {
    Material m;
    m.shadow = far ? Grid(3, 3, 1) : Grid(4, 4, 1);
    m.base = far ? Grid(4, 4, 1) : Grid(5, 5, 2);
    m.lit = far ? Grid(5, 5, 2) : Grid(6, 6, 2);
    m.outline = Grid(1, 1, 0);
    m.thickness = 2;
    m.outlineWidth = 0.8;
    m.innerOutline = 0.8;
    return m;
}

struct LegShape {
    double hip, knee, ankle, toe;  // radii
};
constexpr LegShape NearHindShape{11, 6, 5, 4.5}, FarHindShape{10, 5.5, 4.6, 4.2};
constexpr LegShape NearForeShape{8, 5.2, 4.2, 4}, FarForeShape{7.5, 4.8, 4, 3.8};

V2 Normal(V2 from, V2 to) {
    const V2 d = to - from;
    const double len = Length(d);
    return len > 1e-9 ? V2{-d.y / len, d.x / len} : V2{1, 0};
}

// A leg as one outline round its bones (front edge down, back edge up), so that the
// knee and the ankle bend without bulging, and the leg blends into the body as one.
void AddLeg(std::vector<Prim>& prims, V2 hip, const LegBones& bones, const LegAngles& a, const LegShape& r) {
    const LegJoints j = PoseLeg(hip, bones, a);
    const V2 n0 = Normal(j.hip, j.knee), n2 = Normal(j.ankle, j.toe);
    V2 n1 = Normal(j.hip, j.knee) + Normal(j.knee, j.ankle);
    n1 = n1 * (1.0 / Length(n1));
    V2 na = Normal(j.knee, j.ankle) + n2;
    na = na * (1.0 / Length(na));
    const V2 along = (j.toe - j.ankle) * (1.0 / Length(j.toe - j.ankle));
    const double round = 1.5;
    auto off = [&](V2 p, V2 n, double radius) { return p + n * (radius - round); };
    std::vector<V2> outline = {
        off(j.hip, n0, -r.hip),    off(j.knee, n1, -r.knee),        off(j.ankle, na, -r.ankle),
        off(j.toe, n2, -r.toe),    j.toe + along * (r.toe - round), off(j.toe, n2, r.toe),
        off(j.ankle, na, r.ankle), off(j.knee, n1, r.knee),         off(j.hip, n0, r.hip),
    };
    prims.push_back(Polygon(outline, round));
    // The knee (or the elbow) and the ankle (or the wrist) stand out a little as
    // joints.
    prims.push_back(Circle(j.knee, r.knee + 0.9));
    prims.push_back(Circle(j.ankle + n2 * 0.6, r.ankle + 0.5));
}

// Short blunt hooves at the front of a foot.
Part Hooves(V2 hip, const LegBones& bones, const LegAngles& a, double r, bool far) {
    const LegJoints j = PoseLeg(hip, bones, a);
    const double footAngle = a.thigh + a.knee + a.ankle;
    Part p;
    p.material = Bone(far);
    p.material.thickness = 1.2;
    const V2 tip = j.toe + Polar(r * 0.55, footAngle - 60);
    // Three toes: the front one and, each half hidden behind the one before, the
    // next two.
    p.prims.push_back(Ellipse(tip + V2{-r * 1.55, r * 0.55}, r * 0.4, r * 0.27, 0));
    p.prims.push_back(Ellipse(tip + V2{-r * 0.8, r * 0.5}, r * 0.42, r * 0.28, 0));
    p.prims.push_back(Ellipse(tip + V2{0, r * 0.35}, r * 0.5, r * 0.32, 0));
    return p;
}

Part PlatePart(const Part& body, const Plate& plate, double scale) {
    const SurfacePoint top = TopSurface(body, plate.x, 0, 100);
    const V2 up{0, -1};
    V2 dir = top.normal * 0.5 + up * 0.5;
    dir = dir * (1.0 / Length(dir));
    dir = Rotate(dir, -plate.lean);
    const V2 side{-dir.y, dir.x};  // points forwards when dir points up
    const double h = plate.height * scale;
    const double w = plate.width;
    const V2 base = top.point + dir * 1.5;  // the body hides the root
    auto at = [&](double v, double u) { return base + side * v + dir * u; };
    // A broad plate: a narrow root, widest a third of the way up, a blunt tip that
    // points a little back; both edges convex.
    std::vector<V2> outline;
    AppendBezier(outline, at(-0.3 * w, -5), at(-0.66 * w, 0.25 * h), at(-0.42 * w, 0.62 * h), at(-0.12 * w, h), 10);
    AppendBezier(outline, at(-0.12 * w, h), at(0.14 * w, 0.7 * h), at(0.62 * w, 0.4 * h), at(0.32 * w, -5), 10);
    Part p;
    p.prims.push_back(Polygon(outline, 0.6));
    p.material = PlateMaterial(plate.row == 1);
    return p;
}

}  // namespace

FrameAim StegosaurusAim(int) { return {18, 16, true}; }

std::vector<Part> DrawStegosaurus(int frame, const Tweaks& tweaks) {
    const StegPose& pose = stegPoses[frame];
    const V2 bob{0, pose.bob};

    // Tail: stretched by the fitter so that its spikes reach the left margin.
    double tailTotal = 0;
    for (double l : TailLengths) tailTotal += l;
    const double tailScale = 1.0 + tweaks.left / tailTotal;
    std::vector<double> lengths, angles;
    for (int i = 0; i < 5; ++i) {
        lengths.push_back(TailLengths[i] * tailScale);
        angles.push_back(pose.tail[i]);
    }
    const std::vector<V2> tail = PoseChain(TailRoot + bob, 180, lengths, angles);

    // Body, neck, head, tail and the near legs are one smooth shape, so the legs grow
    // out of hip and shoulder without a seam.
    Part body;
    body.material = Skin();
    body.blend = 7;
    body.prims.push_back(Ellipse(V2{97, 51} + bob, 25, 14.5, -3));  // hips, the highest point of the back
    body.prims.push_back(Ellipse(V2{121, 57} + bob, 24, 17, 4));    // a deep barrel of ribs, the belly sagging
    body.prims.push_back(Ellipse(V2{141, 63} + bob, 12, 9.5, 30));  // shoulders, low
    const V2 neck0 = V2{147, 65} + bob;
    const V2 neck1 = neck0 + Polar(21, pose.neck);
    body.prims.push_back(Capsule(neck0, neck1, 9.5, 5.6));
    const V2 head = neck1 + Polar(4.5, pose.head);
    body.prims.push_back(Ellipse(head, 6.5, 4.6, pose.head));
    const V2 snout = head + Polar(8, pose.head + 6);
    body.prims.push_back(Capsule(head, snout, 4.2, 2.4));
    for (int i = 0; i < 5; ++i) body.prims.push_back(Capsule(tail[i], tail[i + 1], TailRadii[i], TailRadii[i + 1]));
    AddLeg(body.prims, NearHip + bob, HindBones, pose.nearHind, NearHindShape);
    AddLeg(body.prims, NearShoulder + bob, ForeBones, pose.nearFore, NearForeShape);
    const Rgb belly = body.material.belly;
    body.material.bellyAmount = 0;
    const V2 groin = V2{86, 65} + bob, waist = V2{121, 76} + bob, chest = V2{152, 76} + bob;
    // The thigh is modelled by light alone: its muscle catches the light on the flank,
    // with no line round it.
    Part thigh;
    {
        const LegJoints h = PoseLeg(NearHip + bob, HindBones, pose.nearHind);
        thigh.prims.push_back(Ellipse(Lerp(h.hip, h.knee, 0.45) + V2{1, -2}, NearHindShape.hip * 0.7,
                                      HindBones.thigh * 0.6, pose.nearHind.thigh - 90));
    }
    const Rgb lit = body.material.lit;
    body.pattern = [belly, lit, thigh, groin, waist, chest](const PatternContext& c) {
        // The pale underside runs along the belly, the throat and the tail, not down the legs.
        const V2 a = c.p.x < waist.x ? groin : waist, b = c.p.x < waist.x ? waist : chest;
        const double t = Clamp((c.p.x - a.x) / (b.x - a.x), 0.0, 1.0);
        const bool onLeg = c.p.x > groin.x - 6 && c.p.y > Mix(a.y, b.y, t);
        Rgb col = onLeg ? c.colour : Mix(c.colour, belly, SmoothStep(0.25, 0.75, c.facing) * 0.75);
        const double d = PartDistance(thigh, c.p);
        return d < 0 ? Mix(col, lit, SmoothStep(0.0, 4.0, -d) * 0.5) : col;
    };

    Part farLegs;
    farLegs.material = FarSkin();
    farLegs.blend = 3;
    AddLeg(farLegs.prims, FarHip + bob, HindBones, pose.farHind, FarHindShape);
    AddLeg(farLegs.prims, FarShoulder + bob, ForeBones, pose.farFore, FarForeShape);

    std::vector<Part> parts;
    parts.push_back(farLegs);
    parts.push_back(Hooves(FarHip + bob, HindBones, pose.farHind, FarHindShape.toe, true));
    parts.push_back(Hooves(FarShoulder + bob, ForeBones, pose.farFore, FarForeShape.toe, true));

    // The four tail spikes: a pair on each side, the front spike of a pair steeper.
    const double tipAngle = ChainAngle(180, angles, 4);
    auto spike = [&](V2 base, double rel, double len, bool far) {
        Part p;
        p.material = Bone(far);
        p.prims.push_back(Capsule(base, base + Polar(len, tipAngle + rel), far ? 2.9 : 2.6, 0.6));
        return p;
    };
    const V2 s1 = Lerp(tail[3], tail[4], 0.45), s2 = Lerp(tail[4], tail[5], 0.35);
    parts.push_back(spike(s1 + V2{4, -1.5}, 66, 15, true));
    parts.push_back(spike(s2 + V2{4, -1.5}, 40, 15, true));

    double tallest = 0;
    for (const Plate& pl : Plates) tallest = tallest > pl.height ? tallest : pl.height;
    const double plateScale = 1.0 + tweaks.vertical / tallest;
    for (int row = 1; row >= 0; --row) {
        for (const Plate& pl : Plates) {
            if (pl.row == row) parts.push_back(PlatePart(body, pl, plateScale));
        }
    }
    parts.push_back(body);

    parts.push_back(spike(s1, 58, 16, false));
    parts.push_back(spike(s2, 30, 16, false));
    parts.push_back(Hooves(NearHip + bob, HindBones, pose.nearHind, NearHindShape.toe, false));
    parts.push_back(Hooves(NearShoulder + bob, ForeBones, pose.nearFore, NearForeShape.toe, false));

    // Eye and the line of the mouth.
    Part eye;
    eye.material = Flat(Grid(1, 1, 0));
    eye.prims.push_back(Circle(head + Rotate({1.2, -1.3}, pose.head), 1.3));
    parts.push_back(eye);
    Part mouth;
    mouth.material = Flat(Grid(1, 2, 0));
    mouth.prims.push_back(
        Capsule(head + Rotate({-1, 2.2}, pose.head), snout + Rotate({-0.5, 1.3}, pose.head), 0.45, 0.35));
    parts.push_back(mouth);
    return parts;
}

}  // namespace framegen
