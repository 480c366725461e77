// The extractor image: its size is where the settings block starts, and it
// must not hold the end-record signature that the backward search looks for.
#include <gtest/gtest.h>

#include "../pack/pack_support.h"
#include "startup/settings.h"

TEST(ExtractorImage, HasTheSizeOfTheSettingsOffset) {
    std::string image = ReadFile(ExtractorImage());
    EXPECT_EQ(image.size(), static_cast<size_t>(SETTINGS_OFFSET));
    EXPECT_EQ(image.find(std::string("PK\x05\x06", 4)), std::string::npos);
}
