#pragma once
// The one writer and the one reader of every network message's bytes.
// Contract:
//  - Everything is little-endian; floats travel as their IEEE-754 bit patterns, so a value reads
//    back bit-identical on any machine.
//  - Text and byte runs carry their length first (1 byte for short text, 2 or 4 for longer runs)
//    and are read only when that many bytes are left.
//  - WireReader never reads past the bytes it was given: a read that does not fit reads nothing,
//    answers zero (or empty) and marks the reader failed for good; every later read answers zero
//    too. Callers check ok() (and atEnd()) once when the message is read; fault() says what went
//    wrong first. It never allocates more than the bytes it was given.
//  - WireWriter appends to its own buffer; it never fails (the message rules bound what is written).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

enum class WireFault : uint8_t {
    None,
    Truncated,  // a value or a run went past the end of the bytes
    Oversize,   // a length prefix beyond what the field may hold
    BadFlag,    // a yes/no byte other than 0 or 1
};

class WireWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f32(float v);
    void f64(double v);
    void raw(const uint8_t* data, size_t size);
    // Length (1 byte) then the bytes; the caller keeps text to 255 bytes.
    void text8(const std::string& text);
    // Length (2 bytes) then the bytes; the caller keeps text to 65535 bytes.
    void text16(const std::string& text);
    // Length (4 bytes) then the bytes.
    void bytes32(const std::vector<uint8_t>& data);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8();
    // A byte that must be 0 or 1; anything else fails the reader.
    bool boolean();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    float f32();
    double f64();
    // Copies `size` bytes into `out` (which must hold them); nothing when they are not all there.
    void raw(uint8_t* out, size_t size);
    // Text or bytes whose length prefix exceeds `maxBytes` fail the reader without reading them.
    std::string text8(size_t maxBytes = 255);
    std::string text16(size_t maxBytes);
    std::vector<uint8_t> bytes32(size_t maxBytes);

    // Whether at least `n` bytes are left; when not, the reader fails (Truncated). For a count
    // whose records would need more bytes than there are, before anything is allocated for them.
    bool has(size_t n) { return need(n); }

    bool ok() const { return fault_ == WireFault::None; }
    WireFault fault() const { return fault_; }
    bool atEnd() const { return at_ == size_; }
    size_t left() const { return size_ - at_; }

private:
    // Whether `n` more bytes are there; fails the reader (Truncated) when not.
    bool need(size_t n);
    void fail(WireFault fault);

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    WireFault fault_ = WireFault::None;
};

}  // namespace net
