// The GasGauge window: commands through WM_COMMAND and what it paints.
#include <gtest/gtest.h>

#include <cstdint>

#include "install/gasgauge.h"
#include "install/gaugestate.h"

namespace inst {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 20;

// A gauge of kWidth x kHeight and a 32-bit bitmap it paints into.
class GaugeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(REGISTERGASGAUGE(GetModuleHandleA(nullptr)));
    // Dialog templates name the class in lower case.
    gauge_ = CreateWindowA("gasgauge", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(gauge_, nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    screen_ = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen_);
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
    DestroyWindow(gauge_);
  }

  void Paint() { SendMessageA(gauge_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT); }
  // The pixel as 0xRRGGBB.
  uint32_t Pixel(int x, int y) const { return bits_[y * kWidth + x] & 0xFFFFFF; }

  HWND gauge_ = nullptr;
  HDC screen_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

TEST_F(GaugeWindow, PaintsTheBarTheRestAndTheFrame) {
  GaugeCommand(gauge_, kGaugeRange, 4);
  GaugeCommand(gauge_, kGaugePosition, 1);
  Paint();
  EXPECT_EQ(Pixel(0, 0), 0x000000u);  // the frame
  EXPECT_EQ(Pixel(kWidth - 1, 10), 0x000000u);
  EXPECT_EQ(Pixel(20, 5), 0xFF0000u);  // the bar: a quarter, red
  EXPECT_EQ(Pixel(48, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(52, 5), 0xFFFFFFu);  // the rest, white
  EXPECT_EQ(Pixel(180, 5), 0xFFFFFFu);

  // The percentage is XORed over the middle: some pixel there differs from
  // the white the rest shows.
  bool text = false;
  for (int x = 80; x < 120; ++x) {
    for (int y = 3; y < kHeight - 3; ++y) text = text || Pixel(x, y) != 0xFFFFFFu;
  }
  EXPECT_TRUE(text);
}

TEST_F(GaugeWindow, ColourCommandsAndAFullBar) {
  GaugeCommand(gauge_, kGaugeBarColour, RGB(0, 0, 255));
  GaugeCommand(gauge_, kGaugeRange, 5);
  GaugeCommand(gauge_, kGaugePosition, 9);  // kept at the range: full
  Paint();
  EXPECT_EQ(Pixel(20, 5), 0x0000FFu);
  EXPECT_EQ(Pixel(180, 5), 0x0000FFu);

  GaugeCommand(gauge_, kGaugeBackColour, RGB(0, 255, 0));
  GaugeCommand(gauge_, kGaugeRange, 0);  // a file shorter than one chunk
  Paint();
  EXPECT_EQ(Pixel(20, 5), 0x00FF00u);
  EXPECT_EQ(Pixel(180, 5), 0x00FF00u);
}

}  // namespace
}  // namespace inst
