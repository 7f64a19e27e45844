/*
 * Builds the records of a scene model in a memory pool and gives them their first values. All
 * constructors end in AllocRecord, which checks the size, takes the memory, writes the header and
 * sets up the child lists; AllocShape, AllocCondition and NewObject fix part of its arguments for
 * one family of records. A constructor with more to set, such as a matrix, a name or curve
 * pointers, does so only after a null check on the result. SetTemplateDefaults is a separate step
 * that no constructor calls, so a new material or condition keeps its zeros until a caller applies
 * it.
 */
#include "model/Constructors.h"

#include <cstring>
#include <initializer_list>

namespace model {
namespace {

// The largest multiple of 4 that fits an int32_t, so a size that passes the check keeps its value
// through the casts to uint32_t and int32_t.
constexpr int64_t kMaxRecordSize = 0x7ffffffc;

// A zero-filled record with its header and the class words of its child lists
// (heads from offset 20 on); null when the size is out of range or the pool
// has no memory.
template <typename T>
T* AllocRecord(Pool* pool, KindCode kind, int64_t size, int32_t textOffset,
               std::initializer_list<int32_t> listClasses = {})
{
    // The lower bound keeps the members of T inside the allocated memory. Callers compute variable
    // sizes in 64 bits, so an oversized request arrives here as a large number and not as a
    // wrapped small one.
    if (size < static_cast<int64_t>(sizeof(T)) || size > kMaxRecordSize)
        return nullptr;
    auto* node = static_cast<Node*>(MemAlloc(pool, static_cast<uint32_t>(size)));
    if (!node)
        return nullptr;
    InitNode(node, kind, static_cast<int32_t>(size));
    node->textOffset = textOffset;
    // The list heads lie back to back behind the Node header, so the order of listClasses must
    // match the order of the heads in T. With no classes given the loop writes nothing, as records
    // without child lists need.
    auto* head = At<ListHead>(node, sizeof(Node));
    for (int32_t c : listClasses)
        ListInit(head++)->listClass = c;
    return static_cast<T*>(node);
}

// Shapes share three child lists in this fixed order: bumps, conditions, materials. The size
// defaults to the plain structure; shapes with a variable tail pass a larger one.
template <typename T>
T* AllocShape(Pool* pool, KindCode kind, int64_t size = sizeof(T))
{
    return AllocRecord<T>(pool, kind, size, 0, {kClassBump, kClassCondition, kClassMaterial});
}

ObjectNode* NewObject(Pool* pool, int32_t depth, const char* name, int32_t shapeClass)
{
    // The mask keeps depth within the low 16 bits so that it cannot alter the class: depth 3 gives
    // kClassObject | 3, and 0x10002 gives kClassObject | 2. The first child list differs between
    // plain and CSG objects, the second holds child objects in both.
    auto* o = AllocRecord<ObjectNode>(pool, kClassObject | (depth & 0xffff), sizeof(ObjectNode),
                                      kObjectTextOffset, {shapeClass, kClassObject});
    if (o)
        CopyText(o->name, name, kObjectNameSize);
    return o;
}

// Masking combination with kConditionAndNot drops other bits a caller may pass, so they cannot
// change the class or the shape part of the kind.
template <typename T>
T* AllocCondition(Pool* pool, int32_t combination, int32_t shape, int32_t textOffset = 0)
{
    return AllocRecord<T>(pool, kClassCondition | (combination & kConditionAndNot) | shape, sizeof(T),
                          textOffset);
}

// The curve header of a record: capacities, stride and pointers into the record.
void SetCurve(Node* owner, SplineCurve* c, int32_t pointCapacity, int32_t stride, uint32_t pointsOffset,
              uint32_t knotsOffset)
{
    c->pointCapacity = pointCapacity;
    // The knot capacity is the same for each curve, whatever its point capacity.
    c->knotCapacity = kSplineKnotCapacity;
    c->stride = stride;
    // Both pointers are addresses within owner, so c must belong to that record. A byte-for-byte
    // copy of the record would still point into the old one until its curves are set again.
    c->points = At<float>(owner, pointsOffset);
    c->knots = At<float>(owner, knotsOffset);
}

void SetColour(ColorRecord* c, float r, float g, float b)
{
    c->red = r;
    c->green = g;
    c->blue = b;
}

// Writes consecutive floats into the record from the byte offset on (the
// caller has checked the record's size).
void SetFloats(Node* r, uint32_t offset, std::initializer_list<float> values)
{
    for (float v : values) {
        // Going through memcpy lets the target be given as a byte offset without naming a member
        // or relying on its type. Each value moves the offset on by 4.
        std::memcpy(At<char>(r, offset), &v, sizeof v);
        offset += sizeof v;
    }
}

} // namespace

void CopyText(char* area, const char* text, int32_t size)
{
    if (size <= 0)
        return;
    // One byte is held back for the terminator: with size 4, "abcdef" gives n = 3 and the area
    // holds "abc" and a NUL. A null text gives n = 0. Bytes behind the terminator keep their old
    // contents.
    size_t n = text ? strnlen(text, static_cast<size_t>(size) - 1) : 0;
    std::memcpy(area, text ? text : "", n);
    area[n] = 0;
}

GlobalNode* AllocGlobal(Pool* pool)
{
    // The three lists take objects, lights and specials, in that order.
    return AllocRecord<GlobalNode>(pool, kKindGlobal, sizeof(GlobalNode), kGlobalTextOffset,
                                   {kClassObject, kClassLight, kClassSpecial});
}

ObjectNode* AllocObject(Pool* pool, int32_t depth, const char* name)
{
    ObjectNode* o = NewObject(pool, depth, name, kClassShape);
    // NewObject leaves the matrix zero, so the identity is set here, for plain objects only.
    if (o)
        MatIdentity(&o->matrix);
    return o;
}

ObjectNode* AllocCSGObject(Pool* pool, int32_t depth, const char* name)
{
    return NewObject(pool, depth, name, kClassCSGShape);
}

SphereShape* AllocSphere(Pool* pool, KindCode kind) { return AllocShape<SphereShape>(pool, kind); }

FlatShape* AllocFlatShape(Pool* pool, int32_t shapeNumber)
{
    // shapeNumber is combined with the class unmasked, so it must stay clear of the class bits.
    // The same holds for the solid and torus constructors, while AllocSphere takes the complete
    // kind.
    return AllocShape<FlatShape>(pool, kClassShape | shapeNumber);
}

SolidShape* AllocSolidShape(Pool* pool, int32_t shapeNumber)
{
    return AllocShape<SolidShape>(pool, kClassShape | shapeNumber);
}

TorusShape* AllocTorus(Pool* pool, int32_t shapeNumber)
{
    return AllocShape<TorusShape>(pool, kClassShape | shapeNumber);
}

TriangleMesh* AllocTriangleMesh(Pool* pool, int32_t vertexCount, int32_t triangleCount)
{
    if (vertexCount < 0 || triangleCount < 0)
        return nullptr;
    // Vertices and triangles take 24 bytes each behind the fixed part: 8 vertices and 12 triangles
    // need 24 * 20 = 480 bytes more. The cast comes before the addition, so two large counts
    // cannot overflow; AllocRecord then refuses the size if it is too big.
    int64_t size = kMeshVerticesOffset + 24 * (static_cast<int64_t>(vertexCount) + triangleCount);
    return AllocShape<TriangleMesh>(pool, kClassShape | kShapeMesh, size);
}

SplineRotationShape* AllocSplineRotation(Pool* pool, int32_t pointCount, KindCode kind)
{
    if (pointCount < 0)
        return nullptr;
    // Each point takes 12 bytes, three floats, at the end of the record, so 10 points add 120
    // bytes. Zero points are accepted and leave only the fixed part.
    auto* s = AllocShape<SplineRotationShape>(pool, kind, kSplineRotationPointsOffset + 12 * int64_t{pointCount});
    if (s)
        SetCurve(s, &s->profile, pointCount, 1, kSplineRotationPointsOffset, kSplineRotationKnotsOffset);
    return s;
}

SplineSurfaceShape* AllocSplineSurface(Pool* pool, int32_t n, KindCode kind)
{
    // The upper limit keeps 12 * n * n from overflowing 64 bits. It does not promise a record: n =
    // 0x4000 asks for 12 * 2^28 = 3221225472 bytes, which AllocRecord refuses.
    if (n < 0 || n > 0x4000)
        return nullptr;
    auto* s = AllocShape<SplineSurfaceShape>(pool, kind, kSplineSurfaceNetOffset + 12 * int64_t{n} * n);
    if (s) {
        // Both curves use the same n by n net and differ in stride and knots. With n = 4, curveU
        // has stride 1 and curveV stride 4, so a change to a net point shows in both directions.
        SetCurve(s, &s->curveU, n, 1, kSplineSurfaceNetOffset, kSplineSurfaceKnotsUOffset);
        SetCurve(s, &s->curveV, n, n, kSplineSurfaceNetOffset, kSplineSurfaceKnotsVOffset);
    }
    return s;
}

CSGSphereShape* AllocCSGSphere(Pool* pool, KindCode kind) { return AllocShape<CSGSphereShape>(pool, kind); }
CSGSolidShape* AllocCSGSolid(Pool* pool, KindCode kind) { return AllocShape<CSGSolidShape>(pool, kind); }
CSGTorusShape* AllocCSGTorus(Pool* pool, KindCode kind) { return AllocShape<CSGTorusShape>(pool, kind); }

Material* AllocMaterial(Pool* pool) { return AllocRecord<Material>(pool, kKindMaterial, sizeof(Material), 0); }

TextureMaterial* AllocTexture(Pool* pool)
{
    return AllocRecord<TextureMaterial>(pool, kKindTexture, sizeof(TextureMaterial), kTextureTextOffset);
}

TextureWrapMaterial* AllocTextureWrap(Pool* pool)
{
    return AllocRecord<TextureWrapMaterial>(pool, kKindTextureWrap, sizeof(TextureWrapMaterial),
                                            kTextureWrapTextOffset);
}

ChessMaterial* AllocChess(Pool* pool)
{
    return AllocRecord<ChessMaterial>(pool, kKindChess, sizeof(ChessMaterial), 0);
}

MarmorMaterial* AllocMarmor(Pool* pool)
{
    return AllocRecord<MarmorMaterial>(pool, kKindMarmor, sizeof(MarmorMaterial), 0);
}

MarmorMaterial* AllocWood(Pool* pool)
{
    // Wood has the layout of marmor, and only the kind tells the two apart.
    return AllocRecord<MarmorMaterial>(pool, kKindWood, sizeof(MarmorMaterial), 0);
}

SlideMaterial* AllocSlide(Pool* pool, KindCode kind)
{
    return AllocRecord<SlideMaterial>(pool, kind, sizeof(SlideMaterial), 0);
}

RectangleCondition* AllocRectangleCondition(Pool* pool, int32_t combination)
{
    return AllocCondition<RectangleCondition>(pool, combination, kConditionRectangle);
}

CircleCondition* AllocCircleCondition(Pool* pool, int32_t combination)
{
    return AllocCondition<CircleCondition>(pool, combination, kConditionCircle);
}

SegmentCondition* AllocSegmentCondition(Pool* pool, int32_t combination)
{
    return AllocCondition<SegmentCondition>(pool, combination, kConditionSegment);
}

TextureCondition* AllocTextureCondition(Pool* pool, int32_t combination)
{
    return AllocCondition<TextureCondition>(pool, combination, kConditionTexture, kTextureConditionTextOffset);
}

TextureWrapCondition* AllocTextureWrapCondition(Pool* pool, int32_t combination)
{
    return AllocCondition<TextureWrapCondition>(pool, combination, kConditionTextureWrap,
                                                kTextureWrapConditionTextOffset);
}

EllipseCondition* AllocEllipseCondition(Pool* pool, int32_t combination)
{
    return AllocCondition<EllipseCondition>(pool, combination, kConditionEllipse);
}

PolygonCondition* AllocPolygonCondition(Pool* pool, KindCode kind)
{
    // The kind is used as given, so the caller puts in the combination bits itself, unlike with
    // the constructors that go through AllocCondition.
    return AllocRecord<PolygonCondition>(pool, kind, sizeof(PolygonCondition), 0);
}

NoiseBump* AllocNoiseBump(Pool* pool, KindCode kind)
{
    return AllocRecord<NoiseBump>(pool, kind, sizeof(NoiseBump), 0);
}

BumpMapping* AllocBumpMapping(Pool* pool)
{
    return AllocRecord<BumpMapping>(pool, kKindBumpMapping, sizeof(BumpMapping), kBumpMappingTextOffset);
}

WaterArea* AllocWaterArea(Pool* pool)
{
    return AllocRecord<WaterArea>(pool, kKindWaterArea, sizeof(WaterArea), 0);
}

PointLight* AllocPointLight(Pool* pool)
{
    return AllocRecord<PointLight>(pool, kKindPointLight, sizeof(PointLight), kPointLightTextOffset);
}

AreaLight* AllocAreaLight(Pool* pool)
{
    return AllocRecord<AreaLight>(pool, kKindAreaLight, sizeof(AreaLight), kAreaLightTextOffset);
}

SpotLight* AllocSpotLight(Pool* pool)
{
    auto* s = AllocRecord<SpotLight>(pool, kKindSpotLight, sizeof(SpotLight), kSpotLightTextOffset);
    // The profile has a fixed capacity, so its points and knots are part of sizeof(SpotLight) and
    // no extra size is requested.
    if (s)
        SetCurve(s, &s->profile, kSpotProfilePoints, 1, kSpotProfilePointsOffset, kSpotProfileKnotsOffset);
    return s;
}

SuperSampling* AllocSuperSampling(Pool* pool)
{
    return AllocRecord<SuperSampling>(pool, kKindSuperSampling, sizeof(SuperSampling), 0);
}

Nebular* AllocNebular(Pool* pool) { return AllocRecord<Nebular>(pool, kKindNebular, sizeof(Nebular), 0); }

ModelOptions* AllocModelOptions(Pool* pool)
{
    return AllocRecord<ModelOptions>(pool, kKindModelOptions, sizeof(ModelOptions), 0);
}

Animation* AllocAnimation(Pool* pool)
{
    return AllocRecord<Animation>(pool, kKindAnimation, sizeof(Animation), 0, {kClassTrack});
}

CameraPosition* AllocCameraPosition(Pool* pool, const char* name)
{
    auto* c = AllocRecord<CameraPosition>(pool, kKindCameraPosition, sizeof(CameraPosition), kCameraTextOffset);
    // A null name leaves the flag clear and the name area zero. An empty but non-null name still
    // sets the flag.
    if (c && name) {
        c->cameraFlags |= kCameraNamed;
        CopyText(c->name, name, kCameraNameSize);
    }
    return c;
}

TrackNode* AllocAnimationTrack(Pool* pool, KindCode kind)
{
    auto* t = AllocRecord<TrackNode>(pool, kind, sizeof(TrackNode), kTrackTextOffset, {kClassVertexArray});
    if (t) {
        MatIdentity(&t->currentMatrix);
        t->restMatrix = t->currentMatrix;
    }
    return t;
}

VertexArray* AllocVertexArray(Pool* pool, int32_t components, int32_t count)
{
    // components also becomes the low part of the kind, so it is checked before use. A count of 0
    // is valid and gives an array without elements.
    if ((components != 3 && components != 4) || count < 0)
        return nullptr;
    auto* v = AllocRecord<VertexArray>(pool, kClassVertexArray | components,
                                       sizeof(VertexArray) + int64_t{count} * components * 4, 0);
    if (v) {
        v->components = components;
        v->elementCount = count;
    }
    return v;
}

int SetTemplateDefaults(Node* r)
{
    // Compares against the size stored in the record, so a record too short for its kind is
    // refused before anything is written. Each branch below checks kind and size together, then
    // writes at fixed byte offsets that must follow the layout in Records.h.
    auto fits = [r](size_t size) { return r->size >= static_cast<int32_t>(size); };
    const KindCode kind = r->kind;
    if (kind == kKindMaterial && fits(sizeof(Material))) {
        auto* m = static_cast<Material*>(r);
        SetColour(&m->diffuse, 0.5f, 1, 1);
        SetColour(&m->ambient, 0.25f, 0.5f, 0.15f);
        SetColour(&m->specular, 0.15f, 0.3f, 0.1f);
        // Four floats fill bytes 72 to 87, behind the colours set above.
        SetFloats(r, 72, {0, 0, 1, 200});  // reflection .. exponent
        return 1;
    }
    if (kind == kKindTexture && fits(sizeof(TextureMaterial))) {
        auto* t = static_cast<TextureMaterial*>(r);
        SetFloats(r, 24, {0, 0, 1, 200, 0, 1, 1, -1});  // reflection .. y stretching
        // The field counts lie outside the float run and are set through their members.
        t->fieldsX = t->fieldsY = 1;
        return 1;
    }
    if (kind == kKindTextureWrap && fits(sizeof(TextureWrapMaterial))) {
        SetFloats(r, 24, {0, 0, 1, 200, 0, 0, 1, 1});  // reflection .. y end
        return 1;
    }
    // Noise and marble bumps share one layout and the same starting values.
    if ((kind == kKindNoiseBump || kind == kKindMarbleBump) && fits(sizeof(NoiseBump))) {
        SetFloats(r, 24, {2, 2, 2, 1});  // stretching x, y, z, size
        return 1;
    }
    if (kind == kKindBumpMapping && fits(sizeof(BumpMapping))) {
        auto* b = static_cast<BumpMapping*>(r);
        SetFloats(r, 24, {0, 1, 1, -1});  // x start .. y stretching
        b->fieldsX = b->fieldsY = 1;
        b->bumpSize = 1;
        return 1;
    }
    if (kind == kKindWaterArea && fits(sizeof(WaterArea))) {
        auto* w = static_cast<WaterArea*>(r);
        w->objectReference = 1;
        SetFloats(r, 28, {0.00625f, 0.00625f, 0.00625f, 0.3f});  // point scale, stretching
        return 1;
    }
    // From here on only conditions are left; other classes return 0 untouched.
    if (KindClass(kind) != kClassCondition)
        return 0;
    // Only the low byte selects the shape, so the remaining bits of the kind have no influence on
    // the values chosen.
    switch (kind & 0xff) {
    case kConditionRectangle:
        if (!fits(sizeof(RectangleCondition)))
            return 0;
        SetFloats(r, 24, {-1, -1, 1, 1});
        static_cast<RectangleCondition*>(r)->rectangleFlags = 0;
        return 1;
    case kConditionCircle:
        if (!fits(sizeof(CircleCondition)))
            return 0;
        SetFloats(r, 24, {0, 0, 1});
        return 1;
    case kConditionSegment:
        if (!fits(sizeof(SegmentCondition)))
            return 0;
        SetFloats(r, 24, {0, 0, 0.5f, 1, 0, 360});
        return 1;
    // Both polygon kinds use one record and start from the same three pairs: (0, 0), (1, 0) and
    // (0, 1).
    case kConditionTriangle:
    case kConditionParallelogram:
        if (!fits(sizeof(PolygonCondition)))
            return 0;
        SetFloats(r, 24, {0, 0, 1, 0, 0, 1});
        return 1;
    case kConditionTexture: {
        if (!fits(sizeof(TextureCondition)))
            return 0;
        auto* t = static_cast<TextureCondition*>(r);
        // In the two texture conditions the floats start at byte 32, not at 24 as in the other
        // shapes.
        SetFloats(r, 32, {0, 1, 1, -1});  // x start .. y stretching
        t->fieldsX = t->fieldsY = 1;
        return 1;
    }
    case kConditionTextureWrap:
        if (!fits(sizeof(TextureWrapCondition)))
            return 0;
        SetFloats(r, 32, {0, 0, 1, 1});  // x start .. y end
        return 1;
    case kConditionEllipse:
        if (!fits(sizeof(EllipseCondition)))
            return 0;
        // Eight floats fill bytes 24 to 55, two more than the segment writes.
        SetFloats(r, 24, {0, 0, 1, 1, 0.5f, 1, 0, 360});
        return 1;
    default:
        return 0;
    }
}

} // namespace model
