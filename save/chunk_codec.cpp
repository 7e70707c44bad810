#include "save/chunk_codec.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <cstring>
#include <memory>

#include "world/block.h"

namespace {

constexpr size_t kPlaneBytes = ChunkCells::kCells;
constexpr size_t kRawBytes = 3 * kPlaneBytes;
// What a cell can hold: blocks 0..11, AIR (12), the items 18..22, which building places as they
// are (a solid cell that is not drawn and drops its item again when broken), and a planted
// sapling (23): a chunk holding one is no damaged chunk.
constexpr bool CellHolds(uint8_t type) { return type <= AIR || (type >= GOLD_INGOT && type <= SAPLING); }
constexpr uint8_t kLargestLight = 15;

struct ContextFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

}  // namespace

const char* ChunkDecodeErrorText(ChunkDecodeError error) {
    switch (error) {
    case ChunkDecodeError::None: return "ok";
    case ChunkDecodeError::NotAFrame: return "not a compressed chunk";
    case ChunkDecodeError::NoChecksum: return "chunk written without a checksum";
    case ChunkDecodeError::ChecksumFailed: return "checksum mismatch";
    case ChunkDecodeError::WrongSize: return "chunk of the wrong size";
    case ChunkDecodeError::BadValue: return "block or light value out of range";
    }
    return "unknown chunk error";
}

std::vector<uint8_t> EncodeChunkCells(const ChunkCells& cells) {
    // One context and one staging buffer per thread: a save encodes thousands of chunks, and a
    // fresh context costs more than a small chunk's compression.
    thread_local std::unique_ptr<ZSTD_CCtx, ContextFree> context(ZSTD_createCCtx());
    thread_local std::vector<uint8_t> raw(kRawBytes);
    std::memcpy(raw.data(), cells.type.data(), kPlaneBytes);
    std::memcpy(raw.data() + kPlaneBytes, cells.sky.data(), kPlaneBytes);
    std::memcpy(raw.data() + 2 * kPlaneBytes, cells.block.data(), kPlaneBytes);

    std::vector<uint8_t> out;
    if (!context) return out;
    ZSTD_CCtx_reset(context.get(), ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, 3);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_contentSizeFlag, 1);
    out.resize(ZSTD_compressBound(kRawBytes));
    const size_t written = ZSTD_compress2(context.get(), out.data(), out.size(), raw.data(), raw.size());
    if (ZSTD_isError(written)) {
        out.clear();
        return out;
    }
    out.resize(written);
    return out;
}

ChunkDecodeError DecodeChunkCells(const uint8_t* data, size_t size, ChunkCells& cells) {
    if (data == nullptr || size == 0) return ChunkDecodeError::NotAFrame;
    // A zstd frame: its magic number, then the frame header descriptor (RFC 8878, 3.1.1.1.1),
    // whose bit 2 says whether a checksum follows the data.
    static constexpr uint8_t kMagic[4] = {0x28, 0xB5, 0x2F, 0xFD};
    if (size < 5 || std::memcmp(data, kMagic, sizeof kMagic) != 0) return ChunkDecodeError::NotAFrame;
    // One frame and nothing after it: a second frame or trailing bytes mean the blob is not ours.
    if (ZSTD_findFrameCompressedSize(data, size) != size) return ChunkDecodeError::NotAFrame;
    if ((data[4] & 0x04) == 0) return ChunkDecodeError::NoChecksum;
    const unsigned long long contentSize = ZSTD_getFrameContentSize(data, size);
    if (contentSize == ZSTD_CONTENTSIZE_ERROR) return ChunkDecodeError::NotAFrame;
    if (contentSize != kRawBytes) return ChunkDecodeError::WrongSize;

    thread_local std::unique_ptr<ZSTD_DCtx, ContextFree> context(ZSTD_createDCtx());
    if (!context) return ChunkDecodeError::NotAFrame;
    ZSTD_DCtx_reset(context.get(), ZSTD_reset_session_and_parameters);
    // The window a frame asks for is bounded by its content size, checked above.
    thread_local std::vector<uint8_t> raw(kRawBytes);
    const size_t produced = ZSTD_decompressDCtx(context.get(), raw.data(), raw.size(), data, size);
    if (ZSTD_isError(produced))
        return ZSTD_getErrorCode(produced) == ZSTD_error_checksum_wrong ? ChunkDecodeError::ChecksumFailed
                                                                        : ChunkDecodeError::NotAFrame;
    if (produced != kRawBytes) return ChunkDecodeError::WrongSize;

    // Every cell is looked at, with no early way out, so the loop runs on whole vectors of cells.
    uint8_t bad = 0;
    for (size_t i = 0; i < kPlaneBytes; ++i)
        bad |= static_cast<uint8_t>(!CellHolds(raw[i])) | static_cast<uint8_t>(raw[kPlaneBytes + i] > kLargestLight) |
               static_cast<uint8_t>(raw[2 * kPlaneBytes + i] > kLargestLight);
    if (bad != 0) return ChunkDecodeError::BadValue;
    std::memcpy(cells.type.data(), raw.data(), kPlaneBytes);
    std::memcpy(cells.sky.data(), raw.data() + kPlaneBytes, kPlaneBytes);
    std::memcpy(cells.block.data(), raw.data() + 2 * kPlaneBytes, kPlaneBytes);
    return ChunkDecodeError::None;
}
