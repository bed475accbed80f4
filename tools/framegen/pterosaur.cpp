// The Pterosaur (a crested pteranodont) in flight, seen from the side and a little
// from above and in front: frame 1 a glide, the wings spread near level with their
// tips drooping; frame 2 the down-stroke, the wings swept down and forwards. The
// body, the legs and the head are the same in both frames, so that the animal keeps
// its place while the saver holds one frame for seconds and then the other: only
// the wings move. PTERF is drawn in the shared table's Pterosaur range; P16F is the
// same animal in black, the two greys and white of the 16 standard colours, for
// 16-colour screens.
//
// The wings are posed in three dimensions and projected: each wing is a chain of
// upper arm, forearm, hand (the long fourth metacarpal) and the two halves of the
// wing finger, each bone given by its sweep (degrees forwards from straight out
// sideways) and its elevation (degrees above the horizontal). The membrane runs from
// the finger tip along a slightly concave trailing edge to the ankle, and along the
// leg and the flank back to the shoulder; the small propatagium lies in front of the
// arm, held by the pteroid at the wrist. The body, neck and head are drawn in profile.
//
// To change a pose, edit its row of pterPoses: the wing rows are {sweep, elevation}
// per bone; bulge is how far the trailing edge bows in towards the arm. The body's
// height, the legs and the directions of the neck and the beak (the crest is part of
// the skull and turns with the beak) are shared by both frames.
#include "frames.h"

#include <algorithm>
#include <cmath>

namespace framegen {

namespace {

struct V3 {
    double x{0};  // forwards
    double y{0};  // up
    double z{0};  // towards the viewer (the near side)
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Lerp3(V3 a, V3 b, double t) { return a + (b - a) * t; }

struct Bone {
    double sweep;      // degrees forwards from straight out sideways
    double elevation;  // degrees above the horizontal
};

constexpr int WingBones = 5;  // upper arm, forearm, hand, inner and outer wing finger
constexpr double BoneLengths[WingBones] = {11, 17, 21, 35, 33};

struct PterPose {
    Bone wing[WingBones];
    double bulge;  // how far the trailing edge bows in towards the arm (0..1)
};

// The body, the legs, the neck and the head hold still in both frames: only the
// wings beat, so the animal stays in its place when the saver changes the frame.
constexpr double BodyY = 90;        // y of the body's centre on the picture
constexpr V3 KneeAt{-5, -9, 2};     // the near leg, from the hip (the far one
constexpr V3 AnkleAt{-19, -15, 5};  // mirrors it): trailing under the tail
constexpr V3 ToeAt{-25, -19, 5};
constexpr double NeckAngle = -46;  // direction of the neck on the picture
constexpr double HeadAngle = 4;    // direction of the beak (the crest turns with it)

constexpr PterPose pterPoses[2] = {
    // A glide: the arm spread near level, the hand and finger drooping a little
    // towards the tip, the finger swept back.
    {{{-30, -6}, {20, -10}, {0, -16}, {-44, -22}, {-58, -28}}, 0.56},
    // The down-stroke: the whole wing swept down and forwards, the tip bent lowest.
    {{{0, -22}, {26, -30}, {12, -38}, {2, -48}, {-4, -56}}, 0.52},
};

constexpr double BodyX = 90;
constexpr double Yaw = -26;    // seen a little from behind: the near side comes forwards
constexpr double Pitch = -30;  // and from above: the near side lies lower

// The view: x forwards, y up, z towards the viewer, onto the picture (y down).
V2 Project(V2 centre, V3 p) {
    const double x1 = p.x * CosDeg(Yaw) - p.z * SinDeg(Yaw);
    const double z1 = p.x * SinDeg(Yaw) + p.z * CosDeg(Yaw);
    const double up = p.y * CosDeg(Pitch) + z1 * SinDeg(Pitch);
    return centre + V2{x1, -up};
}

V3 BoneDirection(const Bone& b, double side) {
    const double c = CosDeg(b.sweep);
    return {SinDeg(b.sweep), c * SinDeg(b.elevation), side * c * CosDeg(b.elevation)};
}

struct Colours {
    Material fur, belly, membrane, propatagium, farMembrane, bones, farBones, crest, beak;
    Rgb fibre, farFibre, thin, eye, glint, mouth, claw;
    Material fingers;
};

Material Make(Rgb shadow, Rgb base, Rgb lit, Rgb outline, double thickness) {
    Material m;
    m.shadow = shadow;
    m.base = base;
    m.lit = lit;
    m.outline = outline;
    m.thickness = thickness;
    m.innerOutline = 0.4;
    return m;
}

Colours Palette256() {
    Colours c;
    c.fur = Make(Grid(4, 3, 0), Grid(5, 3, 0), Grid(5, 4, 0), Grid(2, 1, 0), 7);
    c.fur.belly = Grid(6, 5, 1);
    c.fur.bellyAmount = 0.7;
    c.membrane = Make(Grid(3, 2, 1), Grid(4, 3, 1), Grid(5, 4, 1), Grid(2, 1, 0), 3);
    c.membrane.innerOutline = 0.6;
    c.propatagium = Make(Grid(3, 2, 1), Grid(4, 3, 1), Grid(4, 3, 1), Grid(2, 1, 0), 2);
    c.farMembrane = Make(Grid(2, 1, 0), Grid(3, 2, 1), Grid(4, 3, 1), Grid(1, 1, 0), 3);
    c.bones = Make(Grid(2, 1, 0), Grid(3, 1, 0), Grid(4, 2, 0), Grid(1, 1, 0), 2);
    c.farBones = Make(Grid(1, 1, 0), Grid(2, 1, 0), Grid(3, 1, 0), Grid(1, 1, 0), 2);
    c.crest = Make(Grid(4, 1, 0), Grid(6, 2, 0), Grid(7, 3, 0), Grid(3, 1, 0), 4);
    c.beak = Make(Grid(6, 5, 1), Grid(6, 6, 2), Grid(7, 7, 2), Grid(4, 3, 0), 3);
    c.fibre = Grid(3, 2, 1);
    c.farFibre = Grid(2, 1, 0);
    c.thin = Grid(5, 4, 1);
    c.eye = Grid(1, 1, 0);
    c.glint = Grid(7, 7, 2);
    c.mouth = Grid(4, 3, 0);
    c.claw = Grid(6, 6, 2);
    c.fingers = Make(Grid(3, 1, 0), Grid(4, 2, 0), Grid(5, 3, 0), Grid(2, 1, 0), 1.5);
    return c;
}

// The 16 standard colours, of which only black, the two greys and white: a light grey
// body, neck and head shaded dark grey underneath; a white crest and a white beak,
// each edged in dark grey where it meets the head; dark grey wings, the near one led
// by a white arm and wing finger, the far one by a light grey one. The body stands
// out against the wings and crest, beak and finger against what they touch.
Colours Palette16() {
    const Rgb black{0, 0, 0}, dark{128, 128, 128}, light{192, 192, 192}, white{255, 255, 255};
    Colours c;
    // A shadow a little lighter than dark grey keeps most of the small head light grey.
    c.fur = Make(Rgb{140, 140, 140}, light, light, dark, 7);
    c.fur.innerOutline = 0.8;
    c.membrane = Make(dark, dark, dark, dark, 3);
    c.membrane.innerOutline = 0.9;
    c.propatagium = Make(dark, dark, dark, dark, 2);
    c.farMembrane = Make(dark, dark, dark, dark, 3);
    c.bones = Make(white, white, white, light, 2);
    c.farBones = Make(light, light, light, dark, 2);
    // The edge a shade darker than dark grey, so that a pixel half on the edge and half
    // on the light grey head still comes out dark grey.
    const Rgb edge{96, 96, 96};
    c.crest = Make(white, white, white, edge, 4);
    c.crest.innerOutline = 1.0;
    c.beak = Make(white, white, white, edge, 3);
    c.beak.innerOutline = 1.0;
    c.fibre = dark;
    c.farFibre = dark;
    c.thin = dark;
    c.eye = black;
    c.glint = white;
    c.mouth = dark;
    c.claw = white;
    c.fingers = Make(light, light, light, dark, 1.5);
    return c;
}

double SegmentDistance(V2 p, V2 a, V2 b) {
    const V2 ab = b - a;
    const double t = Clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-9), 0.0, 1.0);
    return Length(p - (a + ab * t));
}

constexpr V3 HipPoint(double side) { return {-12, -1, side * 3.5}; }

V3 ToePoint(double side) { return HipPoint(side) + V3{ToeAt.x, ToeAt.y, side * ToeAt.z}; }

// One wing on the picture: its joints and its membrane outlines.
struct Wing {
    V2 shoulder, elbow, wrist, knuckle, mid, tip, pteroid;
    std::vector<V2> membrane;
    std::vector<V2> propatagium;
};

// The wing's joints from the shoulder to the finger tip; the finger lengthened by
// `fingerScale` and swept back by `fingerSweep` degrees more than the pose says.
void WingJoints(const PterPose& pose, double side, double fingerScale, double fingerSweep, V3 joints[WingBones + 1]) {
    joints[0] = {7, 3, side * 4.5};
    for (int i = 0; i < WingBones; ++i) {
        Bone bone = pose.wing[i];
        double length = BoneLengths[i];
        if (i >= 3) {
            bone.sweep -= fingerSweep;
            length *= fingerScale;
        }
        joints[i + 1] = joints[i] + BoneDirection(bone, side) * length;
    }
}

Wing PoseWing(const PterPose& pose, V2 centre, double side, const Tweaks& tweaks, double legShare, V2& ankleOut) {
    auto at = [&](V3 p) { return Project(centre, p); };
    // The fitter's vertical tweak moves the near wing tip away from the shoulder, by
    // lengthening the wing finger and sweeping it, the two mixed so that the tip moves
    // straight up or down on the picture; the left tweak moves the hindmost point: the
    // feet (legShare 1) or the far wing tip, straight backwards.
    V3 joints[WingBones + 1];
    WingJoints(pose, side, 1.0, 0.0, joints);
    const V2 rest = at(joints[WingBones]);
    WingJoints(pose, side, 1.1, 0.0, joints);
    const V2 perScale = (at(joints[WingBones]) - rest) * 10.0;
    WingJoints(pose, side, 1.0, 1.0, joints);
    const V2 perDegree = at(joints[WingBones]) - rest;
    const double reach = rest.y - at(joints[0]).y;
    const V2 want = side > 0 ? V2{0, (reach < 0 ? -1 : 1) * tweaks.vertical} : V2{-tweaks.left * (1 - legShare), 0};
    const double det = perScale.x * perDegree.y - perDegree.x * perScale.y;
    double scale = 0, sweep = 0;
    if (std::fabs(det) > 1e-6) {
        scale = (want.x * perDegree.y - perDegree.x * want.y) / det;
        sweep = (perScale.x * want.y - perScale.y * want.x) / det;
    }
    WingJoints(pose, side, 1.0 + scale, sweep, joints);

    const V3 hip = HipPoint(side);
    const V3 knee = hip + V3{KneeAt.x, KneeAt.y, side * KneeAt.z};
    const V3 ankle = hip + V3{AnkleAt.x, AnkleAt.y, side * AnkleAt.z};

    Wing w;
    w.shoulder = at(joints[0]);
    w.elbow = at(joints[1]);
    w.wrist = at(joints[2]);
    w.knuckle = at(joints[3]);
    w.mid = at(joints[4]);
    w.tip = at(joints[5]);
    ankleOut = at(ankle) + V2{-tweaks.left * legShare * 0.8, 0};

    // The trailing edge: from the finger tip to the ankle, bowed in towards the elbow.
    const V3 chordMid = Lerp3(joints[5], ankle, 0.5);
    const V3 pull = (joints[1] - chordMid) * pose.bulge;
    const V2 c1 = at(Lerp3(joints[5], ankle, 0.3) + pull * 0.9);
    const V2 c2 = at(Lerp3(joints[5], ankle, 0.7) + pull * 0.9);
    w.membrane = {w.shoulder, w.elbow, w.wrist, w.knuckle};
    AppendBezier(w.membrane, w.knuckle, Lerp(w.knuckle, w.mid, 0.6), w.mid, w.mid, 3);
    AppendBezier(w.membrane, w.mid, w.mid, Lerp(w.mid, w.tip, 0.5), w.tip, 4);
    AppendBezier(w.membrane, w.tip, c1, c2, ankleOut, 14);
    w.membrane.push_back(ankleOut);
    w.membrane.push_back(at(knee) + V2{-tweaks.left * legShare * 0.4, 0});
    w.membrane.push_back(at(hip));
    w.membrane.push_back(at(V3{0, 1, side * 4.5}));

    // The pteroid points in from the wrist towards the neck and holds the propatagium.
    const V3 wrist3 = joints[2];
    const V3 neckBase{15, 6, side * 2};
    // Forwards, square to the forearm: the side of the arm that leads.
    const V3 forearm = (joints[2] - joints[1]) * (1.0 / BoneLengths[1]);
    V3 lead = V3{1, 0, 0} - forearm * forearm.x;
    lead = lead * (1.0 / std::max(1e-6, std::sqrt(lead.x * lead.x + lead.y * lead.y + lead.z * lead.z)));
    const V3 pteroid = wrist3 + (neckBase - wrist3) * 0.22 + lead * 6.5;
    w.pteroid = at(pteroid);
    // Its front edge runs from the pteroid's tip to the base of the neck, a little concave.
    const V2 front = at(neckBase);
    const V2 sagIn = Lerp(Lerp(w.pteroid, front, 0.5), Lerp(w.elbow, w.wrist, 0.5), 0.2);
    w.propatagium = {w.shoulder, front};
    AppendBezier(w.propatagium, front, sagIn, sagIn, w.pteroid, 5);
    w.propatagium.push_back(w.pteroid);
    w.propatagium.push_back(w.wrist);
    w.propatagium.push_back(w.elbow);
    return w;
}

Part MembranePart(const Wing& w, const Material& material, Rgb fibre, Rgb thin) {
    Part part;
    part.material = material;
    part.prims.push_back(Polygon(w.membrane, 0.3));
    const V2 shoulder = w.shoulder, elbow = w.elbow, wrist = w.wrist, knuckle = w.knuckle, mid = w.mid, tip = w.tip;
    const V2 fibreDir = tip - knuckle;
    part.pattern = [=](const PatternContext& c) {
        const double lead =
            std::min(std::min(SegmentDistance(c.p, shoulder, elbow), SegmentDistance(c.p, elbow, wrist)),
                     std::min(SegmentDistance(c.p, wrist, knuckle),
                              std::min(SegmentDistance(c.p, knuckle, mid), SegmentDistance(c.p, mid, tip))));
        // Darker where the membrane is thick along the arm, lighter and thinner towards
        // the trailing edge, the change broken into soft blotches so that it makes no
        // bands; a few faint stiffening fibres run out along the finger, unevenly spaced
        // and bent.
        const double blotch = (ValueNoise(c.p, 7.0, 41u) - 0.5) * 9.0;
        Rgb out = Mix(c.colour, fibre, (1.0 - SmoothStep(2.0, 6.0, lead)) * 0.5);
        out = Mix(out, thin, SmoothStep(8.0, 26.0, lead + blotch) * 0.5);
        const V2 q = c.p - knuckle;
        const double len = Length(fibreDir);
        const double across = (q.x * fibreDir.y - q.y * fibreDir.x) / len;
        const double along = Dot(q, fibreDir) / len;
        const double line = SinDeg(across * 31.0 + ValueNoise(V2{along, across}, 11.0, 7u) * 150.0);
        return Mix(out, fibre, SmoothStep(0.93, 1.0, line) * SmoothStep(8.0, 14.0, lead) * 0.3);
    };
    return part;
}

// The propatagium: a small plain membrane in front of the arm, out to the pteroid.
Part PropatagiumPart(const Wing& w, const Material& material) {
    Part part;
    part.material = material;
    part.material.thickness = 1.5;
    part.prims.push_back(Polygon(w.propatagium, 0.3));
    return part;
}

Part ArmPart(const Wing& w, const Material& material, double scale) {
    Part arm;
    arm.material = material;
    arm.blend = 1.2;
    arm.prims.push_back(Capsule(w.shoulder, w.elbow, 4.2 * scale, 3.2 * scale));
    arm.prims.push_back(Capsule(w.elbow, w.wrist, 3.0 * scale, 2.5 * scale));
    arm.prims.push_back(Capsule(w.wrist, w.knuckle, 2.5 * scale, 2.2 * scale));
    std::vector<Prim> finger;
    AppendStroke(finger, w.knuckle, Lerp(w.knuckle, w.mid, 0.6), w.mid, w.mid, 2.5 * scale, 2.0 * scale, 4);
    AppendStroke(finger, w.mid, w.mid, Lerp(w.mid, w.tip, 0.5), w.tip, 2.0 * scale, 0.7, 6);
    for (const Prim& p : finger) arm.prims.push_back(p);
    arm.prims.push_back(Capsule(w.wrist, w.pteroid, 1.1 * scale, 0.5));
    return arm;
}

// The three small clawed fingers at the end of the hand, pointing forwards and down.
Part HandPart(const Wing& w, const Material& material, Rgb claw) {
    Part hand;
    hand.material = material;
    hand.material.thickness = 1.5;
    for (int i = 0; i < 3; ++i) {
        const V2 base = w.knuckle + V2{0.5 + i * 0.6, 0.3 + i * 0.8};
        const V2 end = base + Polar(6.5 - i * 0.8, -10 + i * 28);
        hand.prims.push_back(Capsule(base, end, 1.25, 0.8));
    }
    return hand;
}

std::vector<Part> DrawBird(int frame, const Tweaks& tweaks, const Colours& col) {
    const PterPose& pose = pterPoses[frame];
    const V2 centre{BodyX, BodyY};
    V2 farAnkle, nearAnkle;
    // The left tweak moves the feet only when they, not the far wing tip, are the
    // hindmost point of the pose.
    double legShare = 1;
    {
        V2 unused;
        const Wing farRest = PoseWing(pose, centre, -1, Tweaks{}, 0, unused);
        const double toeX = std::min(Project(centre, ToePoint(-1)).x, Project(centre, ToePoint(1)).x);
        if (farRest.tip.x < toeX - 3) legShare = 0;
    }
    const Wing far = PoseWing(pose, centre, -1, tweaks, legShare, farAnkle);
    const Wing near = PoseWing(pose, centre, 1, tweaks, legShare, nearAnkle);
    const double legLeft = tweaks.left * legShare;

    std::vector<Part> parts;
    parts.push_back(MembranePart(far, col.farMembrane, col.farFibre, col.farMembrane.lit));
    parts.push_back(PropatagiumPart(far, col.farMembrane));
    parts.push_back(ArmPart(far, col.farBones, 0.85));

    // The legs trail under the tail; the far one higher and a little forward.
    auto leg = [&](double side, const Material& m) {
        const V3 hip = HipPoint(side);
        const V2 h = Project(centre, hip);
        const V2 k = Project(centre, hip + V3{KneeAt.x, KneeAt.y, side * KneeAt.z}) - V2{legLeft * 0.4, 0};
        const V2 a = Project(centre, hip + V3{AnkleAt.x, AnkleAt.y, side * AnkleAt.z}) - V2{legLeft * 0.8, 0};
        const V2 t = Project(centre, ToePoint(side)) - V2{legLeft, 0};
        Part p;
        p.material = m;
        p.material.bellyAmount = 0;
        p.material.thickness = 3;
        p.blend = 1.2;
        p.prims.push_back(Capsule(h, k, 4.6, 2.6));
        p.prims.push_back(Capsule(k, a, 2.0, 1.4));
        // The foot: a slender metatarsus and three toes spread a little at its end.
        const V2 ball = Lerp(a, t, 0.55);
        p.prims.push_back(Capsule(a, ball, 1.3, 1.0));
        const V2 along = t - ball;
        const V2 across{-along.y * 0.25, along.x * 0.25};
        p.prims.push_back(Capsule(ball, t - across, 0.9, 0.45));
        p.prims.push_back(Capsule(ball, t + across * 0.3, 0.9, 0.45));
        p.prims.push_back(Capsule(ball, t + across * 1.1 - along * 0.15, 0.9, 0.45));
        return p;
    };
    Material farLeg = col.fur;
    farLeg.base = col.fur.shadow;
    parts.push_back(leg(-1, farLeg));

    // Body, neck and head in profile.
    const V2 neckRoot = centre + V2{13, -4};
    const V2 head = neckRoot + Polar(24, NeckAngle);
    const V2 beakTip = head + Polar(62, HeadAngle);
    Part body;
    body.material = col.fur;
    body.blend = 4;
    body.prims.push_back(Ellipse(centre + V2{1, 0}, 16, 8.5, -6));
    body.prims.push_back(Capsule(centre + V2{-8, 1}, centre + V2{-17, 2}, 5, 2.5));  // the short tail
    body.prims.push_back(Capsule(centre + V2{9, -2}, neckRoot, 7.5, 5.5));
    body.prims.push_back(Capsule(neckRoot, Lerp(neckRoot, head, 0.55) + Polar(1.5, NeckAngle + 90), 6.5, 4.6));
    body.prims.push_back(Capsule(Lerp(neckRoot, head, 0.55) + Polar(1.5, NeckAngle + 90), head, 4.6, 4.6));
    body.prims.push_back(Ellipse(head + Polar(5, HeadAngle), 9, 5.6, HeadAngle));
    parts.push_back(body);

    // The crest grows back from the top of the skull, a blade tapering to a point.
    Part crest;
    crest.material = col.crest;
    {
        const V2 fwd = Polar(1, HeadAngle), up = Polar(1, HeadAngle - 90);
        const V2 front = head + fwd * 6 + up * 3.5;
        const V2 back = head + fwd * -3 + up * 2.5;
        const V2 tipC = head + Polar(34, HeadAngle + 180 + 24);
        std::vector<V2> pts;
        AppendBezier(pts, front, front + up * 5 - fwd * 4, Lerp(front, tipC, 0.55) + up * 5, tipC, 10);
        AppendBezier(pts, tipC, Lerp(back, tipC, 0.6) + up * 1.5, back + up * 1.5, back, 8);
        crest.prims.push_back(Polygon(pts, 0.4));
    }
    parts.push_back(crest);

    // A long, straight, toothless beak, the lower jaw a little shorter and upturned.
    Part beak;
    beak.material = col.beak;
    {
        std::vector<V2> pts;
        const V2 up = Polar(1, HeadAngle - 90);
        const V2 base = head + Polar(7, HeadAngle);
        AppendBezier(pts, base + up * 4.6, base + Polar(18, HeadAngle) + up * 3.6,
                     base + Polar(40, HeadAngle) + up * 1.4, beakTip, 8);
        AppendBezier(pts, beakTip, base + Polar(40, HeadAngle) - up * 0.6, base + Polar(18, HeadAngle) - up * 4.2,
                     base - up * 5.2, 8);
        beak.prims.push_back(Polygon(pts, 0.3));
    }
    parts.push_back(beak);
    Part mouth;
    mouth.material = Flat(col.mouth);
    mouth.prims.push_back(Capsule(head + Polar(4, HeadAngle) + Polar(1.2, HeadAngle + 90),
                                  beakTip + Polar(-5, HeadAngle) + Polar(0.3, HeadAngle + 90), 0.5, 0.35));
    parts.push_back(mouth);
    Part eye;
    eye.material = Flat(col.eye);
    const V2 eyeAt = head + Polar(4.5, HeadAngle) + Polar(1.8, HeadAngle - 90);
    eye.prims.push_back(Circle(eyeAt, 1.7));
    parts.push_back(eye);
    Part glint;
    glint.material = Flat(col.glint);
    glint.prims.push_back(Circle(eyeAt + V2{0.5, -0.6}, 0.55));
    parts.push_back(glint);

    parts.push_back(MembranePart(near, col.membrane, col.fibre, col.thin));
    parts.push_back(leg(1, col.fur));
    parts.push_back(PropatagiumPart(near, col.propatagium));
    parts.push_back(ArmPart(near, col.bones, 1.0));
    parts.push_back(HandPart(near, col.fingers, col.claw));
    Part claws;
    claws.material = Flat(col.claw);
    for (int i = 0; i < 3; ++i) {
        const V2 base = near.knuckle + V2{0.5 + i * 0.6, 0.3 + i * 0.8};
        claws.prims.push_back(Capsule(base + Polar(6.0 - i * 0.8, -10 + i * 28),
                                      base + Polar(7.4 - i * 0.8, -10 + i * 28) + V2{0, 0.8}, 0.75, 0.4));
    }
    parts.push_back(claws);
    return parts;
}

}  // namespace

FrameAim PterosaurAim(int frame) {
    // The crest holds the top in both frames, so the body keeps its place; the near
    // wing tip reaches the bottom.
    (void)frame;
    return {22, 19, false};
}

std::vector<Part> DrawPterosaur(int frame, const Tweaks& tweaks) { return DrawBird(frame, tweaks, Palette256()); }

std::vector<Part> DrawPterosaur16(int frame, const Tweaks& tweaks) { return DrawBird(frame, tweaks, Palette16()); }

}  // namespace framegen
