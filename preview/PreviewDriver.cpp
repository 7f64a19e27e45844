/*
 * Draws a tree of model nodes into a display through the renderer. RenderPreview picks or opens
 * the display and hands RenderScene to RndRun; RenderScene sets background and camera, then walks
 * the tree once for lights and once for objects. Each shape is tessellated into the module state,
 * copied into flat vertex and index arrays and submitted as two meshes of opposite winding. The
 * state is shared with the material and text code, so the arrays hold one shape or text at a time
 * and are reused by the next.
 */
#include <cstring>

#include "ZandDiag/Display.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "pictures/PictureCache.h"
#include "preview/Preview.h"
#include "preview/PreviewState.h"
#include "preview/Renderer.h"

namespace preview {

namespace {

PreviewState state;

bool IsShape(const Node* node)
{
    const int32_t c = model::KindClass(node->kind);
    return c == model::kClassShape || c == model::kClassCSGShape;
}

// Guards the casts to GlobalNode in RenderScene and RenderCamera.
bool IsGlobal(const Node* node) { return model::KindClass(node->kind) == 0x7ff00000; }

// Pointers and capacities are reset together, so the next GrowArrays finds capacity 0 and
// allocates afresh.
void FreeArrays()
{
    model::MemFree(&state.pool, state.vertexArray);
    model::MemFree(&state.pool, state.indexArray);
    state.vertexArray = nullptr;
    state.indexArray = nullptr;
    state.vertexCapacity = state.indexCapacity = 0;
}

// Triangles of a face in the given corner orders (1-based corners; a quad
// gives two). A grid face has no corners and is left out.
void PutFace(convert::TessFace* face, int32_t* made, const int (&triangle)[3], const int (&second)[3])
{
    if (face->kind == convert::kFaceGrid)
        return;
    auto add = [&](const int (&order)[3]) {
        // A full array drops the triangle without counting it, so the count passed to RndMesh
        // covers written entries only.
        if (*made >= state.indexCapacity)
            return;
        RenderTriangle& t = state.indexArray[(*made)++];
        // The order {3, 4, 1} reads corners[2], corners[3] and corners[0]; a corner's number is
        // also the slot where RenderPutVertex stores that vertex.
        for (int i = 0; i < 3; ++i)
            t.index[i] = face->corners[order[i] - 1]->number;
        t.facing = 0;
    };
    add(triangle);
    if (face->kind == convert::kFaceQuad)
        add(second);
}

} // namespace

PreviewState& Preview() { return state; }

namespace {

// Makes room for count records of T (the old block freed, a new one taken).
template <typename T>
void Grow(T** array, int32_t* capacity, int32_t count)
{
    if (count <= *capacity)
        return;
    // The old contents are not carried over, so callers must fill the array again after growing
    // it.
    model::MemFree(&state.pool, *array);
    // The product is formed in 64 bits, so a large count is caught by the UINT32_MAX test instead
    // of wrapping to a small block.
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    *array = bytes <= UINT32_MAX ? static_cast<T*>(model::MemAlloc(&state.pool, uint32_t(bytes))) : nullptr;
    *capacity = *array ? count : 0;
}

} // namespace

bool GrowArrays(int32_t vertices, int32_t triangles)
{
    Grow(&state.vertexArray, &state.vertexCapacity, vertices);
    Grow(&state.indexArray, &state.indexCapacity, triangles);
    return state.vertexArray && state.indexArray;
}

void PictureName(const char (&field)[model::kPictureNameSize], char (&out)[model::kPictureNameSize + 1])
{
    std::memcpy(out, field, sizeof field);
    // A name may fill the whole field without a terminator; out is one byte longer to hold it.
    out[sizeof field] = 0;
}

const char* MissingTextureName() { return state.missingTexture; }

void RenderTexName(const model::Picture* picture, const char* name)
{
    // Only the first failure is kept; later names are ignored until RenderPreview clears the
    // buffer.
    if (state.missingTexture[0] || (picture && picture->status >= pictures::kFormatPCX1))
        return;
    model::CopyText(state.missingTexture, name, sizeof state.missingTexture);
}

// Returns 1 after drawing and 0 when no display or renderer could be set up. With a caller's
// display the mesh arrays stay allocated until FreePreviewRender; with a display opened here
// everything is released before returning.
int RenderPreview(Node* root, const char* name, DisplayInfo* display)
{
    (void)name;
    state.missingTexture[0] = 0;
    model::ListHead list{model::KindClass(root->kind), root, root};
    DisplayInfo* own = display ? nullptr : diag::ColorDisplay(320, 240, nullptr);
    if (!display && !own)
        return 0;
    DisplayInfo* target = display ? display : own;
    if (!RndInit(target)) {
        if (own)
            diag::CloseColorDisplay(own);
        model::Beep();
        return 0;
    }
    RndRun(target, RenderScene, &list);
    if (own) {
        diag::WaitColorDisplay(own);
        diag::CloseColorDisplay(own);
        RndInit(nullptr);
        FreeArrays();
    }
    return 1;
}

// The display is neither used nor closed, because the arrays belong to the module and not to one
// display.
void FreePreviewRender(DisplayInfo*)
{
    FreeArrays();
    RndInit(nullptr);
}

void FreeTestRender(DisplayInfo* display) { FreePreviewRender(display); }

int RenderScene(DisplayInfo* display, void* user)
{
    auto* list = static_cast<model::ListHead*>(user);
    Node* root = list->first;
    if (!root)
        return 0;
    if (IsGlobal(root)) {
        auto* world = static_cast<model::GlobalNode*>(root);
        model::Picture* picture = nullptr;
        if (world->backgroundKind == 1) {
            char name[model::kPictureNameSize + 1];
            PictureName(world->backgroundPicture, name);
            picture = pictures::GetPicture(name);
            RenderTexName(picture, name);
        }
        // A background picture that did not load shows the colour instead.
        if (picture && pictures::PictureHasPixels(picture))
            RndBackImage(display, picture);
        else
            RndBackColour(display, &world->upperBackground);
    }
    RndClear(display);
    RenderCamera(display, root);
    // Lights get a walk of their own, so a light placed after an object in the tree is still
    // submitted before that object's mesh.
    model::WalkTree(list, RenderLight, display);
    model::WalkTree(list, RenderObject, display);
    RndShow(display);
    return 1;
}

void RenderCamera(DisplayInfo* display, Node* root)
{
    if (!IsGlobal(root))
        return;
    auto* world = static_cast<model::GlobalNode*>(root);
    RndCamera(display, &world->eye.x, &world->viewPoint.x, &world->cameraRight.x, &world->cameraUp.x);
}

// Area and spot lights are passed on as position and colour only, like point lights.
void RenderLight(model::ListHead*, Node* node, void* display)
{
    if (node->kind != model::kKindPointLight && node->kind != model::kKindAreaLight &&
        node->kind != model::kKindSpotLight)
        return;
    auto* light = static_cast<model::LightNode*>(node);
    if (light->lightFlags & model::kLightOff)  // switched off, as in the ray tracer
        return;
    RndLight(static_cast<DisplayInfo*>(display), &light->position.x, &light->colour);
}

void RenderObject(model::ListHead*, Node* node, void* user)
{
    auto* display = static_cast<DisplayInfo*>(user);
    if (model::KindClass(node->kind) == model::kClassObject) {
        auto* object = static_cast<model::ObjectNode*>(node);
        if (object->objectFlags & model::kObjectText) {
            // Bits 8 to 15 hold the text size: flags containing 0x3200 give 50, and a zero byte
            // falls back to 100.
            const int32_t size = (object->objectFlags >> 8) & 0xff;
            char name[model::kObjectNameSize + 1];
            std::memcpy(name, object->name, sizeof object->name);
            name[sizeof object->name] = 0;
            RenderText(display, model::ObjectMatrix(object), name, size ? size : 100);
        }
        return;
    }
    if (!IsShape(node))
        return;
    Node* shape = convert::PolySplineShape(&state.temporary, node, &state.temporaryPool);
    if (convert::PolyShape(&state.vertices, &state.faces, static_cast<model::ShapeNode*>(shape))) {
        const int32_t n = convert::VertexNumber(&state.vertices), f = convert::FaceCount(&state.faces);
        // A quad yields two triangles, so 2 * f is the upper bound: 5 quads and 2 triangles need
        // 12 of 14 slots. The INT32_MAX / 2 test keeps that product from overflowing.
        if (n > 0 && f > 0 && f <= INT32_MAX / 2 && GrowArrays(n, 2 * f)) {
            // The material comes from the original node, since shape may be a temporary mesh. This
            // must precede the vertex walk, which reads the mirror flags set here.
            if (!RenderMaterial(display, static_cast<model::ShapeNode*>(node)))
                DefaultMaterial(display);
            convert::VertexWalk(&state.vertices, RenderPutVertex, nullptr);
            int32_t made = 0;
            convert::FaceWalk(&state.faces, RenderPutFace, &made);
            RndMesh(display, state.vertexArray, state.indexArray, n, made);
            // The index array is refilled with reversed corners, so whichever side of a face is
            // seen, one of its two windings faces the eye.
            made = 0;
            convert::FaceWalk(&state.faces, RenderPutFaceBack, &made);
            RndMesh(display, state.vertexArray, state.indexArray, n, made);
        }
    }
    // Clean-up also runs when tessellation or allocation failed, so the next shape does not meet
    // leftovers of this one.
    convert::VertexFree(&state.vertices);
    convert::FaceFree(&state.faces);
    if (state.temporary.first)
        model::MemFreeAll(&state.temporaryPool);
    model::ListInit(&state.temporary);
}

void RenderPutVertex(convert::TessVertex* vertex, void*)
{
    if (vertex->number < 0 || vertex->number >= state.vertexCapacity)
        return;
    RenderVertex& v = state.vertexArray[vertex->number];
    v.x = vertex->x, v.y = vertex->y, v.z = vertex->z;
    // Mirroring reflects within the unit range: 0.25 becomes 0.75.
    v.u = state.mirrorU ? 1 - vertex->u : vertex->u;
    v.v = state.mirrorV ? 1 - vertex->v : vertex->v;
}

void RenderPutFace(convert::TessFace* face, void* made)
{
    // The two triangles of a quad share the diagonal between corners 1 and 3.
    PutFace(face, static_cast<int32_t*>(made), {1, 2, 3}, {3, 4, 1});
}

void RenderPutFaceBack(convert::TessFace* face, void* made)
{
    PutFace(face, static_cast<int32_t*>(made), {3, 2, 1}, {1, 4, 3});
}

} // namespace preview
