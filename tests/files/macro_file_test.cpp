// The macro file: the bytes of its records, saving and reading it from the
// Macros menu's dialogs, reading PRELK.MAC and playing macro 0 at start-up,
// Quit's question about changed macros, and files that are short, damaged,
// too long, missing, a folder, or cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "support/file_size_limit.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

// Pads a name with blanks to 25 characters, the width of a record's name field.
std::string padded(const std::string& name) { return name + std::string(25 - name.size(), ' '); }

// One record as the file holds it.
std::string record(const std::string& name, const std::string& keys) {
  // A record is 282 bytes: a name length at byte 0, a 25-byte name field, a keys length at byte
  // 26, and a 255-byte keys field from byte 27. Unused bytes are '0' here. For example,
  // record("A", "0a") has 1, 'A', 2 at byte 26, and "0a" at bytes 27-28.
  std::string r(282, '0');
  r[0] = static_cast<char>(name.size());
  r.replace(1, name.size(), name);
  r[26] = static_cast<char>(keys.size());
  r.replace(27, keys.size(), keys);
  return r;
}

// A record whose name length (40) is more than its field holds.
std::string damagedRecord() {
  // Decoding must refuse this record, because a length of 40 cannot fit in the 25-byte field.
  std::string r = record("B", "1b");
  r[0] = 40;
  return r;
}

// Lists the directory's entries, so tests can check that no other or half-written file was left
// behind.
std::set<std::string> hostNames(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Gives every slot a macro, so that emptying them shows.
void defineAll(Harness& h) {
  // Slot n gets the keys "nmn". The keys start with the slot's digit, as every slot's keys do in
  // these tests (slot 3 holds "3m3").
  for (int n = 0; n < 10; ++n) {
    std::string d(1, static_cast<char>('0' + n));
    h.editor.macros.slots[n] = {padded("Macro " + d), d + "m" + d};
  }
}

// defined() adds 0 or 1 per slot, so the result lies between 0 and 10.
int definedCount(Harness& h) {
  int k = 0;
  for (const MacroSlot& s : h.editor.macros.slots) k += s.defined();
  return k;
}

// --- the records ------------------------------------------------------------

TEST(MacroRecord, Layout) {
  struct Case {
    const char* what;
    MacroSlot slot;
    std::string bytes;
  } cases[] = {
      {"a named macro", {padded("Letter"), std::string("3Hello\xFE", 7)},
       record(padded("Letter"), std::string("3Hello\xFE", 7))},
      {"an empty slot", {"", "7"}, std::string(1, '\0') + std::string(25, '0') + '\x01' + "7" + std::string(254, '0')},
      {"the longest keys", {"x", "9" + std::string(254, 'k')}, record("x", "9" + std::string(254, 'k'))},
  };
  // Each slot is encoded, then decoded into a slot first filled with "junk". A decode that left
  // either field untouched would fail here.
  for (const Case& c : cases) {
    MacroRecord r = encodeMacroRecord(c.slot);
    EXPECT_EQ(std::string(r.begin(), r.end()), c.bytes) << c.what;
    MacroSlot back{"junk", "junk"};
    ASSERT_TRUE(decodeMacroRecord(r.data(), back)) << c.what;
    EXPECT_EQ(back.name, c.slot.name) << c.what;
    EXPECT_EQ(back.keys, c.slot.keys) << c.what;
  }
}

TEST(MacroRecord, DecodingAFileTakesWholeRecordsOnly) {
  const std::string one = record("A", "0a");
  std::string damaged = record("B", "1b");
  // 26 is the smallest length the 25-byte name field cannot hold.
  damaged[0] = 26;  // one more than the name field holds
  struct Case {
    const char* what;
    std::string bytes;
    int records;
    bool damaged;
  } cases[] = {
      {"nothing", "", 0, false},
      {"less than a record", one.substr(0, 281), 0, false},
      {"one record", one, 1, false},
      {"one record and a part", one + one.substr(0, 100), 1, false},
      {"ten records", std::string() + one + one + one + one + one + one + one + one + one + one, 10, false},
      {"more than ten", std::string(11 * 282 + 5, '\0'), 10, false},
      {"a damaged second record", one + damaged + one, 1, true},
  };
  // The slots start cleared, so slot n holds keys "n". Slots from got.records onward must keep
  // that. For example, with a damaged second record only slot 0 is filled. Eleven records of zero
  // bytes still give 10 records, with no damage reported.
  for (const Case& c : cases) {
    std::array<MacroSlot, 10> slots;
    for (int n = 0; n < 10; ++n) slots[n].clear(n);
    MacroFileContents got =
        decodeMacroFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), slots);
    EXPECT_EQ(got.records, c.records) << c.what;
    EXPECT_EQ(got.damaged, c.damaged) << c.what;
    for (int n = got.records; n < 10; ++n) EXPECT_EQ(slots[n].keys, std::string(1, '0' + n)) << c.what;
  }
}

// --- saving -----------------------------------------------------------------

TEST(SaveMacros, WritesTenRecordsThatReadBackTheSame) {
  Harness h;
  h.start();
  MacroState& m = h.editor.macros;
  // Slot 9 below uses the full keys length: its digit plus 254 bytes makes 255, the size of the
  // keys field.
  m.slots[0] = {padded("Start"), "0\x0F" "n2\xFE"};
  m.slots[3] = {padded("Letter"), std::string("3Hello\xFE", 7)};
  m.slots[9] = {padded("Long \x82t\xE9"), "9" + std::string(254, '\x01')};
  m.changed = true;
  // This action runs while save() shows its dialog and checks the box corners at rows 12 to 15,
  // columns 1 to 79.
  h.platform.pushAction([&] {
    // The dialog: a box at column 1, row 12, with the name offered.
    EXPECT_EQ(h.ch(12, 1), 218);
    EXPECT_EQ(h.ch(12, 79), 191);
    EXPECT_EQ(h.ch(15, 1), 192);
    EXPECT_EQ(h.text(13, 3, 21), "Filename: PRELK.MAC");
    EXPECT_EQ(h.attr(13, 3), 15);
  });
  // Enter accepts the offered name PRELK.MAC.
  h.platform.pushText("\r");
  EXPECT_TRUE(h.editor.macroFile.save());
  EXPECT_FALSE(m.changed);
  const std::string bytes = h.readFile("prelk.mac");
  // 2820 = 10 × 282: all ten slots are written, empty ones included.
  ASSERT_EQ(bytes.size(), 2820u);
  EXPECT_EQ(bytes.substr(3 * 282, 282), record(padded("Letter"), std::string("3Hello\xFE", 7)));
  // Slot 1 was never set, so it is written as an empty record with keys "1".
  EXPECT_EQ(bytes.substr(282, 282), record("", "1"));
  // The box is gone again.
  EXPECT_EQ(h.text(13, 1, 20), std::string(20, ' '));

  // Another editor started beside the file reads the same macros...
  Harness h2;
  h2.writeFile("prelk.mac", bytes);
  // h2 is not started with start(), so this startup call is what reads prelk.mac.
  h2.editor.app.startup("");  // macro 0 is defined: no Open File prompt
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(h2.editor.macros.slots[n].name, m.slots[n].name) << n;
    EXPECT_EQ(h2.editor.macros.slots[n].keys, m.slots[n].keys) << n;
  }
  // ...and writes the same bytes again (macro 0's codes, queued at
  // start-up, are not run here).
  h2.editor.keys.clear();
  // Enter takes the offered name, and Y answers that the file already exists.
  h2.platform.pushText("\rY");
  EXPECT_TRUE(h2.editor.macroFile.save());
  EXPECT_EQ(h2.readFile("prelk.mac"), bytes);
}

TEST(SaveMacros, AnExistingFileIsReplacedOnlyOnY) {
  struct Case {
    const char* answer;
    bool written;
  } cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"\x1B", false}};
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("old.mac", "old bytes");
    h.start();
    h.editor.macros.slots[2] = {padded("Two"), "2xx"};
    h.editor.macros.changed = true;
    h.platform.pushText("old.mac\r");
    h.platform.pushAction([&] { EXPECT_EQ(h.text(14, 3, 33), "File exists. Continue (Y/N)?   "); });
    h.platform.pushText(c.answer);
    EXPECT_EQ(h.editor.macroFile.save(), c.written) << c.answer;
    EXPECT_EQ(h.readFile("old.mac").size(), c.written ? 2820u : 9u) << c.answer;
    // Only a write clears changed. The typed name is kept even when nothing is written.
    EXPECT_EQ(h.editor.macros.changed, !c.written) << c.answer;
    // The typed name becomes the one offered next time.
    EXPECT_EQ(h.editor.macros.macroFileName, "OLD.MAC") << c.answer;
  }
}

TEST(SaveMacros, EscOrAnEmptyNameWritesNothing) {
  struct Case {
    const char* keys;
    const char* nameAfter;
  } cases[] = {{"\x1B", "PRELK.MAC"}, {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\b\b\b\b\b\b\b\b\b\r", ""}};
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.editor.macros.changed = true;
    h.platform.pushText(c.keys);
    EXPECT_FALSE(h.editor.macroFile.save());
    EXPECT_TRUE(h.editor.macros.changed);
    EXPECT_EQ(h.editor.macros.macroFileName, c.nameAfter);
    // Nothing at all is created in the test directory.
    EXPECT_EQ(hostNames(h.dir.path()), std::set<std::string>{});
  }
}

TEST(SaveMacros, FailuresAreReportedAndKeepTheOldFile) {
  struct Case {
    const char* what;
    const char* name;
    const char* message;
    // FileSizeLimit caps the size of written files. A 1000-byte cap is below the 2820 bytes of a
    // macro file, so the write fails part way through.
    rlim_t sizeLimit;  // 0: none
  } cases[] = {
      {"a folder of that name", "dir.mac\r", "File access denied - Press ESC ", 0},
      {"a folder that does not exist", "nodir\\x.mac\r", "Path not found - Press ESC ", 0},
      {"a full disk", "prelk.mac\rY", "Disk write error - Press ESC ", 1000},
  };
  for (const Case& c : cases) {
    Harness h;
    fs::create_directories(h.hostPath("dir.mac"));
    const std::string old = record("Old", "0old") + record("", "1");
    h.writeFile("prelk.mac", old);
    h.start();
    h.editor.macros.slots[5] = {padded("New"), "5new"};
    h.editor.macros.changed = true;
    h.platform.pushText(c.name);
    // The error message is checked on row 1, and the queued Esc dismisses it.
    h.platform.pushAction([&] { EXPECT_EQ(h.text(1, 1, static_cast<int>(strlen(c.message))), c.message) << c.what; });
    h.platform.pushText("\x1B");
    bool ok;
    {
      // The limit lives only inside this block, so it applies while save() runs and is gone for
      // the checks that follow.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.sizeLimit) limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
      ok = h.editor.macroFile.save();
    }
    EXPECT_FALSE(ok) << c.what;
    // No keys are left over: the Esc was taken by the error message.
    EXPECT_EQ(h.platform.pendingKeys(), 0u) << c.what;
    EXPECT_TRUE(h.editor.macros.changed) << c.what;
    EXPECT_EQ(h.readFile("prelk.mac"), old) << c.what;
    // Nothing half-written is left beside it.
    EXPECT_EQ(hostNames(h.dir.path()), (std::set<std::string>{"dir.mac", "prelk.mac"})) << c.what;
    // The editor goes on: the status line is back.
    EXPECT_EQ(h.text(1, 1, 12), "File: <None>") << c.what;
  }
}

// --- reading ------------------------------------------------------------------

TEST(ReadMacros, FillsTheSlotsTheFileHoldsAndEmptiesTheOthers) {
  const std::string damaged = damagedRecord();
  struct Case {
    const char* what;
    std::string bytes;
    // Slots from defined onward are checked to be empty.
    int defined;  // slots 0 .. defined-1 come from the file
    bool reported;
  } cases[] = {
      {"one record", record("First", "0ab"), 1, false},
      {"one record and a part", record("First", "0ab") + std::string(100, 'x'), 1, false},
      {"less than a record", std::string(200, 'x'), 0, false},
      {"an empty file", "", 0, false},
      {"more than ten records", [] {
         std::string s;
         // Twelve records with keys digits 0-9, 0, 1: only the first ten fill slots.
         for (int n = 0; n < 12; ++n) s += record("M", std::string(1, static_cast<char>('0' + n % 10)) + "k");
         return s;
       }(), 10, false},
      {"a damaged second record", record("First", "0ab") + damaged + record("C", "2c"), 1, true},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("test.mac", c.bytes);
    h.start();
    defineAll(h);
    // The read dialog's box starts at row 13, one row below the save dialog's.
    h.platform.pushAction([&] {
      EXPECT_EQ(h.ch(13, 1), 218);
      EXPECT_EQ(h.text(14, 3, 21), "Filename: PRELK.MAC");
    });
    h.platform.pushText("test.mac\r");
    if (c.reported) {
      h.platform.pushAction([&] { EXPECT_EQ(h.text(1, 1, 36), "Error reading macro file - Press ESC") << c.what; });
      h.platform.pushText("\x1B");
    }
    h.editor.macroFile.read(true);
    EXPECT_EQ(h.platform.pendingKeys(), 0u) << c.what;
    // A damaged file records message 215. Files that are merely short or long record nothing.
    EXPECT_EQ(h.editor.messages.lastReported, c.reported ? 215 : 0) << c.what;
    EXPECT_EQ(definedCount(h), c.defined) << c.what;
    for (int n = 0; n < c.defined; ++n) EXPECT_TRUE(h.editor.macros.slots[n].defined()) << c.what << n;
    if (c.defined >= 1) {
      // The file's first name is compared as stored: "First" is unpadded, and every record of the
      // twelve-record case is "M".
      EXPECT_EQ(h.editor.macros.slots[0].name, std::string(c.defined == 1 ? "First" : "M")) << c.what;
    }
    // The typed name is kept in upper case as the name offered next time.
    EXPECT_EQ(h.editor.macros.macroFileName, "TEST.MAC") << c.what;
    // The box is gone.
    EXPECT_EQ(h.text(14, 1, 12), std::string(12, ' ')) << c.what;
  }
}

TEST(ReadMacros, ANameThatCannotBeReadEmptiesTheSlotsAndIsReported) {
  // A missing file, a folder, a missing directory and a bare drive each fail to read.
  for (const char* name : {"none.mac\r", "folder\r", "nodir\\x.mac\r", "c:\r"}) {
    Harness h;
    fs::create_directories(h.hostPath("folder"));
    h.start();
    defineAll(h);
    h.platform.pushText(name);
    h.platform.pushAction([&] { EXPECT_EQ(h.text(1, 1, 36), "Error reading macro file - Press ESC") << name; });
    h.platform.pushText("\x1B");
    h.editor.macroFile.read(true);
    EXPECT_EQ(h.platform.pendingKeys(), 0u) << name;
    EXPECT_EQ(definedCount(h), 0) << name;
    // A failed read returns each slot to its cleared keys, the slot's digit alone.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(h.editor.macros.slots[n].keys, std::string(1, '0' + n)) << name;
    EXPECT_EQ(h.text(1, 1, 12), "File: <None>") << name;
  }
}

TEST(ReadMacros, EscOrAnEmptyNameReadsNothing) {
  for (const char* keys : {"\x1B", "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\b\b\b\b\b\b\b\b\b\b\r"}) {
    Harness h;
    h.start();
    defineAll(h);
    h.platform.pushText(keys);
    h.editor.macroFile.read(true);
    // All ten slots stay defined, and no message is recorded.
    EXPECT_EQ(definedCount(h), 10);
    EXPECT_EQ(h.editor.messages.lastReported, 0);
  }
}

TEST(MacrosMenu, SaveMacrosAndReadMacros) {
  Harness h;
  h.start();
  h.editor.macros.slots[4] = {padded("Four"), "4four"};
  h.editor.macros.changed = true;
  // F10, M, S: "Save macros".
  h.platform.pushExtended(scan::kF10);
  // M opens the Macros menu and S picks Save macros. R (below) picks Read macros.
  h.platform.pushText("ms");
  h.platform.pushAction([&] { EXPECT_EQ(h.text(13, 3, 21), "Filename: PRELK.MAC"); });
  h.platform.pushText("\r");
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(h.readFile("prelk.mac").size(), 2820u);
  EXPECT_FALSE(h.editor.macros.changed);

  // F10, M, R: "Read macros" of the file just written.
  h.editor.macros.slots[4].clear(4);
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("mr");
  h.platform.pushAction([&] { EXPECT_EQ(h.text(14, 3, 21), "Filename: PRELK.MAC"); });
  h.platform.pushText("\r");
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(h.editor.macros.slots[4].keys, "4four");

  // A file that does not exist.
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("mrnone.mac\r");
  h.platform.pushAction([&] { EXPECT_EQ(h.text(1, 1, 36), "Error reading macro file - Press ESC"); });
  h.platform.pushText("\x1B");
  h.run();
  // The failed read emptied the slots, slot 4 included.
  EXPECT_FALSE(h.editor.macros.slots[4].defined());
  EXPECT_FALSE(h.editor.menu.active);
}

// --- start-up -------------------------------------------------------------------

TEST(StartupMacros, PrelkMacIsReadQuietly) {
  struct Case {
    const char* what;
    std::string bytes;  // "" with present false: no file
    bool present;
    int defined;
    const char* nameAfter;
  } cases[] = {
      {"no file", "", false, 0, "PRELK.MAC"},
      {"a whole file", record("", "0") + record("One", "1one") + record("Two", "2two"), true, 2, "C:\\PRELK.MAC"},
      {"a damaged record", record("", "0") + record("One", "1one") + damagedRecord(), true, 1, "C:\\PRELK.MAC"},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.present) h.writeFile("prelk.mac", c.bytes);
    h.start();
    // A start-up read reports nothing, even for a damaged record, which only cuts the slots short.
    EXPECT_EQ(h.editor.messages.lastReported, 0) << c.what;
    EXPECT_EQ(definedCount(h), c.defined) << c.what;
    EXPECT_EQ(h.editor.macros.macroFileName, c.nameAfter) << c.what;
    EXPECT_FALSE(h.editor.macros.changed) << c.what;
  }
}

TEST(StartupMacros, MacroZeroTakesThePlaceOfOpeningADocument) {
  // The named document is skipped both with no argument and with C:\\DOC.TXT.
  for (const char* argument : {"", "C:\\DOC.TXT"}) {
    Harness h;
    h.writeFile("doc.txt", "the file's text\r\n");
    // Macro 0 turns insert mode off and types: it runs after the settings
    // (insert mode on) were applied, so the text is typed in overwrite mode.
    h.writeFile("prelk.mac", record(padded("Start"), std::string("0\x16" "ab\xFE" "c", 6)));
    // No key is scripted for an Open File prompt: one would fail the test.
    h.editor.app.startup(argument);
    // The keys after the slot digit are ^V, "ab", 0xFE and "c". They end as the lines "ab" and
    // "c", so 0xFE breaks the line and the digit is not typed.
    h.run();
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ab", "c"})) << argument;
    EXPECT_TRUE(h.win().overwrite) << argument;
    // The named file was not read, so the document does not carry its name.
    EXPECT_EQ(h.text(1, 1, 12), "File: <None>") << argument;
    EXPECT_EQ(h.readFile("doc.txt"), "the file's text\r\n") << argument;
  }
}

TEST(StartupMacros, AnUndefinedMacroZeroLeavesTheOpenFileStep) {
  Harness h;
  h.writeFile("doc.txt", "the file's text\r\n");
  // Slot 0's record holds only its digit, so the slot counts as undefined even though it has a
  // name.
  h.writeFile("prelk.mac", record("Named but empty", "0") + record("One", "1one"));
  h.start("C:\\DOC.TXT");
  EXPECT_EQ(h.lines(), std::vector<std::string>{"the file's text"});
  EXPECT_EQ(h.text(1, 1, 17), "File: C:\\DOC.TXT ");
}

// --- Quit -------------------------------------------------------------------------

TEST(QuitMacros, AsksToSaveChangedMacros) {
  struct Case {
    const char* what;
    const char* keys;
    bool exits;
    bool written;
  } cases[] = {
      {"N", "N", true, false},
      {"Esc", "\x1B", false, false},
      {"Y, the name accepted", "Y\r", true, true},
      // Macros the user wanted saved are not lost with the program.
      {"Y, the name prompt cancelled", "Y\x1B", false, false},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.editor.macros.slots[1] = {padded("One"), "1one"};
    h.editor.macros.changed = true;
    h.platform.pushExtended(scan::kAltX);
    h.platform.pushAction([&] {
      // The question box at row 10 (lower when the cursor is on its rows).
      EXPECT_NE(h.screen().find("Macros have changed. Save (Y/N)?"), std::string::npos) << c.what;
    });
    h.platform.pushText(c.keys);
    h.run();
    EXPECT_EQ(h.editor.app.exitRequested, c.exits) << c.what;
    // The file exists only when Y led to a write.
    EXPECT_EQ(fs::exists(h.hostPath("prelk.mac")), c.written) << c.what;
    if (c.written) {
      // Slot 1 is the record at byte offset 282.
      EXPECT_EQ(h.readFile("prelk.mac").substr(282, 282), record(padded("One"), "1one")) << c.what;
    }
  }
}

TEST(QuitMacros, SavedMacrosAreNotAskedAbout) {
  Harness h;
  h.start();
  // A recording marks the macros as changed...
  h.press(0x32);
  h.type("x");
  h.platform.pushExtended(0x32);
  h.platform.pushText("2\rX\r");
  h.run();
  EXPECT_TRUE(h.editor.macros.changed);
  // ...saving them clears that, and Quit asks only about the text.
  h.platform.pushText("\r");
  // Enter accepts the offered name, and the save clears changed.
  ASSERT_TRUE(h.editor.macroFile.save());
  h.platform.pushExtended(scan::kAltX);
  // Only the text question appears, and N then lets the program exit.
  h.platform.pushAction([&] { EXPECT_NE(h.screen().find("Text file has changed. Save (Y/N)?"), std::string::npos); });
  h.platform.pushText("N");
  h.run();
  EXPECT_TRUE(h.editor.app.exitRequested);
}

}  // namespace
}  // namespace brimol::test
