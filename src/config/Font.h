// A font described independently of any device: face name, size in twips and
// style bits, with the short text form the settings store keeps
// ("Arial,240,B"). Handle creation and applying to a window are the GDI side
// (config/win32/FontGdi.cpp); the portable code sees the handles as opaque
// pointers of the same types <windows.h> declares.
#pragma once

#include <cstdint>
#include <string>

struct HDC__;
struct HWND__;
struct HFONT__;

class UFont {
public:
  // Style bits.
  static constexpr std::uint32_t Bold = 1;
  static constexpr std::uint32_t Italic = 2;
  static constexpr std::uint32_t Strikeout = 4;
  static constexpr std::uint32_t Underline = 8;

  // Room for a zero-terminated face name in a LOGFONT.
  static constexpr std::size_t MaxFaceName = 31;

  UFont() = default;
  UFont(const std::string& faceName, std::int32_t size, std::uint32_t style);
  UFont(const std::string& faceName, std::int32_t size, const std::string& styleName);
  // Windows only. Wraps an existing font handle; the description stays empty.
  UFont(HFONT__* handle, bool ownsHandle);
  // Copies take the description, never the handle.
  UFont(const UFont& other);
  UFont& operator=(const UFont& other);
  ~UFont();

  // Replace the description; a handle made for the old one is released.
  void Set(const std::string& faceName, std::int32_t size, std::uint32_t style);
  void Set(const std::string& faceName, std::int32_t size, const std::string& styleName);

  const std::string& FaceName() const { return Face; }
  std::int32_t Size() const { return SizeTwips; }
  std::uint32_t Style() const { return StyleBits; }
  HFONT__* Handle() const { return FontHandle; }

  // Has a handle, or a face name and a non-zero size. Only such fonts are stored.
  bool IsSet() const;
  // "Regular", "Bold", "Italic" or "Bold Italic" from the bold and italic bits.
  std::string StyleName() const;
  // The bold and italic bits of a style name, ignoring case; 0 for an unknown name.
  static std::uint32_t StyleFromName(const std::string& styleName);

  // "face,size,letters" (letters B I S U, or R alone); empty without a face name.
  std::string ToText() const;
  // Resets the font, then reads the text form; false when the text has no
  // face name or no size. A failed parse may leave the face name set.
  bool FromText(const std::string& text);

  // How a device context measures heights.
  enum class TMapping { Pixels, LoEnglish, HiEnglish, Other };
  // The logical height for a size in twips: negative, so that GDI matches the
  // character height rather than the cell height. `pixelsPerInch` counts only
  // for TMapping::Pixels.
  static std::int32_t LogicalHeight(std::int32_t size, TMapping mapping,
                                    std::int32_t pixelsPerInch);

  // Windows only. The handle for a device context, created on the first call
  // and kept, whatever contexts later calls pass.
  HFONT__* GetHandle(HDC__* deviceContext);
  // Windows only. Gives the window this font with redrawing and returns the
  // font it had before.
  HFONT__* ApplyTo(HWND__* window);

private:
  // A stored font replaces the description and keeps the handle.
  friend class TUConfigKey;

  void ReleaseHandle();
  void Describe(const std::string& faceName, std::int32_t size, std::uint32_t style);

  // Installed by the GDI side before it stores a handle it owns, so that the
  // portable code can give handles back without knowing GDI.
  static void (*DeleteHandle)(HFONT__* handle);

  HFONT__* FontHandle = nullptr;
  std::string Face;
  std::int32_t SizeTwips = 0;
  std::uint32_t StyleBits = 0;
  bool OwnsHandle = true;
};
