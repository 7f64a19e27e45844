/*
 * Checks the LaTeX picture writer by building objects with ready-made wires, writing them into a
 * temporary folder and reading the text back. A Picture supplies the object list and its TestWires
 * supply points that land on chosen pixels; LatexOpen, then LatexObjects or LatexShape, then
 * LatexClose make the file. Expected lines are looked up in the text, and two pictures are also
 * compared with a golden copy and compiled, which needs pdflatex, pdftoppm and pngtopnm installed.
 * The last test makes writing fail and expects the error from LatexClose, not from the calls
 * before it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/Latex.h"
#include "model/Constructors.h"
#include "model/FileStream.h"
#include "tests/convert/ConvertTestUtil.h"

namespace {

using namespace model;
using converttest::Contains;
using converttest::ReadAll;
using converttest::RunTool;
using converttest::TempDir;

// A wire whose segments are given in pixels of a width x height picture:
// the projected points are placed so that clipping gives those pixels.
struct TestWire {
    // The Wire record lies in the pool, but its three arrays are the vectors below. A TestWire
    // must therefore live as long as its wire is used.
    Wire* wire;
    std::vector<float> projected;
    std::vector<uint16_t> edges;
    std::vector<int16_t> segments;
    TestWire(Pool* pool, const std::vector<std::array<int, 4>>& pixels, int width, int height, bool marked)
    {
        wire = static_cast<Wire*>(MemAlloc(pool, sizeof(Wire)));
        for (const auto& s : pixels)
            for (int e = 0; e < 2; ++e) {
                // Each segment end gets a point of its own, even where two segments meet. The
                // index is taken before the three floats are added, so it names the point that
                // follows.
                edges.push_back(static_cast<uint16_t>(projected.size() / 3));
                // The inverse of mapping -1..1 to 0..width: pixel 10 of 1000 becomes 10.25 / 500 -
                // 1 = -0.9795. The quarter pixel keeps float rounding from falling back to pixel
                // 9.
                projected.push_back(static_cast<float>((s[2 * e] + 0.25) / (width / 2.0) - 1));
                // Pixel rows count downwards while projected y counts upwards, hence the changed
                // sign.
                projected.push_back(static_cast<float>(1 - (s[2 * e + 1] + 0.25) / (height / 2.0)));
                projected.push_back(1);
            }
        // Four values per segment, left at zero: the coordinates expected in the output can come
        // only from the projected points.
        segments.resize(4 * pixels.size());
        // The pointers are taken once the vectors have their final size. A push_back after this
        // could move the data and leave them dangling.
        wire->projected = projected.data();
        wire->edges = edges.data();
        wire->segments = segments.data();
        wire->pointCount = wire->pointCapacity = static_cast<int32_t>(projected.size() / 3);
        wire->edgeCount = static_cast<int32_t>(pixels.size());
        wire->flags = kWireProjected | kWireEdges | kWireClipped | (marked ? kWireMarked : 0);
    }
};

// Object nodes and shapes live in the pool, the wires' arrays in `wires`, so the whole Picture
// must outlive the calls that write it.
struct Picture {
    Pool pool;
    std::vector<std::unique_ptr<TestWire>> wires;
    ListHead top{kClassObject, nullptr, nullptr};
    ObjectNode* Object(const char* name, ObjectNode* parent = nullptr)
    {
        ObjectNode* o = AllocObject(&pool, parent ? 2 : 1, name);
        ListAddTail(parent ? &parent->subObjects : &top, o);
        return o;
    }
    // The sphere is only a carrier for the wire; no centre or radius is set. Here w and h must
    // match the picture size LatexOpen will choose, otherwise the pixels shift.
    void Shape(ObjectNode* o, const std::vector<std::array<int, 4>>& pixels, bool marked, int w = 1000, int h = 750)
    {
        SphereShape* s = AllocSphere(&pool, kClassShape | kShapeSphere);
        // Held by pointer, so a growing list moves no TestWire.
        wires.push_back(std::make_unique<TestWire>(&pool, pixels, w, h, marked));
        s->wire = wires.back()->wire;
        ListAddTail(&o->shapes, s);
    }
    ~Picture() { MemFreeAll(&pool); }
};

// Compiles the picture in a wrapper document and checks that the page shows
// drawn lines: at least `dark` dark pixels at 72 dpi.
void ExpectCompiles(const std::string& tex, const TempDir& dir, int dark)
{
    // At 0.15 mm a picture 1000 units wide takes 150 mm of the page. A file that writes its own
    // unit length overrides this one.
    converttest::WriteAll(dir / "doc.tex", "\\documentclass{article}\\usepackage{pict2e}\\usepackage{epic}"
                                           "\\begin{document}\\setlength{\\unitlength}{0.15mm}\\input{" + tex + "}\\end{document}\n");
    // The commands are chained with &&, so the status is that of the first one to fail. The cd
    // makes the relative \input find the file.
    const converttest::ToolRun r =
        RunTool("cd '" + dir.str() + "' && pdflatex -interaction=nonstopmode -halt-on-error doc.tex && "
                "pdftoppm -r 72 -png -singlefile doc.pdf page && pngtopnm page.png >page.ppm", dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // pdflatex exits with 0 even when it prints warnings, so they are searched for in its output.
    EXPECT_FALSE(Contains(r.out, "Warning")) << r.out;
    const converttest::Rgb8 page = converttest::ReadPpm(dir / "page.ppm");
    ASSERT_FALSE(page.pixels.empty());
    int n = 0;
    // The red byte alone is tested, which is enough for black lines on white.
    for (size_t i = 0; i < page.pixels.size(); i += 3)
        n += page.pixels[i] < 128;
    EXPECT_GE(n, dark) << tex;
}

// Resolution 0 and no view: 1000 x 750, begun as 1001 by 751; unit length 0
// writes no unit line; marked and unmarked shapes are both thin at style 0;
// an object without shapes has no comment block but its sub-objects do.
TEST(Latex, PictureOfObjects)
{
    TempDir dir;
    Picture p;
    // A line break in a name would end the TeX comment and turn the rest into commands. The check
    // below expects the break to be dropped.
    ObjectNode* cube = p.Object("Cube\n\\write18{rm -rf x}");
    p.Shape(cube, {{10, 20, 50, 20}, {10, 20, 10, 60}}, true);
    p.Shape(cube, {{100, 100, 300, 250}, {5, 5, 5, 5}}, false);
    ObjectNode* empty = p.Object("Empty");
    ObjectNode* inner = p.Object("Inner", empty);
    p.Shape(inner, {{600, 700, 900, 100}}, false);
    const std::string path = dir / "objects.tex";
    convert::LatexOutput* out = convert::LatexOpen(path.c_str(), nullptr, 0, 0);
    ASSERT_NE(out, nullptr);
    // Only the first object is passed. Inner hangs below the second one, so finding it shows that
    // the call goes on to the following objects and into their sub-objects.
    convert::LatexObjects(out, cube, 0);
    EXPECT_EQ(convert::LatexClose(out), 1);
    std::string text = ReadAll(path);
    EXPECT_TRUE(Contains(text, "\\begin{picture}(1001,751)\n"));
    EXPECT_FALSE(Contains(text, "\\unitlength"));
    // Pixel row 20 becomes 750 - 20 = 730, and the direction is the pixel difference with y turned
    // round: going from row 20 down to row 60 gives -40 in the next line.
    EXPECT_TRUE(Contains(text, "\t\\put(  10, 730){\\line    (   40,    0){  40.0}}\n"));
    EXPECT_TRUE(Contains(text, "\t\\put(  10, 730){\\line    (    0,  -40){  40.0}}\n"));
    EXPECT_FALSE(Contains(text, "\\thicklines"));
    EXPECT_FALSE(Contains(text, "Empty"));
    EXPECT_TRUE(Contains(text, "% Inner (BBox)\n"));
    EXPECT_TRUE(Contains(text, "% Cube\\write18{rm -rf x} (BBox)\n")) << "the name stays in its comment line";
    // The first line names the temporary folder: compared without it.
    text.replace(0, text.find(" output"), "% objects.tex");
    converttest::ExpectGolden(text, "objects.tex");
    ExpectCompiles("objects.tex", dir, 200);
}

// Thick dashed lines in a picture the size of a view, with a unit length.
TEST(Latex, DashedThickInAView)
{
    TempDir dir;
    Picture p;
    ObjectNode* o = p.Object("Frame");
    p.Shape(o, {{0, 0, 399, 0}, {399, 0, 399, 299}, {399, 299, 0, 0}}, false, 400, 300);
    views::ViewInfo view{};
    views::SetViewport(&view.viewport, 400, 300);
    const std::string path = dir / "dashed.tex";
    convert::LatexOutput* out = convert::LatexOpen(path.c_str(), &view, 0, 0.25);
    ASSERT_NE(out, nullptr);
    // The low bits hold 2, the thick style; the dash flag is a separate bit added to it.
    convert::LatexObjects(out, o, 2 | convert::kLatexDashed);
    EXPECT_EQ(convert::LatexClose(out), 1);
    std::string text = ReadAll(path);
    EXPECT_TRUE(Contains(text, "\\unitlength0.25000mm\n\\begin{picture}(401,301)\n"));
    EXPECT_TRUE(Contains(text, "\\thicklines\n\t\\put(   0, 300){\\dashline{4}(0,0)(  399,    0)}\n"));
    text.replace(0, text.find(" output"), "% dashed.tex");
    converttest::ExpectGolden(text, "dashed.tex");
    ExpectCompiles("dashed.tex", dir, 100);
}

// Sizes: a huge resolution is bounded to what 16-bit segments hold, a view
// of zero width divides nothing.
TEST(Latex, PictureSizeBounds)
{
    TempDir dir;
    views::ViewInfo flat{};
    views::SetViewport(&flat.viewport, 0, 300);
    // The begin line is one more than the size. The huge resolution is cut to 32766, its height is
    // 32766 * 3 / 4 = 24574 without the fraction, and both plus one give 32767 and 24575. With no
    // usable view the sides are 4 to 3, so 640 gives 480; zero and negative resolutions fall back
    // to 1000.
    const struct {
        const views::ViewInfo* view;
        int32_t resolution;
        const char* begin;
    } cases[] = {
        {nullptr, 100000, "\\begin{picture}(32767,24575)\n"},
        {&flat, 0, "\\begin{picture}(1001,751)\n"},
        {&flat, 640, "\\begin{picture}(641,481)\n"},
        {nullptr, -5, "\\begin{picture}(1001,751)\n"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "size.tex";
        convert::LatexOutput* out = convert::LatexOpen(path.c_str(), c.view, c.resolution, 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(convert::LatexClose(out), 1);
        EXPECT_TRUE(Contains(ReadAll(path), c.begin)) << c.resolution;
    }
}

// Line styles by the low three bits of the style, dashes by their bit.
TEST(Latex, LineStyles)
{
    TempDir dir;
    Picture p;
    p.Shape(p.Object("Line"), {{10, 20, 50, 20}}, false);
    Wire* wire = p.wires.back()->wire;
    const std::string solid = "\t\\put(  10, 730){\\line    (   40,    0){  40.0}}\n";
    const std::string dashed = "\t\\put(  10, 730){\\dashline{4}(0,0)(   40,    0)}\n";
    // Styles 0 and 1 ask for thin lines and 2 for thick ones; 3, 4 and 7 write no width command at
    // all.
    const struct {
        int32_t style;
        std::string lines;
    } cases[] = {
        {0, "\\thinlines\n" + solid},  {1, "\\thinlines\n" + solid}, {2, "\\thicklines\n" + solid},
        {3, solid},                    {7, solid},                   {1 | convert::kLatexDashed, "\\thinlines\n" + dashed},
        {4 | convert::kLatexDashed, dashed},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "style.tex";
        // A new file for each case, so no width command carries over from the case before.
        convert::LatexOutput* out = convert::LatexOpen(path.c_str(), nullptr, 0, 0);
        ASSERT_NE(out, nullptr);
        convert::LatexShape(out, wire, c.style);
        EXPECT_EQ(convert::LatexClose(out), 1);
        const std::string text = ReadAll(path);
        const std::string begin = "\\begin{picture}(1001,751)\n";
        // Everything after the begin line is compared, so an extra command would fail too.
        // LatexShape gets the bare wire and writes no name comment.
        EXPECT_EQ(text.substr(text.find(begin) + begin.size()), "\n" + c.lines + "\n\\end{picture}\n\\endinput\n")
            << c.style;
    }
}

// A path as long as paths get stays in its comment line: the lines after it
// are written whole.
TEST(Latex, LongPathStaysInItsCommentLine)
{
    TempDir dir;
    std::string folder = dir.str();
    // Seven folders of 100 letters, a to g, add 707 characters with their slashes, while each
    // single name stays within the usual limit of file systems.
    for (char c = 'a'; c < 'h'; ++c)
        folder += "/" + std::string(100, c);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/long.tex";
    convert::LatexOutput* out = convert::LatexOpen(path.c_str(), nullptr, 0, 0.5);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(convert::LatexClose(out), 1);
    EXPECT_EQ(ReadAll(path), "% " + path +
                                 " output (needs \\usepackage{pict2e}, and epic for \\dashline)\n\n"
                                 "\\unitlength0.50000mm\n\\begin{picture}(1001,751)\n\n\\end{picture}\n\\endinput\n");
}

// The 500 segments make some 24,000 characters, far past the limit of 2000, so writing breaks off
// in the middle of the object.
TEST(Latex, WriteFailureIsReported)
{
    TempDir dir;
    Picture p;
    ObjectNode* o = p.Object("Lines");
    std::vector<std::array<int, 4>> many;
    for (int i = 0; i < 500; ++i)
        many.push_back({0, i, 999, i});
    p.Shape(o, many, false);
    const std::string path = dir / "full.tex";
    SetWriteFailAfter(2000);
    convert::LatexOutput* out = convert::LatexOpen(path.c_str(), nullptr, 0, 0);
    ASSERT_NE(out, nullptr);
    convert::LatexObjects(out, o, 0);
    EXPECT_EQ(convert::LatexClose(out), 0);
    // Set back before the next open, so the null expected there is due to the folder that does not
    // exist and not to the write limit.
    SetWriteFailAfter(-1);
    EXPECT_EQ(convert::LatexOpen((dir / "no/such.tex").c_str(), nullptr, 0, 0), nullptr);
    EXPECT_EQ(convert::LatexClose(nullptr), 1);
    // Neither the failed write nor the failed open may leave a stream behind.
    EXPECT_EQ(OpenStreamCount(), 0);
}

}  // namespace
