// Joints from angles: the legs, tails and necks of the animals are chains of bones
// whose angles the pose tables give. Angles are degrees measured as on the picture:
// 0 points right (forwards, every animal faces right), 90 points straight down,
// -90 straight up; a positive relative angle turns clockwise on the picture.
#pragma once

#include <vector>

#include "draw.h"

namespace framegen {

struct LegBones {
    double thigh;  // hip to knee (upper arm for a foreleg)
    double shin;   // knee to ankle (forearm)
    double foot;   // ankle to toe tip (metatarsus and toes, or the hand)
};

// One leg's pose: the thigh's absolute angle, then the knee and the ankle relative
// to the bone before them.
struct LegAngles {
    double thigh;
    double knee;
    double ankle;
};

struct LegJoints {
    V2 hip, knee, ankle, toe;
};

LegJoints PoseLeg(V2 hip, const LegBones& bones, const LegAngles& angles);

// Inverse kinematics for two bones from `from` to `to` (hip to ankle, shoulder to
// wrist): the joint between them, bent forwards (to the right of the line from
// `from` to `to` as the picture shows it, a knee) or backwards (an elbow). A reach
// longer than the two bones is shortened to their length less `slack`.
V2 MiddleJoint(V2 from, V2 to, double upper, double lower, bool forward, double slack);

// A chain of n bones from start: the first bone at startAngle + angles[0], each next
// one turned by its own angle from the one before. Returns n + 1 joints.
std::vector<V2> PoseChain(V2 start, double startAngle, const std::vector<double>& lengths,
                          const std::vector<double>& angles);

// The absolute direction of bone i of a chain posed as above.
double ChainAngle(double startAngle, const std::vector<double>& angles, int i);

}  // namespace framegen
