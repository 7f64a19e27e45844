// The spline dialogs through the message queue: Insert node, Node vector
// change, NURBS weights, the control-point file, the Test pane.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EditFixture.h"
#include "SplineFixtures.h"
#include "ZandEdit/ControlPoints.h"
#include "ZandEdit/CurvePanel.h"
#include "ZandEdit/Knots.h"
#include "ZandEdit/SplineControl.h"
#include "ZandEdit/TestBasis.h"
#include "platform/Controls.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/kernel/CommonDialogs.h"
#include "platform/kernel/Kernel.h"
#include "tests/model/TempDir.h"

namespace edittest {
namespace {

// Drives the modal spline dialogs from a queue of input prepared in advance. Type, Click, Press,
// Look and Step only record actions; the edit call that follows opens the dialog and consumes them
// in order, so strings filled by Look and variables set inside a Step hold nothing useful until
// that call returns. The input must therefore end with a click or key that closes the dialog. The
// checks afterwards cover the return value, the changed spline record and, for some dialogs, the
// beep count, the written file or the drawn picture.
constexpr int kInsert = 252, kNodes = 285, kNurbs = 253, kRotation = 287, kSurface = 251;

class SplineDialogs : public EditTest {};

TEST_F(SplineDialogs, InsertNodeClassifiesTheValue)
{
    // The range passed below is 1 to 4 with both ends inside: 4 still counts as inside while 4.01
    // falls after. Text that is no number, as in the last case, leaves the proposed 2.5 in force.
    const struct {
        const char* typed;
        double value;
        int32_t answer;
    } cases[] = {{"0.5", 0.5, edit::kInsertBefore}, {"1", 1, edit::kInsertInside},   {"2.5", 2.5, edit::kInsertInside},
                 {"4", 4, edit::kInsertInside},     {"4.01", 4.01, edit::kInsertAfter}, {"x", 2.5, edit::kInsertInside}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string proposed, multiple;
        Look(kInsert, 4500, &proposed);
        Look(kInsert, 4501, &multiple);
        Type(kInsert, 4500, c.typed);
        // The last argument of the call is the degree, 3, so the typed 9 comes back as 4.
        Type(kInsert, 4501, "9");  // limited to degree + 1
        Click(kInsert, 100);
        int32_t m = 2;
        double value = 2.5;
        EXPECT_EQ(edit::InsertNodeDiag(owner, &m, &value, 1, 4, 3), c.answer);
        EXPECT_EQ(proposed, " 2.50");
        EXPECT_EQ(multiple, "2");
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(m, 4);
    }
    Press(win::VK_ESCAPE);
    int32_t m = 1;
    double value = 2;
    EXPECT_EQ(edit::InsertNodeDiag(owner, &m, &value, 1, 4, 3), edit::kInsertCancelled);
}

// Also covers the optional change flag: it is cleared to 0 by a successful insertion, and null is
// accepted in its place.
TEST_F(SplineDialogs, InsertCurveNodeExtendsOrInserts)
{
    model::SplineRotationShape* s = MakeRotation(&pool, 12, 5, 2);  // knots 2 2 2 3 4 5 5 5
    int32_t unchanged = 1;
    Type(kInsert, 4500, "3.5");
    Click(kInsert, 100);
    ASSERT_EQ(edit::InsertCurveNode(owner, &s->profile, 0, &unchanged), 1);
    EXPECT_EQ(s->profile.count, 6);
    // The knots become 2 2 2 3 3.5 4 5 5 5, so the new one stands at index 4.
    EXPECT_EQ(s->profile.knots.get()[4], 3.5f);
    EXPECT_EQ(unchanged, 0);
    // Lies below the first knot, 2, so the curve is extended at its start instead of being refined
    // inside. The first two points still have x = 1 and 2, which gives 1 + (1 - 2) = 0 for the new
    // one.
    Type(kInsert, 4500, "1");
    Click(kInsert, 100);
    ASSERT_EQ(edit::InsertCurveNode(owner, &s->profile, 0, nullptr), 1);
    EXPECT_EQ(s->profile.count, 7);
    EXPECT_EQ(s->profile.knots.get()[0], 1);
    EXPECT_EQ(s->profile.points.get()[0], 0) << "extrapolated: P0 + (P0 - P1)";
    // Leaves the insertion dialog without accepting; the curve must keep its seven points.
    Click(kInsert, 104);
    EXPECT_EQ(edit::InsertCurveNode(owner, &s->profile, 0, nullptr), 0);
    EXPECT_EQ(s->profile.count, 7);
}

TEST_F(SplineDialogs, NodeVectorChangeSortsAndTheSelectionFollows)
{
    model::SplineRotationShape* s = MakeRotation(&pool, 12, 5, 2);
    model::UniformKnots(&s->profile, 2, 5, 0);  // 0 .. 7
    std::string firstShown, fifth, sixthText, selected;
    Look(kNodes, 4400, &firstShown);
    // Reads the list while the dialog is open, then gives it the focus so that the Down keys
    // queued next move its selection. The entries are numbered from 1, so index 4 reads as knot 5.
    Step([&] {
        win::HWND list = win::GetDlgItem(Dialog(kNodes), 4450);
        char text[64];
        win::SendMessageA(list, win::LB_GETTEXT, 4, reinterpret_cast<win::LPARAM>(text));
        fifth = text;
        win::SetFocus(list);
    });
    for (int i = 0; i < 5; ++i)
        Press(win::VK_DOWN);  // to the sixth knot, 5
    // Replaces the sixth knot, 5, by 1.5. Sorting moves it between 1 and 2, to index 2, and the
    // list must then have entry 3 selected.
    Type(kNodes, 4400, "1.5");
    Step([&] {
        win::HWND list = win::GetDlgItem(Dialog(kNodes), 4450);
        const auto index = win::SendMessageA(list, win::LB_GETCURSEL, 0, 0);
        char text[64];
        win::SendMessageA(list, win::LB_GETTEXT, index, reinterpret_cast<win::LPARAM>(text));
        selected = text;
    });
    Click(kNodes, 100);
    ASSERT_EQ(edit::NodeVectorChange(owner, &s->profile), 1);
    EXPECT_EQ(firstShown, " 0.00");
    EXPECT_EQ(fifth, " 5  4.00000");
    EXPECT_EQ(selected, " 3  1.50000");
    const float* k = s->profile.knots;
    EXPECT_EQ(std::vector<float>(k, k + 8), (std::vector<float>{0, 1, 1.5f, 2, 3, 4, 6, 7}));
}

// Supplies a track path of four rational points, degree 2, each stored as four floats: x, y and z
// already multiplied by the weight, then the weight itself. The base SetUp has to run first
// because the track comes from its pool.
class NurbsWeights : public SplineDialogs {
protected:
    void SetUp() override
    {
        SplineDialogs::SetUp();
        track = model::AllocAnimationTrack(&pool, model::kKindTrackMove);
        auto* array = model::AllocVertexArray(&pool, 4, 8);
        model::ListAddTail(&track->paths, array);
        track->path.pointCapacity = 8;
        track->path.knotCapacity = model::kSplineKnotCapacity;
        track->path.stride = 1;
        model::RebaseTrackPath(track);
        // Knots 0 to 6, which clamping turns into 2 2 2 3 4 4 4.
        model::UniformKnots(&track->path, 2, 4, 0);
        model::ClampKnots(&track->path);
        float* p = track->path.points;
        for (int i = 0; i < 4; ++i)
            p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = p[4 * i + 3] = 1;
    }
    float* Point(int i) { return track->path.points.get() + 4 * i; }
    model::TrackNode* track = nullptr;
};

// The dialog shows the divided coordinates, so a new weight has to rescale the stored ones. Point
// 0 goes from (1, 1, 1, 1) to (2, 2, 2, 2) and stays at place (1, 1, 1).
TEST_F(NurbsWeights, NewWeightsKeepTheCartesianPlace)
{
    Point(1)[0] = 6, Point(1)[1] = -4, Point(1)[2] = 2, Point(1)[3] = 2;  // (3, -2, 1) of weight 2
    std::string x1, w1;
    Type(kNurbs, 4411, "2");
    Click(kNurbs, 4402);
    Look(kNurbs, 4408, &x1);
    Look(kNurbs, 4411, &w1);
    // The typed y is multiplied by the weight 2 on storing, giving 10, while x and z stay as they
    // were.
    Type(kNurbs, 4409, "5");
    Click(kNurbs, 4402);
    // Acts on the third point, reached by the second click on 4402; its weight and its coordinates
    // all become the square root of 0.5.
    Click(kNurbs, edit::kSqrtHalfCommand);
    Click(kNurbs, 100);
    int32_t unchanged = 1;
    ASSERT_EQ(edit::NurbsControl(owner, &track->path, &unchanged), 1);
    EXPECT_EQ(std::vector<float>(Point(0), Point(0) + 4), (std::vector<float>{2, 2, 2, 2}));
    EXPECT_EQ(x1, " 3.00");
    EXPECT_EQ(w1, " 2.00");
    EXPECT_EQ(std::vector<float>(Point(1), Point(1) + 4), (std::vector<float>{6, 10, 2, 2}));
    const float h = static_cast<float>(std::sqrt(0.5));
    EXPECT_NEAR(Point(2)[0], h, 1e-6);
    EXPECT_NEAR(Point(2)[3], h, 1e-6);
    EXPECT_EQ(unchanged, 0);
    EXPECT_EQ(track->path.steps, 16) << "subdivision: (4 - 2) x 8";
}

// Of the four entries typed, only 3e38 is stored. The others leave the old value, and the fields
// looked at show 1.00 again.
TEST_F(NurbsWeights, ZeroWeightsAndUnusableNumbersAreRefused)
{
    std::string w, x;
    Type(kNurbs, 4411, "0");
    Look(kNurbs, 4411, &w);
    Type(kNurbs, 4408, "nan");
    Type(kNurbs, 4410, "3e38");
    // The product would be 1.2e39, beyond the largest float of about 3.4e38, so the weight stays 1
    // and z stays 3e38.
    Type(kNurbs, 4411, "4");  // 3e38 x 4 would not be finite either
    Look(kNurbs, 4408, &x);
    Click(kNurbs, 100);
    ASSERT_EQ(edit::NurbsControl(owner, &track->path, nullptr), 1);
    EXPECT_EQ(w, " 1.00");
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_EQ(Point(0)[2], 3e38f);
    EXPECT_EQ(Point(0)[3], 1);
    EXPECT_EQ(x, " 1.00");
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(track->path.points.get()[i]));
}

// The control points of a single curve: one row; a rational path writes all
// four coordinates. The text is read back by Python.
std::string ParsedByPython(const std::string& path)
{
    // The literal parser accepts the file only if it is a valid Python literal, here a sequence of
    // points. Each prints as comma-separated numbers, with semicolons between points; a parse
    // error shows up as a nonzero exit status.
    const std::string command = std::string(PYTHON3) +
                                " -c 'import ast,sys; d=ast.literal_eval(open(sys.argv[1]).read());"
                                " print(\";\".join(\",\".join(\"%g\" % v for v in p) for p in d))' " + path;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, p))
            out += line;
        EXPECT_EQ(pclose(p), 0) << out;
    }
    return out;
}

TEST_F(NurbsWeights, WritePointsOfTheRationalPath)
{
    testing_files::TempDir dir;
    const std::string path = dir / "path.txt";
    Point(3)[0] = -3, Point(3)[3] = 0.5f;
    // Queued from within the input, so that each click on the write command finds its own answer:
    // first a path, then a cancellation.
    Step([&] { kernel::QueueFileDialogAnswer(path.c_str()); });
    Click(kNurbs, edit::kWritePointsCommand);
    Step([] { kernel::QueueFileDialogAnswer(nullptr); });
    Click(kNurbs, edit::kWritePointsCommand);  // cancelled: a beep
    Click(kNurbs, 100);
    ASSERT_EQ(edit::NurbsControl(owner, &track->path, nullptr), 1);
    EXPECT_EQ(kernel::BeepCount(), 1);
    // The last point is written as stored, -3 with weight 0.5, and not as the divided coordinate
    // -6.
    EXPECT_EQ(ParsedByPython(path), "1,1,1,1;1,1,1,1;1,1,1,1;-3,1,1,0.5\n");
}

TEST_F(SplineDialogs, WritePointsOfASplineRotationProfile)
{
    testing_files::TempDir dir;
    const std::string path = dir / "profile.txt";
    model::SplineRotationShape* s = MakeRotation(&pool, 6, 5, 2);
    model::ObjectNode* object;
    // The editor refuses a shape without a wire, so one is attached before the dialog is opened.
    GiveWire(s, &object, &pool);
    s->axisPoint = {7, 7, 7};  // the words after the header: no row count
    Step([&] { kernel::QueueFileDialogAnswer(path.c_str()); });
    Click(kRotation, edit::kWritePointsCommand);
    Click(kRotation, 100);
    ASSERT_EQ(edit::EditSplineRotation(owner, s), 1);
    EXPECT_EQ(kernel::BeepCount(), 0);
    EXPECT_EQ(ParsedByPython(path), "1,0,0;2,0,0.5;3,0,1;4,0,1.5;5,0,2\n");
}

TEST_F(SplineDialogs, SplineControlEditsPointsAndInsertsOnEveryColumn)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 8, 4, 4, 2);
    model::ObjectNode* object;
    GiveWire(s, &object, &pool);
    std::string z;
    Click(kSurface, 4404);  // second direction: j = 2
    Click(kSurface, 4402);  // first: i = 2
    Click(kSurface, 4402);  // i = 3
    // Counting from 1, the current point is i = 3, j = 2. In the fixture's numbering from 0 that
    // is (2, 1), whose z is 2 * 1 = 2.
    Look(kSurface, 4410, &z);
    Type(kSurface, 4408, "9");
    Click(kSurface, 4412);  // insert into the first direction
    // Goes to the insertion dialog, which the click on 4412 opens on top of the surface dialog.
    // Its own accept click must come before the one that closes the surface dialog.
    Type(kInsert, 4500, "2.5");
    Click(kInsert, 100);
    Click(kSurface, 100);
    int32_t unchanged = 1;
    ASSERT_EQ(edit::SplineControl(owner, s, &unchanged), 1);
    EXPECT_EQ(z, " 2.00");
    EXPECT_EQ(s->curveU.count, 5);
    EXPECT_EQ(s->curveV.count, 4);
    EXPECT_EQ(unchanged, 0);
    EXPECT_EQ(s->curveU.steps, 24) << "(5 - 2) x 8";
    model::Wire* wire = model::GetWire(s);
    EXPECT_EQ(wire->flags & model::kWirePoints, 0) << "rebuilt for the new count";
    // The first direction had knots 2 2 2 3 4 4 4, so 2.5 lands at index 3.
    EXPECT_EQ(s->curveU.knots.get()[3], 2.5f);
    // Every row got its new point: the last point of each row is still (3, j, 3 j).
    for (int j = 0; j < 4; ++j) {
        // The stride counts points, hence the factor 3 for floats. Index 4 is the last point of a
        // row now holding five; a row left out of the insertion would not have its old end point
        // there.
        const float* p = s->curveU.points.get() + 3 * (j * s->curveV.stride + 4);
        EXPECT_EQ(p[0], 3);
        EXPECT_EQ(p[2], 3 * j) << j;
    }
}

TEST_F(SplineDialogs, ShapesWithoutWireOrOfOtherKindsAreNotOpened)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 4, 3, 3, 2);
    EXPECT_EQ(edit::SplineControl(owner, s), 0) << "no wire";
    model::SplineRotationShape* r = MakeRotation(&pool, 4, 3, 2);
    EXPECT_EQ(edit::EditSplineRotation(owner, r), 0);
    // With a wire attached, the refusal that follows can only come from the shape's kind.
    model::ObjectNode* object;
    GiveWire(r, &object, &pool);
    EXPECT_EQ(edit::SplineControl(owner, r), 0);
    EXPECT_EQ(edit::NurbsControl(owner, nullptr), 0);
}

// The Test pane against reference pictures: an open clamped cubic on eight
// points, a closed quadratic on six, and a curve of one point.
TEST_F(SplineDialogs, TestBasisPictures)
{
    const struct {
        const char* name;
        int32_t n, degree, closed;
    } cases[] = {{"open8", 8, 3, 0}, {"closed6", 6, 2, 1}, {"single", 1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The one-point case is built with two points, and its count is cut to 1 only after the
        // knots are made.
        model::SplineRotationShape* s = MakeRotation(&pool, 8, c.n > 1 ? c.n : 2, c.degree);
        model::ObjectNode* object;
        GiveWire(s, &object, &pool);
        // MakeRotation has already clamped the knots, so they are made afresh here; the closed
        // curve keeps them uniform and only open ones are clamped again.
        model::UniformKnots(&s->profile, c.degree, c.n > 1 ? c.n : 2, c.closed);
        if (!c.closed)
            model::ClampKnots(&s->profile);
        s->profile.count = c.n;
        platform::Image shot;
        Click(kRotation, 4450);
        // The picture has to be taken while the dialog still exists, between the click that starts
        // the test and the one that closes it.
        Step([&] { shot = platform::ReadWindow(win::GetDlgItem(Dialog(kRotation), edit::kTestDisplayControl)); });
        Click(kRotation, 100);
        ASSERT_EQ(edit::EditSplineRotation(owner, s), 1);
        ASSERT_GT(shot.width, 100);
        const std::string written = ::testing::TempDir() + "ombrix-testbasis-" + c.name + ".ppm";
        const std::string expected = std::string(OMBRIX_TEST_DATA) + "/ZandEdit/testbasis-" + c.name + ".ppm";
        ASSERT_TRUE(platform::WritePPM(shot, written));
        // With this variable set, the new picture replaces the reference first, so the comparison
        // below then matches the file just written.
        if (std::getenv("OMBRIX_REGENERATE")) {
            ASSERT_TRUE(platform::WritePPM(shot, expected));
        }
        EXPECT_TRUE(testing_files::ReadAll(written) == testing_files::ReadAll(expected))
            << "compare " << written << " with " << expected;
        int green = 0, red = 0;
        for (uint32_t p : shot.pixels)
            green += p == edit::kTestPointColour, red += p == edit::kTestKnotColour;
        // Integer arithmetic: at least 4 green pixels for a single point, and 9 for two or more.
        EXPECT_GE(green, 9 * std::min(c.n, 2) / 2) << "test points drawn";
        // For the single point, 1 > 1 is false, so no red pixel may appear; 8 points of degree 3
        // and 6 of degree 2 must show some.
        EXPECT_EQ(red > 0, c.n > c.degree) << "knot points only where there is a curve";
    }
}

} // namespace
} // namespace edittest
