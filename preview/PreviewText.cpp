#include "preview/Preview.h"

namespace preview {

void RenderText(DisplayInfo*, const model::Mat4*, const char*, int32_t) {}

} // namespace preview
