// The conversion of a bitmap's pixels to the screen's, whichever vector path the library was
// built with, against the rule for one pixel.
#include "platform/pixels/ScreenPixels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct ConversionCase {
    PixelOrder order;
    bool keyReplaced; // the key's pixels shown in another colour than their own
};

class ScreenPixelsTest : public ::testing::TestWithParam<ConversionCase> { };

// Every count up to past two rounds of the widest vector, from every offset within one, so
// that each path's full vectors, its overlaps and the pixels left for the plain loop are all
// taken: each pixel comes out as screenPixel says, or as the key's colour where it is the key.
TEST_P(ScreenPixelsTest, EveryPixelComesOutAsTheRuleForOnePixelSays)
{
    const auto [order, keyReplaced] = GetParam();
    const TColor key = rgbColor(0xF0, 0xF0, 0xF0);
    const std::uint32_t keyShown = keyReplaced ? 0xFF123456u : screenPixel(key, order);
    std::mt19937 random(7);
    std::vector<TColor> from(48);
    for (TColor &c : from)
        c = random() % 3 == 0 ? key : TColor(random() & 0xFFFFFFu);
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t count = 0; offset + count <= from.size(); ++count) {
            std::vector<std::uint32_t> to(from.size() + 1, 0xDEADBEEFu);
            toScreen(from.data() + offset, to.data() + offset, count, key, keyShown, order);
            for (std::size_t i = 0; i < to.size(); ++i) {
                const bool converted = i >= offset && i < offset + count;
                const std::uint32_t expected
                    = !converted ? 0xDEADBEEFu : (from[i] == key ? keyShown : screenPixel(from[i], order));
                ASSERT_EQ(to[i], expected) << "pixel " << i << " of " << count << " from " << offset;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ScreenPixelsTest,
                         ::testing::Values(ConversionCase{PixelOrder::Argb, false},
                                           ConversionCase{PixelOrder::Argb, true},
                                           ConversionCase{PixelOrder::Abgr, false},
                                           ConversionCase{PixelOrder::Abgr, true}),
                         [](const auto &info) {
                             return std::string(info.param.order == PixelOrder::Argb ? "Argb" : "Abgr")
                                 + (info.param.keyReplaced ? "KeyReplaced" : "KeyAsItIs");
                         });

// No key at all: every pixel is converted, whatever its colour.
TEST(ScreenPixels, WithoutAKeyEveryPixelIsConvertedByTheRule)
{
    const std::vector<TColor> from
        = {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0xF0F0F0u, 0x123456u, 0xFFFFFFu, 0x808080u, 0x010203u};
    std::vector<std::uint32_t> to(from.size());
    for (PixelOrder order : {PixelOrder::Argb, PixelOrder::Abgr}) {
        toScreen(from.data(), to.data(), from.size(), NoColorKey, 0, order);
        for (std::size_t i = 0; i < from.size(); ++i)
            EXPECT_EQ(to[i], screenPixel(from[i], order)) << i;
    }
}

} // namespace
