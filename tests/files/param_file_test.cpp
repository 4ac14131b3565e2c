// The parameter file: its bytes, saving and reading it from the menus, the
// settings it brings at start-up, and files that are not sound.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_size_limit.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

using Bytes = std::string;

// Raw key codes for the platform's key queue: Enter accepts a prompt as it stands, and Esc cancels
// a prompt or dismisses a "Press ESC" report.
constexpr uint8_t kEnter = 13, kEsc = 27;

// Encodes with the program's own encoder and copies into a std::string, so whole files and slices
// of them compare with EXPECT_EQ and substr.
Bytes bytesOf(const ParamRecord& r) {
  auto b = encodeParamFile(r);
  return Bytes(b.begin(), b.end());
}

// A string field as the file holds it: length byte, characters, zeros.
Bytes field(const std::string& s, std::size_t capacity) {
  // Callers keep s within capacity. For example, field("*.*", 66) is 67 bytes: the length 3, the
  // three characters, then 63 zeros.
  Bytes b(1 + capacity, '\0');
  b[0] = static_cast<char>(s.size());
  b.replace(1, s.size(), s);
  return b;
}

// Little-endian 16-bit value, low byte first: word(1000) is E8h 03h, and word(7 << 8) is 00h 07h.
Bytes word(int v) { return Bytes{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }

// Opens the Defaults menu and chooses an item by its hot letter.
void defaultsItem(Harness& h, char hot) {
  // Both keys are only queued here; the caller pushes whatever the chosen item needs and then
  // calls h.run() to feed the whole sequence.
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText(std::string("d") + hot);
}

// Saves the parameters from the Defaults menu under the name offered.
void saveOffered(Harness& h) {
  // Enter takes the name the prompt offers without typing anything.
  defaultsItem(h, 'v');
  h.platform.pushKey(kEnter);
  h.run();
}

// Reads a parameter file from the Defaults menu, typing its name.
void readNamed(Harness& h, const std::string& name) {
  // The typed name takes the place of the offered one: ReadFromTheMenuAppliesModesAndRows types
  // "other.ini" and the stored file name becomes "OTHER.INI".
  defaultsItem(h, 'r');
  h.platform.pushText(name);
  h.platform.pushKey(kEnter);
  h.run();
}

// A record that differs from the defaults in every field, with menu texts
// that show its values.
ParamRecord unusualRecord() {
  // Starts from the default settings, then moves every field away from its default, so a field
  // that is lost or swapped shows up in the round-trip tests.
  ParamRecord r;
  Settings& s = r.settings;
  s.insert = false;
  s.wordWrap = false;
  s.autoIndent = false;
  s.graphics = false;
  s.justify = true;
  s.formatWS = true;
  s.printerPause = true;
  s.doubleSpacing = true;
  s.tabSize = 4;
  s.undoLimit = 33;
  s.leftMargin = 5;
  s.rightMargin = 60;
  s.topMargin = 3;
  s.bottomMargin = 4;
  s.pageLength = 70;
  s.secondWindowSize = 7;
  s.defaultDirectory = "C:\\WORK";
  s.printerFile = "C:\\PRD\\LASER.PRD";
  s.screenRows = 50;
  s.scrollBar = false;
  s.rulerMarks = false;
  s.textColor = 0x1E;
  s.blockColor = 0x4F;
  s.normalMenuColor = 0x1F;
  s.highlightMenuColor = 0x2E;
  s.frameMenuColor = 0x1B;
  s.outputPort = 1;
  s.outputToFile = true;
  s.outputFileName = "C:\\OUT\\PRINTED.TXT";
  s.firstPage = 2;
  s.lastPage = 9;
  s.copies = 3;
  s.makeBackups = false;
  r.findText = "needle";
  r.findOptions = "GU";
  r.directoryMask = "*.TXT";
  r.lastLine = 1234;
  r.copySource = "C:\\A.TXT";
  r.copyTarget = "C:\\B.TXT";
  r.deleteName = "C:\\OLD.TXT";
  r.renameName = "C:\\NAME.TXT";
  r.readWriteName = "C:\\BLOCK.TXT";
  r.saveAsName = "C:\\COPY.TXT";
  r.printFileName = "C:\\LETTER.TXT";
  // The default menu texts with values and ON/OFF marks rewritten, so the record carries texts
  // that agree with its settings.
  MenuTexts t;
  t.setValue(menu::kPrint, 2, s.copies);
  t.setValue(menu::kPrint, 3, s.firstPage);
  t.setValue(menu::kPrint, 4, s.lastPage);
  // Print item 5 gets "FILE" in the four characters at offset 24, to match outputToFile being
  // true.
  t.item(menu::kPrint, 5).replace(24, 4, "FILE");
  t.setMark(menu::kPrint, 6, s.printerPause);
  t.setMark(menu::kPrint, 7, s.doubleSpacing);
  t.setValue(menu::kPrint, 8, s.topMargin);
  t.setValue(menu::kPrint, 9, s.bottomMargin);
  t.setValue(menu::kPrint, 10, s.pageLength);
  t.setValue(menu::kPrint, 11, s.leftMargin);
  t.setValue(menu::kPrint, 12, s.rightMargin);
  // Defaults items 1 to 9 in order. The fifth is fixed true because with 50 screen rows the
  // "EGA-VGA 43/50" item reads ON, as SettingsAppliedAtStartUp expects.
  const bool marks[] = {s.insert, s.wordWrap, s.autoIndent, s.graphics, true, s.justify, s.formatWS, s.scrollBar,
                        s.makeBackups};
  for (int i = 1; i <= 9; ++i) t.setMark(menu::kDefaults, i, marks[i - 1]);
  t.setValue(menu::kDefaults, 10, s.tabSize);
  t.setValue(menu::kDefaults, 11, s.undoLimit);
  t.setValue(menu::kDefaults, 12, s.textColor);
  t.setValue(menu::kDefaults, 13, s.blockColor);
  t.setValue(menu::kDefaults, 14, s.highlightMenuColor);
  t.setValue(menu::kDefaults, 15, s.normalMenuColor);
  t.setValue(menu::kDefaults, 16, s.frameMenuColor);
  // item() counts from 1: printTexts takes Print items 2 to 12 (11 texts) and defaultsTexts takes
  // Defaults items 1 to 16. These are the 30-byte fields at 760 and 1120 in the file.
  for (int i = 0; i < 11; ++i) r.printTexts[static_cast<std::size_t>(i)] = t.item(menu::kPrint, i + 2);
  for (int i = 0; i < 16; ++i) r.defaultsTexts[static_cast<std::size_t>(i)] = t.item(menu::kDefaults, i + 1);
  return r;
}

// --- the bytes -------------------------------------------------------------------

TEST(ParamFile, SavedWithTheDefaultsFieldByField) {
  // Started with no parameter file present, so the defaults are what gets saved.
  Harness h;
  h.start();
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("dv");
  h.platform.pushAction([&] {
    // The save prompt is on row 19. The name in columns 13 to 24 is the start-up directory plus
    // PRELK.INI.
    EXPECT_EQ(h.text(19, 3, 11), "Filename:");
    EXPECT_EQ(h.text(19, 13, 24), "C:\\PRELK.INI") << "offered in the start-up folder";
  });
  h.platform.pushKey(kEnter);
  h.run();
  Bytes b = h.readFile("prelk.ini");
  // The size follows from the last field: 2053 plus four words and a byte, 9 bytes in all, gives
  // 2062.
  ASSERT_EQ(b.size(), 2062u);
  // A fresh MenuTexts holds the default texts. items[] counts from 0, so items[kPrint][1] is Print
  // item 2, "Number of copies".
  const MenuTexts texts;
  struct Field {
    std::size_t offset;
    Bytes bytes;
    const char* what;
  };
  // Each string field takes 1 + capacity bytes. The 11 Print texts fill 760 to 1089, the reserved
  // 30 bytes end at 1119, and the 16 Defaults texts fill 1120 to 1599. The numbers at 1608 are tab
  // size, undo limit, left and right margin, top and bottom margin and page length. A colour's
  // value sits in the high byte of its word.
  const Field fields[] = {
      {0, field("BRIMOL LITE 1.60", 29), "signature"},
      {30, field("", 80), "find text"},
      {192, field("*.*", 66), "directory mask"},
      {259, word(1), "line asked last"},
      {730, Bytes(30, '\0'), "reserved"},
      {760, field(texts.items[menu::kPrint][1], 29), "Number of copies text"},
      {1060, field(texts.items[menu::kPrint][11], 29), "Right margin text"},
      {1090, Bytes(30, '\0'), "reserved"},
      {1120, field(texts.items[menu::kDefaults][0], 29), "Insert text"},
      {1570, field(texts.items[menu::kDefaults][15], 29), "frame menuColor text"},
      {1600, Bytes{1, 1, 1, 1, 0, 0, 0, 0}, "the eight options"},
      {1608, word(8) + word(20) + word(1) + word(75) + word(0) + word(0) + word(66), "numbers"},
      {1622, word(10), "second-window size"},
      {1624, field("", 66), "default data directory"},
      {1691, field("EPSON.PRD", 66), "printer file"},
      {1758, Bytes{25}, "screen rows"},
      {1759, Bytes(11, '\0'), "reserved"},
      {1770, Bytes{1, 1}, "scroll bar, ruler marks"},
      {1772, word(7 << 8) + word(14 << 8) + word(0x0E07) + word(14 << 8) + word(14 << 8), "text and block colours"},
      {1782, word(15 << 8) + word(112 << 8) + word(15 << 8), "menu colours"},
      {1788, word(15 << 8) + word(15 << 8) + word(15 << 8), "dialog colours"},
      {1794, word(0) + Bytes{0} + field("", 255), "output"},
      {2053, word(1) + word(1000) + word(0) + word(1) + Bytes{1}, "pages, copies, backups"},
  };
  // Each expected slice is compared on its own, and its description names the field that differs.
  for (const Field& f : fields) EXPECT_EQ(b.substr(f.offset, f.bytes.size()), f.bytes) << f.what;
}

TEST(ParamFile, EveryFieldComesBackAtStartUp) {
  // The record is written before start-up, so start-up finds and reads it.
  ParamRecord r = unusualRecord();
  Harness h;
  h.writeFile("PRELK.INI", bytesOf(r));
  h.start();
  // Written again, the state read gives the same bytes.
  EXPECT_EQ(bytesOf(h.editor.paramFile.current()), bytesOf(r));
  // The full name under which the file was found.
  EXPECT_EQ(h.editor.paramFile.fileName, "C:\\PRELK.INI") << "the file found";
}

TEST(ParamFile, SettingsAppliedAtStartUp) {
  Harness h;
  h.writeFile("PRELK.INI", bytesOf(unusualRecord()));
  h.start();
  EditWindow& w = h.win();
  // insert was false in the record, so the window is in overwrite mode.
  EXPECT_TRUE(w.overwrite);
  EXPECT_FALSE(w.wordWrap);
  EXPECT_FALSE(w.autoIndent);
  EXPECT_EQ(w.leftMargin, 5);
  EXPECT_EQ(w.rightMargin, 60);
  // The cursor starts at the left margin from the file (5), not at column 1.
  EXPECT_EQ(w.cursorCol, 5);
  EXPECT_EQ(h.editor.windows.screenRows, 50) << "switched to 50 rows";
  EXPECT_EQ(w.lastRow, 50);
  // Columns 5 and 60 of the ruler row are the margin positions. With rulerMarks false they keep
  // the plain ruler character 196; SaveAndReadBackFromTheMenu sees 'R' there when marks are on.
  EXPECT_EQ(h.ch(2, 5), 196) << "no ruler marks";
  EXPECT_EQ(h.ch(2, 60), 196);
  EXPECT_EQ(h.attr(2, 1), 0x4F) << "the ruler in the block colour";
  EXPECT_EQ(h.attr(3, 1), 0x1E) << "text in the text colour";
  // 24 is the character the test takes as the scroll bar's, at column 80.
  EXPECT_NE(h.ch(3, 80), 24) << "no scroll bar";
  EXPECT_EQ(h.editor.video.frameAttr, 0x1F) << "dialogs in the normal menu colour";
  std::string cwd;
  h.platform.dos().currentDirectory('\0', cwd);
  EXPECT_EQ(cwd, "C:\\WORK") << "the default data directory made and entered";
  // The menu texts come from the file too, not just the settings behind them.
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 2), "Number of copies           3 ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 1), "Insert           Ins     OFF ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 5), "EGA-VGA 43/50  Alt-E      ON ");
}

// --- the menu ------------------------------------------------------------------------

TEST(ParamFile, SaveAndReadBackFromTheMenu) {
  Harness h;
  h.start();
  // Alt-R asks for the right margin. Setting 60 before saving makes the saved value differ from
  // the default 75.
  h.platform.pushExtended(scan::kAltR);
  h.platform.pushText("60");
  h.platform.pushKey(kEnter);
  h.run();
  saveOffered(h);
  ASSERT_EQ(h.readFile("prelk.ini").size(), 2062u);
  // Changed again, then the file read back: the saved margin returns at once.
  h.platform.pushExtended(scan::kAltR);
  h.platform.pushText("70");
  h.platform.pushKey(kEnter);
  h.run();
  ASSERT_EQ(h.win().rightMargin, 70);
  defaultsItem(h, 'r');
  h.platform.pushAction([&] {
    EXPECT_EQ(h.text(14, 3, 11), "Filename:");
    // The read prompt on row 14 offers the name the file was just saved under.
    EXPECT_EQ(h.text(14, 13, 24), "C:\\PRELK.INI") << "the name last used";
  });
  h.platform.pushKey(kEnter);
  h.run();
  EXPECT_EQ(h.win().rightMargin, 60);
  // With ruler marks on, the right margin at column 60 shows 'R' right after the read, without
  // further keys.
  EXPECT_EQ(h.ch(2, 60), 'R');
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 12), "Right margin     Alt-R    60 ");
  EXPECT_FALSE(h.editor.menu.active) << "the menu closed";
}

TEST(ParamFile, ReadFromTheMenuAppliesModesAndRows) {
  ParamRecord r = unusualRecord();
  r.settings.defaultDirectory.clear();
  Harness h;
  h.start();
  h.writeFile("OTHER.INI", bytesOf(r));
  readNamed(h, "other.ini");
  EditWindow& w = h.win();
  EXPECT_TRUE(w.overwrite);
  // Reading from the menu also switches the cursor shape to the overwrite shape, not just the mode
  // flag.
  EXPECT_EQ(h.platform.cursorShape(), h.editor.video.overwriteShape);
  EXPECT_FALSE(w.wordWrap);
  EXPECT_EQ(w.leftMargin, 5);
  EXPECT_EQ(w.rightMargin, 60);
  EXPECT_EQ(h.editor.windows.screenRows, 50);
  EXPECT_EQ(h.editor.settings.screenRows, 50);
  EXPECT_EQ(h.attr(3, 1), 0x1E);
  EXPECT_EQ(h.editor.paramFile.fileName, "OTHER.INI");
}

TEST(ParamFile, FiftyRowsWithoutEgaLeavesTwentyFive) {
  ParamRecord r = unusualRecord();
  r.settings.defaultDirectory.clear();
  // No EGA or VGA: the 50 rows the record asks for cannot be set. Both the window and the stored
  // setting stay at 25, and no "EGA required" report appears on row 1.
  Harness h(HarnessOptions{.rows = 25, .ega = false, .vga = false});
  h.start();
  h.writeFile("OTHER.INI", bytesOf(r));
  readNamed(h, "OTHER.INI");
  EXPECT_EQ(h.editor.windows.screenRows, 25);
  EXPECT_EQ(h.editor.settings.screenRows, 25);
  EXPECT_EQ(h.row(1).find("EGA required"), std::string::npos);
}

TEST(ParamFile, OlderKindSetsMarginsAndKeepsTheRest) {
  ParamRecord r = unusualRecord();
  r.settings.defaultDirectory.clear();
  // The older kind ends at 1734 bytes and carries a different signature.
  Bytes b = bytesOf(r).substr(0, 1734);
  b.replace(0, 30, field("BRIMOL Version 2.3A", 29));
  // The older layout: the margin texts at 880 and 910, the other Print texts
  // and the "Scroll bar" text absent.
  b.replace(760, 330, Bytes(330, '\0'));
  b.replace(880, 30, field(r.printTexts[9], 29));
  b.replace(910, 30, field(r.printTexts[10], 29));
  // 1330 is 1120 + 7 × 30, the text of Defaults item 8, "Scroll bar".
  b.replace(1330, 30, Bytes(30, '\0'));
  Harness h;
  h.start();
  h.writeFile("OLD.INI", b);
  readNamed(h, "OLD.INI");
  const Settings& s = h.editor.settings;
  // From the older kind only the margins are taken, and their menu texts are refreshed to match.
  EXPECT_EQ(h.win().rightMargin, 60);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 11), "lEft margin      Alt-L     5 ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 12), "Right margin     Alt-R    60 ");
  // Not in the older kind: as they were.
  EXPECT_EQ(s.copies, 1);
  EXPECT_EQ(s.lastPage, 1000);
  EXPECT_TRUE(s.makeBackups);
  EXPECT_EQ(s.textColor, 7);
  EXPECT_EQ(s.screenRows, 25);
  EXPECT_TRUE(s.scrollBar);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 2), "Number of copies           1 ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 8), "Scroll bar                ON ");
  // Saved again, it is a file of the present kind.
  h.platform.pushExtended(scan::kF10);
  // F10 then "pv". Enter takes the offered name, which is the file just read, so the exists prompt
  // follows.
  h.platform.pushText("pv");
  h.platform.pushKey(kEnter);  // the name: OLD.INI, which exists
  h.platform.pushAction([&] { EXPECT_EQ(h.text(20, 3, 30), "File exists. Continue (Y/N)?"); });
  h.platform.pushText("y");
  h.run();
  Bytes saved = h.readFile("OLD.INI");
  // Once saved, the file has the full present-day size and signature, whatever the kind it was
  // read from.
  ASSERT_EQ(saved.size(), 2062u);
  EXPECT_EQ(saved.substr(0, 30), field("BRIMOL LITE 1.60", 29));
}

TEST(ParamFile, EscAtEitherPromptDoesNothing) {
  Harness h;
  h.start();
  // The file is written after start-up, so the 75 checked below is the default and not the file's
  // 60.
  h.writeFile("PRELK.INI", bytesOf(unusualRecord()));
  std::string before = h.screen();
  defaultsItem(h, 'v');
  h.platform.pushKey(kEsc);
  h.run();
  defaultsItem(h, 'r');
  h.platform.pushKey(kEsc);
  h.run();
  EXPECT_EQ(h.readFile("PRELK.INI"), bytesOf(unusualRecord())) << "not written over";
  EXPECT_EQ(h.win().rightMargin, 75) << "nothing read";
  // Cancelling at either prompt leaves the screen exactly as it was.
  EXPECT_EQ(h.screen(), before);
}

TEST(ParamFile, AnExistingFileIsKeptUnlessConfirmed) {
  Harness h;
  h.start();
  // The existing file need not be a parameter file; the confirmation is asked all the same, and
  // "n" leaves it untouched.
  h.writeFile("PRELK.INI", "keep me");
  defaultsItem(h, 'v');
  h.platform.pushKey(kEnter);
  h.platform.pushAction([&] { EXPECT_EQ(h.text(20, 3, 30), "File exists. Continue (Y/N)?"); });
  h.platform.pushText("n");
  h.run();
  EXPECT_EQ(h.readFile("PRELK.INI"), "keep me");
}

TEST(ParamFile, SaveFailuresAreReportedAndTheOldFileStays) {
  struct Case {
    const char* name;  // typed at the prompt
    const char* message;
  };
  const Case cases[] = {
      {"C:\\NOWHERE\\P.INI", "Path not found"},
      {"D:\\P.INI", "Invalid drive number"},
  };
  for (const Case& c : cases) {
    // A new harness for each case. find() returning 0 means the report starts row 1.
    Harness h;
    h.start();
    defaultsItem(h, 'v');
    h.platform.pushText(c.name);
    h.platform.pushKey(kEnter);
    h.platform.pushAction([&] { EXPECT_EQ(h.row(1).find(c.message), 0u) << c.name; });
    // Esc dismisses the report so that run() can finish.
    h.platform.pushKey(kEsc);
    h.run();
  }
  // A disk that fills up: "Disk write error", the old file as it was.
  Harness h;
  h.start();
  h.writeFile("PRELK.INI", "old settings");
  defaultsItem(h, 'v');
  // Enter takes the offered PRELK.INI, and "y" confirms writing over it.
  h.platform.pushKey(kEnter);
  h.platform.pushText("y");
  h.platform.pushAction([&] { EXPECT_EQ(h.row(1).find("Disk write error"), 0u); });
  h.platform.pushKey(kEsc);
  {
    // The limit is scoped to this run() alone, so it is off again for the readFile and the
    // directory count below. A limit of 1000 is under the 2062 bytes to write.
    FileSizeLimit limit(1000);
    h.run();
  }
  EXPECT_EQ(h.readFile("PRELK.INI"), "old settings");
  std::size_t files = 0;
  // Only PRELK.INI may remain in the harness directory, so a failed save leaves no other file
  // there.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(h.dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary left behind";
}

// --- files that are not sound ----------------------------------------------------------

TEST(ParamFile, DecodingTellsWhatIsWrong) {
  const Bytes good = bytesOf(unusualRecord());
  // Copies the good file and overwrites b.size() bytes at offset at, keeping the length at 2062.
  auto with = [&](std::size_t at, Bytes b) {
    Bytes f = good;
    f.replace(at, b.size(), b);
    return f;
  };
  Bytes foreignText = "Dear Ann,\r\nthank you for the letter.\r\n";
  // Longer than 2062 yet kForeign, not kLong: the signature is judged before the size, as the
  // empty file also shows by being kForeign rather than kShort.
  Bytes macroFile(2820, '0');
  Bytes random;
  // A fixed byte pattern of exactly the right size, so only the signature can reject it.
  for (int i = 0; i < 2062; ++i) random += static_cast<char>((i * 7919 + 13) % 251);
  struct Case {
    const char* what;
    Bytes bytes;
    ParamStatus status;
  };
  const Case cases[] = {
      {"the file as written", good, ParamStatus::kOk},
      {"empty", "", ParamStatus::kForeign},
      {"a text file", foreignText, ParamStatus::kForeign},
      {"a macro file", macroFile, ParamStatus::kForeign},
      {"random bytes", random, ParamStatus::kForeign},
      {"the signature with a different length byte", with(0, Bytes{15}), ParamStatus::kForeign},
      {"one byte short", good.substr(0, 2061), ParamStatus::kShort},
      {"only the signature", good.substr(0, 30), ParamStatus::kShort},
      {"one byte too many", good + "x", ParamStatus::kLong},
      {"a boolean of 2", with(1601, Bytes{2}), ParamStatus::kDamaged},
      {"backups 255", with(2061, Bytes{'\xff'}), ParamStatus::kDamaged},
      {"right margin 300", with(1614, word(300)), ParamStatus::kDamaged},
      {"left margin at the right one", with(1612, word(60)), ParamStatus::kDamaged},
      {"left margin 0", with(1612, word(0)), ParamStatus::kDamaged},
      {"undo limit 0", with(1610, word(0)), ParamStatus::kDamaged},
      {"tab size 256", with(1608, word(256)), ParamStatus::kDamaged},
      {"margins filling the page", with(1616, word(40) + word(30)), ParamStatus::kDamaged},
      {"page length 40000", with(1620, word(40000)), ParamStatus::kDamaged},
      {"second window of 30 rows", with(1622, word(30)), ParamStatus::kDamaged},
      {"screen rows 30", with(1758, Bytes{30}), ParamStatus::kDamaged},
      {"text colour 0", with(1772, word(0)), ParamStatus::kDamaged},
      {"block colour 200", with(1774, word(200 << 8)), ParamStatus::kDamaged},
      {"text colour equal to block colour", with(1772, word(0x4F << 8)), ParamStatus::kDamaged},
      {"output port 2", with(1794, word(2)), ParamStatus::kDamaged},
      {"copies 0", with(2059, word(0)), ParamStatus::kDamaged},
      {"last page before the first", with(2055, word(1)), ParamStatus::kDamaged},
      {"line asked last 0", with(259, word(0)), ParamStatus::kDamaged},
      {"a find text longer than its field", with(30, Bytes{81}), ParamStatus::kDamaged},
      {"a name longer than its field", with(1624, Bytes{67}), ParamStatus::kDamaged},
      {"a menu text of another item", with(760, field("Garbage text of 29 character", 29)),
       ParamStatus::kDamaged},
      {"a menu text cut short", with(1120, field("Insert", 29)), ParamStatus::kDamaged},
      {"reserved bytes set", with(730, Bytes(30, 'x')) , ParamStatus::kOk},
  };
  for (const Case& c : cases) {
    ParamRecord r;
    // The size is passed explicitly, so the empty case gives a size of 0.
    const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(decodeParamFile(data, c.bytes.size(), r), c.status) << c.what;
  }
}

TEST(ParamFile, UnsoundFilesFromTheMenuAreReportedAndChangeNothing) {
  const Bytes good = bytesOf(unusualRecord());
  struct Case {
    const char* what;
    Bytes bytes;
    const char* message;
  };
  Bytes damaged = good;
  damaged[2061] = 7;  // the last field out of range: nothing before it may be taken either
  // Only a short file is reported as a read error. Too long, foreign and damaged files all give
  // the same "not an INI file" message.
  const Case cases[] = {
      {"a text file", "Hello\r\n", "Not a BRIMOL LITE INI file"},
      {"cut short", good.substr(0, 2061), "Disk read error"},
      {"too long", good + good, "Not a BRIMOL LITE INI file"},
      {"damaged", damaged, "Not a BRIMOL LITE INI file"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.writeFile("BAD.INI", c.bytes);
    // Taken before the read, so any change to the menu text shows up after it.
    std::string menuBefore = h.editor.menuTexts.item(menu::kPrint, 12);
    defaultsItem(h, 'r');
    h.platform.pushText("BAD.INI");
    h.platform.pushKey(kEnter);
    h.platform.pushAction([&] {
      EXPECT_EQ(h.row(1).find(std::string(c.message) + " - Press ESC"), 0u) << c.what << ": " << h.row(1);
    });
    h.platform.pushKey(kEsc);
    h.run();
    const Settings& s = h.editor.settings;
    // 75, 1, 7, an empty find text and "*.*" are the defaults; none of the record's values may be
    // taken.
    EXPECT_EQ(h.win().rightMargin, 75) << c.what;
    EXPECT_EQ(s.copies, 1) << c.what;
    EXPECT_EQ(s.textColor, 7) << c.what;
    EXPECT_TRUE(h.editor.findTexts.text.empty()) << c.what;
    EXPECT_EQ(h.editor.files.directoryMask, "*.*") << c.what;
    EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 12), menuBefore) << c.what;
  }
}

TEST(ParamFile, AMissingFileNamedAtThePromptIsReported) {
  Harness h;
  h.start();
  defaultsItem(h, 'r');
  h.platform.pushText("NONE.INI");
  h.platform.pushKey(kEnter);
  h.platform.pushAction([&] { EXPECT_EQ(h.row(1).find("File not found - Press ESC"), 0u) << h.row(1); });
  h.platform.pushKey(kEsc);
  h.run();
}

TEST(ParamFile, AtStartUpAForeignFileIsPassedOverAndADamagedOneReported) {
  {
    // A file without the signature is skipped at start-up without a report (lastReported stays 0),
    // and the defaults stay.
    Harness h;
    h.writeFile("PRELK.INI", "not ours");
    h.start();
    EXPECT_EQ(h.editor.messages.lastReported, 0);
    EXPECT_EQ(h.editor.settings.rightMargin, 75);
  }
  Harness h;
  Bytes b = bytesOf(unusualRecord());
  // The first of the eight option bytes becomes 9, so the file has the signature but is damaged
  // and is reported.
  b[1600] = 9;
  h.writeFile("PRELK.INI", b);
  // start() runs the queued input itself, so the check and the Esc for the report must be queued
  // before it.
  h.platform.pushAction([&] { EXPECT_EQ(h.row(1).find("Not a BRIMOL LITE INI file"), 0u) << h.row(1); });
  h.platform.pushKey(kEsc);
  h.platform.pushAction([] {});  // a pause: the Esc of the Open File prompt is not typed ahead
  h.start();
  EXPECT_EQ(h.editor.settings.rightMargin, 75) << "nothing taken";
  // insert stays at its default of true although the record has it false.
  EXPECT_TRUE(h.editor.settings.insert);
}

TEST(ParamFile, FoundAlongThePathAtStartUp) {
  Harness h;
  // The host folder "etc" appears to the program as C:\ETC.
  std::filesystem::create_directory(h.hostPath("etc"));
  h.writeFile("etc/PRELK.INI", bytesOf(unusualRecord()));
  // PATH lists C:\BIN before C:\ETC. The file is only in the second, so the search goes on past
  // the first folder and keeps the full name where it found the file.
  h.platform.setEnv("PATH", "C:\\BIN;C:\\ETC");
  h.start();
  EXPECT_EQ(h.editor.paramFile.fileName, "C:\\ETC\\PRELK.INI");
  EXPECT_EQ(h.editor.settings.copies, 3);
}

}  // namespace
}  // namespace brimol::test
