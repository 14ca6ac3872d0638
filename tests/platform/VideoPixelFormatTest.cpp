// PipeWire's byte-order names against the bytes a frame really holds.

#include "VideoPixelFormat.h"

#include <gtest/gtest.h>
#include <spa/param/video/raw.h>

#include <array>

namespace tintscope {
namespace {

struct FormatCase {
  const char* name;
  std::uint32_t format;
  std::array<std::uint8_t, 4> bytes;  // one pixel as it lies in memory
};

// Every case holds red 0x12, green 0x34, blue 0x56, so any swapped channel shows.
const FormatCase Cases[] = {
    {"BGRx", SPA_VIDEO_FORMAT_BGRx, {0x56, 0x34, 0x12, 0x00}}, {"BGRA", SPA_VIDEO_FORMAT_BGRA, {0x56, 0x34, 0x12, 0xFF}},
    {"RGBx", SPA_VIDEO_FORMAT_RGBx, {0x12, 0x34, 0x56, 0x00}}, {"RGBA", SPA_VIDEO_FORMAT_RGBA, {0x12, 0x34, 0x56, 0x80}},
    {"xRGB", SPA_VIDEO_FORMAT_xRGB, {0x00, 0x12, 0x34, 0x56}}, {"ARGB", SPA_VIDEO_FORMAT_ARGB, {0xFF, 0x12, 0x34, 0x56}},
    {"xBGR", SPA_VIDEO_FORMAT_xBGR, {0x00, 0x56, 0x34, 0x12}}, {"ABGR", SPA_VIDEO_FORMAT_ABGR, {0x7F, 0x56, 0x34, 0x12}},
    {"RGB", SPA_VIDEO_FORMAT_RGB, {0x12, 0x34, 0x56, 0xEE}},   {"BGR", SPA_VIDEO_FORMAT_BGR, {0x56, 0x34, 0x12, 0xEE}},
};

TEST(VideoPixelFormatTest, EveryPackedFormatReadsAsBgr) {
  for (const FormatCase& c : Cases) {
    const auto format = VideoPixelFormat(c.format);
    ASSERT_TRUE(format.has_value()) << c.name;
    EXPECT_EQ(PixelToColor(*format, PixelValue(*format, c.bytes.data())), 0x00563412) << c.name;
  }
}

TEST(VideoPixelFormatTest, FormatsWeCannotReadAreRefused) {
  for (const std::uint32_t format : {SPA_VIDEO_FORMAT_UNKNOWN, SPA_VIDEO_FORMAT_I420, SPA_VIDEO_FORMAT_NV12,
                                     SPA_VIDEO_FORMAT_xRGB_210LE, SPA_VIDEO_FORMAT_GRAY8})
    EXPECT_FALSE(VideoPixelFormat(format).has_value()) << format;
}

}  // namespace
}  // namespace tintscope
