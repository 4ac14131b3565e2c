// The user's preferred options, each with its built-in default.  Colours are
// attribute bytes (foreground low nibble, background in bits 4-6).
#pragma once

#include <cstdint>
#include <string>

namespace brimol {

struct Settings {
  bool insert = true;
  bool wordWrap = true;
  bool autoIndent = true;
  bool graphics = true;
  bool justify = false;
  bool formatWS = false;
  bool printerPause = false;
  bool doubleSpacing = false;
  int tabSize = 8;        // 0..255
  int undoLimit = 20;     // 1..255
  int leftMargin = 1;     // 1 .. rightMargin - 1
  int rightMargin = 75;   // leftMargin + 1 .. 255
  int topMargin = 0;
  int bottomMargin = 0;
  int pageLength = 66;
  int secondWindowSize = 10;
  std::string defaultDirectory;  // up to 66 characters
  std::string printerFile = "EPSON.PRD";
  int screenRows = 25;  // 25, 43 or 50
  bool scrollBar = true;
  bool rulerMarks = true;
  uint8_t textColor = 7;
  uint8_t blockColor = 14;
  uint8_t normalMenuColor = 15;
  uint8_t highlightMenuColor = 112;
  uint8_t frameMenuColor = 15;
  int outputPort = 0;  // 0 = LPT1, 1 = LPT2
  bool outputToFile = false;
  std::string outputFileName;
  int firstPage = 1;
  int lastPage = 1000;
  int copies = 1;
  bool makeBackups = true;

  // The text and block colours as one word: block colour high, text low.
  uint16_t textAndBlockColor() const { return static_cast<uint16_t>(blockColor << 8 | textColor); }
  // The dialog colours follow the normal menu colour.
  uint8_t dialogLabelColor() const { return normalMenuColor; }
  uint8_t dialogInteriorColor() const { return normalMenuColor; }
  uint8_t dialogFrameColor() const { return normalMenuColor; }
};

}  // namespace brimol
