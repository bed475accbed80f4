// The Pterosaur (a crested pteranodont) in flight: frame 1 with the wings raised,
// frame 2 with the wings swept down and the body lifted by the stroke. PTERF is drawn
// in the shared table's Pterosaur range; P16F is the same bird in black, dark grey,
// light grey and white for 16-colour screens.
//
// To change a pose, edit its row of pterPoses: the wing is given by the directions of
// the upper arm, forearm and wing finger (0 = forwards, -90 = up, 90 = down) and the
// legs by {thigh, knee, ankle}; body is the height of the body's centre; neck and
// head are the directions of the neck and the beak (the crest turns with the beak);
// bulge is how far the membrane's trailing edge sags in towards the body.
#include "frames.h"
#include "skeleton.h"

#include <algorithm>

namespace framegen {

namespace {

struct PterPose {
    double body;    // y of the body's centre
    double arm[3];  // upper arm, forearm, wing finger directions
    double bulge;   // how far the trailing edge of the membrane sags towards the body
    LegAngles leg;
    double neck;  // direction of the neck
    double head;  // direction of the beak
};

// The crest is part of the skull: it points back from the beak's direction by a
// fixed angle and turns with the head.
constexpr double CrestFromBeak = -152;

constexpr PterPose pterPoses[2] = {
    {112, {-100, -72, -142}, 22, {105, 15, 30}, -30, 6},
    {74, {105, 82, 150}, 24, {160, 10, 25}, -66, -4},
};

constexpr double BodyX = 82;
constexpr double ArmLengths[3] = {14, 26, 78};

struct Colours {
    Material fur, membrane, crest, beak, bones;
    Rgb eye, glint;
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
    c.fur = Make(Grid(3, 1, 0), Grid(4, 2, 0), Grid(5, 3, 0), Grid(1, 1, 0), 7);
    c.fur.belly = Grid(6, 5, 2);
    c.fur.bellyAmount = 0.6;
    c.membrane = Make(Grid(5, 4, 1), Grid(6, 5, 1), Grid(6, 6, 2), Grid(3, 2, 0), 30);
    c.crest = Make(Grid(4, 1, 0), Grid(6, 2, 0), Grid(7, 3, 0), Grid(3, 1, 0), 4);
    c.beak = Make(Grid(5, 4, 1), Grid(6, 5, 2), Grid(6, 6, 2), Grid(3, 2, 0), 3);
    c.bones = Make(Grid(3, 2, 1), Grid(4, 3, 1), Grid(5, 4, 1), Grid(2, 1, 0), 2);
    c.eye = Grid(1, 1, 0);
    c.glint = Grid(7, 7, 2);
    return c;
}

Colours Palette16() {
    const Rgb black{0, 0, 0}, dark{128, 128, 128}, light{192, 192, 192}, white{255, 255, 255};
    Colours c;
    c.fur = Make(dark, light, white, dark, 7);
    c.membrane = Make(dark, light, light, dark, 30);
    c.crest = Make(dark, light, white, dark, 4);
    c.beak = Make(light, white, white, dark, 3);
    c.bones = Make(light, light, white, dark, 2);
    c.eye = black;
    c.glint = white;
    return c;
}

Material Flat(Rgb c) {
    Material m;
    m.base = c;
    m.flat = true;
    return m;
}

std::vector<Part> DrawBird(int frame, const Tweaks& tweaks, const Colours& col) {
    const PterPose& pose = pterPoses[frame];
    const V2 centre{BodyX, pose.body};
    const V2 shoulder = centre + V2{6, -5};

    // The wing: arm joints and the tip of the long fourth finger. The fitter's vertical
    // tweak lengthens the finger, its left tweak sweeps the whole wing back.
    const V2 elbow = shoulder + Polar(ArmLengths[0], pose.arm[0]);
    const V2 wrist = elbow + Polar(ArmLengths[1], pose.arm[1]);
    V2 tip = wrist + Polar(ArmLengths[2], pose.arm[2]);
    const double reach = tip.y - shoulder.y;
    tip.y += (reach < 0 ? -1 : 1) * tweaks.vertical;
    tip.x -= tweaks.left;
    const LegJoints leg = PoseLeg(centre + V2{-14, 4}, {14, 16, 8}, pose.leg);

    auto membraneOutline = [&](V2 s, V2 e, V2 w, V2 t, V2 ankle, double bulge) {
        std::vector<V2> pts;
        pts.push_back(s + V2{4, 3});
        pts.push_back(s);
        pts.push_back(e);
        pts.push_back(w);
        // Leading edge along the finger, then the scalloped trailing edge back to the ankle.
        const V2 mid = Lerp(w, t, 0.5);
        AppendBezier(pts, w, mid, mid, t, 6);
        const V2 toBody = Lerp(t, ankle, 0.5);
        const V2 sag = toBody + (centre - toBody) * (bulge / Length(centre - toBody));
        AppendBezier(pts, t, Lerp(t, sag, 0.7), Lerp(ankle, sag, 0.7), ankle, 12);
        pts.push_back(ankle);
        pts.push_back(centre + V2{-6, 4});
        return pts;
    };

    std::vector<Part> parts;

    // Far wing: a little higher and further forward, darker.
    {
        const V2 off{11, -6};
        Part far;
        far.material = col.membrane;
        far.material.base = col.membrane.shadow;
        far.material.lit = col.membrane.base;
        far.prims.push_back(
            Polygon(membraneOutline(shoulder + off, elbow + off, wrist + off, tip + off * 0.6 + V2{10, 0},
                                    Lerp(leg.knee, leg.ankle, 0.4) + off, pose.bulge),
                    0.4));
        parts.push_back(far);
    }

    // Legs trailing under the membrane.
    Part legs;
    legs.material = col.fur;
    legs.material.bellyAmount = 0;
    legs.material.thickness = 3;
    legs.blend = 1.5;
    legs.prims.push_back(Capsule(leg.hip, leg.knee, 5.5, 3.2));
    legs.prims.push_back(Capsule(leg.knee, leg.ankle, 3, 2));
    legs.prims.push_back(Capsule(leg.ankle, leg.toe, 2, 1));
    parts.push_back(legs);

    // Near wing membrane with faint stiffening fibres running out towards the tip.
    Part wing;
    wing.material = col.membrane;
    wing.prims.push_back(
        Polygon(membraneOutline(shoulder, elbow, wrist, tip, Lerp(leg.knee, leg.ankle, 0.4), pose.bulge), 0.4));
    const V2 fibreDir = tip - shoulder;
    const Rgb fibre = col.membrane.shadow;
    const Rgb thin = col.membrane.lit;
    wing.pattern = [shoulder, elbow, wrist, tip, fibreDir, fibre, thin](const PatternContext& c) {
        auto segment = [&](V2 a, V2 b) {
            const V2 ab = b - a;
            const double t = Clamp(Dot(c.p - a, ab) / Dot(ab, ab), 0.0, 1.0);
            return Length(c.p - (a + ab * t));
        };
        const double lead = std::min(segment(shoulder, elbow), std::min(segment(elbow, wrist), segment(wrist, tip)));
        // Thick and dark along the arm, thin and light towards the trailing edge, with
        // faint stiffening fibres running out to the tip.
        Rgb out = Mix(c.colour, fibre, (1.0 - SmoothStep(2.0, 7.0, lead)) * 0.6);
        out = Mix(out, thin, SmoothStep(10.0, 26.0, lead) * 0.6);
        const V2 q = c.p - shoulder;
        const double across = (q.x * fibreDir.y - q.y * fibreDir.x) / Length(fibreDir);
        const double along = Dot(q, fibreDir) / Dot(fibreDir, fibreDir);
        const double line = SinDeg(across * 40.0);
        return Mix(out, fibre, SmoothStep(0.85, 1.0, line) * SmoothStep(0.2, 0.5, along) * 0.45);
    };
    parts.push_back(wing);

    // Body, neck and head.
    const V2 neck = centre + V2{16, -5};
    const V2 head = neck + Polar(20, pose.neck);
    const V2 beakTip = head + Polar(56, pose.head);
    Part body;
    body.material = col.fur;
    body.blend = 5;
    body.prims.push_back(Ellipse(centre, 21, 10.5, -4));
    body.prims.push_back(Capsule(centre + V2{8, -2}, neck, 8.5, 6));
    body.prims.push_back(Capsule(neck, head, 6, 5.2));
    body.prims.push_back(Ellipse(head + Polar(3, pose.head), 7.5, 6, pose.head));
    parts.push_back(body);

    Part crest;
    crest.material = col.crest;
    {
        const V2 base = head + Polar(4, pose.head - 90);
        const V2 crestTip = base + Polar(34, pose.head + CrestFromBeak);
        std::vector<V2> pts;
        AppendBezier(pts, head + Polar(6, pose.head - 10), Lerp(base, crestTip, 0.3) + V2{0, -5},
                     Lerp(base, crestTip, 0.8) + V2{0, -3}, crestTip, 8);
        AppendBezier(pts, crestTip, Lerp(base, crestTip, 0.8) + V2{2, 3}, Lerp(base, crestTip, 0.3) + V2{4, 5},
                     head + V2{-4, 2}, 8);
        crest.prims.push_back(Polygon(pts, 0.4));
    }
    parts.push_back(crest);

    Part beak;
    beak.material = col.beak;
    {
        std::vector<V2> pts;
        const V2 up = Polar(1, pose.head - 90);
        AppendBezier(pts, head + up * 5.5, head + Polar(20, pose.head) + up * 5, head + Polar(42, pose.head) + up * 2,
                     beakTip, 8);
        AppendBezier(pts, beakTip, head + Polar(42, pose.head) - up * 2, head + Polar(20, pose.head) - up * 5.5,
                     head - up * 6, 8);
        beak.prims.push_back(Polygon(pts, 0.3));
    }
    parts.push_back(beak);
    Part mouth;
    mouth.material = Flat(col.beak.outline);
    mouth.prims.push_back(Capsule(head + Polar(6, pose.head) + Polar(1, pose.head + 90) * 0.8,
                                  beakTip + Polar(-6, pose.head), 0.5, 0.35));
    parts.push_back(mouth);
    Part eye;
    eye.material = Flat(col.eye);
    eye.prims.push_back(Circle(head + Polar(2, pose.head - 80), 1.9));
    parts.push_back(eye);
    Part glint;
    glint.material = Flat(col.glint);
    glint.prims.push_back(Circle(head + Polar(2, pose.head - 80) + V2{0.5, -0.6}, 0.6));
    parts.push_back(glint);

    // The arm along the leading edge, over the membrane.
    Part arm;
    arm.material = col.bones;
    arm.blend = 1.5;
    arm.prims.push_back(Capsule(shoulder, elbow, 4.6, 3.4));
    arm.prims.push_back(Capsule(elbow, wrist, 3.2, 2.6));
    std::vector<Prim> finger;
    const V2 mid = Lerp(wrist, tip, 0.5);
    AppendStroke(finger, wrist, mid, mid, tip, 2.0, 0.5, 8);
    for (const Prim& p : finger) arm.prims.push_back(p);
    // Three small clawed fingers at the wrist.
    arm.prims.push_back(Capsule(wrist, wrist + Polar(5, pose.arm[1] + 60), 1.2, 0.4));
    parts.push_back(arm);
    return parts;
}

}  // namespace

FrameAim PterosaurAim(int frame) {
    // Wings up: the feet hold the bottom, the wing tip reaches the top. Wings down: the
    // crest holds the top, the wing tip reaches the bottom.
    return {22, 19, frame == 0};
}

std::vector<Part> DrawPterosaur(int frame, const Tweaks& tweaks) { return DrawBird(frame, tweaks, Palette256()); }

std::vector<Part> DrawPterosaur16(int frame, const Tweaks& tweaks) { return DrawBird(frame, tweaks, Palette16()); }

}  // namespace framegen
