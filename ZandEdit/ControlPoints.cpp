/*
 * Turns a spline's control points into text and saves it in a file the user picks.
 * WriteControlPoints gets the path first, then has ControlPointText build the complete text in
 * memory and writes it with one call. The separators come from one constant table. The folder and
 * name buffers are static, so what the requester leaves in them is there for the next call.
 */
#include "ZandEdit/ControlPoints.h"

#include <cstdio>

#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "model/FileStream.h"
#include "model/Paths.h"

namespace edit {

const ControlPointFormat kControlPointFormat{
    " ", "( ", " )", " , ",       // point head, front, tail, separator
    " ", "( ", " )", " , ",       // x list
    " ", "( ", " )", " , ",       // y list
    " ", " ",                     // start and end mark
};

namespace {

constexpr int32_t kTitleText = 646;

char gSplinePath[model::kPathMax] = "";
char gSplineName[model::kPathMax] = "Output";

// The space flag keeps columns aligned: 1.5 becomes " 1.50000" and -1.5 becomes "-1.50000". The
// largest float needs 39 digits before the point, so 64 bytes hold every finite coordinate.
void AppendNumber(std::string* out, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "% 3.5f", value);
    *out += text;
}

} // namespace

std::string ControlPointText(const model::SplineCurve* c, const model::SplineCurve* rows, int four)
{
    const ControlPointFormat& f = kControlPointFormat;
    const int32_t size = four ? 4 : 3;
    const int32_t rowCount = rows ? rows->count : 1, rowStep = rows ? rows->stride : 0;
    std::string out = f.startMark;
    for (int32_t r = 0; r < rowCount; ++r) {
        out += r ? f.yListSeparator : std::string(f.yListHead) + f.yListFront;
        for (int32_t i = 0; i < c->count; ++i) {
            out += i ? f.xListSeparator : std::string(f.xListHead) + f.xListFront;
            // Strides count points, not floats: with size 4, stride 1 and row stride 5, point i =
            // 2 of row r = 1 starts at float 4 * (2 + 5) = 28. The 64-bit factors keep the
            // products from overflowing.
            const float* p = c->points.get() + size * (int64_t{i} * c->stride + int64_t{r} * rowStep);
            out += f.pointHead;
            out += f.pointFront;
            for (int32_t e = 0; e < size; ++e) {
                if (e)
                    out += f.pointSeparator;
                AppendNumber(&out, p[e]);
            }
            out += f.pointTail;
        }
        out += f.xListTail;
    }
    out += f.yListTail;
    out += f.endMark;
    return out;
}

int WriteControlPoints(diag::DisplayInfo* owner, const model::SplineCurve* c, const model::SplineCurve* rows,
                       int four)
{
    char title[256];
    std::snprintf(title, sizeof title, "%s", diag::LoadText(kTitleText));
    const char* path = diag::SaveRequester(owner, title, gSplinePath, gSplineName, 1);
    if (!path)
        return 0;
    model::FileStream* file = model::FileOpen(path, model::kModeWriteText);
    if (!file)
        return 0;
    const std::string text = ControlPointText(c, rows, four);
    // A short write abandons the file instead of closing it as finished, and the caller gets 0.
    if (model::FileWrite(file, text.data(), static_cast<int64_t>(text.size())) != static_cast<int64_t>(text.size())) {
        model::FileAbandon(file);
        return 0;
    }
    return model::FileClose(file);
}

} // namespace edit
