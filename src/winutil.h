// Small owners for Win32 handles and locks of movable memory, so that no
// error path leaks a handle or leaves a block locked.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

// A lock of a movable global block for the length of one access. The
// pointer is null when the handle is null or the lock failed; callers
// report error 407 in that case.
template <class T>
class GlobalLockPtr {
public:
  GlobalLockPtr() = default;
  explicit GlobalLockPtr(HGLOBAL handle)
      : handle_(handle), ptr_(handle ? static_cast<T*>(GlobalLock(handle)) : nullptr) {}
  GlobalLockPtr(const GlobalLockPtr&) = delete;
  GlobalLockPtr& operator=(const GlobalLockPtr&) = delete;
  GlobalLockPtr(GlobalLockPtr&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)), ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~GlobalLockPtr() { unlock(); }

  void unlock() {
    if (ptr_) GlobalUnlock(handle_);
    ptr_ = nullptr;
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

private:
  HGLOBAL handle_ = nullptr;
  T* ptr_ = nullptr;
};

// Frees a global block unless released; used while a new block is being
// filled and may still be given up.
class GlobalBlock {
public:
  GlobalBlock() = default;
  explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  ~GlobalBlock() {
    if (handle_) GlobalFree(handle_);
  }
  HGLOBAL get() const { return handle_; }
  HGLOBAL release() { return std::exchange(handle_, nullptr); }
  explicit operator bool() const { return handle_ != nullptr; }

private:
  HGLOBAL handle_ = nullptr;
};

// Frees a global block and clears the handle that named it; does nothing
// for a null handle.
inline void GlobalFreeClear(HGLOBAL& handle) {
  if (handle) GlobalFree(handle);
  handle = nullptr;
}

// A GDI object deleted at the end of its scope.
template <class H>
class GdiObject {
public:
  GdiObject() = default;
  explicit GdiObject(H handle) : handle_(handle) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~GdiObject() { reset(); }
  void reset(H handle = nullptr) {
    if (handle_) DeleteObject(handle_);
    handle_ = handle;
  }
  H get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

private:
  H handle_ = nullptr;
};

// A device context taken with GetDC and given back with ReleaseDC.
class WindowDC {
public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }

private:
  HWND window_;
  HDC dc_;
};

// A memory device context deleted at the end of its scope.
class MemoryDC {
public:
  explicit MemoryDC(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

private:
  HDC dc_;
};
