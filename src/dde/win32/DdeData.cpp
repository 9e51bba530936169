/*
 * Copies what DDEML string and data handles hold into std::string. The two readers of data handles
 * share AllBytes and differ only in the zero bytes they cut off.
 */
#include "dde/win32/DdeData.h"

#include <vector>

std::string DdeHandleText(DWORD instance, HSZ handle) {
  if (instance == 0 || handle == nullptr) return std::string();
  char text[256];
  const DWORD length = DdeQueryStringA(instance, handle, text, sizeof text, CP_WINANSI);
  return std::string(text, length < sizeof text ? length : 0);
}

namespace {

std::string AllBytes(HDDEDATA data) {
  if (data == nullptr) return std::string();
  // With no buffer given, DdeGetData answers the size, so the vector fits the data exactly.
  const DWORD size = DdeGetData(data, nullptr, 0, 0);
  if (size == 0) return std::string();
  std::vector<char> bytes(size);
  const DWORD copied = DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), size, 0);
  return std::string(bytes.data(), copied < size ? copied : size);
}

}  // namespace

std::string DdeSentText(HDDEDATA data) {
  std::string text = AllBytes(data);
  // "ab\0\0" becomes "ab", "a\0b\0" becomes "a\0b", and data of zero bytes alone becomes empty.
  const std::size_t last = text.find_last_not_of('\0');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string DdeDataBytes(HDDEDATA data, UINT format) {
  std::string result = AllBytes(data);
  if (format == CF_TEXT) {
    const std::size_t end = result.find('\0');
    if (end != std::string::npos) result.resize(end);
  }
  return result;
}
