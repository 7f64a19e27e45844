// SaveVRML and the information part of the file: background, title, lights
// and cameras.
#include <cmath>
#include <cstring>
#include <memory>

#include "ZandRay/Trace.h"
#include "convert/Vrml.h"
#include "model/Directory.h"
#include "model/Paths.h"

namespace convert {
namespace {

using model::Node;

bool IsWorld(const Node* node) { return model::KindClass(node->kind) == 0x7ff00000; }

// Relies on the light kinds forming one unbroken range from area light to spot light. The size
// check makes the later cast to LightNode valid.
bool IsLight(const Node* node)
{
    return node->kind >= model::kKindAreaLight && node->kind <= model::kKindSpotLight &&
           node->size >= static_cast<int32_t>(sizeof(model::LightNode));
}

bool IsCamera(const Node* node)
{
    return node->kind == model::kKindCameraPosition &&
           node->size >= static_cast<int32_t>(sizeof(model::CameraPosition));
}

// The node itself and all its descendants in pre-order (never its siblings).
template <typename F>
void WalkNode(Node* node, F&& visit)
{
    visit(node);
    model::ForEachChildHead(node, [&](model::ListHead* head) {
        for (Node* n = head->first; n; n = n->next)
            WalkNode(n, visit);
    });
}

}  // namespace

void VrmlBackground(VrmlFile* file, model::GlobalNode* world)
{
    VrmlPuts(file, "\n");
    // Kind 1 names a picture; any other kind is written as a colour, taken from the upper
    // background alone.
    if (world->backgroundKind == 1) {
        char name[model::kPathMax];
        std::string picture(world->backgroundPicture, strnlen(world->backgroundPicture, model::kPictureNameSize));
        model::SplitPath(picture.c_str(), nullptr, name);
        VrmlPuts(file, "\tDEF BackgroundImage Info {string ");
        VrmlPutString(file, name, sizeof name);
        VrmlPuts(file, "}\n");
    } else {
        const model::ColorRecord& c = world->upperBackground;
        VrmlPrintf(file, "\tDEF BackgroundColor Info {string \"%1.2f %1.2f %1.2f\"}\n", VrmlFinite(c.red),
                   VrmlFinite(c.green), VrmlFinite(c.blue));
    }
}

// Used for every light kind that IsLight accepts, so they all become point lights with the same
// intensity. A light that is switched off is still written, with on set to FALSE.
void VrmlPointLight(VrmlFile* file, model::LightNode* light)
{
    VrmlPuts(file, "PointLight {\n");
    VrmlPrintf(file, "\ton        %s\n", light->lightFlags & model::kLightOff ? "FALSE" : "TRUE");
    VrmlPuts(file, "\tintensity 0.45\n");
    VrmlPrintf(file, "\tcolor     %.4g %.4g %.4g\n", VrmlFinite(light->colour.red), VrmlFinite(light->colour.green),
               VrmlFinite(light->colour.blue));
    VrmlPuts(file, "\tlocation  ");
    VrmlPutVec(file, light->position);
    VrmlPuts(file, "\n}\n\n");
}

// Tells SaveVRML beforehand whether a Switch is needed, because its opening line has to be written
// before the first camera.
int VrmlHasCamera(Node* node)
{
    bool found = false;
    WalkNode(node, [&](Node* n) { found = found || IsCamera(n); });
    return found ? 1 : 0;
}

void VrmlCamera(VrmlFile* file, const model::CameraPosition* camera)
{
    const model::Vec3& e = camera->eye;
    const float d[3] = {camera->viewPoint.x - e.x, camera->viewPoint.y - e.y, camera->viewPoint.z - e.z};
    // A camera whose name yields no identifier is written without DEF.
    const std::string def = VrmlDefName(file, camera->name, model::kCameraNameSize);
    if (!def.empty())
        VrmlPrintf(file, "\tDEF %s ", def.c_str());
    VrmlPuts(file, "PerspectiveCamera {\n\t\tposition      ");
    VrmlPutVec(file, e);
    VrmlPuts(file, "\n");
    // Rotation from the world y axis onto the view direction, about y x d.
    model::Vec3 axis{d[2], 0.0f, -d[0]};
    if (axis.x == 0 && axis.z == 0)
        axis = {0.0f, 1.0f, 0.0f};
    const float y[3] = {0.0f, 1.0f, 0.0f};
    const double cosine = ray::VecCosAngle(y, d);
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN, so it is clamped
    // first. Looking along world x, d = 1, 0, 0 gives the axis 0, 0, -1, a cosine of 0 and an
    // angle of 1.571, noted as 90 degrees in the comment on the same line.
    const double angle = std::acos(cosine < -1 ? -1 : cosine > 1 ? 1 : cosine);
    VrmlPuts(file, "\t\torientation   ");
    VrmlPutVec(file, axis);
    VrmlPrintf(file, " % 4g # %ld degrees\n", VrmlFinite(angle),
               static_cast<long>(std::floor(VrmlFinite(angle) * 57.29577951308232 + 0.5)));
    const double length = std::sqrt(double{d[0]} * d[0] + double{d[1]} * d[1] + double{d[2]} * d[2]);
    VrmlPrintf(file, "\t\tfocalDistance %.4g\n", VrmlFinite(length));
    // The length of up counts as half the picture height at the distance of the view point: with
    // both equal to 1 the angle is 2 * atan(1) = 1.571 radians.
    VrmlPrintf(file, "\t\theightAngle   %.4g\n", VrmlFinite(2 * std::atan(model::VecLength(camera->up) / length)));
    VrmlPuts(file, "\t}\n\n");
}

void VrmlDefaultCamera(VrmlFile* file, const model::GlobalNode* world)
{
    // The zeroed record has an empty name, so VrmlCamera writes this camera without DEF.
    model::CameraPosition camera{};
    camera.eye = world->eye;
    camera.viewPoint = world->viewPoint;
    camera.right = world->cameraRight;
    camera.up = world->cameraUp;
    VrmlCamera(file, &camera);
}

// Writes two Separators in turn: first the background, title, lights and cameras, then the
// objects. The node must not be null. If it is neither a world nor an object, the second Separator
// stays empty.
int SaveVRML(Node* node, const char* path)
{
    char title[model::kPathMax];
    model::SplitPath(path, nullptr, title);
    CutSuffix(title, ".wrl");
    // VrmlFile contains its 64 KB buffer, so it is put on the heap rather than the stack.
    auto file = std::make_unique<VrmlFile>();
    file->stream = model::FileOpen(path, model::kModeWriteText);
    if (!file->stream)
        return 0;
    // Names the information part defines are never given to a camera.
    for (const char* fixed : {"BackgroundImage", "BackgroundColor", "Title", "Viewer", "ViewerSpeed", "Cameras"})
        file->defNames.insert(fixed);
    VrmlPuts(file.get(), "#VRML V1.0 ascii\n#\n# (VRML converter)\n#\n\nSeparator {\n\tInfo {\n"
                         "\t\tstring \"VRML converter\"\n\t}\n\n");
    auto* world = IsWorld(node) && node->size >= static_cast<int32_t>(sizeof(model::GlobalNode))
                      ? static_cast<model::GlobalNode*>(node)
                      : nullptr;
    if (world)
        VrmlBackground(file.get(), world);
    VrmlPuts(file.get(), "\n\tDEF Title Info {string ");
    VrmlPutString(file.get(), title, sizeof title);
    VrmlPuts(file.get(), "}\n\n\tDEF Viewer Info {string \"walk\"}\n\n\tDEF ViewerSpeed Info {string \"10\"}\n\n");
    WalkNode(node, [&](Node* n) {
        if (IsLight(n))
            VrmlPointLight(file.get(), static_cast<model::LightNode*>(n));
    });
    // With cameras in the tree, all go into one Switch that shows the first. Otherwise a world's
    // own view is written as the single camera, and a lone object gets none.
    if (VrmlHasCamera(node)) {
        VrmlPuts(file.get(), "DEF Cameras Switch {\n\twhichChild 0\n");
        WalkNode(node, [&](Node* n) {
            if (IsCamera(n))
                VrmlCamera(file.get(), static_cast<model::CameraPosition*>(n));
        });
        VrmlPuts(file.get(), "}\n");
    } else if (world) {
        VrmlDefaultCamera(file.get(), world);
    }
    VrmlPuts(file.get(), "}\n\nSeparator {\n");
    if (world)
        VrmlObjects(file.get(), static_cast<model::ObjectNode*>(world->objects.first.get()), "");
    else if (model::KindClass(node->kind) == model::kClassObject)
        VrmlObjects(file.get(), static_cast<model::ObjectNode*>(node), "", false);
    VrmlPuts(file.get(), "}\n");
    // The end of the text is still in the buffer, so failed is final only after this flush.
    VrmlFlush(file.get());
    const bool complete = !file->failed;
    if (!complete) {
        // After a short write the stream is abandoned instead of closed, so an incomplete file
        // does not replace the old one.
        model::FileAbandon(file->stream);
        return 0;
    }
    // Closing can fail too, and the file mode is set only once it has succeeded.
    if (!model::FileClose(file->stream))
        return 0;
    model::SetFileMode(path, 0644);
    return 1;
}

}  // namespace convert
