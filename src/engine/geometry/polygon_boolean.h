#pragma once
// Boolean operations on integer polygons (one unit resolution), with even-odd filling. The
// clipping library stays behind this header.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct IntPoint {
    int64_t x = 0;
    int64_t y = 0;
    constexpr bool operator==(const IntPoint&) const = default;
};

// A closed outline: the last point joins the first.
using IntPolygon = std::vector<IntPoint>;

// One piece of a result: its outer outline and the holes inside it.
struct IntPolygonWithHoles {
    IntPolygon outer;
    std::vector<IntPolygon> holes;
};

enum class ClipOperation { Difference, Intersection };

// Keeps the library's working state between calls, so repeated cuts reuse their memory.
class PolygonClipper {
public:
    PolygonClipper();
    ~PolygonClipper();
    PolygonClipper(const PolygonClipper&) = delete;
    PolygonClipper& operator=(const PolygonClipper&) = delete;

    // subject op clip, both filled even-odd. `out` is resized to the number of result pieces
    // (its polygons' storage is reused); outer outlines come out counter-clockwise (y up), in
    // the library's order. False (and `out` empty) when the library refused the input.
    bool execute(ClipOperation op, const IntPolygon& subject, const IntPolygon& clip,
                 std::vector<IntPolygonWithHoles>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The signed area, positive for counter-clockwise outlines (y up).
double signedArea(const IntPolygon& polygon);
// True when the signed area is 0 or positive.
bool orientation(const IntPolygon& polygon);
void reversePolygon(IntPolygon& polygon);

// Whether a circle touches the filled (even-odd) polygon: its centre inside, or an edge
// within radius of the centre.
bool circleTouchesPolygon(const IntPolygon& polygon, double cx, double cy, double radius);

}  // namespace engine
