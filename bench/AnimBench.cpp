// The animation time line stepped through 250 frames (AnimSetTime: every
// track undone and applied again) on 100 tracks driving 1,000 objects of
// 10 triangles each, against applying the same matrices directly with
// TransformMarked (each track's inverse, then its new matrix, on its marked
// objects), side by side.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ZandEdit/Animation.h"
#include "ZandEdit/ObjectWalk.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "model/Spline.h"
#include "views/Wires.h"

namespace {

using Clock = std::chrono::steady_clock;
// A hundred groups of ten make the 1,000 objects. The round count is odd, so the median is a time
// that was really measured.
constexpr int kGroups = 100, kPerGroup = 10, kFrames = 250, kRounds = 5;
constexpr int kStrip = 5;  // quads in a row: 10 triangles, 12 vertices

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Takes the vector by value because nth_element reorders it. It must not be empty; five samples
// give index 2, the third smallest, and an even count would give the upper of the two middle
// values.
double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The same text names a group's objects and fills its track's targetName, so both must come from
// here. Group 7 gives "Group 07".
std::string GroupName(int g)
{
    char name[32];
    std::snprintf(name, sizeof name, "Group %02d", g);
    return name;
}

model::ObjectNode* StripObject(model::Pool* pool, const std::string& name, float x, float y)
{
    // Vertices come in pairs, even indices on the lower edge and odd ones on the upper, so five
    // quads need six pairs.
    const int vertices = 2 * (kStrip + 1), triangles = 2 * kStrip;
    model::ObjectNode* o = model::AllocObject(pool, 1, name.c_str());
    model::TriangleMesh* m = model::AllocTriangleMesh(pool, vertices, triangles);
    m->vertexCount = vertices;
    m->triangleCount = triangles;
    auto* v = model::At<model::MeshVertex>(m, model::kMeshVerticesOffset);
    for (int i = 0; i <= kStrip; ++i) {
        v[2 * i].position = {x + i, y, 0};
        v[2 * i + 1].position = {x + i, y + 1, 0.5f};
    }
    // The triangles lie directly behind the vertices in the mesh block, so this address is right
    // only for the vertex count given to AllocTriangleMesh.
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + vertices);
    for (int i = 0; i < kStrip; ++i) {
        // Quad 0 becomes triangles 0,2,1 and 1,2,3, which share the edge 1-2. Quad 4 ends with
        // 9,10,11, the last of the twelve vertices.
        t[2 * i].vertex[0] = 2 * i, t[2 * i].vertex[1] = 2 * i + 2, t[2 * i].vertex[2] = 2 * i + 1;
        t[2 * i + 1].vertex[0] = 2 * i + 1, t[2 * i + 1].vertex[1] = 2 * i + 2, t[2 * i + 1].vertex[2] = 2 * i + 3;
    }
    model::MatIdentity(&o->matrix);
    model::ListAddTail(&o->shapes, m);
    return o;
}

// A track of the kind on the group over its own stretch of the ten seconds,
// along a cubic path of six points.
edit::TrackNode* GroupTrack(model::Pool* pool, int g)
{
    // The kinds alternate with g % 3, which gives 34 moving, 33 rotating and 33 scaling tracks.
    static constexpr model::KindCode kinds[3] = {model::kKindTrackMove, model::kKindTrackRotate,
                                                 model::kKindTrackScale};
    edit::TrackNode* t = model::AllocAnimationTrack(pool, kinds[g % 3]);
    model::VertexArray* a = model::AllocVertexArray(pool, 4, edit::kTrackPathPoints);
    model::ListAddTail(&t->paths, a);
    // Starts are spread from 0 to 4.5 s and each track lasts 5 s, so group 9 runs from 4.5 to 9.5.
    // The last frame is at 249 / 25 = 9.96 s, after every track has ended.
    t->startTime = static_cast<float>(g % 10) * 0.5f;
    t->endTime = t->startTime + 5;
    t->trackFlags = model::kTrackActive | model::kTrackObjects | (g == 0 ? model::kTrackMark : 0);
    t->slotSize = edit::kTrackSlotSize;
    // Both pointers start out null, so RebaseTrackPath has to run before the knots are set and
    // before path.points is read below.
    t->path = {0, 0, 0, 64, a->elementCount, model::kSplineKnotCapacity, 1, 0, nullptr, nullptr};
    model::RebaseTrackPath(t);
    model::UniformKnots(&t->path, 3, 6, 0);
    model::ClampKnots(&t->path);
    float* p = t->path.points;
    for (int i = 0; i < 6; ++i) {
        // The group number shifts the phase, so no two groups follow the same curve.
        const double a = 0.7 * i + g;
        // Scale tracks keep small factors: the first two components stay between 0.5 and 2.5 and
        // the third runs from 1.2 to 1.7, so none reaches zero. The other kinds get the same shape
        // twenty times larger.
        const float scale = t->kind == model::kKindTrackScale ? 1 : 20;
        p[4 * i] = static_cast<float>(scale * (1.5 + std::cos(a)));
        p[4 * i + 1] = static_cast<float>(scale * (1.5 + std::sin(a)));
        p[4 * i + 2] = static_cast<float>(scale * (1.2 + 0.1 * i));
        p[4 * i + 3] = 1;
    }
    model::CopyText(t->targetName, GroupName(g).c_str(), model::kTrackTargetSize);
    return t;
}

// Changes only the mark bit, on each object's wire and on the wires of its shapes. AllocWires must
// have run before, since the wires are used without a test.
void SetMarks(const std::vector<model::ObjectNode*>& objects, bool on)
{
    auto set = [on](model::Wire* w) {
        w->flags = on ? (w->flags | model::kWireMarked) : (w->flags & ~model::kWireMarked);
    };
    for (model::ObjectNode* o : objects) {
        set(o->wire);
        for (model::ShapeNode* s = edit::FirstShape(o); s; s = edit::NextShape(s))
            set(s->wire);
    }
}

} // namespace

int main()
{
    model::Pool pool;
    model::GlobalNode* world = model::AllocGlobal(&pool);
    std::vector<std::vector<model::ObjectNode*>> groups(kGroups);
    for (int i = 0; i < kGroups * kPerGroup; ++i) {
        // 37 and 100 share no factor, so each hundred consecutive objects visit every group once:
        // 0, 37, 74, 11 and so on. After 1,000 objects each group has ten.
        const int g = (i * 37) % kGroups;  // the groups' objects interleaved in the list
        // The integer division comes first and gives the row: object 85 lies at x = 5 * 8 = 40 and
        // y = 2 * 3 = 6.
        model::ObjectNode* o = StripObject(&pool, GroupName(g), static_cast<float>(i % 40) * 8, i / 40 * 3.0f);
        model::ListAddTail(&world->objects, o);
        groups[g].push_back(o);
    }
    model::ObjectNode* first = edit::FirstObject(world->objects);
    views::AllocWires(first);
    edit::AnimationNode* animation = edit::FindAnimation(world, &pool);
    for (int g = 0; g < kGroups; ++g)
        model::ListAddTail(&animation->tracks, GroupTrack(&pool, g));
    edit::AllocTracks(world);
    edit::AnimRecalc(animation, world);

    // The matrices the time line applies, frame by frame and track by track.
    std::vector<model::Mat4> applied(kFrames * kGroups), inverse(kFrames * kGroups);
    std::vector<edit::TrackNode*> tracks;
    for (edit::TrackNode* t = edit::FirstTrack(animation); t; t = edit::NextTrack(t))
        tracks.push_back(t);
    // An untimed pass records what each track applied. The matrix of frame f and track k is at f *
    // 100 + k, so frame 2, track 5 is entry 205, and both arrays use the same index.
    for (int f = 0; f < kFrames; ++f) {
        edit::AnimSetTime(animation, world, f / 25.0);
        for (int k = 0; k < kGroups; ++k) {
            applied[f * kGroups + k] = tracks[k]->currentMatrix;
            if (!model::MatInvert(&tracks[k]->currentMatrix, &inverse[f * kGroups + k]))
                inverse[f * kGroups + k] = model::kIdentity;
        }
    }
    edit::AnimOnOff(animation, world, 0);

    std::vector<double> engine, direct;
    for (int round = 0; round < kRounds; ++round) {
        // Switching the time line on and off stays outside the clock, so only the 250 steps are
        // measured.
        edit::AnimOnOff(animation, world, 1);
        Clock::time_point a = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            edit::AnimSetTime(animation, world, f / 25.0);
        Clock::time_point b = Clock::now();
        engine.push_back(Seconds(a, b));
        edit::AnimOnOff(animation, world, 0);

        model::SelectTree(first, 0);
        a = Clock::now();
        for (int f = 0; f < kFrames; ++f) {
            // From frame 1 on, the previous frame's matrices are undone first, last track first,
            // the reverse of the order in which they were applied. Frame 3, track 4 takes inverse
            // entry 204.
            if (f > 0)
                for (int k = kGroups - 1; k >= 0; --k) {
                    // TransformMarked gets the whole object list, so the marks alone limit it to
                    // this group. They must be cleared again before the next group's turn. Setting
                    // and clearing them counts in the measured time.
                    SetMarks(groups[k], true);
                    model::TransformMarked(first, &inverse[(f - 1) * kGroups + k]);
                    SetMarks(groups[k], false);
                }
            for (int k = 0; k < kGroups; ++k) {
                SetMarks(groups[k], true);
                model::TransformMarked(first, &applied[f * kGroups + k]);
                SetMarks(groups[k], false);
            }
        }
        b = Clock::now();
        direct.push_back(Seconds(a, b));
        // The last frame's matrices are still applied when the clock stops. Undoing them here,
        // untimed, lets the next round start from the original positions, up to rounding.
        for (int k = kGroups - 1; k >= 0; --k) {
            SetMarks(groups[k], true);
            model::TransformMarked(first, &inverse[(kFrames - 1) * kGroups + k]);
            SetMarks(groups[k], false);
        }
    }
    const double e = Median(engine), d = Median(direct);
    // Each sample is the seconds for all 250 frames; 0.5 s would print as 1000 * 0.5 / 250 = 2 ms
    // a frame.
    std::printf("AnimSetTime, %d frames of %d tracks on %d objects (%d triangles): %.2f ms a frame\n", kFrames,
                kGroups, kGroups * kPerGroup, kGroups * kPerGroup * 2 * kStrip, 1000 * e / kFrames);
    std::printf("TransformMarked with the same matrices:                  %.2f ms a frame\n",
                1000 * d / kFrames);
    std::printf("ratio %.2f (goal <= 1.5)\n", e / d);
    // The tracks and wires go before the pool, because these calls still need the world and the
    // objects, which live in it.
    edit::FreeTracks(world);
    edit::FreeTrackPool();
    views::FreeWires(first);
    views::FreeWirePool();
    model::MemFreeAll(&pool);
    return 0;
}
