/*
 * Shows one of the fixed help pages as a framed box and waits for Enter or Esc before removing it.
 * show() gets the page from page() and draws the box first, then the page's lines over its
 * interior, each padded to lineWidth at its own row. It adds the colour chart on the Defaults page
 * only, and finally loops on keys until one of the two ends it. The box is drawn and removed with
 * the same column, row, width and height. The page table is constant and shared by every
 * HelpPages.
 */
#include "files/help.h"

#include <cstdio>

#include "core/editor.h"

namespace brimol {

namespace {

// Box top-left: the box's top row is the menu bar's bottom row.
constexpr int kBoxCol = 1;
// The pages' first text rows are 5 or 6, just below this top row of the box.
constexpr int kBoxRow = 4;
// The colour chart of the Defaults page: one row per background colour.
constexpr int kChartFirstRow = 15;

// Entry n-1 is page n, in the order of the help:: numbers. Each entry holds the box width and
// height, the padded line width, and the rows with their texts. On every page lineWidth is width
// minus 4. With text starting at column 3, page 1's padded rows cover columns 3 to 70 inside a box
// 72 wide. An entry with empty text, such as row 17 of page 7, draws a row of blanks.
const HelpPage kPages[help::kPageCount] = {
    // 1 Quick commands
    {72, 20, 68, {
        {5, "  FORMATTING:"},
        {7, "  Alt-C......Center Line          Alt-L......Left Margin"},
        {8, "  Alt-J......Justify On/Off       Alt-R......Right Margin"},
        {9, "  Ctrl-B.....Reformat Paragraph"},
        {11, "  CURSOR MOVEMENT:"},
        {13, "  Ctrl " "\x11\xC4" "....Word Left            Ctrl " "\xC4\x10" "....Word Right"},
        {14, "  Ctrl-PgUp..Top of File          Ctrl-PgDn..Bottom of File"},
        {15, "  Ctrl-Home..Top of Screen        Ctrl-End...Bottom of Screen"},
        {16, "  Tab........Move to next Tab stop"},
        {18, "  UNDELETE:"},
        {20, "  ALT-F9.....Undelete Character   Alt-F10....Unbackspace Character"},
        {21, "  ESC........Undelete line"},
    }},
    // 2 Wordstar commands
    {65, 21, 61, {
        {5, " ^B   Reformat  Paragraph         ^I   Tab"},
        {6, " ^L   Repeat Last Find/Replace    ^P   Insert Ctrl Character"},
        {7, " ^T   Delete Word Right           ^Y   Delete Line"},
        {9, " ^QA  Find and Replace            ^OG  Graphics On/Off"},
        {10, " ^QB  Go To Top of Block          ^OI  Go To Column"},
        {11, " ^QF  Find                        ^ON  Go To Line"},
        {12, " ^QI  Toggle AutoIndent           ^OO  Open Second Window"},
        {13, " ^QJ  Go To Marker (Or ^Q1..9)    ^OW  Toggle Word Wrap"},
        {14, " ^QY  Delete Text To End of Line  ^OY  Close Current Window"},
        {16, " ^KB  Mark Block Begin            ^KQ  Abandon File"},
        {17, " ^KC  Copy Block                  ^KR  Read Block From Disk"},
        {18, " ^KD  Save File                   ^KS  Save File"},
        {19, " ^KH  Toggle Block Hide           ^KV  Move Block"},
        {20, " ^KK  Mark Block End              ^KW  Write Block To Disk"},
        {21, " ^KL  Check Spelling              ^KX  Exit Window"},
        {22, " ^KM  Set Marker (Or ^K1..9)      ^KY  Delete Block"},
        {23, " ^KP  Print File        (  ^ = Ctrl  )"},
    }},
    // 3 Function keys
    {50, 17, 46, {
        {5, "               FUNCTION KEYS"},
        {7, " F1:  Help              F2:  Save File"},
        {8, " F3:  Open New File     F4:  Disk Directory"},
        {9, " F5:  Find Text         F6:  Find and Replace"},
        {10, " F7:  Mark Block Begin  F8:  Mark Block End"},
        {11, " F9:  Print a File     F10:  Activate Menus"},
        {13, " Alt-F1, Alt-F2: User defined print codes"},
        {14, " Alt-F9: Undelete     Alt-F10: Unbackspace"},
        {16, " Ctrl-F2: Save As     Ctrl-F5: Find Next"},
        {17, " Ctrl-F7: Block copy  Ctrl-F8: Block move"},
        {18, " Ctrl-F9: Repaginate"},
    }},
    // 4 Printing files
    {67, 19, 63, {
        {6, " Print Codes: Insert these codes before and after the text you"},
        {7, "              wish to format:"},
        {8, "     Alt-B......Bold                Alt-I......Italics"},
        {9, "     Alt-D......Doublestrike        Alt-T......Superscript"},
        {10, "     Alt-F......Footer              Alt-U......Underline"},
        {11, "     Alt-H......Header              Alt-V......Subscript"},
        {12, "     Alt-F1.....User Patch          Ctrl-Enter.Page Break"},
        {14, "     Alt-F2.....User Patch"},
        {16, " Printer Pause ON will allow single sheet feed printing."},
        {18, " Set Printer loads a printer driver from disk for your printer."},
        {20, " Printing is done from disk.  Save text to disk, then print."},
    }},
    // 5 Block commands
    {65, 21, 61, {
        {5, "                        Block Commands"},
        {7, " A block is a section of text that you define. Once defined,"},
        {8, " the block of text can be copied, moved, deleted,  or saved"},
        {9, " as a separate disk file."},
        {12, " The block is defined by marking the beginning and end.  You"},
        {13, " position the cursor at the beginning or end of the text you"},
        {14, " wish to mark, and use the Block Begin or Block End command."},
        {16, "                      Checking Spelling"},
        {18, " You can check the spelling of a marked  block  or an entire"},
        {19, " document by issuing the Block Spell command.    If no block"},
        {20, " is marked,  the  spelling  check  will begin at the current"},
        {21, " position of the cursor.   You can cancel the spelling check"},
        {22, " at any time by pressing any key (ESC if in a menu)."},
    }},
    // 6 Search commands
    {50, 21, 46, {
        {5, "                Search Commands"},
        {7, " The Find command starts  searching  for text"},
        {8, " that you specify at the current cursor point"},
        {9, " and  continues until the end of the document"},
        {10, " or until a match is found."},
        {12, " The find/Replace command  searches  like the"},
        {13, " Find command,   but prompts you for a change"},
        {14, " to make when a match is found."},
        {16, " The Next command repeats the  last  Find  or"},
        {17, " find/Replace command."},
        {19, " You can specify the Options  to be used with"},
        {20, " the Find or find/Replace commands to  ignore"},
        {21, " case (capitalization),  to  search for whole"},
        {22, " words only,   to search a specific number of"},
        {23, " times, and other details of your request."},
    }},
    // 7 Go to commands
    {50, 15, 46, {
        {5, "                 Go To"},
        {7, " These commands are used to move around your"},
        {8, " document.   In addition to the choices that"},
        {9, " are listed in this menu, you can use all of"},
        {10, " the cursor keys on the PC  numeric  keypad."},
        {12, " Markers:    You can place a marker anywhere"},
        {13, " in a text file by choosing Set marker.  The"},
        {14, " markers  act  like  bookmarks in your file,"},
        {15, " and you can move to any marker with the  Go"},
        {16, " marker menu choice."},
        {17, ""},
    }},
    // 8 Defaults
    {66, 20, 62, {
        {5, "                      Default Settings"},
        {7, " You can set your preferred settings for many program options"},
        {8, " and save them in a parameter file.  You can use any name you"},
        {9, " like,   but a file named PRELK.INI will be loaded at program"},
        {10, " startup automatically. Margin settings are in the Print Menu."},
        {12, " COLORS:  Enter a color code from the chart below to set your"},
        {13, "          choice for the text, block, and menu colors."},
    }},
    // 9 wIndow commands
    {60, 22, 56, {
        {5, " Switch (Alt-W): If a second Window is open, the cursor"},
        {6, " moves to the other window.  If only one text window is"},
        {7, " open,  you will be prompted for a number of text lines"},
        {8, " to use for the second window.  You can load a new file"},
        {9, " into the new window,  or copy a block  from one window"},
        {10, " to the other."},
        {12, " Close (Alt-X):  If two  windows are open,  the current"},
        {13, " window is closed.  Otherwise, this command will  close"},
        {14, " the only window, which will exit the program."},
        {16, " Zoom (Alt-Z): Expands both windows to full screen. Use"},
        {17, " Alt-W to toggle between windows, and Alt-Z to unzoom."},
        {19, " Dos (Alt-S):  Temporarily exit to DOS.   From the  DOS"},
        {20, " prompt, type Exit to return to Brimol."},
        {22, " Run a program (^KG): Exits to DOS with a command. Use"},
        {23, " in macros to run a program and return automatically."},
    }},
    // 10 fiLe commands
    {50, 16, 46, {
        {5, "                 File Menu"},
        {7, " The File Menu is used to open or close disk"},
        {8, " files, to see a directory of the files that"},
        {9, " are on a disk or in a directory, to copy or"},
        {10, " rename a file,   and  to save or read Macro"},
        {11, " files."},
        {13, " All the commands on this  menu  assume that"},
        {14, " a file name that you use can  be  found  in"},
        {15, " the  directory  you set with the set Logged"},
        {16, " dir choice unless you include the directory"},
        {17, " or drive in the name."},
        {18, ""},
    }},
    // 11 Macro commands
    {50, 19, 46, {
        {5, "                  Macros"},
        {7, " Press ALT-M to begin recording up to 255 key-"},
        {8, " strokes,  either  commands  or  text.  Press"},
        {9, " ALT-M again when you're done recording."},
        {11, " You will be prompted for a key number,  from"},
        {12, " 0 to 9,  and a name for the new macro.   The"},
        {13, " macro  is played back when you press Alt and"},
        {14, " the number.   The name you give will show on"},
        {15, " the Macro menu next to its number."},
        {17, " BRIMOL  will  try to load a file by the name"},
        {18, " of PRELK.MAC when you load the program.   If"},
        {19, " a  macro attached to ALT-0 is defined,  that"},
        {20, " macro will be automatically run on startup."},
    }},
};

}  // namespace

const HelpPage* HelpPages::page(int n) {
  // Any number outside 1..kPageCount, including 0 and negatives, gives null.
  if (n < 1 || n > help::kPageCount) return nullptr;
  // Pages are numbered from 1 like the menu items, so page 1 is element 0.
  return &kPages[n - 1];
}

void HelpPages::show(int n) {
  const HelpPage* pg = page(n);
  // An unknown page number draws nothing and does not wait for a key.
  if (!pg) return;
  Video& video = ed_.video;
  const Settings& s = ed_.settings;
  // Drawing the box comes first, because the corner characters and the text rows below are written
  // over it.
  video.drawBox(kBoxCol, kBoxRow, pg->width, pg->height);
  // The box's top corners join the frame of the menu bar it hangs from.
  video.writeStringAt(std::string(1, static_cast<char>(0xC2)), kBoxRow, pg->width, s.dialogFrameColor());
  video.writeStringAt(std::string(1, static_cast<char>(0xC3)), kBoxRow, 1, s.dialogFrameColor());
  for (const HelpLine& l : pg->lines) {
    std::string text = l.text;
    // resize pads with blanks or cuts a text longer than lineWidth, so each row has the same width
    // whatever its text.
    text.resize(static_cast<std::size_t>(pg->lineWidth), ' ');
    // Every row starts two columns inside the box's left edge and uses the dialog interior colour.
    // The row numbers are absolute screen rows, not rows within the box.
    video.writeStringAt(text, l.row, kBoxCol + 2, s.dialogInteriorColor());
  }
  // The chart is drawn after the lines, in rows 15 to 22, below the Defaults text, which ends at
  // row 13.
  if (n == help::kDefaults) drawColourChart();
  uint8_t key;
  do {
    key = ed_.keys.waitForKey();
  } while (key != 13 && key != 27);
  // Removal uses the same geometry as drawBox, so the whole box area is given back.
  video.removeBox(kBoxCol, kBoxRow, pg->width, pg->height);
}

void HelpPages::drawColourChart() {
  // Every attribute 0..127, each number shown in its own colours.
  for (int b = 0; b < 8; ++b) {
    for (int f = 0; f < 16; ++f) {
      // The background is the high part and the foreground the low part of the attribute. For
      // example, b = 1 and f = 14 give attribute 30, drawn at row 16, column 58. Since b stops at
      // 7, the attribute never exceeds 127.
      int a = 16 * b + f;
      char buf[8];
      // "%4d" right-aligns each number in four characters, matching the step of 4 columns. The
      // last cell starts at column 62 and ends at column 65, and eight bytes hold the text and its
      // NUL.
      std::snprintf(buf, sizeof buf, "%4d", a);
      ed_.video.writeStringAt(buf, kChartFirstRow + b, 2 + 4 * f, static_cast<uint8_t>(a));
    }
  }
}

}  // namespace brimol
