// Zoom stepping of the Page menu: values and which of Zoom In and Zoom Out
// stay available.
#pragma once

constexpr int kZoomStep = 25;
constexpr int kZoomNormal = 100;
constexpr int kZoomMin = 25;
constexpr int kZoomMax = 400;

struct ZoomResult {
  int percent;
  bool zoomInEnabled;
  bool zoomOutEnabled;
};

constexpr ZoomResult ZoomIn(int percent) {
  percent += kZoomStep;
  if (percent >= kZoomMax) return {kZoomMax, false, true};
  return {percent, true, true};
}

constexpr ZoomResult ZoomOut(int percent) {
  percent -= kZoomStep;
  if (percent <= kZoomMin) return {kZoomMin, true, false};
  return {percent, true, true};
}

constexpr ZoomResult ZoomNormal() { return {kZoomNormal, true, true}; }
constexpr ZoomResult ZoomMicrofilm() { return {kZoomMin, true, false}; }

// The menu states for a zoom the page view chose itself (double click).
constexpr ZoomResult ZoomSettled(int percent) {
  if (percent >= kZoomMax) return {percent, false, true};
  if (percent <= kZoomMin) return {percent, true, false};
  return {percent, true, true};
}
