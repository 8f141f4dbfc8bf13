// Pictures of what the screen shows.
#pragma once

#include <windows.h>

#include <string>

// Saves the pixels of the window (the whole screen when window is nullptr)
// as a PNG file and returns its size as "WxH"; fails the step otherwise.
std::string SaveShot(HWND window, const std::string& path);
