// The material editor's records without its dialog: how each kind maps onto
// the working record (and nothing else), the exponent limits, the templates new
// materials start from, the row texts and their order, and the backup, restore
// and copy of the shapes' material lists.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MaterialFixture.h"

namespace {

using namespace materialtest;
using model::ColorRecord;
using model::Node;


using MaterialRecords = MaterialFixture;

// The working record after a load, as the test gives it; written back by the store.
model::Material Edited()
{
    model::Material w{};
    w.diffuse = {1, 0.1f, 0.2f, 0.3f};
    w.ambient = {2, 0.4f, 0.5f, 0.6f};
    w.specular = {3, 0.7f, 0.8f, 0.9f};
    w.reflection = 0.25f;
    w.transparency = 0.5f;
    w.refraction = 1.5f;
    w.exponent = 400;
    w.mirrorFlags = 0xc;
    return w;
}

TEST_F(MaterialRecords, EachKindCarriesItsOwnFieldsAndNothingElse)
{
    // What a store must change in a record of the kind, written with the
    // records' own field names.
    struct Case {
        const char* name;
        std::function<Node*()> make;
        int32_t mask;
        std::function<void(Node*, const model::Material&)> apply;
    };
    auto surface = [](auto* r, const model::Material& w) {
        r->reflection = w.reflection, r->transparency = w.transparency, r->refraction = w.refraction;
        r->exponent = w.exponent, r->mirrorFlags = w.mirrorFlags;
    };
    auto colours = [](auto* r, const model::Material& w) {
        r->diffuse = w.diffuse, r->ambient = w.ambient, r->specular = w.specular;
    };
    const std::vector<Case> cases = {
        {"Material", [&] { return Patterned(model::AllocMaterial(&Pool()), 84); }, 0x7f,
         [&](Node* n, const model::Material& w) {
             auto* r = static_cast<model::Material*>(n);
             colours(r, w);
             surface(r, w);
         }},
        {"Texture", [&] { return Patterned(model::AllocTexture(&Pool()), 36); }, 0x10f,
         [&](Node* n, const model::Material& w) { surface(static_cast<model::TextureMaterial*>(n), w); }},
        {"Texture wrap", [&] { return Patterned(model::AllocTextureWrap(&Pool()), 36); }, 0x10f,
         [&](Node* n, const model::Material& w) { surface(static_cast<model::TextureWrapMaterial*>(n), w); }},
        {"Chess", [&] { return Patterned(model::AllocChess(&Pool()), 144); }, 0xff,
         [&](Node* n, const model::Material& w) {
             auto* r = static_cast<model::ChessMaterial*>(n);
             r->diffuseA = w.diffuse, r->ambientA = w.ambient, r->specularA = w.specular;
             r->reflection[0] = w.reflection, r->transparency[0] = w.transparency;
             r->refraction[0] = w.refraction, r->exponent[0] = w.exponent, r->mirrorFlags = w.mirrorFlags;
         }},
        {"Slide", [&] { return Patterned(model::AllocSlide(&Pool(), model::kKindSlide), 140); }, 0xff,
         [&](Node* n, const model::Material& w) {
             auto* r = static_cast<model::SlideMaterial*>(n);
             r->startDiffuse = w.diffuse, r->startAmbient = w.ambient, r->startSpecular = w.specular;
             r->reflection = w.reflection, r->transparency = w.transparency, r->refraction = w.refraction;
             r->exponent = w.exponent, r->mode = w.mirrorFlags;
         }},
        // Marmor's colour boxes are enabled: its colours are shown and kept.
        {"Marmor", [&] { return Patterned(model::AllocMarmor(&Pool()), 96); }, 0x7f,
         [&](Node* n, const model::Material& w) {
             auto* r = static_cast<model::MarmorMaterial*>(n);
             colours(r, w);
             surface(r, w);
         }},
        {"Wood", [&] { return Patterned(model::AllocWood(&Pool()), 96); }, 0x0f,
         [&](Node* n, const model::Material& w) { surface(static_cast<model::MarmorMaterial*>(n), w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* record = c.make();
        const std::vector<unsigned char> before = Bytes(record, record->size);
        // The load shows exactly what the store writes back, so an untouched
        // working record leaves the record as it was.
        model::Material work{};
        ASSERT_EQ(edit::LoadWorking(&work, record), c.mask);
        EXPECT_EQ(work.kind, record->kind);
        edit::StoreWorking(&work, record);
        EXPECT_EQ(Bytes(record, record->size), before);

        model::Material edited = Edited();
        edited.kind = record->kind;
        edit::StoreWorking(&edited, record);
        std::vector<unsigned char> expected = before;
        c.apply(reinterpret_cast<Node*>(expected.data()), edited);
        EXPECT_EQ(Bytes(record, record->size), expected);
    }
}

TEST_F(MaterialRecords, KindsTheEditorDoesNotKnowAreLeftAlone)
{
    Node* odd = static_cast<Node*>(model::MemAlloc(&Pool(), 92));
    model::InitNode(odd, 0x40000009, 92);
    // A Material record too short for its kind is not read or written either.
    Node* shortMaterial = static_cast<Node*>(model::MemAlloc(&Pool(), 60));
    model::InitNode(shortMaterial, model::kKindMaterial, 60);
    for (Node* n : {odd, shortMaterial}) {
        const std::vector<unsigned char> before = Content(n);
        model::Material work = Edited();
        EXPECT_EQ(edit::LoadWorking(&work, n), 0);
        EXPECT_FLOAT_EQ(work.exponent, 400);
        edit::StoreWorking(&work, n);
        EXPECT_EQ(Content(n), before);
    }
    model::Material work = Edited();
    EXPECT_EQ(edit::LoadWorking(&work, nullptr), 0);
    EXPECT_EQ(work.kind, 0);
}

TEST_F(MaterialRecords, StoredExponentsStayWithinTheirLimits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float typed, stored;
    } cases[] = {{5, 10}, {10, 10}, {500, 500}, {1e9f, 100000}, {-3, 10}, {NAN, 10}, {inf, 100000}, {-inf, 10}};
    model::Material* m = model::AllocMaterial(&Pool());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        model::Material work{};
        edit::LoadWorking(&work, m);
        work.exponent = c.typed;
        edit::StoreWorking(&work, m);
        EXPECT_EQ(m->exponent, c.stored);
        EXPECT_EQ(work.exponent, c.stored);
    }
}

TEST_F(MaterialRecords, NewMaterialsStartFromTheLastStored)
{
    auto* first = static_cast<model::Material*>(edit::NewMaterial(owner, nullptr));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, model::kKindMaterial);
    EXPECT_EQ(first->size, 92);
    const ColorRecord diffuse{0, 0.5f, 1, 1}, ambient{0, 0.25f, 0.5f, 0.15f}, specular{0, 0.15f, 0.3f, 0.1f};
    EXPECT_EQ(std::memcmp(&first->diffuse, &diffuse, sizeof diffuse), 0);
    EXPECT_EQ(std::memcmp(&first->ambient, &ambient, sizeof ambient), 0);
    EXPECT_EQ(std::memcmp(&first->specular, &specular, sizeof specular), 0);
    EXPECT_FLOAT_EQ(first->exponent, 200);

    model::Material work{};
    edit::LoadWorking(&work, first);
    work.exponent = 500;
    edit::StoreWorking(&work, first);
    model::ListHead list{model::kClassMaterial, nullptr, nullptr};
    model::ListAddTail(&list, first);
    auto* second = static_cast<model::Material*>(edit::NewMaterial(owner, nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->exponent, 500);
    // The new record has a header of its own: no links to the last one.
    EXPECT_EQ(second->next.get(), nullptr);
    EXPECT_EQ(second->previous.get(), nullptr);
    EXPECT_EQ(first->next.get(), nullptr);

    // Each kind has its own template; a Texture keeps its picture name.
    auto* texture = static_cast<model::TextureMaterial*>(edit::NewTexture(owner, nullptr));
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->exponent, 200);
    EXPECT_EQ(texture->fieldsX, 1);
    model::CopyText(texture->pictureName, "wood.jpg", model::kPictureNameSize);
    edit::LoadWorking(&work, texture);
    edit::StoreWorking(&work, texture);
    auto* next = static_cast<model::TextureMaterial*>(edit::NewTexture(owner, nullptr));
    EXPECT_STREQ(next->pictureName, "wood.jpg");
    EXPECT_EQ(next->textOffset, texture->textOffset);
    auto* wrap = static_cast<model::TextureWrapMaterial*>(edit::NewTextureWrap(owner, nullptr));
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->kind, model::kKindTextureWrap);
    EXPECT_FLOAT_EQ(wrap->xEnd, 1);
}

TEST_F(MaterialRecords, RowTextsAndTheirOrder)
{
    model::ObjectNode* o = Object(1);
    model::ShapeNode* s = ShapeAt(o, 0);
    const std::string nine = "stone.bmp";
    const struct {
        std::string picture;
        std::string text;
    } cases[] = {
        {nine, "Texture (stone.bmp)"},
        {std::string(85, 'p'), "Texture (pppp)"},
        {std::string(88, 'q'), "Texture (q)"},
        {std::string(89, 'r'), "Texture"},
        {std::string(95, 's'), "Texture"},
        {"", "Texture ()"},
    };
    char text[edit::kMaterialRowText + 1];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.size());
        edit::MaterialRowText(AddTexture(s, c.picture), text);
        EXPECT_EQ(text, c.text);
    }
    // A picture name filling its whole area without a terminator is read
    // within the area.
    model::TextureMaterial* full = AddTexture(s, "");
    std::memset(full->pictureName, 'x', model::kPictureNameSize);
    edit::MaterialRowText(full, text);
    EXPECT_STREQ(text, "Texture");
    model::TextureWrapMaterial* wrap = model::AllocTextureWrap(&Pool());
    model::CopyText(wrap->pictureName, "sky.jpg", model::kPictureNameSize);
    edit::MaterialRowText(wrap, text);
    EXPECT_STREQ(text, "Texture wrap");

    // Rows are sorted without regard to case; equal texts keep list order.
    model::ListInit(&s->materials);
    model::Material* m1 = AddMaterial(s, 100);
    AddTexture(s, "B");
    model::ListAddTail(&s->materials, wrap);
    AddTexture(s, "a");
    model::Material* m2 = AddMaterial(s, 200);
    diag::NameEntry* rows = edit::MaterialRows(&s->materials, nullptr);
    std::vector<std::string> texts;
    std::vector<uintptr_t> values;
    for (auto* r = rows; r; r = reinterpret_cast<diag::NameEntry*>(r->node.next.get())) {
        texts.emplace_back(r->text);
        values.push_back(r->value);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Material", "Material", "Texture (a)", "Texture (B)", "Texture wrap"}));
    EXPECT_EQ(values[0], reinterpret_cast<uintptr_t>(m1));
    EXPECT_EQ(values[1], reinterpret_cast<uintptr_t>(m2));
    // A rebuild frees the old rows; an empty list has none.
    model::ListHead empty{model::kClassMaterial, nullptr, nullptr};
    EXPECT_EQ(edit::MaterialRows(&empty, rows), nullptr);
    edit::FreeMaterialBackup(nullptr, o);
}

TEST_F(MaterialRecords, BackupRestoreAndCopyOntoAllShapes)
{
    model::ObjectNode* o = Object(4);
    model::ShapeNode* s0 = ShapeAt(o, 0);
    model::ShapeNode* s1 = ShapeAt(o, 1);
    model::ShapeNode* s3 = ShapeAt(o, 3);
    AddMaterial(s0, 150);
    AddTexture(s0, "grain.bmp");
    AddMaterial(s1, 250);
    model::Material* s3Own = AddMaterial(s3, 350);
    const Lists opened = Snapshot(o);
    const std::vector<Node*> originals = Nodes(s0->materials);

    model::ListHead* backup = edit::SaveAllMaterials(o);
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(Snapshot(o), opened);
    EXPECT_EQ(Nodes(backup[0]), originals);
    for (Node* n : Nodes(s0->materials))
        EXPECT_EQ(std::find(originals.begin(), originals.end(), n), originals.end()) << "the shape works on copies";

    // Copy onto all: the protected shape keeps its list, the others get
    // records of their own.
    s1->wire->flags |= model::kWireProtected;
    ASSERT_TRUE(edit::MaterialsToAll(s0, o));
    Lists expected = opened;
    expected[2] = expected[0];
    expected[3] = expected[0];
    EXPECT_EQ(Snapshot(o), expected);
    EXPECT_NE(s3->materials.first.get(), s0->materials.first.get());
    EXPECT_NE(ShapeAt(o, 2)->materials.first.get(), s3->materials.first.get());

    // From a shape without materials the other unprotected shapes are left
    // without any; the protected one still keeps its own.
    model::ListInit(&s0->materials);
    ASSERT_TRUE(edit::MaterialsToAll(s0, o));
    EXPECT_EQ(Snapshot(o), (Lists{{}, opened[1], {}, {}}));

    // Restore gives every shape the list it had, as new records.
    ASSERT_TRUE(edit::RestoreAllMaterials(backup, o));
    EXPECT_EQ(Snapshot(o), opened);
    EXPECT_NE(s3->materials.first.get(), s3Own);
    ASSERT_TRUE(edit::RestoreAllMaterials(backup, o));
    EXPECT_EQ(Snapshot(o), opened);
    edit::FreeMaterialBackup(backup, o);
    EXPECT_EQ(Snapshot(o), opened);
}

} // namespace
