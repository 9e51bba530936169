/*
 * Escapes quotes, backslashes, control bytes and bytes from 0x7F up, and copies the rest
 * unchanged.
 */
#include "velconv/Json.h"

std::string JsonString(const std::string& bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string quoted;
  quoted.reserve(bytes.size() + 2);
  quoted += '"';
  for (const char byte : bytes) {
    const unsigned char c = static_cast<unsigned char>(byte);
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\b':
        quoted += "\\b";
        break;
      case '\f':
        quoted += "\\f";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          quoted += "\\u00";
          quoted += hex[c >> 4];
          quoted += hex[c & 0x0F];
        } else {
          quoted += static_cast<char>(c);
        }
    }
  }
  quoted += '"';
  return quoted;
}
