// The T-Rex: four frames of a biped walk (near foot down in front, passing, near
// foot pushing off behind, passing the other way), the body lowest while both feet
// are down; a deep, boxy head with a heavy lower jaw a little open (about a sixth of
// the animal's length, big enough that the teeth show at the frame's own size), small
// two-fingered arms, a long tail held out behind, curving up as the body dips and
// down as it rises. The far limbs are in shade, darker than the near ones, and the
// near leg keeps a dark contour over the body and the far leg.
//
// To change a pose, edit its row of trexPoses: bob moves the whole body; each foot
// is one of the four FootPlace values (the toes lie flat on the ground through the
// three frames the foot stands, and hang while it swings), from which the knee is
// found, so thigh and shin both swing; the tail is six bone angles, each relative
// to the one before (positive lifts it); head is the direction of the skull and jaw
// the gape of the lower jaw below it; the arms are the upper arm's direction and the
// forearm's bend from it.
#include <algorithm>
#include <cmath>

#include "frames.h"
#include "skeleton.h"

namespace framegen {

namespace {

// Where a foot is in one frame: the ball of the foot (where the toes meet the
// metatarsus) relative to the hip's x and lifted above the ground, the direction of
// the metatarsus from the ankle down to the ball (90 = straight down) and that of
// the toes from the ball (0 = flat forwards, positive = tips down).
struct FootPlace {
    double x;
    double lift;
    double metatarsus;
    double toes;
};

// The four places of a foot through one stride. The walker moves 5 pixels a frame
// and the cycle is four frames, so a foot that stands still on the ground moves back
// exactly 5 pixels a frame against the hip: it is down for three frames (touch-down,
// mid-stance, push-off, its toes flat on the ground all the while, the heel rising
// towards push-off) and swings forwards, lifted, in the fourth. Both feet are down
// at each hand-over.
constexpr FootPlace TouchDown{5, 0, 74, 0};
constexpr FootPlace MidStance{0, 0, 64, 0};
constexpr FootPlace PushOff{-5, 0, 48, 0};
constexpr FootPlace Swing{9, 17, 100, 38};

struct TRexPose {
    double bob;
    FootPlace nearFoot, farFoot;
    double tail[6];
    double head;    // direction of the skull's long axis
    double jaw;     // gape of the lower jaw, degrees
    double arm[2];  // upper arm direction, forearm bend
};

// Both feet on the ground in frames 1 and 3 (the body lowest), one in frames 2 and 4
// (the body highest, the other leg swinging past it). The head keeps its angle, so
// that the snout, the frame's front edge, does not move against the feet.
constexpr TRexPose trexPoses[4] = {
    {2.00, TouchDown, PushOff, {-9, 4, 5, 5, 4, 3}, 10, 13, {70, -40}},
    {-2.00, MidStance, Swing, {-4, 1, -1, -2, -2, -1}, 10, 13, {72, -42}},
    {2.00, PushOff, TouchDown, {-9, 4, 4, 5, 5, 3}, 10, 13, {74, -44}},
    {-2.00, Swing, MidStance, {-4, 0, -1, -1, -2, -2}, 10, 13, {72, -42}},
};

constexpr V2 NearHip{176, 92}, FarHip{177, 90};
constexpr double Femur = 42, Tibia = 38, Metatarsus = 22;
constexpr double ToeLengths[3] = {11, 18, 14};  // inner, middle, outer
constexpr double ToeRadius = 4.2;               // at the ball of the foot
constexpr double Ground = 184;
constexpr V2 TailRoot{152, 86};
constexpr double TailLengths[6] = {26, 26, 25, 24, 22, 20};
constexpr double TailRadii[7] = {27, 22, 17, 12.5, 8.5, 5, 2.6};
constexpr V2 NeckBase{256, 72}, HeadJoint{294, 50};
constexpr V2 NearShoulder{264, 100}, FarShoulder{268, 97};

Material Hide() {
    Material m;
    m.shadow = Grid(3, 2, 0);
    m.base = Grid(4, 3, 0);
    m.lit = Grid(5, 4, 0);
    m.belly = Grid(6, 5, 2);
    m.dorsal = Grid(3, 2, 0);
    m.dorsalAmount = 0.85;
    m.outline = Grid(1, 1, 0);
    m.bellyAmount = 0.8;
    m.thickness = 16;
    m.outlineWidth = 1.2;
    m.innerOutline = 0.3;
    return m;
}

// The far limbs in shade: greyed khakis, no green. A 16-colour screen shows them dark
// grey, apart from the olive near leg.
Material FarHide() {
    Material m = Hide();
    m.shadow = Grid(2, 2, 1);
    m.base = Grid(3, 3, 1);
    m.lit = Grid(4, 4, 1);
    m.belly = Grid(3, 3, 1);
    m.dorsal = Grid(2, 2, 1);
    m.bellyAmount = 0.5;
    return m;
}

Material Horn() {
    Material m;
    m.shadow = Grid(2, 2, 1);
    m.base = Grid(3, 3, 1);
    m.lit = Grid(5, 5, 2);
    m.outline = Grid(1, 1, 0);
    m.thickness = 1.5;
    m.outlineWidth = 0.5;
    return m;
}

Material Ivory() {
    Material m;
    m.shadow = Grid(5, 5, 2);
    m.base = Grid(6, 6, 2);
    m.lit = Grid(7, 7, 2);
    m.outline = Grid(3, 3, 1);
    m.thickness = 1.5;
    m.outlineWidth = 0.6;
    return m;
}

// Dark olive bands across the back, fading out down the flanks (no darker than the
// olive that a 16-colour screen shows, so they never show there as black holes), and
// blotches of darker hide. The pattern is anchored to the body (offset by its bob) so it moves with it.
Pattern Stripes(V2 anchor, bool blotches) {
    return [anchor, blotches](const PatternContext& c) {
        const V2 p = c.p - anchor;
        const double band = SinDeg((p.x + p.y * 0.5) * 11.0 + 20.0 * SinDeg(p.x * 2.3));
        const double onBack = SmoothStep(-0.05, -0.4, c.facing);
        Rgb col = Mix(c.colour, Grid(2, 2, 0), SmoothStep(0.55, 0.9, band) * onBack * 0.9);
        if (!blotches) return col;
        const double n = ValueNoise(p, 7.0, 11) * 0.8 + ValueNoise(p, 3.0, 12) * 0.2;
        return Mix(col, Grid(3, 2, 0), SmoothStep(0.62, 0.74, n) * SmoothStep(0.3, 0.05, c.facing) * 0.7);
    };
}

constexpr double HeadScale = 0.74;

V2 HeadPoint(V2 origin, double angle, double x, double y) {
    return origin + Rotate({x * HeadScale, y * HeadScale}, angle);
}

std::vector<V2> HeadOutline(V2 o, double a) {
    std::vector<V2> pts;
    auto P = [&](double x, double y) { return HeadPoint(o, a, x, y); };
    AppendBezier(pts, P(-8, 16), P(-12, -6), P(-4, -22), P(8, -25), 8);     // deep back of the skull
    AppendBezier(pts, P(8, -25), P(14, -28), P(24, -27), P(30, -23), 6);    // brow boss over the eye
    AppendBezier(pts, P(30, -23), P(46, -21), P(60, -19), P(71, -16), 10);  // deep, boxy snout
    AppendBezier(pts, P(71, -16), P(78, -14), P(79, 4), P(72, 7), 6);       // square muzzle
    AppendBezier(pts, P(72, 7), P(55, 8), P(30, 9), P(14, 13), 10);         // upper lip line
    pts.push_back(P(4, 19));
    return pts;
}

std::vector<V2> JawOutline(V2 o, double a) {
    std::vector<V2> pts;
    auto P = [&](double x, double y) { return HeadPoint(o, a, x, y); };
    AppendBezier(pts, P(6, 6), P(26, 6), P(50, 7), P(66, 7), 8);      // lower lip
    AppendBezier(pts, P(66, 7), P(72, 9), P(71, 19), P(63, 22), 4);   // deep chin
    AppendBezier(pts, P(63, 22), P(44, 28), P(22, 34), P(4, 29), 8);  // heavy lower jaw
    pts.push_back(P(-6, 16));
    return pts;
}

Part Teeth(V2 o, double a, bool upper) {
    Part p;
    p.material = Ivory();
    auto P = [&](double x, double y) { return HeadPoint(o, a, x, y); };
    // Big conical teeth, longest a little behind the muzzle, each as broad at its root
    // as the gap to the next, so that the rows read as ivory points with the mouth a
    // dark band between them.
    for (double x = 21; x <= 66; x += 6.5) {
        const double len = 4.4 + 1.8 * SinDeg((x - 21) * 4.0);
        if (upper) {
            const double y = 8.2 - (x - 21) * 0.015;
            p.prims.push_back(Polygon({P(x - 3.4, y - 1), P(x + 3.4, y - 1), P(x - 0.4, y + len)}, 0.25));
        } else {
            p.prims.push_back(Polygon({P(x - 3.2, 7.5), P(x + 3.2, 7.5), P(x + 0.4, 7.5 - len * 0.8)}, 0.25));
        }
    }
    return p;
}

// The leg from the hip down: the knee is found from the hip and the ankle (the
// thigh and the shin are fixed lengths, the knee bends forwards), so the thigh
// swings from the hip as the foot moves.
V2 KneeFor(V2 hip, V2 ankle) { return MiddleJoint(hip, ankle, Femur, Tibia, true, 0.5); }

// The side of a bone that lies behind it (for a bone pointing down, backwards).
V2 Behind(V2 from, V2 to) {
    const V2 d = to - from;
    const double l = Length(d);
    return V2{-d.y, d.x} * (1.0 / l);
}

std::vector<Part> LegParts(V2 hip, const FootPlace& foot, bool far) {
    const V2 ball{hip.x + foot.x, Ground - ToeRadius - foot.lift};
    const V2 ankle = ball - Polar(Metatarsus, foot.metatarsus);
    const V2 knee = KneeFor(hip, ankle);
    Part leg;
    leg.material = far ? FarHide() : Hide();
    leg.material.thickness = 9;
    leg.material.bellyAmount = 0;
    leg.blend = 4;
    // A heavy drumstick of a thigh, broad where it meets the hip and the tail's
    // muscle behind it, narrowing to the knee; drawn along the bone, so it turns
    // with it, and merging softly into the flank.
    const V2 along = (knee - hip) * (1.0 / Femur);
    const V2 behind = Behind(hip, knee);
    auto T = [&](double a, double c) { return hip + along * a + behind * c; };
    std::vector<V2> thigh;
    AppendBezier(thigh, T(-10, -17), T(10, -23), T(30, -16), T(Femur, -9), 8);
    AppendBezier(thigh, T(Femur, -9), T(Femur + 9, -7), T(Femur + 9, 7), T(Femur, 9), 4);
    AppendBezier(thigh, T(Femur, 9), T(28, 18), T(14, 29), T(-3, 27), 8);
    AppendBezier(thigh, T(-3, 27), T(-17, 22), T(-21, -7), T(-10, -17), 6);
    leg.prims.push_back(Polygon(thigh, 0.5));
    // The shin with its calf, a long metatarsus held steeply.
    const V2 shinBack = Behind(knee, ankle);
    const V2 calf = Lerp(knee, ankle, 0.5) + shinBack * 2.5;
    leg.prims.push_back(Capsule(knee, ankle, 8.5, 5.2));
    leg.prims.push_back(Capsule(knee + shinBack * 3, calf, 8, 5.5));
    leg.prims.push_back(Capsule(ankle, ball, 5.2, ToeRadius));
    // The near leg keeps a dark contour wherever it lies over the body or the far leg,
    // from the foot up round the front and back of the thigh; only above the hip, where
    // the thigh meets the flank, does it merge into the body.
    if (!far) {
        const Rgb line = leg.material.outline;
        leg.pattern = [hip, line](const PatternContext& c) {
            const double edge = SmoothStep(-2.2, -1.2, c.distance) * SmoothStep(hip.y - 10, hip.y - 2, c.p.y);
            return Mix(c.colour, line, edge);
        };
    }
    // Under the near leg, a dark rim a little wider than its shin and ankle: it shows
    // where they cross the far leg, so the two legs stay apart in 16 colours too.
    Part rim;
    rim.material = leg.material;
    rim.material.innerOutline = 1.0;
    rim.material.outlineWidth = 2.4;
    rim.blend = leg.blend;
    if (!far) {
        const double grow = 2.0;
        rim.prims.push_back(Capsule(knee, ankle, 8.5 + grow, 5.2 + grow));
        rim.prims.push_back(Capsule(knee + shinBack * 3, calf, 8 + grow, 5.5 + grow));
        rim.prims.push_back(Capsule(ankle, Lerp(ankle, ball, 0.5), 5.2 + grow, 4.7 + grow));
    }
    // Three forward toes, each with its claw: the middle one longest, the inner one
    // behind it (a little higher, being further away) and the outer one, nearest the
    // viewer, in front. Knuckles show as pads under each toe.
    Part toes;
    toes.material = leg.material;
    toes.material.thickness = 2.5;
    toes.material.outlineWidth = 1.0;
    toes.material.innerOutline = 0.6;
    toes.blend = 1;
    Part inner = toes;
    inner.material = FarHide();
    // Horn-coloured claws, darker than the teeth, small enough that each toe keeps
    // its own.
    Part claws;
    claws.material = Horn();
    if (far) claws.material.base = claws.material.shadow;
    struct Toe {
        Part* part;
        double length;
        double turn;
        double radius;
    };
    const Toe digits[3] = {
        {&inner, ToeLengths[0], -12, 3.4}, {&toes, ToeLengths[1], 0, ToeRadius}, {&toes, ToeLengths[2], 5, 3.7}};
    for (const Toe& t : digits) {
        const double a = foot.toes + t.turn;
        const V2 knuckle = ball + Polar(t.length * 0.5, a);
        const V2 tip = ball + Polar(t.length, a);
        t.part->prims.push_back(Capsule(ball, knuckle, t.radius, t.radius * 0.72));
        t.part->prims.push_back(Capsule(knuckle, tip, t.radius * 0.7, t.radius * 0.45));
        claws.prims.push_back(Capsule(tip + Polar(0.6, a + 180), tip + Polar(3.4, a + 35), 1.4, 0.45));
    }
    std::vector<Part> parts{inner};
    if (!far) parts.push_back(rim);
    for (const Part& p : {leg, toes, claws}) parts.push_back(p);
    return parts;
}

std::vector<Part> ArmParts(V2 shoulder, const double arm[2], bool far) {
    Part p;
    p.material = far ? FarHide() : Hide();
    p.material.thickness = 3;
    p.material.bellyAmount = 0;
    p.blend = 2;
    const V2 elbow = shoulder + Polar(14, arm[0]);
    const V2 wrist = elbow + Polar(11, arm[0] + arm[1]);
    p.prims.push_back(Capsule(shoulder, elbow, 5, 3.4));
    p.prims.push_back(Capsule(elbow, wrist, 3.2, 2.4));
    Part claws;
    claws.material = Ivory();
    claws.prims.push_back(Capsule(wrist, wrist + Polar(5, arm[0] + arm[1] + 40), 1.5, 0.45));
    claws.prims.push_back(Capsule(wrist, wrist + Polar(4.5, arm[0] + arm[1] + 70), 1.4, 0.45));
    return {p, claws};
}

}  // namespace

FrameAim TRexAim(int frame) {
    // The head is highest while a leg passes under the body.
    return {frame % 2 == 1 ? 16 : 18, 5, true};
}

std::vector<Part> DrawTRex(int frame, const Tweaks& tweaks) {
    const TRexPose& pose = trexPoses[frame];
    const V2 bob{0, pose.bob};
    double tailTotal = 0;
    for (double l : TailLengths) tailTotal += l;
    std::vector<double> lengths, angles;
    for (int i = 0; i < 6; ++i) {
        lengths.push_back(TailLengths[i] * (1.0 + tweaks.left / tailTotal));
        angles.push_back(pose.tail[i]);
    }
    const std::vector<V2> tail = PoseChain(TailRoot + bob, 180, lengths, angles);
    // The vertical tweak lifts the head a little to put its crown on the top margin.
    const V2 head = HeadJoint + bob + V2{0, -tweaks.vertical};

    Part body;
    body.material = Hide();
    body.blend = 10;
    body.prims.push_back(Ellipse(V2{178, 84} + bob, 34, 28, -5));
    body.prims.push_back(Ellipse(V2{214, 90} + bob, 44, 36, -14));  // deep chest
    body.prims.push_back(Ellipse(V2{244, 90} + bob, 28, 33, -35));
    body.prims.push_back(Capsule(NeckBase + bob, HeadPoint(head, pose.head, 4, 12), 22, 19));
    body.prims.push_back(Polygon(HeadOutline(head, pose.head), 0.5));
    for (int i = 0; i < 6; ++i) body.prims.push_back(Capsule(tail[i], tail[i + 1], TailRadii[i], TailRadii[i + 1]));
    // The bands and blotches stop at the back of the skull, so no dark mark bites into
    // the head's outline; the upper jaw keeps the hide's colour down to the lip, with
    // no pale band along the teeth; the throat and the lower jaw stay pale.
    const Pattern hide = Stripes(bob, true);
    const double headAngle = pose.head;
    body.pattern = [hide, head, headAngle](const PatternContext& c) {
        const V2 q = Rotate(c.p - head, -headAngle) * (1.0 / HeadScale);
        const Rgb col = Mix(hide(c), c.colour, SmoothStep(-12, -2, q.x));
        if (c.facing <= 0 || q.x < 10) return col;
        return Mix(col, Grid(4, 3, 0), SmoothStep(10, 22, q.x) * SmoothStep(0, 0.3, c.facing) * 0.8);
    };

    Part mouth;
    mouth.material = Flat(Grid(4, 1, 0));
    {
        auto P = [&](double x, double y) { return HeadPoint(head, pose.head, x, y); };
        const double ja = pose.head + pose.jaw;
        mouth.prims.push_back(
            Polygon({P(8, 6), P(68, 5), HeadPoint(head, ja, 64, 9), HeadPoint(head, ja, 8, 12)}, 0.5));
    }
    Part jaw;
    jaw.material = Hide();
    jaw.material.thickness = 6;
    jaw.prims.push_back(Polygon(JawOutline(head, pose.head + pose.jaw), 0.4));
    jaw.pattern = [](const PatternContext& c) { return c.colour; };

    std::vector<Part> parts;
    for (const Part& p : LegParts(FarHip + bob, pose.farFoot, true)) parts.push_back(p);
    for (const Part& p : ArmParts(FarShoulder + bob, pose.arm, true)) parts.push_back(p);
    parts.push_back(mouth);
    parts.push_back(Teeth(head, pose.head + pose.jaw, false));
    parts.push_back(jaw);
    parts.push_back(Teeth(head, pose.head, true));
    parts.push_back(body);
    for (const Part& p : LegParts(NearHip + bob, pose.nearFoot, false)) parts.push_back(p);
    for (const Part& p : ArmParts(NearShoulder + bob, pose.arm, false)) parts.push_back(p);

    // Eye under a heavy brow, nostril at the snout.
    auto P = [&](double x, double y) { return HeadPoint(head, pose.head, x, y); };
    Part brow;
    brow.material = Flat(Grid(3, 2, 0));
    brow.prims.push_back(Capsule(P(12, -18), P(26, -19), 2.6, 1.8));
    parts.push_back(brow);
    Part eye;
    eye.material = Flat(Grid(7, 5, 0));
    eye.prims.push_back(Circle(P(20, -13), 3.0));
    parts.push_back(eye);
    Part pupil;
    pupil.material = Flat(Grid(1, 0, 0));
    pupil.prims.push_back(Ellipse(P(20.6, -13), 1.0, 2.2));
    parts.push_back(pupil);
    Part glint;
    glint.material = Flat(Grid(7, 7, 2));
    glint.prims.push_back(Circle(P(19.2, -14.4), 0.7));
    parts.push_back(glint);
    Part nostril;
    nostril.material = Flat(Grid(1, 1, 0));
    nostril.prims.push_back(Ellipse(P(67, -9), 2.0, 1.2, pose.head - 20));
    parts.push_back(nostril);
    return parts;
}

}  // namespace framegen
