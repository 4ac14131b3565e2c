// Printer driver files: the 16 records of 25 words, what loading reports, the
// "Set printer" prompt, and the driver files we ship in data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

// A driver file: record r holds strings[r] (bytes, each as a word) and then
// the end word, unless the string fills the record.
std::string driverFile(const std::vector<std::string>& strings) {
  // Each of the 16 records is 50 bytes: every character becomes the word (byte, 0), a string under
  // 25 characters gets the end word FF 00, and zeros pad the rest, so the file is always 800
  // bytes. For example, "\x1bE" gives 1B 00 45 00 FF 00 and then 44 zeros.
  std::string out;
  for (int r = 0; r < 16; ++r) {
    // Records past the given strings are empty and so hold the end word alone.
    std::string s = r < static_cast<int>(strings.size()) ? strings[static_cast<std::size_t>(r)] : "";
    std::string rec;
    for (char c : s) rec += std::string{c, '\0'};
    if (s.size() < 25) rec += std::string("\xFF\0", 2);
    rec.resize(50, '\0');
    out += rec;
  }
  return out;
}

const std::string kEsc = "\x1b";

// Adapts std::string input to the parser. copied defaults to null for callers that don't check how
// many records were taken.
DriverParse parse(const std::string& bytes, DriverStrings& out, int* copied = nullptr) {
  return parsePrinterDriver(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, copied);
}

TEST(PrinterDriverFormat, RecordsAndSizes) {
  // Sizes from 800 to 849 bytes parse, since leftover bytes short of a whole 50-byte record after
  // the 16th are ignored. 850 bytes make a 17th record and 750 only 15, and both are rejected.
  std::string empty = driverFile({});
  // A 25-character string fills its record, so driverFile writes no end word for it.
  std::string full25(25, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    DriverParse result;
  } cases[] = {
      {"800 bytes, every record the end word alone", empty, DriverParse::kOk},
      {"820 bytes: the 20 after the 16th record are ignored", empty + std::string(20, '\x7f'), DriverParse::kOk},
      {"849 bytes: still no 17th record", empty + std::string(49, '\0'), DriverParse::kOk},
      {"850 bytes: a 17th record", empty + std::string(50, '\0'), DriverParse::kWrongSize},
      {"750 bytes: 15 records", empty.substr(0, 750), DriverParse::kWrongSize},
      {"no bytes", "", DriverParse::kWrongSize},
      {"a string of 25 bytes has no end word", driverFile({full25}), DriverParse::kOk},
  };
  for (const Case& c : cases) {
    DriverStrings d;
    EXPECT_EQ(parse(c.bytes, d), c.result) << c.what;
  }
}

TEST(PrinterDriverFormat, StringsEndAtTheEndWordAndWordsAfterItAreNotLookedAt) {
  std::string bytes = driverFile({kEsc + "E", "", std::string(25, 'x')});
  // Record 2: after its end word stands a word with a high byte; it is
  // never looked at.
  bytes[50 + 2] = 0x41;
  // Bytes 52 and 53 are the second word of the second record, just after its end word at 50 and
  // 51. The high byte 0x01 would make the file bad if the parser read past the end word.
  bytes[50 + 3] = 0x01;
  DriverStrings d;
  ASSERT_EQ(parse(bytes, d), DriverParse::kOk);
  EXPECT_EQ(d.strings[0], kEsc + "E");
  EXPECT_EQ(d.strings[1], "");
  // Without an end word, all 25 characters of the record are taken.
  EXPECT_EQ(d.strings[2], std::string(25, 'x'));
  EXPECT_EQ(d.strings[15], "");
}

TEST(PrinterDriverFormat, AWordWithAHighByteStopsTheCopyAtItsRecord) {
  std::vector<std::string> strings;
  for (int r = 0; r < 16; ++r) strings.push_back(kEsc + static_cast<char>('A' + r));
  std::string bytes = driverFile(strings);
  // Record index 4 starts at byte 200; setting byte 201 gives its first word a nonzero second
  // byte.
  bytes[4 * 50 + 1] = 0x01;  // record 5: the word 1B01h
  DriverStrings d;
  // Filling every slot first shows which ones the parser overwrites.
  for (auto& s : d.strings) s = "old";
  int copied = -1;
  EXPECT_EQ(parse(bytes, d, &copied), DriverParse::kBadWord);
  // Records 0 to 3 are copied in order and the count stops there, so the bad record and all after
  // it keep their old strings.
  EXPECT_EQ(copied, 4);
  EXPECT_EQ(d.strings[3], kEsc + "D");
  EXPECT_EQ(d.strings[4], "old");
  EXPECT_EQ(d.strings[15], "old");
}

// The fuzzing entry point over our drivers, cut and damaged, and random bytes.
TEST(PrinterDriverFormat, FuzzEntryOverGoodCutAndDamagedFiles) {
  std::vector<std::string> files;
  // Only names whose extension is exactly ".PRD" are read here; the match is case-sensitive.
  for (const auto& e : fs::directory_iterator(BRIMOL_SOURCE_DATA_DIR))
    if (e.path().extension() == ".PRD") {
      std::ifstream f(e.path(), std::ios::binary);
      files.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
  ASSERT_FALSE(files.empty());
  // A fixed seed gives the same damaged inputs on every run.
  std::mt19937 rnd(7);
  std::vector<std::string> inputs = {"", std::string(849, '\xFF'), std::string(800, '\0')};
  for (const std::string& good : files) {
    inputs.push_back(good);
    // These cut inside the first record, at exactly 15 records, and one byte short of 800.
    for (std::size_t cut : {std::size_t{1}, std::size_t{49}, std::size_t{750}, std::size_t{799}})
      inputs.push_back(good.substr(0, cut));
    for (int round = 0; round < 50; ++round) {
      // Up to 59 added bytes and four overwritten positions give varied sizes and contents; a
      // position may be hit twice.
      std::string bad = good + std::string(rnd() % 60, 'x');
      for (int k = 0; k < 4; ++k) bad[rnd() % bad.size()] = static_cast<char>(rnd());
      inputs.push_back(bad);
    }
  }
  // The fuzz entry must return 0 for every input, whatever the parse itself reports.
  for (const std::string& in : inputs)
    EXPECT_EQ(fuzzPrinterDriver(reinterpret_cast<const uint8_t*>(in.data()), in.size()), 0);
}

// Loads a driver through the editor; the report it shows, if any, is
// answered and returned.
std::string loadDriver(Harness& h, const std::string& name) {
  std::string shown;
  // The action is queued ahead of Esc, so it runs while a report waits for its key and keeps row 1
  // up to " - Press ESC".
  h.platform.pushAction([&] { shown = h.row(1).substr(0, h.row(1).find(" - Press ESC")); });
  h.platform.pushKey(27);
  h.editor.print.driver.load(name);
  // A load that shows no report never reads the Esc, so a pending key means success. It is cleared
  // so it can't reach the next command.
  if (h.platform.pendingKeys() > 0) {
    h.platform.clearKeys();
    return "";
  }
  return shown;
}

TEST(PrinterDriverLoad, ReportsAndFlags) {
  Harness h;
  // A directory bearing a driver's name must count as not found, not as a bad file.
  fs::create_directories(h.hostPath("dir.prd"));
  h.writeFile("good.prd", driverFile({kEsc + "E"}));
  h.writeFile("short.prd", driverFile({}).substr(0, 750));
  h.writeFile("long.prd", driverFile({}) + std::string(50, '\0'));
  std::string bad = driverFile({});
  // A first word with second byte 1B makes the file bad although its size is right.
  bad[1] = 0x1B;
  h.writeFile("bad.prd", bad);
  h.start();
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"GOOD.PRD", ""},
      {"NONE.PRD", "PRD file not found"},
      {"", "PRD file not found"},
      {"C:\\NODIR\\X.PRD", "PRD file not found"},
      {"DIR.PRD", "PRD file not found"},
      {"SHORT.PRD", "Invalid PRD file"},
      {"LONG.PRD", "Invalid PRD file"},
      {"BAD.PRD", "Invalid PRD file"},
  };
  PrinterDriver& d = h.editor.print.driver;
  for (const Case& c : cases) {
    EXPECT_EQ(loadDriver(h, c.name), c.message) << c.name;
    bool ok = *c.message == '\0';
    EXPECT_EQ(d.invalid, !ok) << c.name;
    // needed follows invalid: both are set on each failure here and cleared on success.
    EXPECT_EQ(d.needed, !ok) << c.name;
  }
  // A good load after a failed one clears both flags again.
  EXPECT_EQ(loadDriver(h, "GOOD.PRD"), "");
  EXPECT_FALSE(d.invalid);
  // good.prd holds ESC E in its first record only, and that is what bold-on returns.
  EXPECT_EQ(d.controlString(PrintMode::kBold, true), kEsc + "E");
}

TEST(PrinterDriverLoad, IsFoundInTheDataDirectory) {
  Harness h;
  fs::create_directories(h.hostPath("share"));
  fs::create_directories(h.hostPath("docs"));
  h.writeFile("share/epson.prd", driverFile({kEsc + "E"}));
  // The driver exists only in the data directory and the current directory is moved away, so the
  // bare name must be looked up there.
  h.platform.setDataDirectory("C:\\SHARE");
  h.start();
  ASSERT_EQ(h.platform.dos().changeDirectory("C:\\DOCS"), 0);
  EXPECT_EQ(loadDriver(h, "EPSON.PRD"), "");
  EXPECT_EQ(h.editor.print.driver.controlString(PrintMode::kBold, true), kEsc + "E");
}

// The drivers we ship: each loads, and EPSON.PRD holds the ESC/P strings.
TEST(ShippedDrivers, EveryFileInDataLoads) {
  Harness h;
  h.start();
  int drivers = 0;
  for (const auto& e : fs::directory_iterator(BRIMOL_SOURCE_DATA_DIR)) {
    std::string name = e.path().filename().string();
    std::string upper = name;
    // Upper-casing first lets any case of ".PRD" count, and the upper-case name is what the editor
    // loads.
    upperCase(upper);
    if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".PRD") continue;
    fs::copy_file(e.path(), h.hostPath(name), fs::copy_options::overwrite_existing);
    EXPECT_EQ(loadDriver(h, upper), "") << name;
    EXPECT_FALSE(h.editor.print.driver.invalid) << name;
    ++drivers;
  }
  EXPECT_GE(drivers, 1);
}

TEST(ShippedDrivers, EpsonHoldsTheEscPStrings) {
  Harness h;
  fs::copy_file(std::string(BRIMOL_SOURCE_DATA_DIR) + "/EPSON.PRD", h.hostPath("EPSON.PRD"));
  h.start();
  ASSERT_EQ(loadDriver(h, "EPSON.PRD"), "");
  const PrinterDriver& d = h.editor.print.driver;
  struct Case {
    PrintMode mode;
    std::string on, off;
  } cases[] = {
      {PrintMode::kBold, kEsc + "E", kEsc + "F"},
      {PrintMode::kDoublestrike, kEsc + "G", kEsc + "H"},
      {PrintMode::kItalics, kEsc + "4", kEsc + "5"},
      {PrintMode::kUnderline, kEsc + "-1", kEsc + "-0"},
      {PrintMode::kSuperscript, kEsc + "S0", kEsc + "T"},
      {PrintMode::kSubscript, kEsc + "S1", kEsc + "T"},
      {PrintMode::kPatch1, kEsc + "M", kEsc + "P"},
      {PrintMode::kPatch2, kEsc + "x1", kEsc + "x0"},
  };
  for (const Case& c : cases) {
    // Both the on and the off string are checked for each mode; superscript and subscript share
    // ESC T to turn off.
    EXPECT_EQ(d.controlString(c.mode, true), c.on) << static_cast<int>(c.mode);
    EXPECT_EQ(d.controlString(c.mode, false), c.off) << static_cast<int>(c.mode);
  }
}

// "Set printer": the prompt shows the name as a full path; Esc keeps the
// old name and the loaded driver; an empty name is stored and loads nothing.
TEST(SetPrinter, PromptCancelEmptyAndLoad) {
  Harness h;
  fs::create_directories(h.hostPath("share"));
  h.writeFile("share/epson.prd", driverFile({kEsc + "E"}));
  h.writeFile("other.prd", driverFile({kEsc + "X"}));
  h.platform.setDataDirectory("C:\\SHARE");
  h.start();
  PrintJobs& pj = h.editor.print;
  Settings& s = h.editor.settings;
  // The default printer file, shown later to be EPSON.PRD, is loaded through the data directory
  // before the prompt opens.
  ASSERT_EQ(loadDriver(h, s.printerFile), "");

  std::string label, field, before = h.row(20);
  uint8_t corner = 0, labelAttr = 0;
  // Captures the box while it waits for its first key: the label at columns 7 to 24, the 40-column
  // field at 25 to 64, and the top-left corner on row 19.
  h.platform.pushAction([&] {
    label = h.text(20, 7, 24);
    field = h.text(20, 25, 64);
    corner = h.ch(19, 5);
    labelAttr = h.attr(20, 7);
  });
  h.platform.pushKey(27);
  pj.setPrinterCommand();
  EXPECT_EQ(label, "New Printer File: ");
  EXPECT_EQ(labelAttr, s.dialogLabelColor());
  // The stored name is shown as a full path: the 18 characters of C:\SHARE\EPSON.PRD plus 22
  // blanks fill the 40 columns.
  EXPECT_EQ(field, "C:\\SHARE\\EPSON.PRD" + std::string(22, ' '));
  EXPECT_EQ(corner, 0xDA);
  EXPECT_EQ(h.row(20), before);  // the box is gone
  // Esc keeps the stored name without its path, and needed stays false.
  EXPECT_EQ(s.printerFile, "EPSON.PRD");
  EXPECT_FALSE(pj.driver.needed);

  h.platform.pushText("other.prd\r");
  pj.setPrinterCommand();
  // The typed name is stored upper-cased and its driver is loaded, so bold-on now comes from
  // other.prd.
  EXPECT_EQ(s.printerFile, "OTHER.PRD");
  EXPECT_EQ(pj.driver.controlString(PrintMode::kBold, true), kEsc + "X");

  // Emptied with Del after moving home: stored, nothing loaded.
  h.platform.pushKey(17);
  h.platform.pushKey(19);
  for (int i = 0; i < 20; ++i) h.platform.pushKey(127);
  h.platform.pushKey(13);
  pj.setPrinterCommand();
  EXPECT_EQ(s.printerFile, "");
  EXPECT_FALSE(pj.driver.needed);
  // An empty name loads nothing, so other.prd's strings stay in effect.
  EXPECT_EQ(pj.driver.controlString(PrintMode::kBold, true), kEsc + "X");
}

}  // namespace
}  // namespace brimol::test
