// The chunks a save writes are told by their meshes: every chunk whose cells or light an edit
// changed must be among them, the neighbours light spilled into included, or a load would bring
// back a world with the light cut off at chunk borders.
#include "save/rebuilt_chunks.h"
#include "save/world_cells.h"
#include "support.h"
#include "world/faces.h"
#include "world/world.h"

namespace {

constexpr int kSize = 3;  // chunks -1..1; the centre chunk spans x and z 0..32
constexpr unsigned kSeed = 77;

struct Edit {
    bool place;
    vec3 position;
    BLOCK_TYPE type;
};

struct Case {
    const char* name;
    std::vector<Edit> edits;
};

std::set<int> ChunksDifferingFromGeneration(const World& edited, const World& pristine) {
    std::set<int> differing;
    for (int i = 0; i < edited.chunkCount; ++i) {
        ChunkCells a, b;
        CaptureChunkCells(edited, i, a);
        CaptureChunkCells(pristine, i, b);
        if (!(a == b)) differing.insert(i);
    }
    return differing;
}

}  // namespace

TEST(RebuiltChunksTest, EveryChunkAnEditChangedHasANewMesh) {
    InitBlockFaces();
    const std::vector<Case> cases = {
        // A lamp in the centre chunk's corner cell lights the three chunks around that corner.
        {"lamp at a chunk corner", {{true, vec3(1, 101, 1), YELLOW_LAMP}}},
        // A lamp underground next to the border, in a pocket dug out across it.
        {"buried lamp at a border",
         {{false, vec3(-1, 21, 15), AIR}, {false, vec3(1, 21, 15), AIR}, {true, vec3(1, 21, 15), YELLOW_LAMP}}},
        // A roof over a border cell shades sky light on both sides; taking it off lets it back.
        {"roof over a border",
         {{true, vec3(-1, 127, 15), STONE}, {true, vec3(1, 127, 15), GLASS}, {false, vec3(-1, 127, 15), AIR}}},
        {"world corner, bottom layer", {{false, vec3(-31, 1, -31), AIR}, {true, vec3(63, 1, 63), YELLOW_LAMP}}},
    };
    for (ChunkType type : {CHUNK_FLAT, CHUNK_DEFAULT, CHUNK_ISLAND}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            World edited{kSize}, pristine{kSize};
            edited.GenerateTestWorld(type, kSeed, kSeed);
            pristine.GenerateTestWorld(type, kSeed, kSeed);
            const std::vector<uint64_t> before = MeshVersions(edited);
            for (const Edit& e : c.edits)
                e.place ? edited.AddBlockAt(e.position, e.type) : edited.RemoveBlockAt(e.position);
            std::set<int> rebuilt;
            AddRebuiltChunks(edited, before, rebuilt);
            const std::set<int> differing = ChunksDifferingFromGeneration(edited, pristine);
            for (int index : differing) EXPECT_EQ(rebuilt.count(index), 1u) << "chunk " << index << " changed unseen";
        }
    }
}

// The lamp's light reaches past its own chunk: the case above would pass vacuously if it did not.
TEST(RebuiltChunksTest, ALampAtAChunkCornerLightsItsNeighbours) {
    InitBlockFaces();
    World edited{kSize}, pristine{kSize};
    edited.GenerateTestWorld(CHUNK_FLAT, kSeed, kSeed);
    pristine.GenerateTestWorld(CHUNK_FLAT, kSeed, kSeed);
    const std::vector<uint64_t> before = MeshVersions(edited);
    ASSERT_TRUE(edited.AddBlockAt(vec3(1, 101, 1), YELLOW_LAMP));
    std::set<int> rebuilt;
    AddRebuiltChunks(edited, before, rebuilt);
    // The centre chunk is 4; its -x, -z and -x-z neighbours are 3, 1 and 0.
    EXPECT_EQ(ChunksDifferingFromGeneration(edited, pristine), (std::set<int>{0, 1, 3, 4}));
    EXPECT_TRUE(rebuilt.count(0) && rebuilt.count(1) && rebuilt.count(3) && rebuilt.count(4));
}
