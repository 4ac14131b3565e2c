// A headless editor for tests: drive C: is a fresh temporary folder, keys come
// from a script, and the screen can be read back as text and attributes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/editor.h"
#include "platform/headless.h"

namespace brimol::test {

// Scan codes of the PC keys the tests press.
namespace scan {
constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42,
                  kF9 = 0x43, kF10 = 0x44;
constexpr uint8_t kLeft = 0x4B, kRight = 0x4D, kUp = 0x48, kDown = 0x50, kPgUp = 0x49, kPgDn = 0x51, kIns = 0x52,
                  kDel = 0x53, kHome = 0x47, kEnd = 0x4F;
constexpr uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlPgUp = 0x84, kCtrlPgDn = 0x76, kCtrlHome = 0x77,
                  kCtrlEnd = 0x75, kCtrlF2 = 0x5F;
constexpr uint8_t kAltE = 0x12, kAltW = 0x11, kAltX = 0x2D, kAltZ = 0x2C, kAltJ = 0x24, kAltG = 0x22, kAltL = 0x26,
                  kAltR = 0x13;
}  // namespace scan

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brimol-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct HarnessOptions {
  int rows = 25;
  bool ega = true;
  bool vga = true;
  uint64_t heap = Heap::kDefaultBudget;
};

class Harness {
 public:
  explicit Harness(HarnessOptions o = {})
      : platform(dir.path(), dir.path(), o.rows, o.ega, o.vga), editor(platform) {
    platform.heap().setBudget(o.heap);
    editor.status.verifyCounts = true;
  }

  // Starts the editor.  Without a file name the Open File prompt of the
  // start-up is answered with Esc, so the editor runs on an empty, unnamed
  // document.  Keys pushed before are used by the start-up first.
  void start(const std::string& argument = "") {
    if (argument.empty()) platform.pushKey(27);
    editor.app.startup(argument);
    run();
    editor.render.refresh();
  }

  // Runs main-loop passes until the script and the queue are used up, then
  // one idle pass.
  void run() {
    while ((platform.pendingKeys() > 0 || !editor.keys.empty()) && !editor.app.exitRequested) {
      // The editor is idle in its main loop: a scripted action runs here.
      if (editor.keys.empty() && platform.actionNext()) platform.runActions();
      else editor.app.runPass();
    }
    settle();
  }
  void settle() {
    if (!editor.app.exitRequested) editor.app.runPass();
  }

  void type(const std::string& s) {
    platform.pushText(s);
    run();
  }
  void press(uint8_t scanCode) {
    platform.pushExtended(scanCode);
    run();
  }
  void ctrl(char letter) {
    platform.pushKey(static_cast<uint8_t>(letter & 31));
    run();
  }
  void keys(std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) platform.pushKey(c);
    run();
  }

  // The screen.
  std::string row(int r) const {
    std::string s;
    const Cell* v = platform.video();
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(v[(r - 1) * 80 + c - 1].ch);
    return s;
  }
  // Columns c1..c2 of a row.
  std::string text(int r, int c1, int c2) const { return row(r).substr(c1 - 1, c2 - c1 + 1); }
  uint8_t ch(int r, int c) const { return platform.video()[(r - 1) * 80 + c - 1].ch; }
  uint8_t attr(int r, int c) const { return platform.video()[(r - 1) * 80 + c - 1].attr; }
  std::string screen(int rows = 25) const {
    std::ostringstream o;
    for (int r = 1; r <= rows; ++r) o << row(r) << "\n";
    return o.str();
  }

  EditWindow& win() { return editor.win(); }

  // Replaces the current window's document by these lines (built in memory,
  // each line's text as given, hard line ends), cursor on the first line,
  // and redraws.
  void load(const std::vector<std::string>& text) {
    EditWindow& w = editor.win();
    LineStore& ls = editor.lines;
    LineRecord* first = w.topLine;
    while (first->prev) first = first->prev;
    ls.freeChain(first);
    LineRecord* prev = nullptr;
    LineRecord* head = nullptr;
    for (const auto& s : text) {
      LineRecord* l = ls.allocateLine(static_cast<int>(s.size()));
      std::copy(s.begin(), s.end(), l->text + 1);
      if (prev) ls.linkAfter(prev, l);
      else head = l;
      prev = l;
    }
    if (!head) head = ls.allocateLine(16);
    w.topLine = w.currentLine = head;
    w.cursorRow = 1;
    w.cursorCol = w.leftMargin;
    w.firstColumn = 1;
    w.lineInPage = 1;
    editor.status.pageNumber = 1;
    editor.render.refresh();
  }
  // Puts the cursor on line n (from 1, in a document that fits the window,
  // shown from its first line) at column col, and redraws.
  void placeCursor(int n, int col) {
    EditWindow& w = editor.win();
    w.topLine = line(1);
    w.currentLine = line(n);
    w.cursorRow = n;
    w.lineInPage = n;
    w.cursorCol = col;
    editor.render.refresh();
  }
  // Leaves exactly this many bytes of the heap budget free.
  void leaveFree(uint64_t bytes) {
    Heap& heap = platform.heap();
    heap.setBudget(heap.used() + bytes);
  }
  // Line n (from 1) of the current window's document.
  LineRecord* line(int n) {
    LineRecord* l = editor.win().topLine;
    while (l->prev) l = l->prev;
    while (--n > 0 && l) l = l->next;
    return l;
  }
  // The text of the current window's document, one string per line (up to
  // each line's last non-blank).
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    LineRecord* l = editor.win().topLine;
    while (l->prev) l = l->prev;
    for (; l; l = l->next) out.emplace_back(reinterpret_cast<const char*>(l->text + 1), l->length());
    return out;
  }
  std::string currentText() {
    LineRecord* l = editor.win().currentLine;
    return std::string(reinterpret_cast<const char*>(l->text + 1), l->length());
  }

  // Files in drive C:.
  std::string hostPath(const std::string& rel) const { return dir.path() + "/" + rel; }
  void writeFile(const std::string& rel, const std::string& bytes) const {
    std::ofstream f(hostPath(rel), std::ios::binary);
    f << bytes;
  }
  std::string readFile(const std::string& rel) const {
    std::ifstream f(hostPath(rel), std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
  }

  TempDir dir;
  HeadlessPlatform platform;
  Editor editor;
};

// Pushes Esc for a report the keys before lead to, runs, and returns the
// report's text (what row 1 showed before " - Press ESC"), or "" when no
// report came.
inline std::string reportAfter(Harness& h) {
  std::string shown;
  h.platform.pushAction([&] { shown = h.row(1); });
  h.platform.pushKey(27);
  h.run();
  auto p = shown.find(" - Press ESC");
  return p == std::string::npos ? std::string() : shown.substr(0, p);
}

}  // namespace brimol::test
