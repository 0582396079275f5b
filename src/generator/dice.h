// The generator's own dice: the same throws from the same seed on every
// machine and in the browser. The algorithm is fixed (xoshiro256**, its
// state filled by splitmix64) and every throw is an integer; nothing of the
// C++ library's random numbers, whose distributions differ between builds.
#pragma once

#include <cstdint>

// splitmix64: the next number of the sequence x runs through; also a good
// mix of any 64-bit number.
inline uint64_t splitmix(uint64_t& x)
{
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

class Dice {
public:
    explicit Dice(uint64_t seed)
    {
        for (uint64_t& word : s)
            word = splitmix(seed);
    }

    uint64_t next()
    {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }

    // 0 to n - 1, each as likely (n > 0): throws that would favour the low
    // numbers are thrown again.
    uint32_t below(uint32_t n)
    {
        const uint32_t reject = uint32_t(-n) % n;   // 2^32 mod n
        for (;;) {
            const uint64_t m = (next() >> 32) * n;
            if (uint32_t(m) >= reject)
                return uint32_t(m >> 32);
        }
    }

    // lo to hi, both included (lo <= hi).
    int between(int lo, int hi) { return lo + int(below(uint32_t(hi - lo + 1))); }

    // True in `percent` throws of 100.
    bool chance(int percent) { return int(below(100)) < percent; }

private:
    uint64_t s[4];

    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
};
