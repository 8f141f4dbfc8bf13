// The decoder's byte source over an open Win32 file handle (the page file).
#pragma once

#include <windows.h>

#include "cgmint/cgmsource.h"

class FileSource : public cgm::ByteSource {
 public:
  // The handle stays the caller's; it is neither duplicated nor closed.
  explicit FileSource(HANDLE file) : file_(file) {}
  bool seek(uint32_t pos) override;
  uint32_t read(uint8_t* dst, uint32_t n) override;

 private:
  HANDLE file_;
};
