/*
 * Drives the editor through Harness to check numbered line markers: two-key commands set a marker
 * on the cursor's line or jump to it, and the tests read the marker table, whose slot n-1 holds
 * marker n as a line pointer, along with window state and screen text. Markers follow their line
 * through typing and splits. They are cleared when their line is joined away, deleted, or freed
 * with a closed window's document, and they can lead into the other window. The set and go prompts
 * remember one shared number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

Lines numbered(int n) {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

// Each sends the command's prefix code and then the digit character, so n must be 0 to 9 to stay
// one digit; marker n lands in markers.lines[n-1].
void setMarker(Harness& h, int n) { h.keys({11, static_cast<uint8_t>('0' + n)}); }
void goMarker(Harness& h, int n) { h.keys({17, static_cast<uint8_t>('0' + n)}); }

TEST(Markers, GoToShowsTheLineOnTheFirstRowKeepingTheColumn) {
  Harness h;
  h.start();
  h.load(numbered(80));
  EditWindow& w = h.win();
  for (int i = 0; i < 4; ++i) h.press(scan::kDown);
  setMarker(h, 3);
  EXPECT_EQ(h.editor.markers.lines[2], h.line(5));
  // Ctrl-PgDn, Home and six Rights move the cursor away and to column 7 before the jump, so the
  // test can see the column survive it.
  h.press(scan::kCtrlPgDn);
  h.press(scan::kHome);
  for (int i = 0; i < 6; ++i) h.press(scan::kRight);
  goMarker(h, 3);
  EXPECT_EQ(w.currentLine, h.line(5));
  // The marked line becomes the window's top line at cursor row 1, which the platform shows as
  // screen row 3; the status line, row 1 columns 60 to 80, reports column 7.
  EXPECT_EQ(w.topLine, h.line(5));
  EXPECT_EQ(w.cursorRow, 1);
  EXPECT_EQ(w.cursorCol, 7);
  EXPECT_EQ(h.text(3, 1, 7), "line 5 ");
  EXPECT_EQ(h.platform.cursorRow(), 3);
  EXPECT_EQ(h.platform.cursorCol(), 7);
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln    5 Col   7");
}

TEST(Markers, ReplacingAndSharingALine) {
  Harness h;
  h.start();
  h.load(numbered(5));
  h.placeCursor(2, 1);
  setMarker(h, 3);
  h.placeCursor(4, 1);
  setMarker(h, 3);
  setMarker(h, 4);
  EXPECT_EQ(h.editor.markers.lines[2], h.line(4));
  EXPECT_EQ(h.editor.markers.lines[3], h.line(4));
  h.placeCursor(1, 1);
  goMarker(h, 3);
  EXPECT_EQ(h.win().currentLine, h.line(4));
}

TEST(Markers, Failures) {
  Harness h;
  h.start();
  h.load(numbered(3));
  h.placeCursor(2, 2);
  // Marker 5 was never set, so the go command reports instead of moving.
  h.platform.pushKey(17);
  h.platform.pushKey('5');
  EXPECT_EQ(reportAfter(h), "Marker has not been set");
  // A marker on a line that no window shows.
  LineRecord* elsewhere = h.editor.lines.allocateLine(16);
  h.editor.markers.lines[5] = elsewhere;
  h.platform.pushKey(17);
  h.platform.pushKey('6');
  EXPECT_EQ(reportAfter(h), "Marker is not in a viewable window");
  EXPECT_EQ(h.win().currentLine, h.line(2));
  // The slot is cleared before the line is freed, so the table keeps no freed pointer.
  h.editor.markers.lines[5] = nullptr;
  h.editor.lines.freeLine(elsewhere);
  // Numbers outside 1..9 only come from callers other than the keys.
  h.platform.pushAction([] {});
  // Esc is queued ahead of each direct call; set(0) and goTo(10) end with the same message number
  // reported.
  h.platform.pushKey(27);
  h.editor.markers.set(0);
  EXPECT_EQ(h.editor.messages.lastReported, 28);
  h.platform.pushKey(27);
  h.editor.markers.goTo(10);
  EXPECT_EQ(h.editor.messages.lastReported, 28);
}

TEST(Markers, FollowTheirLineThroughEditsAndGoWithIt) {
  Harness h;
  h.start();
  h.load({"one", "two", "three", "four"});
  for (int n = 1; n <= 4; ++n) {
    h.placeCursor(n, 1);
    setMarker(h, n);
  }
  // Typing, and a split: the marker stays on the line it was set on.
  h.placeCursor(1, 4);
  // " more" goes in after "one", then Enter at column 4 splits it into "one" and " more", leaving
  // one, " more", two, three, four.
  h.type(" more");
  h.placeCursor(1, 4);
  h.keys({13});
  EXPECT_EQ(h.editor.markers.lines[0], h.line(1));
  // A backspace join takes the lower line away, and its marker with it.
  h.placeCursor(4, 1);  // "three"
  h.keys({8});
  EXPECT_EQ(h.editor.markers.lines[1], h.line(3));
  EXPECT_EQ(h.editor.markers.lines[2], nullptr);
  // ^Y removes the line of marker 4.
  h.placeCursor(4, 1);
  h.ctrl('Y');
  h.platform.pushKey(17);
  h.platform.pushKey('4');
  EXPECT_EQ(reportAfter(h), "Marker has not been set");
  h.placeCursor(1, 1);
  goMarker(h, 2);
  EXPECT_EQ(h.currentText(), "twothree");
}

TEST(Markers, InTheOtherWindowsDocument) {
  Harness h;
  h.start();
  h.load({"upper one", "upper two"});
  h.placeCursor(2, 1);
  setMarker(h, 3);
  h.platform.pushKey(0, scan::kAltW);
  // Alt-W with the typed answer and Esc leaves a second window current, into which "lower" is then
  // loaded.
  h.platform.pushText("10\r");
  h.platform.pushKey(27);
  h.run();
  ASSERT_EQ(h.editor.windows.currentNumber, 2);
  h.load({"lower"});
  // A marker in the first window's document makes that window current and shows the line on its
  // first row.
  goMarker(h, 3);
  EXPECT_EQ(h.editor.windows.currentNumber, 1);
  EXPECT_EQ(h.currentText(), "upper two");
  EXPECT_EQ(h.win().cursorRow, 1);
  EXPECT_EQ(h.text(3, 1, 10), "upper two ");
  // Closing the upper window frees its document: the marker goes.
  h.editor.doc.textChanged = false;
  h.platform.pushKey(15);
  h.platform.pushKey('y');
  h.run();
  ASSERT_FALSE(h.editor.windows.secondWindowOpen);
  EXPECT_EQ(h.editor.markers.lines[2], nullptr);
}

TEST(Markers, ThePromptsShareTheirNumber) {
  Harness h;
  h.start();
  h.load(numbered(30));
  h.placeCursor(7, 1);
  std::string box;
  h.platform.pushKey(11);
  h.platform.pushKey('m');
  // The action runs while the set prompt is up, capturing its box with the default 1.
  h.platform.pushAction([&] { box = h.text(13, 29, 48); });
  h.platform.pushText("4\r");
  h.run();
  EXPECT_EQ(box, "Select marker:     1");
  EXPECT_EQ(h.editor.markers.lines[3], h.line(7));
  h.placeCursor(1, 1);
  h.platform.pushKey(17);
  h.platform.pushKey('j');
  // The go prompt, on row 12, offers 4, the number last given to the set prompt; Enter accepts it.
  h.platform.pushAction([&] { box = h.text(12, 29, 47); });
  h.platform.pushKey(13);
  h.run();
  EXPECT_EQ(box, "Which marker:     4") << "the number given last";
  EXPECT_EQ(h.win().currentLine, h.line(7));
  EXPECT_EQ(h.text(3, 1, 7), "line 7 ");
  // Esc leaves everything as it was.
  h.placeCursor(2, 1);
  h.platform.pushKey(17);
  h.platform.pushKey('j');
  h.platform.pushKey(27);
  h.run();
  EXPECT_EQ(h.win().currentLine, h.line(2));
}

}  // namespace
}  // namespace brimol::test
