#include "AesBlocks.h"

#include <cpuid.h>
#include <immintrin.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace keyvault {

namespace {

bool hasAes() { return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1"); }
// Not every compiler knows "vaes" for __builtin_cpu_supports: CPUID leaf 7, ECX bit 9.
bool hasVaes() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!hasAes() || !__builtin_cpu_supports("avx2") || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (c & (1u << 9)) != 0;
}
bool hasVaes512() {
    return hasVaes() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }

AesEngine pickEngine() {
    AesEngine best = hasVaes512() ? AesEngine::Vaes512
                     : hasVaes()  ? AesEngine::Vaes
                     : hasAes()   ? AesEngine::AesNi
                                  : AesEngine::Evp;
    const char* asked = getenv("HOST_KEYVAULT_AES");
    if (asked == nullptr) return best;
    if (strcmp(asked, "evp") == 0) return AesEngine::Evp;
    if (strcmp(asked, "aesni") == 0 && best != AesEngine::Evp) return AesEngine::AesNi;
    if (strcmp(asked, "vaes") == 0 && hasVaes()) return AesEngine::Vaes;
    return best;
}

#define KV_AES __attribute__((target("aes,sse4.1")))
#define KV_VAES __attribute__((target("aes,sse4.1,vaes,avx2")))
#define KV_VAES512 __attribute__((target("aes,sse4.1,vaes,avx2,avx512f,avx512bw,avx512vbmi")))
#define KV_VAES512_INLINE KV_VAES512 __attribute__((always_inline)) inline

KV_AES __m128i expandStep(__m128i key, __m128i assist) {
    assist = _mm_shuffle_epi32(assist, 0xFF);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

KV_AES void expandAesNi(const uint8_t key[16], uint8_t out[kAesRoundKeyBytes]) {
    __m128i k[11];
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = expandStep(k[0], _mm_aeskeygenassist_si128(k[0], 0x01));
    k[2] = expandStep(k[1], _mm_aeskeygenassist_si128(k[1], 0x02));
    k[3] = expandStep(k[2], _mm_aeskeygenassist_si128(k[2], 0x04));
    k[4] = expandStep(k[3], _mm_aeskeygenassist_si128(k[3], 0x08));
    k[5] = expandStep(k[4], _mm_aeskeygenassist_si128(k[4], 0x10));
    k[6] = expandStep(k[5], _mm_aeskeygenassist_si128(k[5], 0x20));
    k[7] = expandStep(k[6], _mm_aeskeygenassist_si128(k[6], 0x40));
    k[8] = expandStep(k[7], _mm_aeskeygenassist_si128(k[7], 0x80));
    k[9] = expandStep(k[8], _mm_aeskeygenassist_si128(k[8], 0x1B));
    k[10] = expandStep(k[9], _mm_aeskeygenassist_si128(k[9], 0x36));
    #pragma GCC unroll 16
    for (int i = 0; i < 11; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), k[i]);
    // Nothing of the schedule may stay behind in the stack frame.
    #pragma GCC unroll 16
    for (int i = 0; i < 11; ++i) k[i] = _mm_setzero_si128();
    __asm__ __volatile__("" : : "m"(k) : "memory");
}

// Hands out the runs' counter blocks in order, as the two 64-bit halves of each block.
class Counters {
public:
    Counters(const CounterRun* runs, size_t count) : mRun(runs), mEnd(runs + count) { load(); }
    void next(uint64_t* lo, uint64_t* hi) {
        while (mLeft == 0 && mRun + 1 < mEnd) {
            ++mRun;
            load();
        }
        *lo = mRun < mEnd ? mRun->prefix : 0;
        *hi = __builtin_bswap64(mCtr++);
        if (mLeft > 0) --mLeft;
    }
    // The next n blocks when they all lie in one run and their count does not wrap: their prefix
    // and first count.
    bool take(uint32_t n, uint64_t* prefix, uint64_t* first) {
        while (mLeft == 0 && mRun + 1 < mEnd) {
            ++mRun;
            load();
        }
        if (mLeft < n || mCtr > UINT64_MAX - (n - 1)) return false;
        *prefix = mRun->prefix;
        *first = mCtr;
        mCtr += n;
        mLeft -= n;
        return true;
    }

private:
    void load() {
        if (mRun >= mEnd) return;
        mCtr = mRun->first;
        mLeft = mRun->blocks;
    }
    const CounterRun* mRun;
    const CounterRun* mEnd;
    uint64_t mCtr = 0;
    uint32_t mLeft = 0;
};

size_t totalBlocks(const CounterRun* runs, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) n += runs[i].blocks;
    return n;
}

// Eight blocks in flight; the last group is made whole (into the slack) rather than one by one.
KV_AES void keystreamAesNi(const uint8_t* roundKeys, const CounterRun* runs, size_t count, uint8_t* out) {
    __m128i k[11];
    #pragma GCC unroll 16
    for (int i = 0; i < 11; ++i) k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * i));
    Counters ctr(runs, count);
    const size_t total = totalBlocks(runs, count);
    __m128i* p = reinterpret_cast<__m128i*>(out);
    for (size_t b = 0; b < total; b += 8) {
        __m128i x[8];
        #pragma GCC unroll 16
        for (int j = 0; j < 8; ++j) {
            uint64_t lo, hi;
            ctr.next(&lo, &hi);
            x[j] = _mm_xor_si128(_mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo)), k[0]);
        }
        #pragma GCC unroll 16
        for (int r = 1; r < 10; ++r)
            #pragma GCC unroll 16
            for (int j = 0; j < 8; ++j) x[j] = _mm_aesenc_si128(x[j], k[r]);
        #pragma GCC unroll 16
        for (int j = 0; j < 8; ++j) _mm_storeu_si128(p + b + j, _mm_aesenclast_si128(x[j], k[10]));
    }
}

// Two blocks a register, eight registers in flight: sixteen blocks a group.
KV_VAES void keystreamVaes(const uint8_t* roundKeys, const CounterRun* runs, size_t count, uint8_t* out) {
    __m256i k[11];
    #pragma GCC unroll 16
    for (int i = 0; i < 11; ++i)
        k[i] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * i)));
    Counters ctr(runs, count);
    const size_t total = totalBlocks(runs, count);
    __m256i* p = reinterpret_cast<__m256i*>(out);
    // Byte-swaps the count half of each block and keeps the prefix half.
    const __m256i swapCount = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 15, 14, 13, 12, 11, 10, 9, 8,
                                               0, 1, 2, 3, 4, 5, 6, 7, 15, 14, 13, 12, 11, 10, 9, 8);
    const __m256i two = _mm256_set_epi64x(2, 0, 2, 0);
    for (size_t b = 0; b < total; b += 16) {
        __m256i x[8];
        uint64_t prefix, first;
        if (ctr.take(16, &prefix, &first)) {
            // Sixteen counts of one run, made in registers (no 64-bit wrap inside the group).
            __m256i c = _mm256_set_epi64x(static_cast<long long>(first + 1), static_cast<long long>(prefix),
                                          static_cast<long long>(first), static_cast<long long>(prefix));
            #pragma GCC unroll 16
            for (int j = 0; j < 8; ++j) {
                x[j] = _mm256_xor_si256(_mm256_shuffle_epi8(c, swapCount), k[0]);
                c = _mm256_add_epi64(c, two);
            }
        } else {
            #pragma GCC unroll 16
            for (int j = 0; j < 8; ++j) {
                uint64_t lo0, hi0, lo1, hi1;
                ctr.next(&lo0, &hi0);
                ctr.next(&lo1, &hi1);
                x[j] = _mm256_xor_si256(_mm256_set_epi64x(static_cast<long long>(hi1), static_cast<long long>(lo1),
                                                          static_cast<long long>(hi0), static_cast<long long>(lo0)),
                                        k[0]);
            }
        }
        #pragma GCC unroll 16
        for (int r = 1; r < 10; ++r)
            #pragma GCC unroll 16
            for (int j = 0; j < 8; ++j) x[j] = _mm256_aesenc_epi128(x[j], k[r]);
        #pragma GCC unroll 16
        for (int j = 0; j < 8; ++j) _mm256_storeu_si256(p + b / 2 + j, _mm256_aesenclast_epi128(x[j], k[10]));
    }
}

// GCC 12's AVX-512 headers fill unused lanes from an "undefined" value it then warns about.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

// The bytes of the 64-byte window at data offset `off` (at least -15) that lie inside [0, len).
inline uint64_t windowMask(int64_t off, uint32_t len) {
    const int64_t hi = static_cast<int64_t>(len) - off;
    const uint64_t upTo = hi >= 64 ? ~0ull : (1ull << hi) - 1;
    return off < 0 ? upTo & (~0ull << -off) : upTo;
}

KV_VAES512_INLINE void loadKeys512(const uint8_t* roundKeys, __m512i k[11]) {
    #pragma GCC unroll 16
    for (int i = 0; i < 11; ++i)
        k[i] = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * i)));
}

// N registers of counter blocks, four each, from `first` on, whitened with the first round key. The
// counts are numbers in the 64-bit lanes until swapped: they wrap as the count does.
template <int N>
KV_VAES512_INLINE void counters512(const __m512i* k, uint64_t prefix, uint64_t first,
                                                          __m512i* x) {
    // Byte-swaps the count half of each block and keeps the prefix half.
    const __m512i swapCount = _mm512_set4_epi64(0x08090a0b0c0d0e0fll, 0x0706050403020100ll, 0x08090a0b0c0d0e0fll,
                                                0x0706050403020100ll);
    const __m512i four = _mm512_set_epi64(4, 0, 4, 0, 4, 0, 4, 0);
    __m512i c = _mm512_set_epi64(static_cast<long long>(first + 3), static_cast<long long>(prefix),
                                 static_cast<long long>(first + 2), static_cast<long long>(prefix),
                                 static_cast<long long>(first + 1), static_cast<long long>(prefix),
                                 static_cast<long long>(first), static_cast<long long>(prefix));
    #pragma GCC unroll 4
    for (int j = 0; j < N; ++j) {
        x[j] = _mm512_xor_si512(_mm512_shuffle_epi8(c, swapCount), k[0]);
        c = _mm512_add_epi64(c, four);
    }
}

// The other rounds over N registers, all in flight together.
template <int N>
KV_VAES512_INLINE void rounds512(const __m512i* k, __m512i* x) {
    #pragma GCC unroll 16
    for (int r = 1; r < 10; ++r)
        #pragma GCC unroll 8
        for (int j = 0; j < N; ++j) x[j] = _mm512_aesenc_epi128(x[j], k[r]);
    #pragma GCC unroll 8
    for (int j = 0; j < N; ++j) x[j] = _mm512_aesenclast_epi128(x[j], k[10]);
}

// Short payloads: windows on the keystream's own 64-byte words, masked to [0, len). Masked accesses
// do not fault outside, but a masked store still holds up later loads of the bytes it spans.
template <int N>
KV_VAES512_INLINE void ctrXorMasked(const __m512i* k, const CtrSpan& s) {
    __m512i x[N], d[N];
    uint64_t m[N];
    const int64_t off = -static_cast<int64_t>(s.skip);
    #pragma GCC unroll 4
    for (int j = 0; j < N; ++j) {
        m[j] = windowMask(off + 64 * j, s.len);
        d[j] = _mm512_maskz_loadu_epi8(m[j], s.in + off + 64 * j);
    }
    counters512<N>(k, s.prefix, s.first, x);
    rounds512<N>(k, x);
    #pragma GCC unroll 4
    for (int j = 0; j < N; ++j) _mm512_mask_storeu_epi8(s.out + off + 64 * j, m[j], _mm512_xor_si512(x[j], d[j]));
}

// Payloads of 64 to 192 bytes, in N keystream registers: the keystream is shifted onto whole 64-byte
// words of the payload, the last one ending at len (overlapping the one before), so that nothing
// beyond the payload is read or written. Every load comes before the first store (out may be in).
struct Words {
    __m512i d[3];
    __m512i last;
};

template <int N>
KV_VAES512_INLINE void loadWords(const CtrSpan& s, Words* w) {
    // Words past the whole ones are loaded from the last word's place (read, never stored).
    #pragma GCC unroll 4
    for (int j = 0; j < 3 && j < N; ++j) {
        const uint32_t at = 64u * static_cast<uint32_t>(j);
        w->d[j] = _mm512_loadu_si512(s.in + (at + 64 <= s.len ? at : s.len - 64));
    }
    w->last = _mm512_loadu_si512(s.in + s.len - 64);
}

// A payload of at most 192 bytes and its skip take at most 13 blocks: three whole keystream words
// and, for N = 4, a fourth of one block (e[0]) rather than four.
template <int N>
struct WordShape {
    static constexpr int kZmm = N < 4 ? N : 3;
    static constexpr int kXmm = N == 4 ? 1 : 0;
};

template <int N>
KV_VAES512_INLINE void wordCounters(const __m512i* k, const CtrSpan& s, __m512i* z, __m128i* e) {
    counters512<WordShape<N>::kZmm>(k, s.prefix, s.first, z);
    if (WordShape<N>::kXmm) {
        const __m128i swapCount = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 15, 14, 13, 12, 11, 10, 9, 8);
        const __m128i c = _mm_set_epi64x(static_cast<long long>(s.first + 12), static_cast<long long>(s.prefix));
        e[0] = _mm_xor_si128(_mm_shuffle_epi8(c, swapCount), _mm512_castsi512_si128(k[0]));
    }
}

// The other rounds over Z words and X single blocks, all in flight together.
template <int Z, int X>
KV_VAES512_INLINE void roundsMixed(const __m512i* k, __m512i* z, __m128i* e) {
    #pragma GCC unroll 16
    for (int r = 1; r < 10; ++r) {
        #pragma GCC unroll 8
        for (int j = 0; j < Z; ++j) z[j] = _mm512_aesenc_epi128(z[j], k[r]);
        #pragma GCC unroll 2
        for (int j = 0; j < X; ++j) e[j] = _mm_aesenc_si128(e[j], _mm512_castsi512_si128(k[r]));
    }
    #pragma GCC unroll 8
    for (int j = 0; j < Z; ++j) z[j] = _mm512_aesenclast_epi128(z[j], k[10]);
    #pragma GCC unroll 2
    for (int j = 0; j < X; ++j) e[j] = _mm_aesenclast_si128(e[j], _mm512_castsi512_si128(k[10]));
}

template <int N>
KV_VAES512_INLINE void storeWords(const __m512i* z, const __m128i* e, const CtrSpan& s,
                                                         const Words& w) {
    alignas(64) static const uint8_t kIota[64] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
        44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    __m512i r[N + 1];
    #pragma GCC unroll 4
    for (int j = 0; j < WordShape<N>::kZmm; ++j) r[j] = z[j];
    if (WordShape<N>::kXmm) r[3] = _mm512_maskz_broadcast_i32x4(0x000F, e[0]);
    r[N] = _mm512_setzero_si512();
    const __m512i iota = _mm512_load_si512(kIota);
    const __m512i shifted = _mm512_add_epi8(iota, _mm512_set1_epi8(static_cast<char>(s.skip)));
    #pragma GCC unroll 4
    for (int j = 0; j < 3 && j < N; ++j)
        if (static_cast<uint32_t>(j) < s.len / 64)
            _mm512_storeu_si512(s.out + 64 * j,
                                _mm512_xor_si512(w.d[j], _mm512_permutex2var_epi8(r[j], shifted, r[j + 1])));
    // The last word's keystream starts at byte len - 64 + skip: word q, byte at % 64 of it.
    const uint32_t at = s.len - 64 + s.skip, q = at / 64;
    __m512i lo = r[0], hi = r[1];
    #pragma GCC unroll 4
    for (int i = 1; i < N; ++i) {
        const __mmask8 pick = q == static_cast<uint32_t>(i) ? 0xFF : 0;
        lo = _mm512_mask_blend_epi64(pick, lo, r[i]);
        hi = _mm512_mask_blend_epi64(pick, hi, r[i + 1]);
    }
    const __m512i index = _mm512_add_epi8(iota, _mm512_set1_epi8(static_cast<char>(at % 64)));
    _mm512_storeu_si512(s.out + s.len - 64, _mm512_xor_si512(w.last, _mm512_permutex2var_epi8(lo, index, hi)));
}

template <int N>
KV_VAES512_INLINE void ctrXorWords(const __m512i* k, const CtrSpan& s) {
    Words w;
    loadWords<N>(s, &w);
    __m512i z[3];
    __m128i e[1];
    wordCounters<N>(k, s, z, e);
    roundsMixed<WordShape<N>::kZmm, WordShape<N>::kXmm>(k, z, e);
    storeWords<N>(z, e, s, w);
}

// Keystream words a span takes, when it goes through ctrXorWords.
inline uint32_t wordsOf(const CtrSpan& s) { return s.len >= 64 && s.len <= 192 ? (s.skip + s.len + 63) / 64 : 0; }

KV_VAES512_INLINE void ctrXorOne(const __m512i* k, CtrSpan s) {
    for (; s.len > 192; s.len -= 192, s.in += 192, s.out += 192) {
        ctrXorWords<4>(k, CtrSpan{s.prefix, s.first, s.in, s.out, s.skip, 192});
        s.first += (s.skip + 192) / 16;  // skip stays: 192 bytes are whole blocks
    }
    const uint32_t words = wordsOf(s);
    if (s.len < 64) {
        if (s.skip + s.len <= 64) ctrXorMasked<1>(k, s);
        else ctrXorMasked<2>(k, s);
    } else if (words <= 2) {
        ctrXorWords<2>(k, s);
    } else if (words == 3) {
        ctrXorWords<3>(k, s);
    } else {
        ctrXorWords<4>(k, s);
    }
}

// Two payloads at once go through the AES units together: one TS payload's rounds alone are too few
// to hide the instructions' latency.
template <int NA, int NB>
KV_VAES512_INLINE void ctrXorPair(const __m512i* k, const CtrSpan& a, const CtrSpan& b) {
    Words wa, wb;
    loadWords<NA>(a, &wa);
    loadWords<NB>(b, &wb);
    constexpr int za = WordShape<NA>::kZmm, xa = WordShape<NA>::kXmm;
    __m512i z[6];
    __m128i e[2];
    wordCounters<NA>(k, a, z, e);
    wordCounters<NB>(k, b, z + za, e + xa);
    roundsMixed<za + WordShape<NB>::kZmm, xa + WordShape<NB>::kXmm>(k, z, e);
    storeWords<NA>(z, e, a, wa);
    storeWords<NB>(z + za, e + xa, b, wb);
}

KV_VAES512 void ctrXor512(const uint8_t* roundKeys, const CtrSpan* spans, size_t count) {
    __m512i k[11];
    loadKeys512(roundKeys, k);
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const CtrSpan& a = spans[i];
        const CtrSpan& b = spans[i + 1];
        const uint32_t wa = wordsOf(a), wb = wordsOf(b);
        if (wa == 3 && wb == 3) ctrXorPair<3, 3>(k, a, b);
        else if (wa == 3 && wb == 4) ctrXorPair<3, 4>(k, a, b);
        else if (wa == 4 && wb == 3) ctrXorPair<4, 3>(k, a, b);
        else if (wa == 4 && wb == 4) ctrXorPair<4, 4>(k, a, b);
        else {
            ctrXorOne(k, a);
            ctrXorOne(k, b);
        }
    }
    if (i < count) ctrXorOne(k, spans[i]);
}

#pragma GCC diagnostic pop

__attribute__((target("avx2"), always_inline)) inline void xorAvx2(uint8_t* out, const uint8_t* in, const uint8_t* ks, size_t n) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ks + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(a, b));
    }
    if (i + 16 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ks + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(a, b));
        i += 16;
    }
    if (i + 8 <= n) {
        uint64_t a, b;
        memcpy(&a, in + i, 8);
        memcpy(&b, ks + i, 8);
        a ^= b;
        memcpy(out + i, &a, 8);
        i += 8;
    }
    for (; i < n; ++i) out[i] = in[i] ^ ks[i];
}

void xorPlain(uint8_t* out, const uint8_t* in, const uint8_t* ks, size_t n) {
    typedef uint8_t Block __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Block a, b;
        memcpy(&a, in + i, 16);
        memcpy(&b, ks + i, 16);
        a ^= b;
        memcpy(out + i, &a, 16);
    }
    for (; i < n; ++i) out[i] = in[i] ^ ks[i];
}

}  // namespace

AesEngine aesEngine() { return pickEngine(); }

void aesExpandKey(const uint8_t key[16], uint8_t roundKeys[kAesRoundKeyBytes]) { expandAesNi(key, roundKeys); }

void layOutCounters(const CounterRun* runs, size_t count, uint8_t* out) {
    Counters ctr(runs, count);
    for (size_t b = totalBlocks(runs, count); b > 0; --b, out += 16) {
        uint64_t lo, hi;
        ctr.next(&lo, &hi);
        memcpy(out, &lo, 8);
        memcpy(out + 8, &hi, 8);
    }
}

void aesCounterKeystream(AesEngine engine, const uint8_t roundKeys[kAesRoundKeyBytes], const CounterRun* runs,
                         size_t count, uint8_t* out) {
    if (count == 0) return;
    if (engine == AesEngine::Vaes || engine == AesEngine::Vaes512) keystreamVaes(roundKeys, runs, count, out);
    else keystreamAesNi(roundKeys, runs, count, out);
}

void aesCtrXor512(const uint8_t roundKeys[kAesRoundKeyBytes], const CtrSpan* spans, size_t count) {
    ctrXor512(roundKeys, spans, count);
}

namespace {

__attribute__((target("avx2"))) void xorJobsAvx2(const XorJob* jobs, size_t count, const uint8_t* keystream) {
    for (size_t j = 0; j < count; ++j) xorAvx2(jobs[j].out, jobs[j].in, keystream + jobs[j].keystreamOffset, jobs[j].len);
}

void xorJobsPlain(const XorJob* jobs, size_t count, const uint8_t* keystream) {
    for (size_t j = 0; j < count; ++j) xorPlain(jobs[j].out, jobs[j].in, keystream + jobs[j].keystreamOffset, jobs[j].len);
}

__attribute__((target("avx2"))) void xorBytesAvx2(uint8_t* out, const uint8_t* in, const uint8_t* ks, size_t n) { xorAvx2(out, in, ks, n); }

}  // namespace

void xorBytes(uint8_t* out, const uint8_t* in, const uint8_t* ks, size_t n) {
    static const bool avx2 = hasAvx2();
    if (avx2) xorBytesAvx2(out, in, ks, n);
    else xorPlain(out, in, ks, n);
}

void xorJobs(const XorJob* jobs, size_t count, const uint8_t* keystream) {
    static const bool avx2 = hasAvx2();
    if (avx2) xorJobsAvx2(jobs, count, keystream);
    else xorJobsPlain(jobs, count, keystream);
}

}  // namespace keyvault
