/*
 * Checks the COB importer at three levels: whole files through LoadCOB, byte buffers through
 * CobParse, and single lines through CobReadLine. A file test gives the importer a Pool, walks
 * from the returned root through its shapes and materials, and ends with MemFreeAll, so nodes must
 * not be used after that call. A null root means a refusal, after which the pool must hold no
 * blocks. The tests share process-wide state: the message sink, the picture cache and
 * programOptions. Tests that depend on one of these set it up first and put it back or empty it at
 * their end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "convert/Cob.h"
#include "convert/Tessellate.h"
#include "model/Constructors.h"
#include "model/FileStream.h"
#include "model/OptionTables.h"
#include "pictures/PictureCache.h"
#include "tests/convert/ConvertTestUtil.h"

namespace {

using namespace model;
using converttest::DataPath;
using converttest::ReadAll;
using converttest::TempDir;
using converttest::WriteAll;

std::string Fixture(const std::string& name) { return DataPath("cob/" + name); }

// Live blocks of a pool: after a refused import none may be left.
int Blocks(const Pool& pool)
{
    // Walks the pool's own block chain, so it also counts records that were allocated but never
    // linked into an object. That is what makes it a leak check for refused imports, where there
    // is no root to walk from.
    int n = 0;
    for (const BlockHeader* b = pool.next; b; b = b->next)
        ++n;
    return n;
}

struct Counts {
    int meshes = 0, vertices = 0, triangles = 0;
};

// Sums over the object's direct shapes. The cast to TriangleMesh is unchecked, so this suits
// objects whose shapes are all meshes; another kind would have unrelated bytes read as counts.
Counts Count(ObjectNode* root)
{
    Counts c;
    for (Node* s = root->shapes.first; s; s = s->next) {
        auto* mesh = static_cast<TriangleMesh*>(s);
        ++c.meshes;
        c.vertices += mesh->vertexCount;
        c.triangles += mesh->triangleCount;
    }
    return c;
}

// One row of cases.csv. The status "ok" means the import must succeed with these counts; any other
// word means it must be refused, and the counts are then not looked at.
struct Case {
    std::string file, status;
    Counts counts;
    std::string message;  // the diagnostic text, without its line break
};

// The diagnostic texts of the converters while a test runs.
std::string gMessages;
// Collects converter messages for the lifetime of the object. The sink lambda captures nothing and
// so needs the global string to write to. The destructor sets the sink to null instead of
// restoring an earlier one, so two captures must not be nested.
struct MessageCapture {
    MessageCapture()
    {
        gMessages.clear();
        convert::SetConvMessageSink([](const char* text) { gMessages += text; });
    }
    ~MessageCapture() { convert::SetConvMessageSink(nullptr); }
};

// Reads rows of the form file,status,meshes,vertices,triangles,message. For example
// "a.cob,ok,1,8,12," gives counts 1, 8 and 12 and an empty message. The three counts must be
// present in refused rows too, because std::stoi throws on an empty field.
std::vector<Case> Cases()
{
    std::ifstream csv(Fixture("cases.csv"));
    std::string line;
    // The first line holds the column headings and is dropped.
    std::getline(csv, line);
    std::vector<Case> cases;
    while (std::getline(csv, line)) {
        std::stringstream s(line);
        Case c;
        std::string field;
        std::getline(s, c.file, ',');
        std::getline(s, c.status, ',');
        std::getline(s, field, ','), c.counts.meshes = std::stoi(field);
        std::getline(s, field, ','), c.counts.vertices = std::stoi(field);
        std::getline(s, field, ','), c.counts.triangles = std::stoi(field);
        // Read without a comma delimiter, so the message takes the rest of the row and may itself
        // contain commas.
        std::getline(s, c.message);
        cases.push_back(c);
    }
    return cases;
}

// Every fixture of the table: valid ones give one object named after the
// file with their counts, faulty ones are refused and leave nothing
// allocated; each gives exactly its diagnostic text.
TEST(Cob, FixtureTable)
{
    const std::vector<Case> cases = Cases();
    // An unreadable table yields no rows, and the loop below would then pass without testing
    // anything.
    ASSERT_GT(cases.size(), 20u);
    for (const Case& c : cases) {
        Pool pool;
        // Created anew for each row, which empties gMessages, so a text left by one file cannot
        // count for the next.
        MessageCapture capture;
        ObjectNode* root = convert::LoadCOB(&pool, Fixture(c.file).c_str());
        // The converter ends its text with a line break that the table leaves out, so it is added
        // back here. An empty message demands complete silence, for valid files as well.
        EXPECT_EQ(gMessages, c.message.empty() ? "" : c.message + "\n") << c.file;
        if (c.status == "ok") {
            ASSERT_NE(root, nullptr) << c.file;
            // Drops the four characters of ".cob": "unit.cob" has eight, which leaves "unit".
            EXPECT_EQ(root->name, c.file.substr(0, c.file.size() - 4)) << c.file;
            const Counts n = Count(root);
            EXPECT_EQ(n.meshes, c.counts.meshes) << c.file;
            EXPECT_EQ(n.vertices, c.counts.vertices) << c.file;
            EXPECT_EQ(n.triangles, c.counts.triangles) << c.file;
            for (Node* s = root->shapes.first; s; s = s->next) {
                auto* mesh = static_cast<TriangleMesh*>(s);
                EXPECT_EQ(mesh->kind, kClassShape | kShapeMesh);
                EXPECT_EQ(mesh->meshFlags & kMeshInterpolateNormals, kMeshInterpolateNormals);
                // The triangles have no pointer of their own: they follow the last vertex in the
                // same record. Their address therefore depends on vertexCount, and stepping that
                // many MeshVertex entries past the first one reaches them.
                const auto* tris = reinterpret_cast<const MeshTriangle*>(
                    At<MeshVertex>(mesh, kMeshVerticesOffset) + mesh->vertexCount);
                for (int32_t t = 0; t < mesh->triangleCount; ++t)
                    for (int32_t v : tris[t].vertex)
                        EXPECT_TRUE(v >= 0 && v < mesh->vertexCount) << c.file;
            }
        } else {
            EXPECT_EQ(root, nullptr) << c.file;
            EXPECT_EQ(Blocks(pool), 0) << c.file << ": records left behind";
        }
        // Holds on both paths: a refused file must be closed just like a loaded one.
        EXPECT_EQ(OpenStreamCount(), 0);
        MemFreeAll(&pool);
    }
}

// The scene in its three line-end forms: one object named after the file
// with both meshes, the second moved by its Transform, quads fanned.
TEST(Cob, SceneInEveryLineEnd)
{
    for (const char* name : {"scene_lf.cob", "scene_crlf.cob", "scene_cr.cob"}) {
        Pool pool;
        ObjectNode* root = convert::LoadCOB(&pool, Fixture(name).c_str());
        ASSERT_NE(root, nullptr) << name;
        std::string expected(name);
        expected = expected.substr(0, expected.find('.'));
        EXPECT_STREQ(root->name, expected.c_str());
        EXPECT_EQ(root->kind, kClassObject | 1);
        auto* cube = static_cast<TriangleMesh*>(root->shapes.first.get());
        auto* tetra = static_cast<TriangleMesh*>(cube->next.get());
        ASSERT_NE(tetra, nullptr);
        // Same layout as above: the triangle array begins where the vertex array ends.
        const auto* cubeTris =
            reinterpret_cast<const MeshTriangle*>(At<MeshVertex>(cube, kMeshVerticesOffset) + cube->vertexCount);
        // Face 0 3 2 1: triangles (0, 3, 2) and (0, 2, 1).
        EXPECT_EQ(cubeTris[0].vertex[0], 0);
        EXPECT_EQ(cubeTris[0].vertex[1], 3);
        EXPECT_EQ(cubeTris[0].vertex[2], 2);
        EXPECT_EQ(cubeTris[1].vertex[1], 2);
        EXPECT_EQ(cubeTris[1].vertex[2], 1);
        const MeshVertex* tv = At<MeshVertex>(tetra, kMeshVerticesOffset);
        EXPECT_FLOAT_EQ(tv[1].position.x, 7.0f);  // 2 + the Transform's 5
        // The cube's material: diffuse from rgb, ambient and specular scaled.
        auto* m = static_cast<Material*>(cube->materials.first.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->diffuse.colorModel, 1);
        EXPECT_FLOAT_EQ(m->diffuse.red, 0.8f);
        EXPECT_FLOAT_EQ(m->ambient.red, 0.2f);
        EXPECT_FLOAT_EQ(m->specular.green, 0.2f);
        // The second mesh must not inherit the material of the first.
        EXPECT_EQ(tetra->materials.first.get(), nullptr);
        MemFreeAll(&pool);
    }
}

TEST(Cob, MaterialExponentAndTransparency)
{
    Pool pool;
    ObjectNode* root = convert::LoadCOB(&pool, Fixture("materials.cob").c_str());
    ASSERT_NE(root, nullptr);
    auto* mesh = static_cast<ShapeNode*>(root->shapes.first.get());
    const struct {
        float exponent, transparency;
    } expected[3] = {{50000, 0}, {20, 0.5f}, {100000, 0}};
    int i = 0;
    for (Node* n = mesh->materials.first; n; n = n->next, ++i) {
        // Keeps the index inside expected[] should the import give too many materials; the count
        // after the loop catches too few.
        ASSERT_LT(i, 3);
        auto* m = static_cast<Material*>(n);
        EXPECT_FLOAT_EQ(m->exponent, expected[i].exponent) << i;
        EXPECT_FLOAT_EQ(m->transparency, expected[i].transparency) << i;
        EXPECT_EQ(m->diffuse.colorModel, 1) << "the colour model word holds no alpha";
    }
    EXPECT_EQ(i, 3);
    MemFreeAll(&pool);
}

// The texture's mean colour, found beside the file; a picture the world
// already holds keeps its pixels.
TEST(Cob, TextureMeanColourAndSharedPicture)
{
    pictures::FreePictures();
    const std::string texture = Fixture("checker.ppm");
    // Loads the texture into the cache before the import, so that the importer meets a picture
    // already in use and must not release its pixels when it has taken the mean.
    model::Picture* shared = pictures::GetPicture(texture.c_str());
    ASSERT_TRUE(pictures::PictureHasPixels(shared));
    Pool pool;
    ObjectNode* root = convert::LoadCOB(&pool, Fixture("texture.cob").c_str());
    ASSERT_NE(root, nullptr);
    auto* m = static_cast<Material*>(static_cast<ShapeNode*>(root->shapes.first.get())->materials.first.get());
    EXPECT_NEAR(m->diffuse.red, 0.5, 1e-6);
    EXPECT_NEAR(m->diffuse.green, 0.5, 1e-6);
    EXPECT_NEAR(m->diffuse.blue, 0.5, 1e-6);
    // Ambient has to follow the mean colour too: 0.125 is a quarter of 0.5, the same ratio as 0.2
    // to 0.8 in the scene test.
    EXPECT_NEAR(m->ambient.red, 0.125, 1e-6);
    EXPECT_TRUE(pictures::PictureHasPixels(shared));
    pictures::FreePictures();
    MemFreeAll(&pool);
}

// texture.cob with another texture name (its Mat1 chunk's Size follows).
std::string WithTexture(const std::string& name)
{
    std::string text = ReadAll(Fixture("texture.cob"));
    const std::string from = "texture: checker.ppm";
    text.replace(text.find(from), from.size(), "texture: " + name);
    // The search starts at Mat1 because other chunks have a Size of their own; the 5 steps over
    // "Size " to the first digit.
    const size_t size = text.find("Size ", text.find("Mat1")) + 5;
    const long old = std::stol(text.substr(size, 8));
    char field[32];
    // The 11 is the length of "checker.ppm". With "white.ppm", nine characters, the size drops by
    // 2. Padding to eight digits keeps the chunk header at its old length, so nothing after it
    // moves.
    std::snprintf(field, sizeof field, "%08ld", old + static_cast<long>(name.size()) - 11);
    text.replace(size, 8, field);
    return text;
}

// Texture names that leave the data folders are not opened: the colour of
// the rgb line stays.
TEST(Cob, TextureNamesStayInsideTheFolders)
{
    TempDir dir;
    // A single white pixel: had the picture been used, red would come out as 1 instead of the 0.8
    // checked below.
    const std::string ppm = std::string("P6\n1 1\n255\n") + '\xff' + '\xff' + '\xff';
    std::filesystem::create_directories(dir / "inner");
    WriteAll(dir / "white.ppm", ppm);
    // Three ways out of the folder: straight up, by absolute path, and down through a subfolder
    // before climbing past the start.
    for (const std::string& name : {std::string("../white.ppm"), dir / "white.ppm", std::string("sub/../../white.ppm")}) {
        WriteAll(dir / "inner/t.cob", WithTexture(name));
        // The cache must be empty before the load, since the check below takes any entry in it as
        // proof of a lookup.
        pictures::FreePictures();
        Pool pool;
        ObjectNode* root = convert::LoadCOB(&pool, (dir / "inner/t.cob").c_str());
        ASSERT_NE(root, nullptr) << name;
        auto* m = static_cast<Material*>(static_cast<ShapeNode*>(root->shapes.first.get())->materials.first.get());
        EXPECT_FLOAT_EQ(m->diffuse.red, 0.8f) << name;
        EXPECT_EQ(pictures::Cache().pictures.first.get(), nullptr) << name << " was looked up";
        MemFreeAll(&pool);
    }
}

// A texture beside neither file: found in the Textures or the Pictures folder,
// the exact name first, then regardless of case.
TEST(Cob, TexturesFromTheDataFolders)
{
    TempDir dir;
    for (const char* sub : {"cob", "Textures", "Pictures"})
        std::filesystem::create_directories(dir / sub);
    WriteAll(dir / "Textures/white.ppm", std::string("P6\n1 1\n255\n") + '\xff' + '\xff' + '\xff');
    WriteAll(dir / "Pictures/Grey.PPM", std::string("P6\n1 1\n255\n") + '\x80' + '\x80' + '\x80');
    // The folders are global options, so the whole struct is copied here and put back at the end
    // for the tests that follow.
    const ProgramOptions saved = programOptions;
    CopyText(programOptions.textures, (dir / "Textures").c_str(), static_cast<int32_t>(kPathMax));
    CopyText(programOptions.pictures, (dir / "Pictures").c_str(), static_cast<int32_t>(kPathMax));
    // The red value tells which file was used: 1 is the white one in Textures, 128 / 255 the grey
    // one in Pictures, stored as Grey.PPM. "black.ppm" exists nowhere, so the 0.8 of the rgb line
    // stays.
    const struct {
        const char* name;
        float red;
    } cases[] = {{"white.ppm", 1}, {"grey.ppm", 128 / 255.0f}, {"WHITE.ppm", 1}, {"black.ppm", 0.8f}};
    for (const auto& c : cases) {
        WriteAll(dir / "cob/t.cob", WithTexture(c.name));
        pictures::FreePictures();
        Pool pool;
        ObjectNode* root = convert::LoadCOB(&pool, (dir / "cob/t.cob").c_str());
        ASSERT_NE(root, nullptr) << c.name;
        auto* m = static_cast<Material*>(static_cast<ShapeNode*>(root->shapes.first.get())->materials.first.get());
        EXPECT_FLOAT_EQ(m->diffuse.red, c.red) << c.name;
        MemFreeAll(&pool);
    }
    programOptions = saved;
    pictures::FreePictures();
}

// The independent reader agrees on the triangle counts of the files without
// groups (its reading of grouped files differs from the format's chunk rules).
TEST(Cob, CountsAgreeWithIndependentReader)
{
    TempDir dir;
    for (const char* name : {"orphan.cob", "orphan_cube.cob"}) {
        Pool pool;
        ObjectNode* root = convert::LoadCOB(&pool, Fixture(name).c_str());
        ASSERT_NE(root, nullptr);
        const converttest::ToolRun r = converttest::RunTool("assimp info '" + Fixture(name) + "'", dir);
        ASSERT_EQ(r.status, 0) << r.err;
        // The leading line break ties the label to the start of a line. It and "Faces:" make the 7
        // characters skipped below, and std::stoi passes over the blanks before the number.
        const size_t at = r.out.find("\nFaces:");
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(std::stoi(r.out.substr(at + 7)), Count(root).triangles) << name;
        MemFreeAll(&pool);
    }
}

// Every prefix of the valid fixtures (among them every chunk kind: Grou,
// PolH, Mat1, Unit, END) and seeded mutations of them: no crash, hang or
// leak (run under the sanitizers), and a refusal leaves nothing.
TEST(Cob, PrefixesAndMutations)
{
    // A fixed seed lets a failing mutation come up again on the next run of the same build.
    std::mt19937 random(20240611);
    auto load = [&](const std::string& bytes) {
        Pool pool;
        // An exact-size copy, so that the sanitizer sees any read past the end.
        std::vector<char> data(bytes.begin(), bytes.end());
        convert::CobImport import;
        import.pool = &pool;
        import.data = data.data();
        import.size = static_cast<int64_t>(data.size());
        import.defaultName = "m";
        ObjectNode* root = convert::CobParse(&import);
        // Success and refusal are both acceptable for damaged input; only a refusal has a result
        // to check here. The pool is released either way.
        if (!root) {
            EXPECT_EQ(Blocks(pool), 0);
        }
        MemFreeAll(&pool);
    };
    int loads = 0;
    for (const char* name : {"scene_lf.cob", "scene_crlf.cob", "scene_cr.cob", "materials.cob", "orphan.cob", "unit.cob"}) {
        const std::string valid = ReadAll(Fixture(name));
        // Lengths run from 0 to one byte short of the file, so empty input is covered too.
        for (size_t n = 0; n < valid.size(); ++n, ++loads)
            load(valid.substr(0, n));
        // The literal is split because a hex escape takes in every hex digit after it, and
        // "\xffeE" would be read as one oversized character. The terminating zero is left out by
        // the sizeof - 1 below.
        static const char kBytes[] = "0123456789-+ .,<>\r\n\t\x7f\xff" "eE";
        for (int i = 0; i < 800; ++i, ++loads) {
            std::string m = valid;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const size_t at = random() % m.size();
                switch (random() % 3) {
                case 0: m[at] = kBytes[random() % (sizeof kBytes - 1)]; break;
                case 1: m.erase(at, 1 + random() % 8); break;
                default: m.insert(at, std::string(1 + random() % 3, kBytes[random() % (sizeof kBytes - 1)])); break;
                }
                // An emptied string would make the next random() % m.size() divide by zero.
                if (m.empty())
                    m = "C";
            }
            load(m);
        }
    }
    // Six files with 800 mutations give 4800 loads, so the prefixes must add more than 200. This
    // fails if the fixtures shrink to almost nothing.
    EXPECT_GT(loads, 5000);
    EXPECT_EQ(OpenStreamCount(), 0);
}

TEST(Cob, LineReader)
{
    // Room for seven characters and the terminator, which puts the limit between "1234567" and
    // "12345678" in the table.
    char line[8];
    int64_t length = 0;
    // The taken value counts the bytes consumed, line end included: "ab\r\ncd" gives 2 + 2 = 4. A
    // carriage return joins only a line feed directly after it, so "\r\r\n" ends its first line
    // after 1 byte. A line too long for the buffer gives -1.
    const struct {
        const char* data;
        int64_t taken;
        const char* text;
    } cases[] = {
        {"ab\ncd", 3, "ab"}, {"ab\r\ncd", 4, "ab"}, {"ab\rcd", 3, "ab"}, {"ab", 2, "ab"},
        {"\n\nx", 1, ""},    {"1234567\n", 8, "1234567"}, {"12345678", -1, nullptr}, {"\r\r\n", 1, ""},
    };
    for (const auto& c : cases) {
        const int64_t taken =
            convert::CobReadLine(line, c.data, static_cast<int64_t>(std::strlen(c.data)), sizeof line, &length);
        EXPECT_EQ(taken, c.taken) << c.data;
        // A null text marks the refused line, for which neither the buffer nor the length is
        // checked.
        if (c.text) {
            EXPECT_STREQ(line, c.text);
            EXPECT_EQ(length, static_cast<int64_t>(std::strlen(c.text)));
        }
    }
}

}  // namespace
