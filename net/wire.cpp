/*
 * Turns values into little-endian bytes and back. The writer appends to one growing buffer; the
 * reader moves at_ over bytes it does not own, which must outlive it. Fields carry no tags, so
 * they are read back in the order and with the types they were written. Every read passes need()
 * before it touches the data, and the first fail() ends all reading.
 */
#include "net/wire.h"

#include <cstring>

namespace net {

// The cast keeps the low byte, so 0x1234 goes out as 34 12.
void WireWriter::u16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void WireWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void WireWriter::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void WireWriter::f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void WireWriter::raw(const uint8_t* data, size_t size) {
    if (size > 0) bytes_.insert(bytes_.end(), data, data + size);
}

// The prefix holds only the low eight bits of the length: 256 bytes would be announced as 0, and
// the reader would take the text for the next fields.
void WireWriter::text8(const std::string& text) {
    u8(static_cast<uint8_t>(text.size()));
    raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void WireWriter::text16(const std::string& text) {
    u16(static_cast<uint16_t>(text.size()));
    raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void WireWriter::bytes32(const std::vector<uint8_t>& data) {
    u32(static_cast<uint32_t>(data.size()));
    raw(data.data(), data.size());
}

// The first fault stays. Moving to the end also makes atEnd() true, so atEnd() without ok() does
// not prove a whole message.
void WireReader::fail(WireFault fault) {
    if (fault_ == WireFault::None) fault_ = fault;
    at_ = size_;  // nothing more is read
}

bool WireReader::need(size_t n) {
    if (!ok()) return false;
    // Compared with what is left, because at_ + n could wrap for a huge n; at_ never passes size_,
    // so the subtraction cannot.
    if (n > size_ - at_) {
        fail(WireFault::Truncated);
        return false;
    }
    return true;
}

uint8_t WireReader::u8() { return need(1) ? data_[at_++] : 0; }

bool WireReader::boolean() {
    if (!need(1)) return false;
    const uint8_t v = data_[at_++];
    if (v > 1) {
        fail(WireFault::BadFlag);
        return false;
    }
    return v == 1;
}

uint16_t WireReader::u16() {
    if (!need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
}

uint32_t WireReader::u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
}

uint64_t WireReader::u64() {
    if (!need(8)) return 0;
    uint64_t v = 0;
    // Widened before the shift: a byte promotes to int, too narrow for shifts of 32 and more.
    for (int i = 0; i < 8; ++i) v |= uint64_t(data_[at_ + i]) << (8 * i);
    at_ += 8;
    return v;
}

float WireReader::f32() {
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double WireReader::f64() {
    const uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void WireReader::raw(uint8_t* out, size_t size) {
    if (!need(size)) return;
    if (size > 0) std::memcpy(out, data_ + at_, size);
    at_ += size;
}

std::string WireReader::text8(size_t maxBytes) {
    const size_t length = u8();
    if (!ok()) return {};
    // The limit comes before the bytes left: a prefix of 40 with a limit of 16 and 3 bytes left is
    // Oversize, not Truncated.
    if (length > maxBytes) {
        fail(WireFault::Oversize);
        return {};
    }
    if (!need(length)) return {};
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
}

std::string WireReader::text16(size_t maxBytes) {
    const size_t length = u16();
    if (!ok()) return {};
    if (length > maxBytes) {
        fail(WireFault::Oversize);
        return {};
    }
    if (!need(length)) return {};
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
}

std::vector<uint8_t> WireReader::bytes32(size_t maxBytes) {
    const size_t length = u32();
    if (!ok()) return {};
    if (length > maxBytes) {
        fail(WireFault::Oversize);
        return {};
    }
    if (!need(length)) return {};
    // Allocated only after need() has found the bytes, so a prefix of 4000000000 in front of ten
    // bytes costs no memory.
    std::vector<uint8_t> bytes(data_ + at_, data_ + at_ + length);
    at_ += length;
    return bytes;
}

}  // namespace net
