// The Triceratops: four frames of a lateral-sequence walk (near hind, near fore, far
// hind, far fore a quarter cycle apart; three feet planted and one swinging in every
// frame). A deep barrel of a body, highest over the hips, on column legs that keep
// the belly well off the ground; the hind legs longer than the fore. The head is
// carried low: a parrot-like beak, a short nose horn, two long brow horns curving
// forwards, and the frill, which grows from the back of the skull and rises up and
// back over the neck as a broad shield with a scalloped rim.
//
// The legs are posed from their feet: each foot follows a footfall cycle (planted and
// moving back under the body for three quarters of the cycle, lifted and brought
// forwards for the last quarter) and the two leg bones are worked out from the hip
// to the ankle. The walker moves 2 pixels a frame; a planted foot that moves back by
// StanceTravel / 3 pixels a frame slides by that less 2 against the ground.
#include <cmath>

#include "frames.h"
#include "skeleton.h"

namespace framegen {

namespace {

constexpr int FrameCount = 4;
constexpr double Duty = 0.75;         // part of the cycle a foot is on the ground
constexpr double FirstPhase = 0.125;  // where frame 1 samples the near hind foot's cycle
constexpr double GroundY = 119;       // the near soles' lowest row before fitting
constexpr double FarGroundRise = 2;   // the far feet stand this much higher, further off
// Pixels a planted foot moves back under the body over its three planted frames: 8
// gives 2.67 pixels a frame, a slide of 0.67 pixels against the ground (6 would
// give none, and a stride too short to see).
constexpr double StanceTravel = 8;

struct LegSpec {
    double phase;      // offset in the cycle: lateral sequence 0, 0.75, 0.5, 0.25
    V2 hip;            // hip or shoulder joint at rest
    double upper;      // thigh or upper arm
    double lower;      // shin or forearm
    double foot;       // ankle to the centre of the sole
    bool kneeForward;  // hind legs bend forwards at the knee, forelegs back at the elbow
    double footAngle;  // direction from ankle to sole while planted
    double reach;      // sole's x relative to the hip in the middle of the stance
    double lift;       // how high the sole rises in mid-swing
    double radii[4];   // hip, knee, ankle, sole
};

constexpr LegSpec NearHind{0.0, {122, 51}, 29, 24.5, 7, true, 86, 2, 8, {17, 12, 10, 9.5}};
constexpr LegSpec NearFore{0.75, {200, 70}, 19, 17.5, 5, false, 88, 3, 7, {13, 10, 9, 8.5}};
constexpr LegSpec FarHind{0.5, {134, 48}, 29, 24.5, 7, true, 86, 2, 8, {15, 11, 9, 8.5}};
constexpr LegSpec FarFore{0.25, {212, 66}, 19, 17.5, 5, false, 88, 3, 7, {12, 9, 8, 7.5}};

// Per frame: the body's rise and fall, the head's nod (degrees, down positive) and
// the tail's swing.
struct TricPose {
    double bob;
    double nod;
    double tail;
};
constexpr TricPose tricPoses[FrameCount] = {
    {-0.5, 0.0, 0},
    {0.5, 1.5, -2},
    {-0.5, 0.5, 0},
    {0.5, 2.0, 2},
};

constexpr V2 TailRoot{104, 44};
constexpr double TailLengths[4] = {22, 20, 18, 15};
// A short, heavy tail, thick at the root and blunt at the tip, which droops.
constexpr double TailRadii[5] = {22, 16.5, 11.5, 7.5, 4.8};
constexpr double TailBend[4] = {-16, -9, -11, -13};  // the first from straight back, then each from the one before
constexpr V2 HeadRoot{224, 68};                      // the skull's joint with the neck
constexpr V2 BrowHornTip{54, -43};                   // in the head's own frame
constexpr double HeadAngle = 28;                     // the face points this far below the horizontal

struct LegPose {
    V2 hip, knee, ankle, sole;
    double footAngle;
};

// Where the sole is at phase p of its cycle, relative to the hip's x and the ground.
void FootAt(const LegSpec& leg, double p, double* dx, double* lift, double* angle) {
    const double front = leg.reach + StanceTravel / 2, back = leg.reach - StanceTravel / 2;
    if (p < Duty) {
        const double u = p / Duty;
        *dx = front + (back - front) * u;
        *lift = 0;
        *angle = leg.footAngle;
        return;
    }
    const double u = (p - Duty) / (1.0 - Duty);
    *dx = back + (front - back) * (0.5 - 0.5 * CosDeg(180 * u));
    *lift = leg.lift * SinDeg(180 * u);
    // While it swings, a hind foot trails from the ankle and a forefoot reaches forwards.
    *angle = leg.footAngle + (leg.kneeForward ? 30 : -40) * SinDeg(180 * u);
}

LegPose PoseFoot(const LegSpec& leg, int frame, V2 bob, bool far) {
    double p = FirstPhase + static_cast<double>(frame) / FrameCount + leg.phase;
    p -= static_cast<double>(static_cast<int>(p));
    double dx = 0, lift = 0, angle = 0;
    FootAt(leg, p, &dx, &lift, &angle);
    LegPose pose;
    pose.hip = leg.hip + bob;
    pose.sole = {leg.hip.x + dx, GroundY - leg.radii[3] - lift - (far ? FarGroundRise : 0)};
    pose.footAngle = angle;
    pose.ankle = pose.sole - Polar(leg.foot, angle);
    pose.knee = MiddleJoint(pose.hip, pose.ankle, leg.upper, leg.lower, leg.kneeForward, 0.05);
    return pose;
}

Material Hide() {
    Material m;
    m.outline = Grid(1, 1, 0);
    m.shadow = Grid(2, 2, 0);
    m.base = Grid(3, 3, 0);
    m.lit = Grid(4, 4, 0);
    m.belly = Grid(5, 5, 2);
    m.dorsal = Grid(2, 2, 0);
    m.dorsalAmount = 0.5;
    m.bellyAmount = 0;
    m.thickness = 14;
    m.outlineWidth = 1.2;
    m.innerOutline = 0.3;
    return m;
}

Material FarHide() {
    Material m = Hide();
    // Greyed shade: dark grey on a 16-colour screen, apart from the olive near legs.
    m.shadow = Grid(2, 2, 1);
    m.base = Grid(3, 3, 1);
    m.lit = Grid(4, 4, 1);
    m.dorsalAmount = 0;
    m.bellyAmount = 0;
    return m;
}

Material Horn(bool far) {
    Material m;
    m.shadow = far ? Grid(2, 2, 1) : Grid(3, 3, 1);
    m.base = far ? Grid(5, 5, 1) : Grid(6, 6, 2);
    m.lit = far ? Grid(6, 6, 2) : Grid(7, 7, 2);
    m.outline = Grid(1, 1, 0);
    m.thickness = 2.5;
    m.outlineWidth = 0.8;
    m.innerOutline = 0.6;
    return m;
}

// How far the body's flank has fallen into shade at p (0..1): the shade follows the
// belly's sag, lowest between the legs. A leg takes the same shade where it leaves
// the body, so that the shoulder and the hip run on into the flank without a seam.
double FlankShade(V2 p, V2 bob) {
    const double sag = 7.0 * SinDeg(Clamp((p.x - 110.0) / 100.0, 0.0, 1.0) * 180.0);
    return SmoothStep(58 + sag, 80 + sag, p.y - bob.y);
}

Part LegPart(const LegSpec& leg, const LegPose& j, bool far) {
    Part p;
    p.material = far ? FarHide() : Hide();
    p.material.bellyAmount = 0;
    p.material.dorsalAmount = 0;
    p.material.lit = p.material.base;  // the round of the leg in shade only, with no gloss along it
    p.material.thickness = 9;
    p.material.innerOutline = 0;  // no seam where the leg meets the body
    p.blend = 4;
    const double* r = leg.radii;
    p.prims.push_back(Capsule(j.hip, j.knee, r[0], r[1]));
    p.prims.push_back(Capsule(j.knee, j.ankle, r[1], r[2]));
    p.prims.push_back(Capsule(j.ankle, j.sole, r[2], r[3]));
    // A broad, flat-soled foot like an elephant's.
    p.prims.push_back(Ellipse(j.sole + Polar(1.5, j.footAngle - 90), r[3] * 1.25, r[3] * 0.8, j.footAngle - 90));
    if (!far) {
        // Where it leaves the body the leg is the flank: the plain hide under the
        // flank's shade, with no rim of shadow round the thigh or the upper arm;
        // towards the knee it takes its own rounded shading.
        const V2 hip = j.hip, knee = j.knee, bob = j.hip - leg.hip;
        const Rgb plain = p.material.base;
        p.pattern = [hip, knee, bob, plain](const PatternContext& c) {
            const V2 axis = knee - hip;
            const double t = Clamp(Dot(c.p - hip, axis) / Dot(axis, axis), 0.0, 1.0);
            const double flank = 1.0 - SmoothStep(0.2, 0.8, t);
            const Rgb col = Mix(c.colour, plain, flank);
            return Mix(col, Grid(2, 2, 0), FlankShade(c.p, bob) * flank);
        };
    }
    return p;
}

// Short blunt hooves on the front of the sole.
Part Hooves(const LegPose& j, double r, bool far) {
    Part p;
    p.material = Horn(true);
    p.material.base = far ? Grid(3, 3, 1) : Grid(4, 3, 0);
    p.material.lit = far ? Grid(4, 3, 0) : Grid(5, 5, 1);
    p.material.shadow = Grid(2, 2, 1);
    p.material.thickness = 1.5;
    for (double a : {12.0, 36.0, 60.0}) {  // round the sole's front, from forwards to down
        p.prims.push_back(Ellipse(j.sole + Polar(r * 1.0, a), r * 0.42, r * 0.3, a));
    }
    return p;
}

// A curved horn from base to tip, bending by `bend` pixels to its upper side.
Part HornPart(V2 base, V2 tip, double r0, double bend, bool far) {
    Part p;
    p.material = Horn(far);
    const V2 dir = tip - base;
    const V2 normal{dir.y / Length(dir), -dir.x / Length(dir)};
    const V2 c1 = Lerp(base, tip, 0.35) + normal * (bend * 0.7);
    const V2 c2 = Lerp(base, tip, 0.7) + normal * bend;
    AppendStroke(p.prims, base, c1, c2, tip, r0, 0.5, 12);
    p.pattern = [base, tip, far](const PatternContext& c) {
        const double t = Dot(c.p - base, tip - base) / Dot(tip - base, tip - base);
        // Dark keratin at the root, pale towards the point.
        return Mix(c.colour, far ? Grid(2, 2, 1) : Grid(3, 3, 1), (1.0 - SmoothStep(0.0, 0.35, t)) * 0.7);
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
        angles.push_back(TailBend[i] + (i == 0 ? pose.tail : 0));
    }
    const std::vector<V2> tail = PoseChain(TailRoot + bob, 180, lengths, angles);
    // The head nods about its joint with the neck, shifted back by what the nod moves
    // the brow horn's tip forwards: the tip is the front of the frame, where the
    // picture is held, so the rest of the animal keeps its place.
    const double ha = HeadAngle + pose.nod;
    const V2 tipAtRest = Rotate(BrowHornTip, HeadAngle), tipNodded = Rotate(BrowHornTip, ha);
    const V2 h = HeadRoot + bob + V2{tipAtRest.x - tipNodded.x, 0};
    auto P = [&](double x, double y) { return h + Rotate({x, y}, ha); };

    const LegPose nearHind = PoseFoot(NearHind, frame, bob, false);
    const LegPose nearFore = PoseFoot(NearFore, frame, bob, false);
    const LegPose farHind = PoseFoot(FarHind, frame, bob, true);
    const LegPose farFore = PoseFoot(FarFore, frame, bob, true);

    std::vector<Part> parts;
    parts.push_back(LegPart(FarHind, farHind, true));
    parts.push_back(LegPart(FarFore, farFore, true));
    parts.push_back(Hooves(farHind, FarHind.radii[3], true));
    parts.push_back(Hooves(farFore, FarFore.radii[3], true));

    // The far brow horn shows above the face, so it goes behind the head and frill.
    parts.push_back(HornPart(P(20, -15), P(58, -40), 4.2, 4.5, true));

    Part body;
    body.material = Hide();
    // The light catches only the crest of the back: one highlight along the top, not
    // glossy streaks round every curve of the haunch, the barrel and the tail.
    body.material.lit = Hide().base;
    body.material.dorsalAmount = 0.3;
    body.blend = 10;
    body.prims.push_back(Ellipse(V2{122, 48} + bob, 30, 25, -6));  // haunch, the highest point of the back
    body.prims.push_back(Ellipse(V2{162, 56} + bob, 46, 27, 7));   // barrel
    body.prims.push_back(Ellipse(V2{160, 68} + bob, 34, 17, 2));   // the belly, sagging between the legs
    body.prims.push_back(Ellipse(V2{200, 68} + bob, 20, 18, 20));  // chest and shoulder
    body.prims.push_back(Capsule(V2{204, 58} + bob, h, 18, 15));   // neck, under the frill
    for (int i = 0; i < 4; ++i) body.prims.push_back(Capsule(tail[i], tail[i + 1], TailRadii[i], TailRadii[i + 1]));
    body.pattern = [bob](const PatternContext& c) {
        // Darker blotches on the hide, moving with the body, and the flanks falling
        // into shadow towards the belly.
        const double n = ValueNoise(c.p - bob, 9.0, 21) * 0.8 + ValueNoise(c.p - bob, 4.0, 22) * 0.2;
        Rgb col = Mix(c.colour, Grid(2, 2, 0), SmoothStep(0.64, 0.76, n) * SmoothStep(0.35, 0.0, c.facing) * 0.7);
        return Mix(col, Grid(2, 2, 0), FlankShade(c.p, bob));
    };
    parts.push_back(body);

    parts.push_back(LegPart(NearHind, nearHind, false));
    parts.push_back(Hooves(nearHind, NearHind.radii[3], false));
    parts.push_back(LegPart(NearFore, nearFore, false));
    parts.push_back(Hooves(nearFore, NearFore.radii[3], false));

    // The frill: the parietal and squamosal bones grow back and up from the skull
    // behind the brow horns as one broad plate over the neck. Seen from the side it
    // is tall and leans back, its rim scalloped. The vertical tweak raises its crest
    // until the crest meets the top margin.
    const double grow = tweaks.vertical;
    // Absolute directions from the skull's joint, turned only by the nod.
    auto Q = [&](double x, double y) { return h + Rotate({x, y}, pose.nod); };
    const V2 crestFront = Q(-2, -47 - grow), crestBack = Q(-42, -34 - grow * 0.8);
    const V2 crestMid1 = Q(-12, -53 - grow), crestMid2 = Q(-32, -48 - grow);
    const V2 backLow = Q(-32, 2);
    const V2 backMid1 = Q(-50, -20), backMid2 = Q(-44, -4);
    Part frill;
    frill.material = Hide();
    frill.material.bellyAmount = 0;
    frill.material.dorsalAmount = 0;
    frill.material.thickness = 10;
    frill.blend = 2;
    {
        std::vector<V2> rim;
        AppendBezier(rim, P(16, -17), P(12, -26), Q(8, -36), crestFront, 8);  // front edge, from the skull roof
        AppendBezier(rim, crestFront, crestMid1, crestMid2, crestBack, 10);   // crest
        AppendBezier(rim, crestBack, backMid1, backMid2, backLow, 8);         // back edge
        AppendBezier(rim, backLow, Q(-20, 6), Q(-10, 8), P(4, 8), 6);         // over the neck to the jaw joint
        AppendBezier(rim, P(4, 8), P(10, 2), P(14, -8), P(16, -17), 4);
        frill.prims.push_back(Polygon(rim, 0.5));
    }
    const V2 frillHub = P(8, -2);
    const double frillReach = Length(crestBack - frillHub);
    frill.pattern = [frillHub, frillReach](const PatternContext& c) {
        const double r = Length(c.p - frillHub) / frillReach;
        // Hide where it rises from the skull; further out a deep rust shield, grooved
        // by its blood vessels, with a bright band along the rim.
        Rgb shield = Mix(Grid(3, 1, 0), Grid(5, 1, 0), Clamp(c.light * 1.5 - 0.2, 0.0, 1.0));
        const V2 q = c.p - frillHub;
        const double fan = ValueNoise({q.x * 0.35 + q.y * 0.8, q.y * 0.35 - q.x * 0.8}, 5.0, 31);
        shield = Mix(shield, Grid(3, 1, 0), SmoothStep(0.6, 0.75, fan) * 0.5);
        const double band = SmoothStep(-7.5, -5.5, c.distance) * SmoothStep(0.45, 0.7, r);
        shield = Mix(shield, Mix(Grid(6, 2, 0), Grid(7, 3, 0), SmoothStep(0.6, 0.95, c.light)), band);
        return Mix(c.colour, shield, SmoothStep(0.3, 0.55, r));
    };
    parts.push_back(frill);

    // The epoccipitals: low bony points along the rim.
    Part bosses;
    bosses.material = Horn(false);
    bosses.material.shadow = Grid(3, 1, 0);
    bosses.material.base = Grid(4, 3, 0);
    bosses.material.lit = Grid(5, 5, 1);
    bosses.material.thickness = 1.5;
    bosses.material.outlineWidth = 0.6;
    {
        auto boss = [&](V2 q) {
            const V2 out = q - frillHub;
            const V2 o = out * (1.0 / Length(out));
            bosses.prims.push_back(Capsule(q - o * 1.5, q + o * 1.6, 2.6, 0.6));
        };
        for (int i = 0; i <= 7; ++i) boss(Bezier(crestFront, crestMid1, crestMid2, crestBack, i / 7.0));
        for (int i = 1; i <= 3; ++i) boss(Bezier(crestBack, backMid1, backMid2, backLow, i / 4.5));
    }
    parts.push_back(bosses);

    Part face;
    face.material = Hide();
    face.material.thickness = 9;
    face.material.bellyAmount = 0.2;
    face.material.dorsalAmount = 0.3;
    face.material.innerOutline = 0;  // the skull runs on into the frill without a seam
    face.blend = 2;
    {
        std::vector<V2> outline;
        AppendBezier(outline, P(2, -12), P(10, -18), P(20, -18), P(30, -16), 6);   // skull roof over the eye
        AppendBezier(outline, P(30, -16), P(38, -15), P(44, -14), P(50, -10), 6);  // nasal
        AppendBezier(outline, P(50, -10), P(54, -6), P(56, -2), P(56, 2), 4);
        AppendBezier(outline, P(56, 2), P(50, 8), P(42, 14), P(32, 16), 6);  // lower jaw
        AppendBezier(outline, P(32, 16), P(22, 18), P(12, 17), P(6, 12), 6);
        AppendBezier(outline, P(6, 12), P(0, 8), P(-2, 0), P(2, -12), 6);  // cheek
        face.prims.push_back(Polygon(outline, 1.0));
        // The epijugal, a blunt point at the back of the cheek.
        face.prims.push_back(Capsule(P(12, 10), P(7, 17), 4.0, 1.5));
        // The squamosal behind the eye, running on into the frill.
        face.prims.push_back(Capsule(P(6, -4), P(0, -10), 8, 6));
    }
    face.pattern = [h, ha](const PatternContext& c) {
        // A crease from the eye down the cheek, the jaw's edge under it.
        const V2 q = Rotate(c.p - h, -ha);
        const double crease = SmoothStep(1.4, 0.2, std::fabs(q.y - 8 - (q.x - 20) * 0.08)) * SmoothStep(12, 18, q.x) *
                              (1.0 - SmoothStep(38, 46, q.x));
        return Mix(c.colour, Grid(2, 2, 0), crease * 0.6);
    };
    parts.push_back(face);

    Part beak;
    beak.material.outline = Grid(1, 1, 0);
    beak.material.shadow = Grid(1, 1, 0);
    beak.material.base = Grid(2, 2, 1);
    beak.material.lit = Grid(3, 3, 1);
    beak.material.thickness = 3;
    beak.material.outlineWidth = 1.0;
    {
        std::vector<V2> upper;  // the rostral, hooked over the lower beak
        AppendBezier(upper, P(46, -10), P(56, -10), P(64, -4), P(65, 7), 6);
        AppendBezier(upper, P(65, 7), P(62, 5), P(58, 5), P(54, 6), 4);
        AppendBezier(upper, P(54, 6), P(50, 3), P(47, -2), P(46, -10), 4);
        beak.prims.push_back(Polygon(upper, 0.5));
        std::vector<V2> lower;  // the predentary
        AppendBezier(lower, P(44, 8), P(52, 6), P(58, 7), P(60, 10), 4);
        AppendBezier(lower, P(60, 10), P(56, 14), P(50, 15), P(44, 14), 4);
        beak.prims.push_back(Polygon(lower, 0.5));
    }
    parts.push_back(beak);

    parts.push_back(HornPart(P(43, -13), P(48, -22), 3.2, 0.8, false));                       // nose horn
    parts.push_back(HornPart(P(18, -16), P(BrowHornTip.x, BrowHornTip.y), 4.8, 5.0, false));  // near brow horn

    Part eye;
    eye.material = Flat(Grid(1, 1, 0));
    eye.prims.push_back(Ellipse(P(24, -8), 2.6, 1.9, ha));
    parts.push_back(eye);
    Part glint;
    glint.material = Flat(Grid(6, 6, 2));
    glint.prims.push_back(Circle(P(24.8, -9.0), 0.7));
    parts.push_back(glint);
    Part nostril;
    nostril.material = Flat(Grid(1, 1, 0));
    nostril.prims.push_back(Ellipse(P(49, -4), 1.6, 2.6, ha + 20));
    parts.push_back(nostril);
    Part mouth;
    mouth.material = Flat(Grid(1, 1, 0));
    mouth.prims.push_back(Capsule(P(52, 7), P(34, 10), 0.6, 0.5));
    parts.push_back(mouth);
    return parts;
}

}  // namespace framegen
