// The conversion of a bitmap's pixels to the screen's, four or eight at a time where the
// processor allows.
#include "ScreenPixels.h"

#include "Simd.h"

namespace {

// The conversion runs over the whole picture every frame, the largest loop of a paint; where
// the processor allows, it takes four or eight pixels at a time. Each returns how many
// pixels it converted; the caller converts the rest one by one. `substitute`: the key's
// pixels are shown in another colour than their own, which costs a compare and a blend.
#ifdef PRISM_AVX2
template<bool substitute>
__attribute__((target("avx2"))) std::size_t toArgbAvx2(const TColor *from, std::uint32_t *to, std::size_t count,
                                                       TColor key, std::uint32_t keyShown)
{
    // Red and blue change places within each pixel; the top byte becomes opaque.
    const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                          10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i shown = _mm256_set1_epi32(static_cast<int>(keyShown));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + i));
        __m256i pixels = _mm256_or_si256(_mm256_shuffle_epi8(c, swap), alpha);
        if constexpr (substitute)
            pixels = _mm256_blendv_epi8(pixels, shown, _mm256_cmpeq_epi32(c, keys));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), pixels);
    }
    return i;
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

#ifdef PRISM_VEC4
template<PixelOrder order, bool substitute>
std::size_t convertFour(const TColor *from, std::uint32_t *to, std::size_t count, TColor key, std::uint32_t keyShown)
{
    using namespace vec4;
    const Pixels low = splat(0xFF);
    const Pixels green = splat(0xFF00);
    const Pixels alpha = splat(0xFF000000u);
    const Pixels keys = splat(key);
    const Pixels shown = splat(keyShown);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Pixels c = load(from + i);
        Pixels pixels;
        if constexpr (order == PixelOrder::Argb) {
            pixels = either(shiftLeft<16>(both(c, low)), both(c, green));
            pixels = either(pixels, either(both(shiftRight<16>(c), low), alpha));
        } else {
            pixels = either(c, alpha);
        }
        if constexpr (substitute) {
            const Pixels isKey = equal(c, keys);
            pixels = either(outside(isKey, pixels), both(isKey, shown));
        }
        store(to + i, pixels);
    }
    return i;
}
#endif

template<PixelOrder order, bool substitute>
void convertAs(const TColor *from, std::uint32_t *to, std::size_t count, TColor key, std::uint32_t keyShown)
{
    std::size_t i = 0;
#ifdef PRISM_AVX2
    if (order == PixelOrder::Argb && hasAvx2)
        i = toArgbAvx2<substitute>(from, to, count, key, keyShown);
#endif
#ifdef PRISM_VEC4
    i += convertFour<order, substitute>(from + i, to + i, count - i, key, keyShown);
#endif
    for (; i < count; ++i)
        to[i] = substitute && from[i] == key ? keyShown : screenPixel(from[i], order);
}

} // namespace

void toScreen(const TColor *from, std::uint32_t *to, std::size_t count, TColor key, std::uint32_t keyShown,
              PixelOrder order)
{
    // Mostly the key is the form's colour that the picture was drawn in, so that its pixels
    // already show as they should; only a form's colour changed since then, or a picture of
    // another origin, needs them replaced.
    const bool substitute = key != NoColorKey && screenPixel(key, order) != keyShown;
    if (order == PixelOrder::Argb)
        substitute ? convertAs<PixelOrder::Argb, true>(from, to, count, key, keyShown)
                   : convertAs<PixelOrder::Argb, false>(from, to, count, key, keyShown);
    else
        substitute ? convertAs<PixelOrder::Abgr, true>(from, to, count, key, keyShown)
                   : convertAs<PixelOrder::Abgr, false>(from, to, count, key, keyShown);
}
