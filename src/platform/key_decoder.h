// Turns the bytes a terminal sends for key presses and mouse actions into
// PC keys (character, scan code) and mouse events.  It does no input of its
// own: the terminal feeds it the bytes as they come and tells it when no
// byte has come for kEscDelayMs, which is what separates a lone Esc from the
// start of a sequence.
//
// What comes out:
// - ordinary characters with scan code 0; the Backspace key (7Fh) as 8;
//   UTF-8 characters as their code page 437 codes 128..255 (those the code
//   page lacks are dropped);
// - the xterm sequences of the cursor keys, Home, End, PgUp, PgDn, Ins, Del
//   and F1-F12 (CSI and SS3 forms, with the Shift, Alt and Ctrl modifiers)
//   as character 0 and the PC scan code;
// - Esc followed by a key as that key with Alt (letters, digits, "-", "=");
// - a sequence that is not understood as one key (0, kUnknownScan), after
//   which decoding goes on with the next byte;
// - SGR (and X10) mouse reports as mouse events in cells counted from 1;
// - the text of a bracketed paste (between Esc [ 200 ~ and Esc [ 201 ~) as
//   characters with scan code kPastedScan: code page 437 codes, every line
//   end (CR, LF or CR LF) as 13.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace brimol {

struct MouseEvent {
  enum class Kind { kPress, kRelease, kMove, kWheelUp, kWheelDown };
  Kind kind = Kind::kMove;
  // The mouse driver's numbering: 0 left, 1 right, 2 middle; -1 on a
  // release that does not say which button (every button is up).
  int button = 0;
  int col = 1;
  int row = 1;
};

struct InputEvent {
  bool isMouse = false;
  KeyPress key;
  MouseEvent mouse;
};

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr int kEscDelayMs = 25;
  // The scan code of a key that could not be understood; the editor's key
  // table does not know it, so the key is ignored.
  static constexpr uint8_t kUnknownScan = 0xFF;
  // A sequence longer than this is not a key; it is dropped as one unknown key.
  static constexpr std::size_t kMaxSequence = 32;

  // A key sequence that the terminal's own description (its terminfo
  // entry) declares.  Declared sequences are decoded before the forms that
  // every terminal is taken to send, so they win where the two differ.
  void declare(const std::string& seq, uint8_t scan);

  // The terminfo capabilities of the keys, each with the PC scan code it
  // stands for: the cursor keys, Home, End, Ins, Del, PgUp, PgDn and F1-F12,
  // their shifted forms ("kLFT") and their forms with modifiers ("kLFT5" is
  // Ctrl-Left, numbered as the xterm modifier parameter).
  struct KeyCapability {
    std::string name;
    uint8_t scan;
  };
  static std::vector<KeyCapability> keyCapabilities();

  void feed(uint8_t byte);
  void feed(std::string_view bytes);
  // No byte has come for kEscDelayMs: what is held is decided now (a lone
  // Esc is the Esc key, "Esc O" is Alt-O, a cut-off sequence is unknown).
  void timeout();

  // True while bytes are held waiting for the rest of a sequence (not in a
  // paste, whose text goes on until its end marker however long it pauses).
  bool holding() const { return !pasting_ && !hold_.empty(); }
  bool pasting() const { return pasting_; }
  // Takes the next decoded event; false when there is none.
  bool next(InputEvent& e);
  bool ready() const { return !out_.empty(); }

 private:
  // Decodes from the start of hold_; returns the number of bytes used, or 0
  // when more bytes are needed (never 0 when flushing).
  std::size_t decode(bool flush);
  std::size_t decodeCsi(bool flush);
  std::size_t decodeSs3(bool flush);
  // The end of a sequence that has not ended yet: the bytes it consumes.
  std::size_t unfinished(std::size_t n, bool flush);
  std::size_t decodeUtf8(bool flush);
  // A declared sequence at the start of hold_: the bytes it used, 0 when
  // hold_ may still grow into one (never when flushing), npos when none
  // can match.
  std::size_t decodeDeclared(bool flush);
  void finishCsi(char prefix, const std::string& params, const std::string& intermediates, char final);
  void drain(bool flush);

  // A byte inside a paste: the end marker is looked for, the rest is text.
  void pasteByte(uint8_t byte);
  void pasteText(uint8_t byte);

  void key(uint8_t ch, uint8_t scan) { out_.push_back(InputEvent{false, KeyPress{ch, scan}, {}}); }
  void unknown() { key(0, kUnknownScan); }
  void mouse(const MouseEvent& m) { out_.push_back(InputEvent{true, {}, m}); }

  std::string hold_;
  std::deque<InputEvent> out_;
  std::map<std::string, uint8_t, std::less<>> declared_;
  std::size_t longestDeclared_ = 0;
  // After an over-long sequence: the rest of it, up to its final byte, is
  // dropped.
  bool skipping_ = false;
  // Inside a bracketed paste: what may be the start of its end marker, the
  // bytes of a UTF-8 character not yet complete, and whether the last byte
  // was a CR (a LF after it ends no second line).
  bool pasting_ = false;
  std::string pasteEnd_;
  std::string pasteChar_;
  bool pasteCr_ = false;
};

}  // namespace brimol
