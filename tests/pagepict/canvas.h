// Helpers for the page picture tests: a white 32-bit DIB section to play
// into, and short ways to write the common records.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "cgmint/bundles.h"
#include "pagepict/ppformat.h"
#include "pagepict/ppplay.h"
#include "pagepict/ppstore.h"

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const;

 private:
  int width_, height_;
  uint32_t* bits_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HDC dc_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Gives a picture in progress a white page of the canvas's size.
void SetWhitePage(PpBuilder& builder, int width = 200, int height = 200);

// Appends a record of points (4, 11, 12, 13) over their bounding rectangle.
int AppendPoints(PpBuilder& builder, uint8_t opcode, uint8_t slot, std::span<const PpPoint> points);

// Plays on a true-colour screen with the given caches and clip rectangle.
int PlayInto(const Canvas& canvas, HGLOBAL picture, Bundles& bundles, RECT clip = {0, 0, 200, 200});

constexpr BundleDevice kColourScreen = {kPpScreen, -1};
