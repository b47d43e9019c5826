#pragma once

// The benchmark scene's content as XML and as JSON, for the peer rows of the
// node parser benchmark: the same nodes, names, numbers (written as the node
// text writes them) and blobs (base64), decoded the same way when read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

// "%g" with six digits, or more where six do not read back as the value.
inline void AppendNumber(std::string &out, double value) {
  char text[32];
  int n = 0;
  for (int digits = 6; digits <= 17; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value)
      break;
  }
  out.append(text, static_cast<size_t>(n));
}

inline void AppendBase64(std::string &out, const unsigned char *data, size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += digits[(v >> 6) & 63];
    out += digits[v & 63];
  }
  if (i < size) {
    const uint32_t v = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += i + 1 < size ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// Decodes base64 into out; the number of bytes, or -1 on a bad digit.
inline long DecodeBase64(std::string_view text, unsigned char *out, size_t room) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z')
      return c - 'A';
    if (c >= 'a' && c <= 'z')
      return c - 'a' + 26;
    if (c >= '0' && c <= '9')
      return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  size_t n = 0;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=')
      break;
    const int d = digit(c);
    if (d < 0)
      return -1;
    bits = bits << 6 | uint32_t(d);
    count += 6;
    if (count >= 8) {
      count -= 8;
      if (n == room)
        return -1;
      out[n++] = static_cast<unsigned char>(bits >> count);
    }
  }
  return static_cast<long>(n);
}

// Reads the numbers of a list "1, 2.5, -3" (commas or spaces between them).
inline void ParseNumbers(const char *text, std::vector<double> &out) {
  out.clear();
  char *end = nullptr;
  for (const char *p = text;; p = end) {
    while (*p == ',' || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
      ++p;
    if (!*p)
      break;
    const double v = std::strtod(p, &end);
    if (end == p)
      break;
    out.push_back(v);
  }
}

} // namespace peer
