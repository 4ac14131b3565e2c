/*
 * Keeps the texts of the menu bar and its nine pull-downs, indexed by the menu:: constants, and
 * rewrites in place the values and marks shown at the right end of items. reset() lays down the
 * starting texts. setValue() and setMark() overwrite fixed positions of one item, and
 * refreshMacroItems() rebuilds the ten macro items from the macro slots. The menu bar takes each
 * text's first capital letter as its hot letter, so the capitals chosen here decide the keys.
 */
#include "ui/menu_texts.h"

#include <cstdio>

#include "macro/macros.h"

namespace brimol {

namespace {

// The text after the digit of an undefined macro's item.
const char* const kUndefinedMacro = "     (Not defined)        ";

}  // namespace

// Every item of one menu has the same length, because the pull-down takes its width from the
// menu's first item and the value writers count from the item's end.
void MenuTexts::reset() {
  barNames = {"  File", "   Print", "   Windows", "   Defaults", "   Search", "   Go to", "   Block", "   Macros",
              "   Help "};
  items[menu::kFile] = {"Open               F3 ", "Close                 ", "Save               F2 ",
                        "save As           ^F2 ", "Directory          F4 ", "set Logged dir        ",
                        "copY                  ", "reName                ", "Erase                 ",
                        "Quit            Alt-X ", "Help                  "};
  items[menu::kPrint] = {"Print file          F9       ", "Number of copies           1 ",
                         "First page                 1 ", "Last page               1000 ",
                         "deviCe                  LPT1 ", "priNter pause            OFF ",
                         "Double spacing           OFF ", "Top margin                 0 ",
                         "Bottom margin              0 ", "paGe length               66 ",
                         "lEft margin      Alt-L     1 ", "Right margin     Alt-R    75 ",
                         "repAginate         ^F9       ", "Set printer                  ",
                         "saVe settings                ", "Help                         "};
  items[menu::kWindows] = {"Open          Alt-W ", "Switch        Alt-W ", "Close         Alt-X ",
                           "Zoom          Alt-Z ", "Dos           Alt-S ", "Run a program   ^KG ",
                           "Help                "};
  items[menu::kDefaults] = {
      "Insert           Ins      ON ", "Word wrap        ^OW      ON ", "Auto indent      ^QI      ON ",
      "Graphics       Alt-G      ON ", "EGA-VGA 43/50  Alt-E     OFF ", "Justify text   Alt-J     OFF ",
      "Format WS                OFF ", "Scroll bar                ON ", "Make backup files         ON ",
      "Tab size                   8 ", "Undo limit                20 ", "teXt color                 7 ",
      "Block color               14 ", "hiLite menucolor         112 ", "Normal menucolor          15 ",
      "frame menuColor           15 ", "Default data directory       ", "saVe parameter file          ",
      "Read parameter file          ", "Help                         "};
  items[menu::kSearch] = {"Find          F5 ", "find/Replace  F6 ", "Next         ^F5 ", "Help             "};
  items[menu::kGoTo] = {"Top of file  ^PgUp ", "End of file  ^PgDn ", "Begin block    ^QB ", "end blocK      ^QK ",
                        "Line           ^ON ", "Go marker      ^QM ", "Set marker     ^KM ", "Help               "};
  items[menu::kBlock] = {"Begin         F7 ", "End           F8 ", "Copy         ^F7 ", "Move         ^F8 ",
                         "Read         ^KR ", "Write        ^KW ", "Delete       ^KY ", "Hide         ^KH ",
                         "Spell check  ^KL ", "Help             "};
  items[menu::kMacros].clear();
  // The ten macro items come first, item n+1 for slot n. Each is 1 + 26 = 27 characters, like the
  // four fixed items after them.
  for (int i = 0; i < 10; ++i) items[menu::kMacros].push_back(std::to_string(i) + kUndefinedMacro);
  for (const char* s : {"Define a macro       Alt-M ", "Save macros                ", "Read macros                ",
                        "Help                       "})
    items[menu::kMacros].push_back(s);
  items[menu::kHelp] = {"Quick commands    ", "Wordstar commands ", "Function keys     ", "Printing files    ",
                        "Block commands    ", "Search commands   ", "Go to commands    ", "Defaults          ",
                        "wIndow commands   ", "fiLe commands     ", "Macro commands    "};
}

// With a 29-character item and value 12, "   12" goes to indices 23 to 27 and the last blank
// stays; 123456 is cut to 12345. Items under six characters are left alone.
void MenuTexts::setValue(int menuIndex, int n, long value) {
  std::string& s = item(menuIndex, n);
  if (s.size() < 6) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5ld", value);
  std::string v = buf;
  if (v.size() > 5) v = v.substr(0, 5);
  s.replace(s.size() - 6, 5, v);
}

void MenuTexts::setMark(int menuIndex, int n, bool on) {
  std::string& s = item(menuIndex, n);
  // Indices 25 to 27 lie inside the item only from 29 characters on; shorter items are left as
  // they are.
  if (s.size() < 29) return;
  s.replace(25, 3, on ? " ON" : "OFF");
}

// Each item keeps its current width: resize pads a short name with blanks and cuts a long one, so
// slot 3 named EDIT becomes "3 EDIT" padded to 27 characters.
void MenuTexts::refreshMacroItems(const MacroState& macros) {
  for (int n = 0; n < 10; ++n) {
    std::string& text = items[menu::kMacros][static_cast<std::size_t>(n)];
    std::size_t width = text.size();
    const MacroSlot& slot = macros.slots[static_cast<std::size_t>(n)];
    std::string fresh = std::to_string(n);
    if (slot.defined()) {
      fresh += ' ';
      fresh += slot.name;
    } else {
      fresh += kUndefinedMacro;
    }
    fresh.resize(width, ' ');
    text = fresh;
  }
}

}  // namespace brimol
