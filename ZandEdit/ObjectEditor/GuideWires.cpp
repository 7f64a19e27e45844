// The guide records of the view: cross-hair, axes or frame box, floor grid
// and transform guide, each over fixed buffers sized for its largest case.
#include <algorithm>
#include <cmath>

#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::Wire;

// Sized for the six end points of SpaceCrossHair; ViewCrossHair fills the first four. Both write
// the same buffers and the same guide record, so the latest call decides which cross-hair stands.
float gCrossPoints[6 * 3], gCrossProjected[6 * 3];
uint16_t gCrossEdges[] = {0, 1, 2, 3, 4, 5};
int16_t gCrossSegments[3 * 4];

float gFramePoints[8 * 3], gFrameProjected[8 * 3];
// The three axes from corner 0 come first, so a count of 3 edges over 4 points draws the axes
// alone and 12 edges over 8 points the whole box. Keep that order when editing the table.
uint16_t gFrameEdges[] = {0, 1, 0, 2, 0, 3, 7, 6, 7, 5, 7, 4, 3, 6, 3, 5, 2, 6, 2, 4, 1, 5, 1, 4};
int16_t gFrameSegments[12 * 4];

float gGridPoints[kFloorGridPoints * 3], gGridProjected[kFloorGridPoints * 3];
uint16_t gGridEdges[kFloorGridEdges * 2];
int16_t gGridSegments[kFloorGridEdges * 4];

// The axis line uses the first edge; the plane square its four sides and
// both diagonals.
float gGuidePoints[4 * 3], gGuideProjected[4 * 3];
uint16_t gGuideEdges[] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3};
int16_t gGuideSegments[6 * 4];

// The box extent used when the object's box gives no floor size: the box of
// an object without shapes.
inline constexpr double kDefaultFloorSize = 240;
// Nine steps to each side of the centre give 19 positions with two lines each: 38 lines and 76
// points, which the grid buffers must hold.
inline constexpr int32_t kMaxFloorSteps = 9;

GuideWires& Guides() { return EditorState().guides; }

void Put(float* points, int32_t i, double x, double y, double z)
{
    points[3 * i] = static_cast<float>(x), points[3 * i + 1] = static_cast<float>(y),
              points[3 * i + 2] = static_cast<float>(z);
}

} // namespace

// Draws three lines through p, one along each world axis, each running the length of the box that
// starts at o and has size s.
void SpaceCrossHair(const Vec3& o, const Vec3& s, const Vec3& p)
{
    Put(gCrossPoints, 0, o.x, p.y, p.z), Put(gCrossPoints, 1, o.x + s.x, p.y, p.z);
    Put(gCrossPoints, 2, p.x, o.y, p.z), Put(gCrossPoints, 3, p.x, o.y + s.y, p.z);
    Put(gCrossPoints, 4, p.x, p.y, o.z), Put(gCrossPoints, 5, p.x, p.y, o.z + s.z);
    views::SetFixedWire(&Guides().crossHair, gCrossPoints, gCrossProjected, 6, gCrossEdges, 3, gCrossSegments);
    views::ReprojectWire(&Guides().crossHair);
}

void ViewCrossHair(const Vec3& p)
{
    // The lines are laid out in view coordinates, where one coordinate runs from -1 to 1 while the
    // others stay at those of p, then taken back to world space because the wire holds world
    // points.
    float view[3];
    const float world[3] = {p.x, p.y, p.z};
    views::WorldToView(world, view);
    const float ends[4][3] = {{-1, view[1], view[2]}, {1, view[1], view[2]}, {view[0], -1, view[2]},
                              {view[0], 1, view[2]}};
    for (int32_t i = 0; i < 4; ++i)
        views::ViewToWorld(ends[i], gCrossPoints + 3 * i);
    views::SetFixedWire(&Guides().crossHair, gCrossPoints, gCrossProjected, 4, gCrossEdges, 2, gCrossSegments);
    views::ReprojectWire(&Guides().crossHair);
}

void AxisFrameWire(const Vec3& o, const Vec3& s)
{
    for (int32_t i = 0; i < 8; ++i) {
        // Corner bits as in p0 .. p7: 1 x, 2 y, 3 z, 4 xy, 5 xz, 6 yz, 7 xyz.
        static const int8_t kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                             {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        Put(gFramePoints, i, o.x + kCorner[i][0] * s.x, o.y + kCorner[i][1] * s.y, o.z + kCorner[i][2] * s.z);
    }
    // All eight corners are computed in either case; without the box the record simply takes the
    // first four.
    const bool box = EditorState().settings.axisDisplay == kAxisFrame;
    views::SetFixedWire(&Guides().axisFrame, gFramePoints, gFrameProjected, box ? 8 : 4, gFrameEdges, box ? 12 : 3,
                        gFrameSegments);
    views::ReprojectWire(&Guides().axisFrame);
}

void FloorGridWire(ObjectNode* object)
{
    Wire* grid = &Guides().floorGrid;
    constexpr int32_t kBuilt = model::kWireEdges | model::kWirePoints;
    // A grid already built is only projected again. A changed object box therefore has no effect
    // until ResetFloorGrid(0) clears these flags.
    if ((grid->flags & kBuilt) == kBuilt) {
        grid->flags &= ~model::kWireDrawn;
        views::ProjectWire(grid);
        return;
    }
    const Vec3& o = object->boxOrigin;
    const Vec3& s = object->boxSize;
    // std::max returns s.x when s.y is not a number, so the test below checks both sizes as well
    // as m.
    double m = std::max(s.x, s.y);
    if (!(m > 0) || !std::isfinite(m) || !std::isfinite(s.x) || !std::isfinite(s.y))
        m = kDefaultFloorSize;
    double step = std::pow(10.0, std::trunc(std::log10(m)));
    if (m / step >= 10)  // log10 rounded below an exact power of ten
        step *= 10;
    // The step is refined so that n stays between 2 and 9 for sizes from 1 up. With m = 240 the
    // step is 100 and r 2.4, so the step becomes 50 and n 4: nine lines each way, reaching 200 to
    // each side.
    const double r = m / step;
    int32_t n;
    if (r < 2)
        step *= 0.2, n = static_cast<int32_t>(5 * r);
    else if (r < 5)
        step *= 0.5, n = static_cast<int32_t>(2 * r);
    else
        n = static_cast<int32_t>(r);
    // The loop below writes 4 * (2 * n + 1) points without a check of its own, so this limit keeps
    // it inside the buffers.
    n = std::clamp(n, 0, kMaxFloorSteps);
    // A box that is not finite is centred at its origin, or at 0.
    auto centre = [](float origin, float size) {
        const double c = origin + size / 2.0;
        return std::isfinite(c) ? c : std::isfinite(origin) ? origin : 0.0;
    };
    // Snapping to multiples of the step puts the lines on round coordinates: with step 50 a centre
    // of 130 becomes 100. The height is rounded down instead, so -30 becomes -50 and the floor
    // does not rise above the box origin.
    const double cx = std::trunc(centre(o.x, s.x) / step) * step;
    const double cy = std::trunc(centre(o.y, s.y) / step) * step;
    const double z = std::isfinite(o.z) ? std::floor(o.z / step) * step : 0;
    const double h = n * step;
    const int32_t lines = 2 * n + 1;
    // Each pass adds one line along x and one along y, with points 4i to 4i + 3 joined in pairs.
    for (int32_t i = 0; i < lines; ++i) {
        const double along = -h + i * step;
        Put(gGridPoints, 4 * i, cx - h, cy + along, z), Put(gGridPoints, 4 * i + 1, cx + h, cy + along, z);
        Put(gGridPoints, 4 * i + 2, cx + along, cy - h, z), Put(gGridPoints, 4 * i + 3, cx + along, cy + h, z);
        for (int32_t k = 0; k < 4; ++k)
            gGridEdges[4 * i + k] = static_cast<uint16_t>(4 * i + k);
    }
    views::SetFixedWire(grid, gGridPoints, gGridProjected, 4 * lines, gGridEdges, 2 * lines, gGridSegments);
    views::ReprojectWire(grid);
}

// Every record built here refers to the same guide buffers, so building a second one replaces the
// points of the first.
void TransformGuideWire(Wire* record, int32_t type)
{
    TransformDefaults();
    const ObjectEditorState& st = EditorState();
    const TransformSettings& t = st.transform;
    int32_t points = 0, edges = 0;
    if (type == kMirrorAxis || type == kRotateAxis) {
        const Vec3& a = t.axisBase;
        const Vec3& d = t.axisDirection;
        const double length = model::VecLength(d);
        // A zero or non-finite direction leaves the counts at 0 and the guide empty. Otherwise the
        // line is 75 long whatever the length of d: 25 behind the base and 50 ahead.
        if (length > 0 && std::isfinite(length)) {
            const double ux = d.x / length, uy = d.y / length, uz = d.z / length;
            Put(gGuidePoints, 0, a.x - 25 * ux, a.y - 25 * uy, a.z - 25 * uz);
            Put(gGuidePoints, 1, a.x + 50 * ux, a.y + 50 * uy, a.z + 50 * uz);
            points = 2, edges = 1;
        }
    } else if (type == kMirrorPlane) {
        const Vec3& m = st.settings.mark;
        const Vec3 &u = t.plane1, &v = t.plane2;
        // The corners go round the figure in order, as the edge table expects for its sides and
        // diagonals. The two plane vectors are half sides: lengths of 10 give a square of side 20
        // centred on the mark.
        const int8_t signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int32_t i = 0; i < 4; ++i)
            Put(gGuidePoints, i, m.x + signs[i][0] * u.x + signs[i][1] * v.x, m.y + signs[i][0] * u.y + signs[i][1] * v.y,
                m.z + signs[i][0] * u.z + signs[i][1] * v.z);
        points = 4, edges = 6;
    }
    // Set even with no points, so that a guide of an earlier type does not remain in the record.
    views::SetFixedWire(record, gGuidePoints, gGuideProjected, points, gGuideEdges, edges, gGuideSegments);
    if (points)
        views::ReprojectWire(record);
}

void InitTransformWire()
{
    views::SetFixedWire(&Guides().transformGuide, gGuidePoints, gGuideProjected, 0, gGuideEdges, 0, gGuideSegments);
}

// With keep the built flags survive and the next FloorGridWire only projects; without it the grid
// is computed anew from the object's box. Other flags, the drawn one included, are cleared either
// way.
void ResetFloorGrid(int keep)
{
    Wire* grid = &Guides().floorGrid;
    grid->flags = keep ? grid->flags & (model::kWireEdges | model::kWirePoints) : 0;
}

} // namespace edit
