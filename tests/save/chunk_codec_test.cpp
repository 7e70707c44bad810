/*
 * Checks how a chunk's cells are packed for saving and unpacked again. Valid cells must survive
 * encoding and decoding unchanged, and each bad blob must be refused with a fitting error. To get
 * blobs with a single chosen flaw, the tests flatten cells into raw planes, spoil them and
 * compress them directly with zstd, going round the encoder. A last test leaves compression out
 * and checks the conversion between planes and the world's own blocks.
 */
#include <zstd.h>

#include "save/world_cells.h"
#include "support.h"

namespace {

// Compresses bytes as they are, so a case can pair a sound frame with bad contents, or sound
// contents with no checksum.
std::vector<uint8_t> RawFrame(const std::vector<uint8_t>& raw, bool checksum) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, checksum ? 1 : 0);
    // Sized for the worst case so the compressor cannot run out of room, then cut to the length it
    // returns.
    std::vector<uint8_t> out(ZSTD_compressBound(raw.size()));
    out.resize(ZSTD_compress2(context, out.data(), out.size(), raw.data(), raw.size()));
    ZSTD_freeCCtx(context);
    return out;
}

// The order type, sky, block has to match the layout the decoder reads, or the bad-value cases
// would put their bad byte in another plane.
std::vector<uint8_t> PlanesOf(const ChunkCells& cells) {
    std::vector<uint8_t> raw(cells.type.begin(), cells.type.end());
    raw.insert(raw.end(), cells.sky.begin(), cells.sky.end());
    raw.insert(raw.end(), cells.block.begin(), cells.block.end());
    return raw;
}

}  // namespace

TEST(ChunkCodecTest, CellsComeBackExactly) {
    ChunkCells extremes;
    extremes.type.fill(12);
    // Building places items as they are, and planting a sapling: every value a cell can hold survives.
    for (int i = 0; i < 6; ++i) extremes.type[100 + i] = static_cast<uint8_t>(18 + i);
    extremes.sky.fill(15);
    extremes.block.fill(15);
    const std::vector<ChunkCells> cases = {ChunkCells{}, extremes, SeededCells(1), SeededCells(77), SeededCells(4242)};
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<uint8_t> blob = EncodeChunkCells(cases[i]);
        ASSERT_FALSE(blob.empty());
        ChunkCells back;
        // Filled with another value first, so a decoder that wrote nothing could not pass the
        // all-default case.
        back.type.fill(7);
        EXPECT_EQ(DecodeChunkCells(blob.data(), blob.size(), back), ChunkDecodeError::None) << "case " << i;
        EXPECT_TRUE(back == cases[i]) << "case " << i;
    }
    // Uniform cells cost next to nothing: an untouched sky chunk must not weigh 48 KiB.
    EXPECT_LT(EncodeChunkCells(ChunkCells{}).size(), 200u);
}

TEST(ChunkCodecTest, DamagedOrForeignBlobsAreRefusedWithAReason) {
    const std::vector<uint8_t> good = EncodeChunkCells(SeededCells(9));
    // Works on a copy with one bit changed, leaving the good blob intact for the other cases.
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x40;
        return bytes;
    };
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    ChunkCells typeTooLarge = SeededCells(3);
    typeTooLarge.type[500] = 13;  // between AIR and the first item: no such thing
    ChunkCells pastTheItems = SeededCells(3);
    pastTheItems.type[7] = 24;  // past the planted sapling
    ChunkCells lightTooLarge = SeededCells(3);
    lightTooLarge.sky[16383] = 16;
    // Only the last block light is dropped before compression, so frame and checksum are valid and
    // the size alone is wrong.
    std::vector<uint8_t> shortPlanes = PlanesOf(SeededCells(5));
    shortPlanes.pop_back();

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<ChunkDecodeError> expected;  // any of these
    };
    // A flip near the end lands in zstd's four-byte checksum. One in the middle may break the
    // frame's structure or merely change the decoded bytes, so either error is accepted.
    const std::vector<Case> cases = {
        {"empty", {}, {ChunkDecodeError::NotAFrame}},
        {"one byte", {0x28}, {ChunkDecodeError::NotAFrame}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, {ChunkDecodeError::NotAFrame}},
        {"cut in half",
         std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
         {ChunkDecodeError::NotAFrame}},
        {"cut by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1), {ChunkDecodeError::NotAFrame}},
        {"bytes after the frame", trailing, {ChunkDecodeError::NotAFrame}},
        {"checksum changed", flipped(good.size() - 2), {ChunkDecodeError::ChecksumFailed}},
        {"payload changed", flipped(good.size() / 2), {ChunkDecodeError::ChecksumFailed, ChunkDecodeError::NotAFrame}},
        {"no checksum", RawFrame(PlanesOf(SeededCells(5)), false), {ChunkDecodeError::NoChecksum}},
        {"one byte short", RawFrame(shortPlanes, true), {ChunkDecodeError::WrongSize}},
        {"type 13", RawFrame(PlanesOf(typeTooLarge), true), {ChunkDecodeError::BadValue}},
        {"type 24", RawFrame(PlanesOf(pastTheItems), true), {ChunkDecodeError::BadValue}},
        {"sky light 16", RawFrame(PlanesOf(lightTooLarge), true), {ChunkDecodeError::BadValue}},
    };
    for (const Case& c : cases) {
        ChunkCells cells;
        const ChunkDecodeError error = DecodeChunkCells(c.bytes.data(), c.bytes.size(), cells);
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), error), c.expected.end())
            << c.name << ": " << ChunkDecodeErrorText(error);
    }
}

// The planes convert to the world's 2-byte cells and back through the cells' own fields: every
// type a cell holds and every pair of light levels, in each position of a chunk.
TEST(ChunkCodecTest, PlanesAndWorldCellsConvertBothWays) {
    ChunkCells planes = SeededCells(31);
    // The low four bits give sky light and the high four block light: i = 37 gives sky 5 and block
    // 2, so 256 cells cover all pairs.
    for (int i = 0; i < 256; ++i) {
        planes.sky[i] = static_cast<uint8_t>(i & 15);
        planes.block[i] = static_cast<uint8_t>(i >> 4);
    }
    // Placed after the 256 light cells. Type 13 is among them, though the decoder refuses it: the
    // conversion is expected to carry it through.
    for (int i = 0; i < 23; ++i) planes.type[300 + i] = static_cast<uint8_t>(i);
    std::vector<WorldBlock> blocks(ChunkCells::kCells);
    CellsToBlocks(planes, blocks.data());
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        ASSERT_EQ(blocks[i].GetType(), static_cast<BLOCK_TYPE>(planes.type[i])) << "cell " << i;
        ASSERT_EQ(blocks[i].skyLight, planes.sky[i]) << "cell " << i;
        ASSERT_EQ(blocks[i].blockLight, planes.block[i]) << "cell " << i;
    }
    ChunkCells back;
    BlocksToCells(blocks.data(), back);
    EXPECT_TRUE(back == planes);
}
