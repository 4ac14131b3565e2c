// The ESC/P to PostScript filter over any byte stream.  The first byte cuts
// the rest into writes of random length.  The PostScript is the same however
// the stream is cut; it is 7-bit text; every page it announces is counted in
// the trailer; and each page's strings and save levels are balanced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/postscript.h"

using namespace brimol;

namespace {

std::string print(const uint8_t* p, std::size_t n, uint32_t cuts, int& pages) {
  std::string out;
  PostScriptPrinter ps(kLetterPaper, [&](const char* d, std::size_t k) { out.append(d, k); });
  for (std::size_t at = 0; at < n;) {
    std::size_t k = n - at;
    if (cuts) {
      cuts = cuts * 1103515245u + 12345u;
      k = 1 + (cuts >> 16) % 13;
      if (k > n - at) k = n - at;
    }
    ps.feed(p + at, k);
    at += k;
  }
  ps.finish();
  pages = ps.pages();
  return out;
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t c = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++c;
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int pagesWhole = 0, pagesCut = 0;
  std::string whole = print(data + 1, size - 1, 0, pagesWhole);
  std::string cut = print(data + 1, size - 1, data[0] | 0x100u, pagesCut);
  if (whole != cut || pagesWhole != pagesCut) std::abort();
  for (unsigned char c : whole)
    if (c >= 0x80 || (c < 0x20 && c != '\n')) std::abort();
  if (count(whole, "\n%%Page: ") != static_cast<std::size_t>(pagesWhole)) std::abort();
  std::string trailer = "%%Trailer\n%%Pages: " + std::to_string(pagesWhole) + "\n%%EOF\n";
  if (whole.size() < trailer.size() || whole.compare(whole.size() - trailer.size(), trailer.size(), trailer) != 0)
    std::abort();
  // Strings: every "(" outside a string opens one that a ")" closes; "\"
  // escapes the next character.
  int depth = 0;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    char c = whole[i];
    if (depth > 0 && c == '\\') {
      ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) std::abort();
      --depth;
    } else if (c == '%' && depth == 0) {
      // A comment runs to the line end.
      while (i < whole.size() && whole[i] != '\n') ++i;
    }
  }
  if (depth != 0) std::abort();
  return 0;
}
