// Vector instructions where the build has them. SSE2's intrinsics serve x86 and WebAssembly
// alike (emscripten maps them onto WebAssembly's 128-bit vectors); AVX2 exists on x86 alone,
// and is chosen there at run time, where the processor has it.
#pragma once

#ifdef __SSE2__
#include <immintrin.h>
#if defined(__x86_64__) || defined(__i386__)
#define PRISM_AVX2 1
#endif
#endif
