// The edit windows: one, or two stacked, each showing a document through its
// own cursor, margins, modes and scroll position.  Window records come from a
// pool of four and are never freed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/document.h"

namespace brimol {

class Editor;
struct LineRecord;

// Line counts of a window's cursor line, cached so that the status line and
// the scroll bar need not walk the whole document for every key.
struct PositionCache {
  const LineRecord* line = nullptr;
  uint64_t version = 0;
  long index = 0;       // 1-based number of the line in its document
  long total = 0;       // lines in the document
  long lineInPage = 0;  // as the status line counts it
  long page = 0;
};

struct EditWindow {
  EditWindow* next = nullptr;
  EditWindow* prev = nullptr;
  std::string fileName;  // the title, "NONAME" until a named file is read
  bool overwrite = false;
  bool wordWrap = true;
  bool autoIndent = true;
  int rulerRow = 2;
  int lastRow = 25;
  int leftMargin = 1;
  int rightMargin = 80;
  int cursorRow = 1;
  int cursorCol = 1;
  int lineInPage = 0;
  LineRecord* topLine = nullptr;
  LineRecord* currentLine = nullptr;
  int documentId = 0;
  int firstColumn = 1;

  PositionCache positions;

  int textRows() const { return lastRow - rulerRow; }
};

class Windows {
 public:
  explicit Windows(Editor& ed);

  // Puts every record back into the pool and forgets the windows (start-up).
  void reset();

  EditWindow* createWindow(int rulerRow, int rows, const std::string& title, int cursorRow, int cursorCol);
  void openSecondWindow();
  // The second window without its size prompt: `lines` text rows, and the
  // named file opened in it (its name in DOS form) instead of asking for one.
  void openSecondWindow(int lines, const std::string& fileName);
  // The second window of the command line: half the screen, the file named.
  void openSecondWindowWithFile(const std::string& fileName);
  void switchWindow();
  void closeWindow();
  void zoom();
  // Returns the new row count (the caller stores it as the rows setting).
  int toggleTallMode();
  bool abandonCheck();
  void abandonDocument();
  bool abandonIfAllowed();
  void selectWindow(int number);

  // The window numbered n (1 or 2) counted from the first window.
  EditWindow* windowNumber(int n) const;
  // Exchanges the per-document state of the current window with the copy
  // kept for the other one.
  void exchangeDocumentState();

  EditWindow* first = nullptr;
  EditWindow* current = nullptr;
  int currentNumber = 1;
  bool secondWindowOpen = false;
  bool zoomed = false;
  int screenRows = 25;

  // Per-document state kept for the window that is not current.
  std::string otherDocumentName;
  bool otherTextChanged = false;
  DocumentFile otherFile;
  int otherPage = 1;

  // Rows saved while zoomed: window 1 ruler and last row, window 2 ruler and
  // last row.
  std::array<int, 4> savedRows{};
  bool keepTitles = false;

 private:
  void unzoom();
  EditWindow* takeFromPool();
  void giveToPool(EditWindow* w);

  Editor& ed_;
  std::array<EditWindow, 4> pool_;
  std::vector<EditWindow*> free_;
};

}  // namespace brimol
