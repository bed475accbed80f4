#!/usr/bin/env python3
"""Design aid for the walk cycles: prints the leg-angle rows of the pose tables.

The frame generator itself only reads the angle table in stegosaurus.cpp (the
Triceratops and the T-Rex work their knees out from their feet themselves); this
script is how its leg columns were first worked out, and can be rerun after
changing a stride, a lift or a leg length:

    tools/framegen/gait.py steg

`framegen --foot-slide` measures the slide on the finished frames' pixels.

For every frame it places each foot on its footfall cycle (on the ground moving
back during the stance, lifted on an arc while it swings forward), works the
two-bone leg out backwards from the foot to the hip (knees forward on hind legs,
elbows back on forelegs) and prints the thigh, knee and ankle angles in degrees
(0 = forwards, 90 = straight down, positive = clockwise on the picture). The hip
heights follow the body's rise and fall, printed as the row's bob, in whole
pixels (2 from highest to lowest).
"""
import math
import sys

SPECIES = {
    # hips: (x, y) of each leg's hip at bob 0; bones: thigh, shin, foot;
    # reach: foot x relative to the hip at touch-down and lift-off.
    # The saver moves the Stegosaurus 2 pixels a frame, one frame per step.
    "steg": dict(
        frames=5, sample=0.0, duty=0.7, ground=100.0, bob=1.33,
        legs=[  # name, phase, hip, bones, knee forward, foot radius, stance foot angle, reach
            # A lateral sequence: near hind, near fore, far hind, far fore a quarter
            # cycle apart (the fore foot of a side lands a quarter after its hind foot).
            # These reaches sweep a planted foot back 11 px (hind) and 9 px (fore)
            # in 3.5 frames while the body moves 7: it slides about 1.1 and 0.6 px a
            # frame, the least that still shows the stride at 2 px a step.
            ("nearHind", 0.00, (100.0, 46.0), (24.0, 20.0, 7.0), True, 4.5, 76.0, (6.0, -5.0)),
            ("nearFore", 0.75, (146.0, 66.0), (14.0, 12.0, 6.0), False, 4.0, 82.0, (5.0, -4.0)),
            ("farHind", 0.50, (106.0, 45.0), (24.0, 20.0, 7.0), True, 4.5, 76.0, (6.0, -5.0)),
            ("farFore", 0.25, (152.0, 65.0), (14.0, 12.0, 6.0), False, 4.0, 82.0, (5.0, -4.0)),
        ], lift=(6.0, 4.5)),
}


def foot_path(phi, duty, reach, lift, stance_angle):
    """Toe position relative to the hip's x, its height above the ground, foot angle."""
    front, back = reach
    if phi < duty:
        u = phi / duty
        return front + (back - front) * u, 0.0, stance_angle
    u = (phi - duty) / (1.0 - duty)
    x = back + (front - back) * (0.5 - 0.5 * math.cos(math.pi * u))
    h = lift * math.sin(math.pi * u)
    # The foot hangs toes down while it swings.
    return x, h, stance_angle + 40.0 * math.sin(math.pi * u)


def solve(hip, bones, knee_forward, toe, foot_angle):
    l1, l2, l3 = bones
    ax = toe[0] - l3 * math.cos(math.radians(foot_angle))
    ay = toe[1] - l3 * math.sin(math.radians(foot_angle))
    dx, dy = ax - hip[0], ay - hip[1]
    d = min(math.hypot(dx, dy), l1 + l2 - 0.01)
    theta = math.degrees(math.atan2(dy, dx))
    alpha = math.degrees(math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))))
    thigh = theta - alpha if knee_forward else theta + alpha
    kx = hip[0] + l1 * math.cos(math.radians(thigh))
    ky = hip[1] + l1 * math.sin(math.radians(thigh))
    shin = math.degrees(math.atan2(ay - ky, ax - kx))
    return thigh, shin - thigh, foot_angle - shin


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else "steg"
    if name not in SPECIES:
        sys.exit("gait.py: no gait table for %r (known: %s)" % (name, ", ".join(sorted(SPECIES))))
    s = SPECIES[name]
    n = s["frames"]
    rows = []
    for f in range(n):
        base = s["sample"] + f / n
        # The body is highest when the supporting legs stand straight under it.
        support = []
        for leg in s["legs"]:
            phi = (base + leg[1]) % 1.0
            if phi < s["duty"]:
                u = phi / s["duty"]
                support.append(1.0 - (2.0 * u - 1.0) ** 2)
        rows.append((f, base, sum(support) / max(1, len(support))))
    mean = sum(r[2] for r in rows) / n
    for f, base, sup in rows:
        bob = -s["bob"] * (sup - mean) / max(1e-6, max(abs(r[2] - mean) for r in rows))
        # Whole pixels, so that the outline of a frame matches the one before it
        # wherever the body does not move.
        bob = float(round(bob))
        out = []
        for (leg, offset, hip, bones, knee_fwd, radius, stance_angle, reach), lift in zip(
                s["legs"], list(s["lift"]) * 2):
            phi = (base + offset) % 1.0
            x, h, fa = foot_path(phi, s["duty"], reach, lift, stance_angle)
            hp = (hip[0], hip[1] + bob)
            toe = (hip[0] + x, s["ground"] - radius - h)
            t, k, a = solve(hp, bones, knee_fwd, toe, fa)
            out.append("{%.1f, %.1f, %.1f}" % (t, k, a))
        print("    {%.2f, /* legs */ %s}," % (bob, ", ".join(out)))


if __name__ == "__main__":
    main()
