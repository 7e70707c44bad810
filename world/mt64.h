#pragma once
// The 64-bit Mersenne Twister (MT19937-64) with its published parameters, seeding and tempering:
// the same output sequence as std::mt19937_64, written out because world generation draws over a
// million numbers and the library's engine spends several times longer per number here.
#include <cstdint>

class Mt19937_64 {
public:
    explicit Mt19937_64(uint64_t seed) {
        state_[0] = seed;
        for (int i = 1; i < kN; ++i)
            state_[i] = 6364136223846793005ull * (state_[i - 1] ^ (state_[i - 1] >> 62)) + static_cast<uint64_t>(i);
        index_ = kN;
    }

    uint64_t operator()() {
        if (index_ >= kN) twist();
        uint64_t y = state_[index_++];
        y ^= (y >> 29) & 0x5555555555555555ull;
        y ^= (y << 17) & 0x71D67FFFEDA60000ull;
        y ^= (y << 37) & 0xFFF7EEE000000000ull;
        y ^= y >> 43;
        return y;
    }

private:
    static constexpr int kN = 312;
    static constexpr int kM = 156;
    static constexpr uint64_t kMatrix = 0xB5026F5AA96619E9ull;
    static constexpr uint64_t kUpper = 0xFFFFFFFF80000000ull;
    static constexpr uint64_t kLower = 0x7FFFFFFFull;

    static uint64_t mix(uint64_t current, uint64_t next, uint64_t far) {
        const uint64_t x = (current & kUpper) | (next & kLower);
        return far ^ (x >> 1) ^ ((0 - (x & 1)) & kMatrix);
    }

    void twist() {
        int i = 0;
        for (; i < kN - kM; ++i) state_[i] = mix(state_[i], state_[i + 1], state_[i + kM]);
        for (; i < kN - 1; ++i) state_[i] = mix(state_[i], state_[i + 1], state_[i + kM - kN]);
        state_[kN - 1] = mix(state_[kN - 1], state_[0], state_[kM - 1]);
        index_ = 0;
    }

    uint64_t state_[kN];
    int index_;
};

// A uniform draw from 0..n-1 as the standard uniform integer distribution makes it from a 64-bit
// engine: multiply into 128 bits and reject products whose low half lies below 2^64 mod n.
inline uint64_t DrawBelow(Mt19937_64& generator, uint64_t n) {
    const uint64_t threshold = (0 - n) % n;
    for (;;) {
        const unsigned __int128 product = static_cast<unsigned __int128>(generator()) * n;
        if (static_cast<uint64_t>(product) >= threshold) return static_cast<uint64_t>(product >> 64);
    }
}
