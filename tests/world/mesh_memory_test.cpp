// What the meshes' pool gives back once a world's meshes are on the GPU: a world's worth, but not
// the few megabytes an edit's remeshing maps (nor the menu's small background world, whose 1.3 MB of
// meshes fit in them).
#include <gtest/gtest.h>

#include "engine/batch_memory.h"
#include "engine/huge_pages.h"
#include "support.h"

namespace {
class MeshMemory : public WorldTest {
protected:
    // What the renderer does with a chunk it has uploaded.
    static void dropCpuCopies(World& world) {
        for (WorldChunk& chunk : world.chunks) chunk.mesh.releaseCpuCopy();
    }
};

TEST_F(MeshMemory, AWorldsMeshesGoBackAndAnEditsAreKept) {
    if (!kHugePagesAvailable) GTEST_SKIP() << "plain new and delete in this build";
    ReleaseIdleBatchMemory();
    World world(16);
    world.GenerateTestWorld(CHUNK_DEFAULT, 0, 0);  // 7.6 MB of meshes
    ASSERT_GT(CurrentBatchMemoryUse().held, 0u);
    EXPECT_EQ(ReleaseIdleBatchMemory(kBatchMemoryKeptForEdits), 0u) << "meshes not uploaded yet";
    dropCpuCopies(world);
    EXPECT_GT(ReleaseIdleBatchMemory(kBatchMemoryKeptForEdits), 0u);
    EXPECT_EQ(CurrentBatchMemoryUse().mapped, 0u);

    // A lamp where four chunks meet relights and remeshes all four.
    ASSERT_TRUE(world.AddBlockAt(vec3(0.5f, 60.5f, 0.5f), YELLOW_LAMP));
    EXPECT_GT(CurrentBatchMemoryUse().held, 0u);
    dropCpuCopies(world);
    EXPECT_EQ(ReleaseIdleBatchMemory(kBatchMemoryKeptForEdits), 0u);
    EXPECT_GT(CurrentBatchMemoryUse().mapped, 0u);
    ReleaseIdleBatchMemory();
}
}  // namespace
