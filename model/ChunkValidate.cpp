// Validation of loaded chunk data and the per-kind layout facts it needs:
// record sizes, text offsets, child list classes, run-time pointer slots and
// the counts that must fit inside their records.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/ChunkFile.h"
#include "model/Records.h"
#include "platform/kernel/Parallel.h"

namespace model {
namespace {

// A record in file byte order; rest counts the bytes from its start to the
// end of the data (the records that follow it included).
struct Rec {
    const char* p;
    uint32_t size;
    uint32_t rest;
    bool swap;

    int32_t I(uint32_t off) const
    {
        uint32_t v;
        std::memcpy(&v, p + off, 4);
        return static_cast<int32_t>(swap ? __builtin_bswap32(v) : v);
    }
};

using Check = bool (*)(const Rec&);

// An object's shape list holds plain or constructive shapes.
constexpr int32_t kEitherShapeClass = -1;

struct KindLayout {
    KindCode kind;       // objects: 0x60000000; cut-outs: without the combination bits
    int32_t size;        // 0: checked by check
    int32_t altSize;     // a further accepted size (the older 40-byte Rectangle), 0 none
    int32_t textOffset;
    int32_t lists[3];    // classes of the child list heads, in order
    uint16_t pointers[5];  // run-time pointer slots (0 ends the list)
    Check check;
};

bool Fits(int64_t value, int64_t lo, int64_t hi) { return value >= lo && value <= hi; }

// A curve header at off: counts within the capacities, the walk of count
// points by the stride inside cap points.
bool CurveFits(const Rec& r, uint32_t off, int64_t cap, int32_t maxKnots)
{
    const int64_t count = r.I(off), knotCount = r.I(off + 4), degree = r.I(off + 8);
    const int64_t knotCap = r.I(off + 20), stride = r.I(off + 24);
    if (!Fits(knotCap, 0, maxKnots) || !Fits(knotCount, 0, knotCap) || !Fits(degree, 0, kMaxSplineDegree) ||
        count < 0)
        return false;
    return count <= cap && (count <= 1 || (stride >= 1 && (count - 1) * stride < cap));
}

bool CheckMesh(const Rec& r)
{
    if (r.size < sizeof(TriangleMesh))
        return false;
    const int64_t triangles = r.I(144), vertices = r.I(148);
    if (triangles < 0 || vertices < 0 || 176 + 24 * (vertices + triangles) != r.size)
        return false;
    // Every corner index in 0..vertices - 1: one unsigned compare each.
    const uint32_t limit = static_cast<uint32_t>(vertices);
    const char* t = r.p + kMeshVerticesOffset + 24 * static_cast<uint32_t>(vertices);
    for (uint32_t i = 0; i < static_cast<uint32_t>(triangles); ++i, t += 24) {
        uint32_t v[3];
        std::memcpy(v, t, sizeof v);
        if (r.swap)
            for (uint32_t& k : v)
                k = __builtin_bswap32(k);
        if ((v[0] >= limit) | (v[1] >= limit) | (v[2] >= limit))
            return false;
    }
    return true;
}

bool CheckSplineRotation(const Rec& r)
{
    if (r.size < sizeof(SplineRotationShape))
        return false;
    const int64_t cap = r.I(392);
    return cap >= 0 && kSplineRotationPointsOffset + 12 * cap == r.size &&
           CurveFits(r, 376, cap, kSplineKnotCapacity);
}

bool CheckSplineSurface(const Rec& r)
{
    if (r.size < sizeof(SplineSurfaceShape))
        return false;
    const int64_t n = r.I(152);  // a net of n x n points; n stays far below 2^16 in a 4 GiB arena
    if (n < 0 || n > 0xffff || r.I(192) != n || kSplineSurfaceNetOffset + 12 * n * n != r.size ||
        !CurveFits(r, 136, n * n, kSplineKnotCapacity) || !CurveFits(r, 176, n * n, kSplineKnotCapacity))
        return false;
    // Point (i, j) of the net is entry i * strideU + j * strideV.
    const int64_t cu = r.I(136), su = r.I(160), cv = r.I(176), sv = r.I(200);
    if (cu > n || cv > n)
        return false;
    return cu == 0 || cv == 0 || (cu - 1) * su + (cv - 1) * sv < n * n;
}

bool CheckSpotLight(const Rec& r)
{
    const int64_t cap = r.I(96);
    return Fits(cap, 0, kSpotProfilePoints) && CurveFits(r, 80, cap, kSplineKnotCapacity);
}

// A track's path points are the elements of its first path array, which the
// relink takes from the record right behind the track (the writer's
// pre-order): it must hold 4 floats an element and at least as many elements
// as the path's point capacity. The array's own size is checked as it comes.
bool CheckTrack(const Rec& r)
{
    if (r.rest - r.size < sizeof(VertexArray))
        return false;
    const Rec array{r.p + r.size, sizeof(VertexArray), r.rest - r.size, r.swap};
    if (array.I(8) != kKindVertexArray4 || array.I(24) != 4)
        return false;
    const int64_t capacity = r.I(224);
    return Fits(capacity, 0, array.I(32)) && CurveFits(r, 208, capacity, kSplineKnotCapacity);
}

bool CheckVertexArray(const Rec& r)
{
    if (r.size < sizeof(VertexArray))
        return false;
    const int64_t components = r.I(24), count = r.I(32);
    return components == (r.I(8) & 0xf) && count >= 0 && 36 + 4 * components * count == r.size;
}

// A shape switched off by a render set-up keeps its old record.
bool CheckSwitchedOff(const Rec& r) { return r.size >= sizeof(ShapeNode); }

#define SHAPE(kind, size, check, ...) \
    {kind, size, 0, 0, {kClassBump, kClassCondition, kClassMaterial}, {108 __VA_OPT__(, ) __VA_ARGS__}, check}
#define PLAIN(kind, size, text, ...) {kind, size, 0, text, {0, 0, 0}, {__VA_ARGS__}, nullptr}

const KindLayout kLayouts[] = {
    {kKindGlobalVarnik, 280, 0, kGlobalTextOffset, {kClassObject, kClassLight, kClassSpecial}, {}, nullptr},
    {kKindGlobal, 280, 0, kGlobalTextOffset, {kClassObject, kClassLight, kClassSpecial}, {}, nullptr},
    {kKindGlobalPhong, 280, 0, kGlobalTextOffset, {kClassObject, kClassLight, kClassSpecial}, {}, nullptr},
    {kKindGlobalPhong2, 280, 0, kGlobalTextOffset, {kClassObject, kClassLight, kClassSpecial}, {}, nullptr},
    {kKindGlobalIllumination, 280, 0, kGlobalTextOffset, {kClassObject, kClassLight, kClassSpecial}, {}, nullptr},
    {kClassObject, 400, 0, kObjectTextOffset, {kEitherShapeClass, kClassObject, 0}, {76}, nullptr},

    SHAPE(kClassShape | kShapeArea, 152, nullptr),
    SHAPE(kClassShape | kShapeDisk, 152, nullptr),
    SHAPE(kClassShape | kShapeSphere, 140, nullptr),
    SHAPE(kClassShape | kShapeCylinder, 216, nullptr),
    SHAPE(kClassShape | kShapeCone, 216, nullptr),
    SHAPE(kClassShape | kShapeEllipsoid, 216, nullptr),
    SHAPE(kClassShape | kShapeBox, 216, nullptr),
    SHAPE(kClassShape | kShapeTorus, 232, nullptr),
    SHAPE(kClassShape | kShapeMesh, 0, CheckMesh, 112),
    SHAPE(kClassShape | kShapeSwitchedOff, 0, CheckSwitchedOff),
    SHAPE(kClassShape | kShapeSplineCurve, 0, CheckSplineRotation, 408, 412),
    SHAPE(kClassShape | kShapeSplineRotation, 0, CheckSplineRotation, 408, 412),
    SHAPE(kClassShape | kShapeSplineArea, 0, CheckSplineSurface, 168, 172, 208, 212),
    SHAPE(kClassShape | kShapeSplineCylinder, 0, CheckSplineSurface, 168, 172, 208, 212),
    SHAPE(kClassShape | kShapeSplineRing, 0, CheckSplineSurface, 168, 172, 208, 212),
    SHAPE(kClassCSGShape | kShapeSphere, 148, nullptr),
    SHAPE(kClassCSGShape | kShapeCylinder, 248, nullptr),
    SHAPE(kClassCSGShape | kShapeCone, 248, nullptr),
    SHAPE(kClassCSGShape | kShapeEllipsoid, 248, nullptr),
    SHAPE(kClassCSGShape | kShapeBox, 248, nullptr),
    SHAPE(kClassCSGShape | kShapeTorus, 264, nullptr),

    PLAIN(kKindMaterial, 92, 0),
    PLAIN(kKindTexture, 168, kTextureTextOffset, 64),
    PLAIN(kKindChess, 164, 0),
    PLAIN(kKindTextureWrap, 160, kTextureWrapTextOffset, 56),
    PLAIN(kKindMarmor, 112, 0),
    PLAIN(kKindSlide, 148, 0),
    PLAIN(kKindWood, 112, 0),

    {kClassCondition | kConditionRectangle, 44, kOldRectangleSize, 0, {}, {}, nullptr},
    PLAIN(kClassCondition | kConditionCircle, 36, 0),
    PLAIN(kClassCondition | kConditionSegment, 48, 0),
    PLAIN(kClassCondition | kConditionTriangle, 52, 0),
    PLAIN(kClassCondition | kConditionParallelogram, 52, 0),
    PLAIN(kClassCondition | kConditionTexture, 152, kTextureConditionTextOffset, 24),
    PLAIN(kClassCondition | kConditionTextureWrap, 144, kTextureWrapConditionTextOffset, 24),
    PLAIN(kClassCondition | kConditionEllipse, 56, 0),

    PLAIN(kKindNoiseBump, 40, 0),
    PLAIN(kKindMarbleBump, 40, 0),
    PLAIN(kKindBumpMapping, 156, kBumpMappingTextOffset, 52),
    PLAIN(kKindWaterArea, 44, 0),

    PLAIN(kKindAreaLight, 196, kAreaLightTextOffset),
    PLAIN(kKindPointLight, 188, kPointLightTextOffset),
    {kKindSpotLight, 892, 0, kSpotLightTextOffset, {}, {112, 116}, CheckSpotLight},

    PLAIN(kKindSuperSampling, 40, 0),
    PLAIN(kKindNebular, 44, 0),
    PLAIN(kKindCameraPosition, 172, kCameraTextOffset),
    PLAIN(kKindModelOptions, 68, 0),
    {kKindAnimation, 92, 0, 0, {kClassTrack, 0, 0}, {88}, nullptr},

    {kKindTrackMove, 668, 0, kTrackTextOffset, {kClassVertexArray, 0, 0}, {36, 240, 244}, CheckTrack},
    {kKindTrackRotate, 668, 0, kTrackTextOffset, {kClassVertexArray, 0, 0}, {36, 240, 244}, CheckTrack},
    {kKindTrackScale, 668, 0, kTrackTextOffset, {kClassVertexArray, 0, 0}, {36, 240, 244}, CheckTrack},

    {kKindVertexArray3, 0, 0, 0, {}, {}, CheckVertexArray},
    {kKindVertexArray4, 0, 0, 0, {}, {}, CheckVertexArray},
};

#undef SHAPE
#undef PLAIN

// The record classes the program reads; a kind of these classes must be one
// of the table's.
constexpr int32_t kKnownClasses[] = {0x7ff00000,     kClassObject, kClassShape, kClassCSGShape,
                                     kClassMaterial, kClassCondition, kClassBump, kClassLight,
                                     kClassSpecial,  kClassTrack,  kClassVertexArray};
constexpr int kClassCount = sizeof kKnownClasses / sizeof kKnownClasses[0];

int ClassIndex(int32_t cls)
{
    for (int i = 0; i < kClassCount; ++i)
        if (kKnownClasses[i] == cls)
            return i;
    return -1;
}

// The table key of a kind: objects by class, cut-outs without combination bits.
KindCode LayoutKey(KindCode kind)
{
    const int32_t cls = KindClass(kind);
    if (cls == kClassObject)
        return kClassObject;
    if (cls == kClassCondition)
        return static_cast<KindCode>(static_cast<uint32_t>(kind) & ~0xc000u);
    return kind;
}

// Layout of a kind: through an index by class and low number, or for the few
// larger numbers (the world roots) by a search of the table.
const KindLayout* FindLayout(KindCode kind)
{
    static const KindLayout* index[kClassCount][256] = {};
    static bool built = false;
    if (!built) {
        for (const KindLayout& l : kLayouts)
            if ((l.kind & 0xffff) <= 0xff)
                index[ClassIndex(KindClass(l.kind))][l.kind & 0xff] = &l;
        built = true;
    }
    const KindCode key = LayoutKey(kind);
    const int c = ClassIndex(KindClass(key));
    const uint32_t number = static_cast<uint32_t>(key) & 0xffff;
    if (c < 0)
        return nullptr;
    if (number <= 0xff)
        return index[c][number];
    for (const KindLayout& l : kLayouts)
        if (l.kind == key)
            return &l;
    return nullptr;
}

bool ListClassMatches(int32_t expected, int32_t found)
{
    if (expected == kEitherShapeClass)
        return found == kClassShape || found == kClassCSGShape;
    return expected == found;
}

// The node at off in file order; false when it is damaged.
bool NodeValid(const char* data, uint32_t length, uint32_t off, bool swap)
{
    if (length - off < static_cast<uint32_t>(kMinNodeSize))
        return false;
    Rec r{data + off, 0, length - off, swap};
    const int32_t size = r.I(12), textOffset = r.I(16);
    if (size < kMinNodeSize || size % 4 != 0 || static_cast<uint32_t>(size) > length - off)
        return false;
    r.size = static_cast<uint32_t>(size);
    if (textOffset != 0 && (textOffset < kMinNodeSize || textOffset > size || textOffset % 4 != 0))
        return false;
    // Child list heads, ended by a zero class word before the text area.
    const uint32_t limit = static_cast<uint32_t>(textOffset ? textOffset : size);
    int32_t classes[4] = {0, 0, 0, 0};
    int heads = 0;
    for (uint32_t h = sizeof(Node);; h += sizeof(ListHead)) {
        if (h + 4 > limit)
            return false;
        const int32_t cls = r.I(h);
        if (cls == 0)
            break;
        if ((cls & 0xffff) != 0 || h + sizeof(ListHead) > limit || heads == 3)
            return false;
        classes[heads++] = cls;
    }
    const KindCode kind = r.I(8);
    const KindLayout* layout = FindLayout(kind);
    if (!layout)
        return ClassIndex(KindClass(kind)) < 0 && heads == 0;
    if ((layout->size && size != layout->size && size != layout->altSize) || textOffset != layout->textOffset)
        return false;
    // Exactly the kind's child lists, in order.
    for (int i = 0; i < 3; ++i) {
        const bool expected = layout->lists[i] != 0;
        if (expected != (i < heads) || (expected && !ListClassMatches(layout->lists[i], classes[i])))
            return false;
    }
    return !layout->check || layout->check(r);
}

} // namespace

int32_t ValidateChunkData(const char* data, uint32_t length, int swapped, uint32_t* badOffset)
{
    *badOffset = 0;
    const Rec root{data, kChunkRootSize, length, swapped != 0};
    if (length < static_cast<uint32_t>(kChunkRootSize) || length % 4 != 0 || root.I(8) != kChunkRootKind ||
        root.I(12) != kChunkRootSize || root.I(16) != 0 || (root.I(20) & 0xffff) != 0 || root.I(32) != 0)
        return kChunkBadFormat;
    // The nodes' places, up to the first whose size does not fit (a small
    // walk over their headers), then each node checked whole: a large file's
    // nodes on every core, the first bad one reported as a walk would.
    std::vector<uint32_t> offsets;
    uint32_t off = kChunkRootSize;
    while (off < length && length - off >= static_cast<uint32_t>(kMinNodeSize)) {
        const int32_t size = Rec{data + off, 0, length - off, swapped != 0}.I(12);
        if (size < kMinNodeSize || size % 4 != 0 || static_cast<uint32_t>(size) > length - off)
            break;
        offsets.push_back(off);
        off += static_cast<uint32_t>(size);
    }
    constexpr uint32_t kParallelBytes = 16u << 20;
    std::vector<uint8_t> bad(offsets.size());
    auto check = [&](size_t i) { bad[i] = !NodeValid(data, length, offsets[i], swapped != 0); };
    if (length >= kParallelBytes)
        kernel::ParallelFor(offsets.size(), 64, check);
    else
        for (size_t i = 0; i < offsets.size(); ++i)
            check(i);
    for (size_t i = 0; i < offsets.size(); ++i)
        if (bad[i]) {
            *badOffset = offsets[i];
            return kChunkBadFormat;
        }
    if (off < length) {
        *badOffset = off;
        return kChunkBadFormat;
    }
    return kChunkOk;
}

void ClearRunTimeSlots(char* record, uint32_t length)
{
    auto* node = reinterpret_cast<Node*>(record);
    if (length < sizeof(Node))
        return;
    node->next.setOffset(0);
    node->previous.setOffset(0);
    const uint32_t end = std::min(length, static_cast<uint32_t>(node->size));
    const KindLayout* layout = FindLayout(node->kind);
    // The list heads the kind has are cleared whatever their class words say
    // (a root or list with class 0 still has its first and last slots);
    // beyond them, heads run to the first zero class word.
    int kindHeads = node->kind == kChunkRootKind ? 1 : 0;
    if (layout)
        kindHeads = static_cast<int>(std::count_if(std::begin(layout->lists), std::end(layout->lists),
                                                   [](int32_t c) { return c != 0; }));
    int i = 0;
    for (uint32_t h = sizeof(Node); h + sizeof(ListHead) <= end; h += sizeof(ListHead), ++i) {
        auto* head = reinterpret_cast<ListHead*>(record + h);
        if (i >= kindHeads && head->listClass == 0)
            break;
        head->first.setOffset(0);
        head->last.setOffset(0);
    }
    if (layout)
        for (uint16_t slot : layout->pointers)
            if (slot && slot + 4u <= end)
                std::memset(record + slot, 0, 4);
}

} // namespace model
