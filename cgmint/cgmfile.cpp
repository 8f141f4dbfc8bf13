#include "cgmint/cgmfile.h"

bool FileSource::seek(uint32_t pos) {
  if (file_ == nullptr || file_ == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER to{};
  to.QuadPart = pos;
  LARGE_INTEGER at{};
  // A seek that lands anywhere else than asked counts as failed.
  return SetFilePointerEx(file_, to, &at, FILE_BEGIN) && at.QuadPart == to.QuadPart;
}

uint32_t FileSource::read(uint8_t* dst, uint32_t n) {
  if (file_ == nullptr || file_ == INVALID_HANDLE_VALUE || !dst) return 0;
  DWORD got = 0;
  if (!ReadFile(file_, dst, n, &got, nullptr)) return 0;
  return got <= n ? got : 0;
}
