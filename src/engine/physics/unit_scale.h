#pragma once
// The one place where world units become solver metres and back. World units are large (ships
// of 50-100 units, speeds of thousands of units per second); the solver wants bodies of 0.1 to
// 10 m and moves at most 2 m per step. Masses keep their numbers; densities are per square
// world unit on our side. Angles are degrees on our side, radians in the solver.
#include "engine/core/math.h"

namespace engine {

struct UnitScale {
    float metresPerUnit = 0.01f;

    float toMetres(float units) const { return units * metresPerUnit; }
    float toUnits(float metres) const { return metres / metresPerUnit; }
    Vec2 toMetres(Vec2 v) const { return v * metresPerUnit; }
    Vec2 toUnits(Vec2 v) const { return v / metresPerUnit; }
    // Lengths, positions, velocities, accelerations, forces and impulses all scale linearly in
    // length (mass unchanged), so they share the two calls above.

    // Torque and rotational inertia carry length squared.
    float torqueToSolver(float torque) const { return torque * metresPerUnit * metresPerUnit; }
    float densityToSolver(float perSquareUnit) const {
        return perSquareUnit / (metresPerUnit * metresPerUnit);
    }

    static float toRadians(float degrees) { return degrees * kDegToRad; }
    static float toDegrees(float radians) { return radians * kRadToDeg; }
};

}  // namespace engine
