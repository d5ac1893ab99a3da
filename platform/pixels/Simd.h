// Vector instructions where the build has them. SSE2's intrinsics serve x86 and WebAssembly
// alike (emscripten maps them onto WebAssembly's 128-bit vectors); AVX2 exists on x86 alone,
// and is chosen there at run time, where the processor has it. PRISM_NO_AVX2 and
// PRISM_NO_SIMD leave the wider paths out, so that the tests can run the narrower ones on a
// processor that has the wider.
#pragma once

#if defined(__SSE2__) && !defined(PRISM_NO_SIMD)
#define PRISM_SSE2 1
#include <immintrin.h>
#if (defined(__x86_64__) || defined(__i386__)) && !defined(PRISM_NO_AVX2)
#define PRISM_AVX2 1
#endif
#endif
