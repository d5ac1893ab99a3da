// What the controls hold and do, the same on every side; each side carries the changes over
// to its own widgets through the native* members.
#include "Controls.h"

#include "Application.h"
#include "Forms.h"

#include "Simd.h" // four or eight pixels at a time in the conversion to the screen
#include "SystemColors.h"

#include <algorithm>

TComponent::TComponent(TComponent *owner) : m_owner(owner)
{
    if (m_owner)
        m_owner->m_components.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (m_owner) {
        auto &siblings = m_owner->m_components;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        TComponent *newest = m_components.back();
        delete newest; // leaves the list itself
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    nativeBoundsChanged();
}

TButton::TButton(TForm *owner) : TControl(owner), m_native(createNative(*this, *owner))
{
}

TButton::~TButton() = default;

void TButton::SetCaption(const std::string &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    nativeCaptionChanged();
}

void TButton::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    nativeEnabledChanged();
}

void TButton::clicked()
{
    // A side may still deliver a press that it queued before the button was greyed.
    if (m_enabled && OnClick)
        runHandler([this] { OnClick(this); });
}

TImage::TImage(TForm *owner) : TControl(owner), m_form(*owner), m_native(createNative(*this, *owner))
{
    m_picture.onChanged = [this] { bitmapChanged(); };
}

TImage::~TImage() = default;

void TImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize)
        fitToBitmap();
}

void TImage::SetTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    changed();
}

TColor TImage::transparentKey()
{
    if (!m_transparent || !m_picture.hasBitmap())
        return NoKey;
    const Bitmap &b = m_picture.bitmap();
    if (b.Width() == 0 || b.Height() == 0)
        return NoKey;
    return b.pixel(0, b.Height() - 1);
}

void TImage::SetAccessibleText(const std::string &name, const std::string &description)
{
    const bool nameChanged = name != m_name;
    const bool descriptionChanged = description != m_description;
    m_name = name;
    m_description = description;
    if (nameChanged || descriptionChanged)
        nativeAccessibleTextChanged(nameChanged, descriptionChanged);
}

void TImage::bitmapChanged()
{
    if (m_autoSize)
        fitToBitmap();
    changed();
}

void TImage::changed()
{
    m_stale = true;
    // A frame changes the bitmap a score of times; one repaint shows them all.
    if (!m_repaintAsked) {
        m_repaintAsked = true;
        ++m_repaintRequests;
        nativeRepaint();
    }
}

void TImage::fitToBitmap()
{
    if (!m_picture.hasBitmap()) {
        SetBounds(Left(), Top(), 0, 0);
        return;
    }
    const Bitmap &b = m_picture.bitmap();
    if (b.Width() > 0 && b.Height() > 0)
        SetBounds(Left(), Top(), b.Width(), b.Height());
}

namespace {

// $00BBGGRR, as the bitmap holds it, to an opaque screen pixel.
inline std::uint32_t screenPixel(TColor c, PixelOrder order)
{
    if (order == PixelOrder::Abgr)
        return 0xFF000000u | c;
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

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

#ifdef __SSE2__
template<PixelOrder order, bool substitute>
std::size_t convertSse2(const TColor *from, std::uint32_t *to, std::size_t count, TColor key, std::uint32_t keyShown)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i green = _mm_set1_epi32(0xFF00);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    const __m128i shown = _mm_set1_epi32(static_cast<int>(keyShown));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        __m128i pixels;
        if constexpr (order == PixelOrder::Argb) {
            pixels = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(c, low), 16), _mm_and_si128(c, green));
            pixels = _mm_or_si128(pixels, _mm_or_si128(_mm_and_si128(_mm_srli_epi32(c, 16), low), alpha));
        } else {
            pixels = _mm_or_si128(c, alpha);
        }
        if constexpr (substitute) {
            const __m128i isKey = _mm_cmpeq_epi32(c, keys);
            pixels = _mm_or_si128(_mm_andnot_si128(isKey, pixels), _mm_and_si128(isKey, shown));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), pixels);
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
#ifdef __SSE2__
    i += convertSse2<order, substitute>(from + i, to + i, count - i, key, keyShown);
#endif
    for (; i < count; ++i)
        to[i] = substitute && from[i] == key ? keyShown : screenPixel(from[i], order);
}

// The bitmap's pixels as the screen shows them, the key's in `keyShown`.
void convert(const TColor *from, std::uint32_t *to, std::size_t count, TColor key, std::uint32_t keyShown,
             PixelOrder order)
{
    // Mostly the key is the form's colour that the picture was drawn in, so that its pixels
    // already show as they should; only a form's colour changed since then, or a picture of
    // another origin, needs them replaced.
    const bool substitute = key != TImage::NoKey && screenPixel(key, order) != keyShown;
    if (order == PixelOrder::Argb)
        substitute ? convertAs<PixelOrder::Argb, true>(from, to, count, key, keyShown)
                   : convertAs<PixelOrder::Argb, false>(from, to, count, key, keyShown);
    else
        substitute ? convertAs<PixelOrder::Abgr, true>(from, to, count, key, keyShown)
                   : convertAs<PixelOrder::Abgr, false>(from, to, count, key, keyShown);
}

} // namespace

ScreenPixels TImage::screenPixels(PixelOrder order)
{
    m_repaintAsked = false;
    ++m_paints;
    if (!m_picture.hasBitmap() || m_picture.bitmap().Width() == 0 || m_picture.bitmap().Height() == 0)
        return {};
    const Bitmap &b = m_picture.bitmap();
    const std::size_t count = std::size_t(b.Width()) * std::size_t(b.Height());
    // The form's colour follows the desktop's scheme, which may change between frames.
    const std::uint32_t keyShown = screenPixel(ColorToRGB(m_form.Color()), order);
    if (m_stale || order != m_order || keyShown != m_keyShown || m_screen.size() != count) {
        m_stale = false;
        m_order = order;
        m_keyShown = keyShown;
        m_screen.resize(count);
        // Without a key, NoKey matches no $00BBGGRR pixel. The bitmap's rows have no gaps
        // between them, nor have the screen pixels': the picture converts as one run.
        convert(b.pixels().data(), m_screen.data(), count, transparentKey(), keyShown, order);
    }
    return {b.Width(), b.Height(), m_screen.data()};
}
