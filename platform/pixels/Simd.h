// Vector instructions where the build has them. Four pixels a vector everywhere that has
// 128-bit vectors: SSE2 on x86 and WebAssembly (emscripten maps SSE2's intrinsics onto
// WebAssembly's vectors), NEON on 64-bit ARM, behind one small set of operations below, so
// that the loops that use them are written once. AVX2 exists on x86 alone, and is chosen
// there at run time, where the processor has it. PRISM_NO_AVX2 and PRISM_NO_SIMD leave the
// wider paths out, so that the tests can run the narrower ones on a processor that has the
// wider.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(PRISM_NO_SIMD)
#define PRISM_SSE2 1
#define PRISM_VEC4 1
#include <immintrin.h>
#if (defined(__x86_64__) || defined(__i386__)) && !defined(PRISM_NO_AVX2)
#define PRISM_AVX2 1
#endif
#elif defined(__aarch64__) && defined(__ARM_NEON) && !defined(PRISM_NO_SIMD)
#define PRISM_NEON 1
#define PRISM_VEC4 1
#include <arm_neon.h>
#endif

#ifdef PRISM_VEC4
// Four 32-bit pixels, and the operations on them that the canvas and the conversion to the
// screen need. A mask has all bits of a lane set or none. Each is one instruction or two,
// compiled into its caller.
namespace vec4 {

#define PRISM_VEC4_INLINE __attribute__((always_inline)) inline

#ifdef PRISM_SSE2
using Pixels = __m128i;

PRISM_VEC4_INLINE Pixels splat(std::uint32_t c)
{
    return _mm_set1_epi32(static_cast<int>(c));
}
PRISM_VEC4_INLINE Pixels load(const std::uint32_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
PRISM_VEC4_INLINE void store(std::uint32_t *p, Pixels v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}
PRISM_VEC4_INLINE Pixels equal(Pixels a, Pixels b)
{
    return _mm_cmpeq_epi32(a, b);
}
PRISM_VEC4_INLINE Pixels both(Pixels a, Pixels b)
{
    return _mm_and_si128(a, b);
}
PRISM_VEC4_INLINE Pixels either(Pixels a, Pixels b)
{
    return _mm_or_si128(a, b);
}
// The bits of b that are clear in mask.
PRISM_VEC4_INLINE Pixels outside(Pixels mask, Pixels b)
{
    return _mm_andnot_si128(mask, b);
}
template<int n> PRISM_VEC4_INLINE Pixels shiftLeft(Pixels v)
{
    return _mm_slli_epi32(v, n);
}
template<int n> PRISM_VEC4_INLINE Pixels shiftRight(Pixels v)
{
    return _mm_srli_epi32(v, n);
}
// A mask's lanes as the bits 0 to 3, lane 0 lowest.
PRISM_VEC4_INLINE unsigned lanes(Pixels mask)
{
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(mask)));
}
#endif

#ifdef PRISM_NEON
using Pixels = uint32x4_t;

PRISM_VEC4_INLINE Pixels splat(std::uint32_t c)
{
    return vdupq_n_u32(c);
}
PRISM_VEC4_INLINE Pixels load(const std::uint32_t *p)
{
    return vld1q_u32(p);
}
PRISM_VEC4_INLINE void store(std::uint32_t *p, Pixels v)
{
    vst1q_u32(p, v);
}
PRISM_VEC4_INLINE Pixels equal(Pixels a, Pixels b)
{
    return vceqq_u32(a, b);
}
PRISM_VEC4_INLINE Pixels both(Pixels a, Pixels b)
{
    return vandq_u32(a, b);
}
PRISM_VEC4_INLINE Pixels either(Pixels a, Pixels b)
{
    return vorrq_u32(a, b);
}
PRISM_VEC4_INLINE Pixels outside(Pixels mask, Pixels b)
{
    return vbicq_u32(b, mask);
}
template<int n> PRISM_VEC4_INLINE Pixels shiftLeft(Pixels v)
{
    return vshlq_n_u32(v, n);
}
template<int n> PRISM_VEC4_INLINE Pixels shiftRight(Pixels v)
{
    return vshrq_n_u32(v, n);
}
// NEON has no movemask: each lane keeps its own bit, and the four are added across.
PRISM_VEC4_INLINE unsigned lanes(Pixels mask)
{
    const Pixels bits = {1, 2, 4, 8};
    return vaddvq_u32(vandq_u32(mask, bits));
}
#endif

#undef PRISM_VEC4_INLINE

} // namespace vec4
#endif
