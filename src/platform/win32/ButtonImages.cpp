#include "platform/win32/ButtonImages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Scaling.h"
#include "platform/win32/Window.h"

namespace {

// The layout of top-down 32-bit pixels of the given size.
BITMAPINFO TopDownPixels(SIZE size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A picture as top-down 0xAARRGGBB pixels with straight (not premultiplied)
// transparency.
struct TPicture {
  SIZE Size = {0, 0};
  std::vector<DWORD> Pixels;
};

// The bitmap's pixels at its own size. A 32-bit bitmap brings its own
// transparency; in any other the colour of the top left pixel is the
// background and turns transparent.
TPicture ReadPicture(HBITMAP bitmap) {
  TPicture picture;
  DIBSECTION section{};
  const int got = ::GetObjectA(bitmap, sizeof section, &section);
  if (got < static_cast<int>(sizeof(BITMAP))) return picture;
  picture.Size = SIZE{section.dsBm.bmWidth, section.dsBm.bmHeight};
  const size_t count = static_cast<size_t>(picture.Size.cx) * picture.Size.cy;
  picture.Pixels.assign(count, 0);
  if (got == sizeof section && section.dsBm.bmBitsPixel == 32 && section.dsBm.bmBits) {
    // Straight from the section: the fourth byte is the alpha channel.
    const auto* bits = static_cast<const DWORD*>(section.dsBm.bmBits);
    const bool bottomUp = section.dsBmih.biHeight > 0;
    for (int y = 0; y < picture.Size.cy; ++y) {
      const DWORD* row =
          bits + static_cast<size_t>(bottomUp ? picture.Size.cy - 1 - y : y) * picture.Size.cx;
      std::copy(row, row + picture.Size.cx, picture.Pixels.begin() + y * picture.Size.cx);
    }
    // A 32-bit bitmap without any alpha is opaque, keyed as the others.
    if (std::any_of(picture.Pixels.begin(), picture.Pixels.end(),
                    [](DWORD pixel) { return (pixel >> 24) != 0; }))
      return picture;
  } else {
    BITMAPINFO info = TopDownPixels(picture.Size);
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, picture.Size.cy, picture.Pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
  }
  const DWORD key = picture.Pixels.empty() ? 0 : (picture.Pixels[0] & 0xFFFFFF);
  for (DWORD& pixel : picture.Pixels)
    pixel = (pixel & 0xFFFFFF) == key ? 0 : (pixel & 0xFFFFFF) | 0xFF000000u;
  return picture;
}

// The picture at another size, each target pixel the average of the source
// pixels it covers (weighted by their opacity), so that nothing is lost
// when a picture of another size must serve.
TPicture Resized(const TPicture& source, SIZE size) {
  if (source.Size.cx == size.cx && source.Size.cy == size.cy) return source;
  TPicture target;
  target.Size = size;
  target.Pixels.assign(static_cast<size_t>(size.cx) * size.cy, 0);
  if (source.Size.cx <= 0 || source.Size.cy <= 0) return target;
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      const int x0 = static_cast<int>(x * source.Size.cx / size.cx);
      const int x1 = std::max(x0 + 1, static_cast<int>((x + 1) * source.Size.cx / size.cx));
      const int y0 = static_cast<int>(y * source.Size.cy / size.cy);
      const int y1 = std::max(y0 + 1, static_cast<int>((y + 1) * source.Size.cy / size.cy));
      unsigned long alpha = 0, red = 0, green = 0, blue = 0, count = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const DWORD pixel = source.Pixels[static_cast<size_t>(sy) * source.Size.cx + sx];
          const DWORD a = pixel >> 24;
          alpha += a;
          red += ((pixel >> 16) & 0xFF) * a;
          green += ((pixel >> 8) & 0xFF) * a;
          blue += (pixel & 0xFF) * a;
          ++count;
        }
      }
      if (alpha == 0) continue;
      target.Pixels[static_cast<size_t>(y) * size.cx + x] =
          ((alpha / count) << 24) | ((red / alpha) << 16) | ((green / alpha) << 8) | (blue / alpha);
    }
  }
  return target;
}

// The same picture as a disabled button shows it: grey, and half as
// opaque, so that it recedes on light and dark bars alike.
TPicture Greyed(const TPicture& picture) {
  TPicture grey = picture;
  for (DWORD& pixel : grey.Pixels) {
    const DWORD luminance =
        (((pixel >> 16) & 0xFF) * 30 + ((pixel >> 8) & 0xFF) * 59 + (pixel & 0xFF) * 11) / 100;
    const DWORD alpha = (pixel >> 24) / 2;
    pixel = (alpha << 24) | (luminance << 16) | (luminance << 8) | luminance;
  }
  return grey;
}

HBITMAP MakeBitmap(const TPicture& picture) {
  BITMAPINFO info = TopDownPixels(picture.Size);
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits)
    std::copy(picture.Pixels.begin(), picture.Pixels.end(), static_cast<DWORD*>(bits));
  return bitmap;
}

HBITMAP LoadButtonBitmap(unsigned id, int size, bool dark) {
  std::string name = "BUTTON_" + std::to_string(id) + "_" + std::to_string(size);
  if (dark) name += "_DARK";
  const bool numbered = size == 16 && !dark;
  return static_cast<HBITMAP>(::LoadImageA(GetModuleInstance(),
                                           numbered ? MAKEINTRESOURCEA(id) : name.c_str(),
                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

int AddButtonImage(HIMAGELIST images, HIMAGELIST disabledImages, unsigned id, int size, bool dark) {
  // The drawing for this size or the next larger, dark or light; failing
  // both a transparent picture, so that indexes stay in step.
  const int drawn = DrawnPictureSizeFor(size);
  HBITMAP loaded = dark ? LoadButtonBitmap(id, drawn, true) : nullptr;
  if (!loaded) loaded = LoadButtonBitmap(id, drawn, false);
  const SIZE wanted{size, size};
  TPicture picture;
  if (loaded) {
    picture = Resized(ReadPicture(loaded), wanted);
    ::DeleteObject(loaded);
  } else {
    picture = Resized(TPicture{}, wanted);
  }
  HBITMAP image = MakeBitmap(picture);
  HBITMAP disabled = MakeBitmap(Greyed(picture));
  const int index = ImageList_Add(images, image, nullptr);
  ImageList_Add(disabledImages, disabled, nullptr);
  if (image) ::DeleteObject(image);
  if (disabled) ::DeleteObject(disabled);
  return index;
}
