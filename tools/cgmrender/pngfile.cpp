/*
 * Encodes a bitmap as PNG into a stream in memory, and only then creates the file and writes the
 * finished bytes, so a failed encoding leaves an existing file at the path untouched. Failures
 * travel up as texts, and an empty string means success. COM must already be initialised on the
 * calling thread, since the imaging factory is created with CoCreateInstance.
 */
#include "tools/cgmrender/pngfile.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <utility>

#include "src/comptr.h"

namespace {

std::string Failed(const char* step, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (HRESULT 0x%08lX)", step, static_cast<unsigned long>(hr));
  return text;
}

// The PNG encoding of the bitmap into a stream in memory.
std::string Encode(const Bitmap& bitmap, IStream* stream) {
  Com<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  if (FAILED(hr)) return Failed("creating the imaging factory", hr);
  Com<IWICBitmapEncoder> encoder;
  hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
  // Later steps run only while hr holds success, so the code reported is that of the first step
  // that failed.
  if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
  if (FAILED(hr)) return Failed("creating the PNG encoder", hr);
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> properties;
  hr = encoder->CreateNewFrame(frame.put(), properties.put());
  if (SUCCEEDED(hr)) hr = frame->Initialize(properties.get());
  const auto width = static_cast<UINT>(bitmap.width());
  const auto height = static_cast<UINT>(bitmap.height());
  if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
  // GDI leaves the fourth byte of each pixel at 0; read as alpha it would
  // make the whole picture transparent, so the pixels are given as BGR.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
  if (FAILED(hr)) return Failed("preparing the PNG frame", hr);
  // SetPixelFormat writes back the format the encoder will use, which may differ from the one
  // asked for; WritePixels would then misread the rows.
  if (format != GUID_WICPixelFormat32bppBGR) return "the PNG encoder does not take 32-bit BGR pixels";
  const std::span<const uint8_t> pixels = bitmap.Pixels();
  // At four bytes a pixel the rows need no padding: a width of 100 pixels gives a stride of 400
  // bytes.
  hr = frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()),
                          const_cast<BYTE*>(pixels.data()));
  if (SUCCEEDED(hr)) hr = frame->Commit();
  if (SUCCEEDED(hr)) hr = encoder->Commit();
  if (FAILED(hr)) return Failed("encoding the PNG", hr);
  return {};
}

// Writes `size` bytes to a new file at `path`; removes it on failure.
std::string WriteFileBytes(const std::string& path, const void* data, SIZE_T size) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create it (error " + std::to_string(GetLastError()) + ")";
  DWORD written = 0;
  const bool ok = size <= MAXDWORD && WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) &&
                  written == size;
  // Taken before CloseHandle, which may set another error code.
  const DWORD error = GetLastError();
  const bool closed = CloseHandle(file);
  if (ok && closed) return {};
  // The handle was opened without sharing, so the file can be deleted only after it is closed.
  DeleteFileA(path.c_str());
  return "cannot write it (error " + std::to_string(error) + ")";
}

}  // namespace

std::string WritePng(const Bitmap& bitmap, const std::string& path) {
  if (!bitmap.ok()) return "no bitmap";
  Com<IStream> stream;
  // TRUE lets the stream free its memory block on release, so the block is not freed here and its
  // bytes may be used only while the stream lives.
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
  if (FAILED(hr)) return Failed("creating a memory stream", hr);
  if (std::string problem = Encode(bitmap, stream.get()); !problem.empty()) return problem;
  HGLOBAL memory = nullptr;
  STATSTG stat{};
  hr = GetHGlobalFromStream(stream.get(), &memory);
  // The length comes from the stream, as the memory block may be larger than what was written to
  // it.
  if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(hr)) return Failed("reading the encoded PNG", hr);
  const void* bytes = GlobalLock(memory);
  if (!bytes) return "cannot lock the encoded PNG";
  std::string problem = WriteFileBytes(path, bytes, static_cast<SIZE_T>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return problem;
}
