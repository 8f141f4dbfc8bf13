/*
 * Checks the zoom steps as a table: a row holds the result of a zoom call, the percentage it
 * should give and whether zooming in and out stay enabled.
 */
#include "src/zoom.h"

#include <gtest/gtest.h>

TEST(Zoom, StepsStopAtTheLimitsAndGrayTheirItem) {
  struct Case {
    const char* name;
    ZoomResult result;
    int percent;
    bool in, out;
  };
  // A step is 25 and is cut at the limits: 390 + 25 would be 415, so it gives 400 with zoom in
  // off; 30 - 25 would be 5, so it gives 25 with zoom out off.
  const Case cases[] = {
      {"in from 100", ZoomIn(100), 125, true, true},
      {"in from 375 reaches the top", ZoomIn(375), 400, false, true},
      {"in from 390 stops at 400", ZoomIn(390), 400, false, true},
      {"out from 100", ZoomOut(100), 75, true, true},
      {"out from 50 reaches the bottom", ZoomOut(50), 25, true, false},
      {"out from 30 stops at 25", ZoomOut(30), 25, true, false},
      {"normal", ZoomNormal(), 100, true, true},
      {"microfilm", ZoomMicrofilm(), 25, true, false},
      {"microfilm then in", ZoomIn(ZoomMicrofilm().percent), 50, true, true},
      {"settled at 400", ZoomSettled(400), 400, false, true},
      {"settled at 25", ZoomSettled(25), 25, true, false},
      {"settled between", ZoomSettled(150), 150, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result.percent, c.percent);
    EXPECT_EQ(c.result.zoomInEnabled, c.in);
    EXPECT_EQ(c.result.zoomOutEnabled, c.out);
  }
}
