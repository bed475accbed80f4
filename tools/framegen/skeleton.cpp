// Forward kinematics for the pose tables.
#include "skeleton.h"

#include <cmath>

namespace framegen {

LegJoints PoseLeg(V2 hip, const LegBones& bones, const LegAngles& angles) {
    LegJoints j;
    j.hip = hip;
    // Polar takes absolute directions, so the relative angles are summed down the leg: {70.6,
    // 30.0, -24.6} gives 70.6, 100.6 and 76.0.
    const double a1 = angles.thigh;
    const double a2 = a1 + angles.knee;
    const double a3 = a2 + angles.ankle;
    j.knee = hip + Polar(bones.thigh, a1);
    j.ankle = j.knee + Polar(bones.shin, a2);
    j.toe = j.ankle + Polar(bones.foot, a3);
    return j;
}

V2 MiddleJoint(V2 from, V2 to, double upper, double lower, bool forward, double slack) {
    const V2 d = to - from;
    double len = Length(d);
    const V2 u = d * (1.0 / len);
    if (len > upper + lower - slack) len = upper + lower - slack;
    // By the law of cosines, a is the joint's distance along the line and h its offset from it:
    // bones of 5 and 5 with a reach of 8 give a = 4, h = 3.
    const double a = (upper * upper - lower * lower + len * len) / (2 * len);
    const double h2 = upper * upper - a * a;
    // A reach shorter than the bones' difference makes h2 negative; the joint then stays on the
    // line.
    const double h = h2 > 0 ? std::sqrt(h2) : 0.0;
    const V2 n = forward ? V2{u.y, -u.x} : V2{-u.y, u.x};
    return from + u * a + n * h;
}

double ChainAngle(double startAngle, const std::vector<double>& angles, int i) {
    double a = startAngle;
    // Bone i's own angle is included; an i past the end gives the last bone's direction.
    for (int k = 0; k <= i && k < static_cast<int>(angles.size()); ++k) a += angles[k];
    return a;
}

std::vector<V2> PoseChain(V2 start, double startAngle, const std::vector<double>& lengths,
                          const std::vector<double>& angles) {
    std::vector<V2> joints{start};
    double a = startAngle;
    for (size_t i = 0; i < lengths.size(); ++i) {
        // A bone without an angle runs straight on from the one before.
        a += i < angles.size() ? angles[i] : 0.0;
        joints.push_back(joints.back() + Polar(lengths[i], a));
    }
    return joints;
}

}  // namespace framegen
