/*
 * Decodes an image file held in memory into 32-bit pixels through a chain of WIC objects: stream,
 * decoder, first frame, format converter. One HRESULT runs through the chain, so after a failure
 * the later steps are skipped and decode returns false. The output bitmap is written only once
 * every step has succeeded.
 */
#include "cgmint/wiccodec.h"

#include <objbase.h>
#include <wincodec.h>

#include "src/comptr.h"

namespace {

// COM for the decoding thread, for as long as a decode lasts; a thread that
// has COM in another mode already keeps it.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    // S_FALSE, for COM already initialised in this mode, also counts as success and needs its
    // matching call; RPC_E_CHANGED_MODE took no reference.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

}  // namespace

bool WicTileDecoder::decode(std::span<const uint8_t> file, int64_t maxPixels, cgm::ColourBitmap& out) {
  if (file.empty() || file.size() > MAXDWORD) return false;
  // Declared before the interface pointers, so it is destroyed after them.
  ComScope com;
  if (!com.usable()) return false;
  Com<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.put()));
  Com<IWICStream> stream;
  if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
  // The stream reads the caller's bytes in place, so they must outlive it.
  if (SUCCEEDED(hr))
    hr = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size()));
  Com<IWICBitmapDecoder> decoder;
  if (SUCCEEDED(hr))
    hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
  Com<IWICBitmapFrameDecode> frame;
  if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
  UINT width = 0, height = 0;
  if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
  // The product is taken in 64 bits, before anything is allocated: 65536 x 65536 would wrap to 0
  // in 32.
  if (FAILED(hr) || width == 0 || height == 0 || int64_t{width} * height > maxPixels) return false;
  // Every format comes out as 32-bit BGR: transparent pixels of a PNG as
  // whatever colour they carry, which producers make the background.
  Com<IWICFormatConverter> converter;
  hr = factory->CreateFormatConverter(converter.put());
  if (SUCCEEDED(hr))
    hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
  std::vector<uint32_t> bgr(std::size_t(width) * std::size_t(height));
  if (SUCCEEDED(hr))
    hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgr.size() * 4), reinterpret_cast<BYTE*>(bgr.data()));
  if (FAILED(hr)) return false;
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.pixels.resize(bgr.size());
  for (std::size_t i = 0; i < bgr.size(); ++i) {
    const uint32_t c = bgr[i];
    // Swaps red and blue and clears the top byte: 0x00112233 becomes 0x00332211.
    out.pixels[i] = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
  }
  return true;
}
