// Pictures of what the screen shows.
#pragma once

#include <windows.h>

#include <string>

// Saves the pixels of the window (the whole screen when window is nullptr)
// as a PNG file and returns its size as "WxH"; fails the step otherwise.
std::string SaveShot(HWND window, const std::string& path);

// Plays the enhanced metafile into a white bitmap of `width` x `height`
// pixels and saves it as a PNG file; returns "WxH" or fails the step.
std::string SavePicture(HENHMETAFILE picture, int width, int height, const std::string& path);
