/*
 * Translates numeric kind and class codes into display names. TypeName and HeadName each search
 * their own static table through Lookup, which has both tables sorted before the first search.
 * Zero and unlisted codes give null. The returned pointers refer to string literals, so sorting
 * the rows does not affect them and callers must not free them.
 */
#include "model/Node.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace model {
namespace {

struct NameRow {
    int32_t code;
    const char* name;
};

// Rows may stand in any order, since they are sorted before use. A code listed twice, like
// 0x7ff01002, needs the same text in both rows, because a lookup reaches just one of them. In the
// 0x3000 group, adding 0x4000, 0x8000 or 0xc000 to a code changes the prefix from O to A, N or NA.
// The leading blanks are part of the returned names.
NameRow kindNames[] = {
    {0x00010001, "Node"},
    {0x00020001, "Triangle"},
    {0x00020002, "Triangle reference"},
    {0x28000001, "Noise Bump"},
    {0x28000002, "Marble Bump"},
    {0x28000003, "Bump Mapping"},
    {0x28000004, "Water area"},
    {0x30000001, " O Rectangle"},
    {0x30000002, " O Circle"},
    {0x30000004, " O Segment"},
    {0x30000005, " O Triangle"},
    {0x30000006, " O Parallelogram"},
    {0x30000007, " O Texture"},
    {0x30000008, " O Texture wrap"},
    {0x30000009, " O Ellipse"},
    {0x30004001, " A Rectangle"},
    {0x30004002, " A Circle"},
    {0x30004004, " A Segment"},
    {0x30004005, " A Triangle"},
    {0x30004006, " A Parallelogram"},
    {0x30004007, " A Texture"},
    {0x30004008, " A Texture wrap"},
    {0x30004009, " A Ellipse"},
    {0x30008001, " N Rectangle"},
    {0x30008002, " N Circle "},
    {0x30008004, " N Segment"},
    {0x30008005, " N Triangle"},
    {0x30008006, " N Parallelogram"},
    {0x30008007, " N Texture"},
    {0x30008008, " N Texture wrap"},
    {0x30008009, " N Ellipse"},
    {0x3000c001, "NA Rectangle"},
    {0x3000c002, "NA Circle"},
    {0x3000c004, "NA Segment"},
    {0x3000c005, "NA Triangle"},
    {0x3000c006, "NA Parallelogram"},
    {0x3000c007, "NA Texture"},
    {0x3000c008, "NA Texture wrap"},
    {0x3000c009, "NA Ellipse"},
    {0x20000001, "Texture"},
    {0x40000001, "Material"},
    {0x40000003, "Chess"},
    {0x40000006, "Slide"},
    {0x40000005, "Marmor"},
    {0x40000002, "Texture"},
    {0x40000004, "Texture wrap"},
    {0x40000007, "Wood"},
    {0x50000001, "Area"},
    {0x5000000a, "Disk"},
    {0x50000002, "Sphere"},
    {0x50000003, "Cylinder"},
    {0x50000004, "Cone"},
    {0x50000005, "Ellipsoid"},
    {0x50000006, "Box"},
    {0x50000007, "Torus"},
    {0x50000008, "Triangle"},
    {0x5000000b, "Spline-Curve"},
    {0x5000000c, "Spline-Rotation"},
    {0x5000000d, "Spline-Area"},
    {0x5000000e, "Spline-Cylinder"},
    {0x5000000f, "Spline-Ring"},
    {0x50000009, "Switched off!"},
    {0x50500002, "CSG Sphere"},
    {0x50500003, "CSG Cylinder"},
    {0x50500004, "CSG Cone"},
    {0x50500005, "CSG Ellipsoid"},
    {0x50500006, "CSG Box"},
    {0x50500007, "CSG Torus"},
    {0x60000000, "Object"},
    {0x72000002, "Point light"},
    {0x72000001, "Area light"},
    {0x72000003, "Spot light"},
    {0x75000001, "Move"},
    {0x75000002, "Rotate"},
    {0x75000003, "Scale"},
    {0x7f000001, "Super Sampling (4)"},
    {0x7f000002, "Nebular"},
    {0x7f000003, "Camera position"},
    {0x7f000004, "Model options"},
    {0x7f000005, "Animation"},
    {0x7ff01001, "Raytracing by Varnik"},
    {0x7ff01002, "Raytracing by Varnik"},
    {0x7ff01002, "Raytracing by Varnik"},
    {0x7ff02001, "Raytracing by Phong"},
    {0x7ff02002, "Raytracing by Phong"},
};

NameRow classNames[] = {
    {0x00010000, "Vertex"},
    {0x00020000, "Triangle"},
    {0x20000000, "Textures"},
    {0x28000000, "Bump Mapping"},
    {0x30000000, "Condition"},
    {0x40000000, "Materials"},
    {0x50000000, "Shape"},
    {0x50500000, "Constructive Shape"},
    {0x60000000, "Object"},
    {0x72000000, "Light source"},
    {0x75000000, "Animation"},
    {0x7f000000, "Special"},
    {0x7ff00000, "Global"},
};

// Adding or removing a row breaks the build until the count here is changed too; repeated rows
// count as well.
static_assert(std::size(kindNames) == 85);
static_assert(std::size(classNames) == 13);

bool sorted = false;

// Reorders both tables in place once; the flag spares later lookups the work.
void SortTables()
{
    if (sorted)
        return;
    auto less = [](const NameRow& a, const NameRow& b) { return a.code < b.code; };
    std::sort(std::begin(kindNames), std::end(kindNames), less);
    std::sort(std::begin(classNames), std::end(classNames), less);
    sorted = true;
}

template <size_t N>
const char* Lookup(const NameRow (&rows)[N], int32_t key)
{
    SortTables();
    // The candidates are the n rows from b on. For 0x50500000 among the 13 classes, b goes from 0
    // to 6 and n to 7, then n shrinks to 3, b moves to 7 with n at 2, and n drops to 1: row 7,
    // "Constructive Shape".
    size_t b = 0;
    size_t n = N;
    while (n > 1) {
        size_t half = n / 2;
        if (rows[b + half].code > key) {
            n = half;
        } else {
            b += half;
            n -= half;
        }
    }
    // The loop never tests for equality, so a missing code ends on a neighbouring row and is
    // rejected here.
    return rows[b].code == key ? rows[b].name : nullptr;
}

} // namespace

const char* TypeName(KindCode kind)
{
    return kind ? Lookup(kindNames, kind) : nullptr;
}

// Expects a bare class code: 0x50000000 gives "Shape" here but null from TypeName, which has no
// such row.
const char* HeadName(int32_t listClass)
{
    return listClass ? Lookup(classNames, listClass) : nullptr;
}

} // namespace model
