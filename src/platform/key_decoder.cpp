#include "platform/key_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/cp437.h"

namespace brimol {
namespace {

constexpr uint8_t kEsc = 0x1B;

// The PC scan codes of a key alone and with Shift, Ctrl or Alt.
struct KeyScans {
  uint8_t plain, shift, ctrl, alt;
};

constexpr KeyScans kUp{0x48, 0x48, 0x8D, 0x98};
constexpr KeyScans kDown{0x50, 0x50, 0x91, 0xA0};
constexpr KeyScans kRight{0x4D, 0x4D, 0x74, 0x9D};
constexpr KeyScans kLeft{0x4B, 0x4B, 0x73, 0x9B};
constexpr KeyScans kHome{0x47, 0x47, 0x77, 0x97};
constexpr KeyScans kEnd{0x4F, 0x4F, 0x75, 0x9F};
constexpr KeyScans kPgUp{0x49, 0x49, 0x84, 0x99};
constexpr KeyScans kPgDn{0x51, 0x51, 0x76, 0xA1};
constexpr KeyScans kIns{0x52, 0x52, 0x92, 0xA2};
constexpr KeyScans kDel{0x53, 0x53, 0x93, 0xA3};
constexpr KeyScans kCentre{0x4C, 0x4C, 0x8F, 0x4C};  // keypad 5 without Num Lock
constexpr KeyScans kF11{0x85, 0x87, 0x89, 0x8B};
// The arrows in the order rxvt's lower-case finals name them (a b c d).
constexpr KeyScans kArrows[] = {kUp, kDown, kRight, kLeft};
constexpr KeyScans kF12{0x86, 0x88, 0x8A, 0x8C};

KeyScans functionKey(int n) {  // F1..F10
  if (n == 11) return kF11;
  if (n == 12) return kF12;
  auto i = static_cast<uint8_t>(n - 1);
  return KeyScans{static_cast<uint8_t>(0x3B + i), static_cast<uint8_t>(0x54 + i), static_cast<uint8_t>(0x5E + i),
                  static_cast<uint8_t>(0x68 + i)};
}

// The keys whose sequences end in a letter (Esc [ A, Esc O P ...).
bool letterKey(char c, KeyScans& k) {
  switch (c) {
    case 'A': k = kUp; return true;
    case 'B': k = kDown; return true;
    case 'C': k = kRight; return true;
    case 'D': k = kLeft; return true;
    case 'H': k = kHome; return true;
    case 'F': k = kEnd; return true;
    case 'E': k = kCentre; return true;
    case 'P': k = functionKey(1); return true;
    case 'Q': k = functionKey(2); return true;
    case 'R': k = functionKey(3); return true;
    case 'S': k = functionKey(4); return true;
    default: return false;
  }
}

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).  The
// PC has one code per key and modifier, so Ctrl wins over Alt over Shift.
uint8_t withModifier(const KeyScans& k, int mod) {
  int bits = mod > 1 ? mod - 1 : 0;
  if (bits & 4) return k.ctrl;
  if (bits & (2 | 8)) return k.alt;
  if (bits & 1) return k.shift;
  return k.plain;
}

// The Alt scan code of a key typed after Esc; 0 when the PC has none.
uint8_t altScan(uint8_t c) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kRowStart[] = {0x10, 0x1E, 0x2C};
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (kRows[r][i] == c) return static_cast<uint8_t>(kRowStart[r] + i);
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x78 + (c - '1'));
  switch (c) {
    case '0': return 0x81;
    case '-': return 0x82;
    case '=': return 0x83;
    case '[': return 0x1A;
    case ']': return 0x1B;
    case ';': return 0x27;
    case '\'': return 0x28;
    case '`': return 0x29;
    case '\\': return 0x2B;
    case ',': return 0x33;
    case '.': return 0x34;
    case '/': return 0x35;
    case 0x7F:
    case 0x08: return 0x0E;  // Alt-Backspace
    case '\r': return 0x1C;  // Alt-Enter
    case '\t': return 0xA5;  // Alt-Tab
    default: return 0;
  }
}

// Splits "1;5" into numbers; an empty field is -1 (the default).
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out;
  int v = -1;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 100000) v = 100000;
    } else if (c == ';') {
      out.push_back(v);
      v = -1;
    } else {
      out.push_back(-2);  // ':' and the like: not a key's parameter
      v = -1;
    }
  }
  if (!params.empty()) out.push_back(v);
  return out;
}

int driverButton(int xtermButton) {
  switch (xtermButton) {
    case 0: return 0;  // left
    case 1: return 2;  // middle
    case 2: return 1;  // right
    default: return -1;
  }
}

}  // namespace

void KeyDecoder::declare(const std::string& seq, uint8_t scan) {
  // Only sequences that begin with Esc: a terminal that declares a plain
  // control code for a key (Backspace for Left, as some old ones do) must
  // not lose that code to the key.
  if (seq.size() < 2 || seq.size() > kMaxSequence || static_cast<uint8_t>(seq[0]) != kEsc) return;
  declared_[seq] = scan;
  longestDeclared_ = std::max(longestDeclared_, seq.size());
}

std::vector<KeyDecoder::KeyCapability> KeyDecoder::keyCapabilities() {
  struct Named {
    const char* plain;     // the key alone
    const char* modified;  // the shifted form; with 3..8 appended, the modifiers
    KeyScans scans;
  };
  static constexpr Named kKeys[] = {
      {"kcuu1", "kUP", kUp},    {"kcud1", "kDN", kDown},  {"kcuf1", "kRIT", kRight}, {"kcub1", "kLFT", kLeft},
      {"khome", "kHOM", kHome}, {"kend", "kEND", kEnd},   {"kich1", "kIC", kIns},    {"kdch1", "kDC", kDel},
      {"kpp", "kPRV", kPgUp},   {"knp", "kNXT", kPgDn},
  };
  std::vector<KeyCapability> out;
  for (const Named& k : kKeys) {
    out.push_back({k.plain, k.scans.plain});
    out.push_back({k.modified, k.scans.shift});
    for (int mod = 3; mod <= 8; ++mod) out.push_back({k.modified + std::to_string(mod), withModifier(k.scans, mod)});
  }
  out.push_back({"kri", kUp.shift});  // scroll back: Shift-Up
  out.push_back({"kind", kDown.shift});
  for (int n = 1; n <= 12; ++n) out.push_back({"kf" + std::to_string(n), functionKey(n).plain});
  return out;
}

std::size_t KeyDecoder::decodeDeclared(bool flush) {
  constexpr std::size_t kNone = std::string::npos;
  if (declared_.empty()) return kNone;
  // A longer declared sequence may still come.
  auto longer = declared_.upper_bound(hold_);
  if (!flush && longer != declared_.end() && longer->first.size() > hold_.size() &&
      longer->first.compare(0, hold_.size(), hold_) == 0)
    return 0;
  for (std::size_t len = std::min(hold_.size(), longestDeclared_); len >= 2; --len) {
    auto it = declared_.find(std::string_view(hold_).substr(0, len));
    if (it != declared_.end()) {
      key(0, it->second);
      return len;
    }
  }
  return kNone;
}

void KeyDecoder::feed(uint8_t byte) {
  if (pasting_) {
    pasteByte(byte);
    return;
  }
  if (skipping_) {
    if (byte >= 0x20 && byte <= 0x3F) return;
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return;  // the final byte
  }
  hold_.push_back(static_cast<char>(byte));
  drain(false);
}

void KeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes) feed(static_cast<uint8_t>(c));
}

void KeyDecoder::timeout() {
  // A paste goes on however long its text pauses.
  if (pasting_) return;
  skipping_ = false;
  drain(true);
}

void KeyDecoder::pasteByte(uint8_t byte) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  if (pasteEnd_.empty() && byte != kEsc) {
    pasteText(byte);
    return;
  }
  pasteEnd_.push_back(static_cast<char>(byte));
  if (pasteEnd_ == kEnd) {
    pasting_ = false;
    pasteEnd_.clear();
    pasteChar_.clear();  // a character cut off by the end is dropped
    pasteCr_ = false;
    return;
  }
  if (kEnd.substr(0, pasteEnd_.size()) == pasteEnd_) return;
  // Not the end after all: the Esc was pasted text, and what followed it is
  // looked at again (it may begin the end marker itself).
  std::string held;
  held.swap(pasteEnd_);
  pasteText(kEsc);
  for (std::size_t i = 1; i < held.size(); ++i) pasteByte(static_cast<uint8_t>(held[i]));
}

void KeyDecoder::pasteText(uint8_t byte) {
  if (!pasteChar_.empty()) {
    if ((byte & 0xC0) == 0x80) {
      pasteChar_.push_back(static_cast<char>(byte));
      auto b0 = static_cast<uint8_t>(pasteChar_[0]);
      std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
      if (pasteChar_.size() < len) return;
      char32_t u = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      for (std::size_t i = 1; i < len; ++i) u = (u << 6) | (static_cast<uint8_t>(pasteChar_[i]) & 0x3F);
      pasteChar_.clear();
      uint8_t c;
      // As when typed: characters code page 437 lacks, and its glyphs for
      // the control codes, are dropped.
      if (cp437::fromUnicode(u, c) && c >= 0x80) key(c, kPastedScan);
      return;
    }
    pasteChar_.clear();  // a broken character is dropped; this byte starts anew
  }
  if (byte >= 0x80) {
    if (byte >= 0xC2 && byte <= 0xF4) pasteChar_.push_back(static_cast<char>(byte));
    pasteCr_ = false;
    return;
  }
  bool lf = byte == '\n';
  if (lf && pasteCr_) {
    pasteCr_ = false;
    return;
  }
  pasteCr_ = byte == '\r';
  key(lf ? 13 : byte, kPastedScan);
}

bool KeyDecoder::next(InputEvent& e) {
  if (out_.empty()) return false;
  e = out_.front();
  out_.pop_front();
  return true;
}

void KeyDecoder::drain(bool flush) {
  while (!hold_.empty()) {
    std::size_t used = decode(flush);
    if (used == 0) return;
    hold_.erase(0, used);
    if (pasting_) {
      // What came after the paste's start marker is pasted text.
      std::string rest;
      rest.swap(hold_);
      for (char c : rest) pasteByte(static_cast<uint8_t>(c));
      return;
    }
  }
}

std::size_t KeyDecoder::decode(bool flush) {
  auto b0 = static_cast<uint8_t>(hold_[0]);
  if (b0 != kEsc) {
    if (b0 >= 0x80) return decodeUtf8(flush);
    if (b0 == 0x7F) key(8, 0);          // the Backspace key
    else if (b0 == 0x00) key(0, 0x03);  // Ctrl-2 / Ctrl-Space
    else key(b0, 0);
    return 1;
  }
  if (std::size_t used = decodeDeclared(flush); used != std::string::npos) return used;
  if (hold_.size() < 2) {
    if (!flush) return 0;
    key(kEsc, 0);
    return 1;
  }
  auto b1 = static_cast<uint8_t>(hold_[1]);
  if (b1 == '[') return decodeCsi(flush);
  if (b1 == 'O') return decodeSs3(flush);
  if (b1 == kEsc || b1 >= 0x80) {
    // Esc pressed twice, or Esc before a character that has no Alt form:
    // the first Esc is the Esc key.
    key(kEsc, 0);
    return 1;
  }
  if (b1 == ' ') {
    key(' ', 0);  // Alt-Space gives the space
    return 2;
  }
  uint8_t scan = altScan(b1);
  if (scan) key(0, scan);
  else unknown();
  return 2;
}

std::size_t KeyDecoder::decodeUtf8(bool flush) {
  auto b0 = static_cast<uint8_t>(hold_[0]);
  std::size_t len;
  char32_t u;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    u = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    u = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    u = b0 & 0x07;
  } else {
    return 1;  // not the start of a character: dropped
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= hold_.size()) {
      if (!flush) return 0;
      return hold_.size();  // a cut-off character is dropped
    }
    auto b = static_cast<uint8_t>(hold_[i]);
    if ((b & 0xC0) != 0x80) return i;  // broken: drop what came so far
    u = (u << 6) | (b & 0x3F);
  }
  uint8_t c;
  // The glyphs of the codes below 128 stand for commands and are not typed.
  if (cp437::fromUnicode(u, c) && c >= 0x80) key(c, 0);
  return len;
}

std::size_t KeyDecoder::decodeCsi(bool flush) {
  const std::size_t n = hold_.size();
  if (n < 3) {
    if (!flush) return 0;
    key(0, altScan('['));  // Esc [ and nothing after it: Alt-[
    return 2;
  }
  auto b2 = static_cast<uint8_t>(hold_[2]);
  if (b2 == '[') {
    // The Linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
    if (n < 4) {
      if (!flush) return 0;
      unknown();
      return n;
    }
    auto f = static_cast<uint8_t>(hold_[3]);
    if (f >= 'A' && f <= 'E') key(0, functionKey(f - 'A' + 1).plain);
    else unknown();
    return 4;
  }
  if (b2 == 'M') {
    // An X10 mouse report: three bytes follow, each value + 32.
    if (n < 6) {
      if (!flush) return 0;
      unknown();
      return n;
    }
    int cb = static_cast<uint8_t>(hold_[3]) - 32;
    MouseEvent m;
    m.col = static_cast<uint8_t>(hold_[4]) - 32;
    m.row = static_cast<uint8_t>(hold_[5]) - 32;
    if (cb & 64) {
      m.kind = (cb & 1) ? MouseEvent::Kind::kWheelDown : MouseEvent::Kind::kWheelUp;
    } else if (cb & 32) {
      m.kind = MouseEvent::Kind::kMove;
      m.button = driverButton(cb & 3);
    } else if ((cb & 3) == 3) {
      m.kind = MouseEvent::Kind::kRelease;
      m.button = -1;
    } else {
      m.kind = MouseEvent::Kind::kPress;
      m.button = driverButton(cb & 3);
    }
    mouse(m);
    return 6;
  }
  std::size_t i = 2;
  char prefix = 0;
  if (b2 == '<' || b2 == '=' || b2 == '>' || b2 == '?') {
    prefix = static_cast<char>(b2);
    i = 3;
  }
  std::string params, inter;
  for (; i < n; ++i) {
    auto c = static_cast<uint8_t>(hold_[i]);
    if (c >= 0x30 && c <= 0x3F && inter.empty()) {
      params.push_back(static_cast<char>(c));
    } else if (c == '$' && prefix == 0 && inter.empty() && !params.empty() &&
               params.find_first_not_of("0123456789") == std::string::npos) {
      // rxvt's shifted keys end in "$" (Esc [ 3 $ is Shift-Del).
      finishCsi(prefix, params, inter, '$');
      return i + 1;
    } else if (c >= 0x20 && c <= 0x2F) {
      inter.push_back(static_cast<char>(c));
    } else if (c >= 0x40 && c <= 0x7E) {
      finishCsi(prefix, params, inter, static_cast<char>(c));
      return i + 1;
    } else {
      // A byte that cannot belong to the sequence ends it; that byte
      // starts whatever follows.
      unknown();
      return i;
    }
  }
  return unfinished(n, flush);
}

std::size_t KeyDecoder::unfinished(std::size_t n, bool flush) {
  // Too long to be a key: drop it, and the rest of it as it comes.
  if (n >= kMaxSequence) {
    unknown();
    skipping_ = true;
    return n;
  }
  // Wait for more bytes, unless the pause says none are coming.
  if (!flush) return 0;
  unknown();
  return n;
}

std::size_t KeyDecoder::decodeSs3(bool flush) {
  const std::size_t n = hold_.size();
  if (n < 3) {
    if (!flush) return 0;
    key(0, altScan('o'));  // Esc O and nothing after it: Alt-O
    return 2;
  }
  std::string params;
  for (std::size_t i = 2; i < n; ++i) {
    auto c = static_cast<uint8_t>(hold_[i]);
    if ((c >= '0' && c <= '9') || c == ';') {
      params.push_back(static_cast<char>(c));
    } else if (c >= 0x40 && c <= 0x7E) {
      std::vector<int> p = numbers(params);
      // Some terminals put the modifier alone after Esc O ("Esc O 5 A").
      int mod = p.size() >= 2 ? p[1] : (p.size() == 1 ? p[0] : 1);
      KeyScans k{};
      if (letterKey(static_cast<char>(c), k)) {
        key(0, withModifier(k, mod));
      } else if (c >= 'a' && c <= 'd') {
        // rxvt's Ctrl-arrows: Esc O a .. Esc O d.
        key(0, kArrows[c - 'a'].ctrl);
      } else if (c == 'M') {
        key('\r', 0);  // keypad Enter in application mode
      } else if (c >= 'j' && c <= 'y') {
        // The keypad in application mode types its characters.
        static constexpr char kKeypad[] = "*+,-./0123456789";
        key(static_cast<uint8_t>(kKeypad[c - 'j']), 0);
      } else if (c == 'X') {
        key('=', 0);
      } else {
        unknown();
      }
      return i + 1;
    } else {
      unknown();
      return i;
    }
  }
  return unfinished(n, flush);
}

void KeyDecoder::finishCsi(char prefix, const std::string& params, const std::string& inter, char final) {
  std::vector<int> p = numbers(params);
  if (prefix == '<' && inter.empty() && (final == 'M' || final == 'm') && p.size() == 3 && p[0] >= 0 &&
      p[1] >= 1 && p[2] >= 1) {
    // SGR mouse report: Esc [ < button ; column ; row M (press) or m (release).
    int cb = p[0];
    MouseEvent m;
    m.col = p[1];
    m.row = p[2];
    if (cb & 64) {
      m.kind = (cb & 1) ? MouseEvent::Kind::kWheelDown : MouseEvent::Kind::kWheelUp;
    } else if (cb & 32) {
      m.kind = MouseEvent::Kind::kMove;
      m.button = driverButton(cb & 3);
    } else {
      m.kind = final == 'M' ? MouseEvent::Kind::kPress : MouseEvent::Kind::kRelease;
      m.button = driverButton(cb & 3);
    }
    mouse(m);
    return;
  }
  if (prefix != 0 || !inter.empty()) {
    unknown();
    return;
  }
  for (int v : p)
    if (v < -1) {
      unknown();
      return;
    }
  int first = p.empty() || p[0] < 0 ? 1 : p[0];
  int mod = p.size() >= 2 && p[1] > 0 ? p[1] : 1;
  KeyScans k{};
  if (final == '~' && p.size() == 1 && (first == 200 || first == 201)) {
    // A bracketed paste begins; an end marker without a beginning is no key.
    if (first == 200) pasting_ = true;
    return;
  }
  // rxvt ends a key's sequence in "^" for Ctrl, "$" for Shift and "@" for
  // both, where xterm puts a modifier parameter before the "~".
  if (p.size() == 1 && (final == '^' || final == '$' || final == '@')) {
    mod = final == '^' ? 5 : final == '$' ? 2 : 6;
    final = '~';
  }
  if (final == '~') {
    switch (first) {
      case 1:
      case 7: k = kHome; break;
      case 2: k = kIns; break;
      case 3: k = kDel; break;
      case 4:
      case 8: k = kEnd; break;
      case 5: k = kPgUp; break;
      case 6: k = kPgDn; break;
      case 11: case 12: case 13: case 14: case 15: k = functionKey(first - 10); break;
      case 17: case 18: case 19: case 20: case 21: k = functionKey(first - 11); break;
      case 23: k = kF11; break;
      case 24: k = kF12; break;
      default: unknown(); return;
    }
    key(0, withModifier(k, mod));
    return;
  }
  // Letter forms: Esc [ A or Esc [ 1 ; 5 A (a lone parameter above 1 is
  // taken as the modifier, as some terminals send it).
  if (p.size() == 1 && first > 1) mod = first;
  if (final == 'Z') {
    key(0, 0x0F);  // Shift-Tab
    return;
  }
  if (final >= 'a' && final <= 'd' && p.empty()) {
    // rxvt's Shift-arrows: Esc [ a .. Esc [ d.
    key(0, kArrows[final - 'a'].shift);
    return;
  }
  if (!letterKey(final, k)) {
    unknown();
    return;
  }
  key(0, withModifier(k, mod));
}

}  // namespace brimol
