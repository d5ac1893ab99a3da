// GoogleTest's main for tests written against a side of the platform layer (Side.h): the
// side is readied once, before the first test.
#include "Side.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    side::start();
    const int failed = RUN_ALL_TESTS();
    side::finish();
    return failed;
}
