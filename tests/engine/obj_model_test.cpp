// Model text from the run folder is outside input: whatever it holds, loading answers a mesh or
// false, and never reaches undefined behaviour (the sanitizer build turns that into a failure).
#include <gtest/gtest.h>

#include <string>

#include "engine/obj_model.h"

namespace {
const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

bool load(ObjModel& model, const std::string& text) {
    return model.LoadFromText(text, [](const std::string&, std::string&) { return false; });
}
}  // namespace

TEST(ObjModelTest, SkinWeightLinesAreIgnoredWhateverTheyHold) {
    // A joint number far past any int: the loader would convert it unchecked.
    const std::string hugeJoint = "vw 0 146116787910000000000000000000000 0.5";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"after the faces", kTriangle + hugeJoint + "\n"},
        {"indented with a tab, at the very end", kTriangle + "\t" + hugeJoint},
        {"after a carriage return", kTriangle + "g x\r" + hugeJoint + "\r\n"},
        {"first of all", hugeJoint + "\n" + kTriangle},
    };
    for (const Case& c : cases) {
        ObjModel model;
        ASSERT_TRUE(load(model, c.text)) << c.what;
        EXPECT_EQ(model.GetNativeModelMesh()->indices.size(), 3u) << c.what;
    }
}

TEST(ObjModelTest, MalformedTextIsRefused) {
    // The first case was found by fuzzing.
    const std::string fuzzed(
        "#\xfe\xff\xf6\xff unit\xff\xff\x01\x01v..05 \nt ,1 0 #1\n"
        "vw 000000000000000146116787910\xff\xff\xff\x85v 2222222222222222#)\xff ");
    for (const std::string& text : {fuzzed, std::string("f 1 2 3\n"), std::string("v 1 2 3\n"), std::string()}) {
        ObjModel model;
        EXPECT_FALSE(load(model, text));
        EXPECT_EQ(model.GetNativeModelMesh(), nullptr);
    }
}

TEST(ObjModelTest, EachObjectIsAlsoAMeshOfItsOwnByName) {
    const std::string text = "o head\n" + kTriangle + "o arm\nv 5 0 0\nv 6 0 0\nv 5 1 0\nv 6 1 0\nf 4 5 6\nf 5 7 6\n";
    ObjModel model;
    ASSERT_TRUE(load(model, text));
    EXPECT_EQ(model.GetNativeModelMesh()->indices.size(), 9u);
    const std::vector<ObjModel::NamedMesh>& parts = model.GetShapeMeshes();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "head");
    EXPECT_EQ(parts[0].mesh->indices.size(), 3u);
    EXPECT_EQ(parts[1].name, "arm");
    ASSERT_EQ(parts[1].mesh->vertices.size(), 6u);
    EXPECT_EQ(parts[1].mesh->vertices[0].position, vec3(5.0f, 0.0f, 0.0f));
    // A file refused keeps no parts either.
    EXPECT_FALSE(load(model, "f 1 2 3\n"));
    EXPECT_TRUE(model.GetShapeMeshes().empty());
}
