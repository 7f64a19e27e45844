// The VRML 1.0 ascii writer: a world (or one object tree) with its lights,
// cameras and tessellated shapes in one .wrl file. Points are written in VRML
// axes, (x, z, -y) of the world's Z-up coordinates, with 4 significant digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "convert/Tessellate.h"
#include "model/FileStream.h"
#include "model/Records.h"

namespace convert {

// The open file: a local buffer in front of the stream, the DEF names given
// out so far and the texture-coordinate mirror flags of the current shape.
struct VrmlFile {
    model::FileStream* stream = nullptr;
    bool failed = false;  // a write came short
    size_t fill = 0;
    bool mirrorU = false, mirrorV = false;
    std::unordered_set<std::string> defNames;
    char buffer[1 << 16];
};

// 1 when the whole file was written and replaced the old one; 0 when it could
// not be opened or a write, the flush or the close failed (the old file stays).
int SaveVRML(model::Node* node, const char* path);

// Text output. Every number goes through a guard that writes 0 in place of
// an infinity or NaN.
// Hands the buffered text to the stream.
void VrmlFlush(VrmlFile* file);
void VrmlWrite(VrmlFile* file, const char* text, size_t length);
void VrmlPuts(VrmlFile* file, const char* text);
void VrmlPrintf(VrmlFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A double-quoted VRML string: '"' and '\' escaped, control characters dropped.
void VrmlPutString(VrmlFile* file, const char* text, size_t size);
// A text for a comment line: control characters (line breaks) dropped.
void VrmlPutCommentText(VrmlFile* file, const char* text, size_t size);
// A valid VRML identifier made from a name (MakeIdent), unique within the
// file: a name used before gets "_2", "_3", ... Empty when the name gives none.
std::string VrmlDefName(VrmlFile* file, const char* name, size_t size);
double VrmlFinite(double value);

void VrmlPutVec(VrmlFile* file, const model::Vec3& point);
void VrmlBackground(VrmlFile* file, model::GlobalNode* world);
void VrmlPointLight(VrmlFile* file, model::LightNode* light);
int VrmlHasCamera(model::Node* node);
void VrmlCamera(VrmlFile* file, const model::CameraPosition* camera);
void VrmlDefaultCamera(VrmlFile* file, const model::GlobalNode* world);
// 1 when texture coordinates must follow.
int VrmlMaterial(VrmlFile* file, model::ShapeNode* shape);
void VrmlPutPoint(VrmlFile* file, const TessVertex* vertex);
void VrmlPutTexCoord(VrmlFile* file, const TessVertex* vertex);
void VrmlPutFace(VrmlFile* file, const TessFace* face);
void VrmlText(VrmlFile* file, model::ObjectNode* object);
// Every object of the list from first on; siblings = false writes first only.
void VrmlObjects(VrmlFile* file, model::ObjectNode* first, const char* link, bool siblings = true);

} // namespace convert
