// The four dictionaries: lookups in each, the messages of missing,
// unreadable and corrupt files and of too little memory, adding words to the
// auxiliary dictionary and writing it back, and the dictionaries of the
// build holding every word of their lists.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "spell/spell_support.h"
#include "support/file_size_limit.h"

namespace brimol::test {
namespace {

// Applies messageOf to every captured row, so whole lists of reports compare as plain strings.
std::vector<std::string> messages(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const std::string& r : rows) out.push_back(messageOf(r));
  return out;
}

// Each file is written before start() and read by setUp(). Words are tried in mixed case, and
// common words and single letters are known without being in any file.
TEST(Dictionaries, EachSourceAnswersInAnyCase) {
  Harness h;
  writeMainDictionary(h, {"ROBERT", "APPLE", "ZEBRA"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  writeWordList(h, "briaux.dic", {"FOOBAR"});
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  ASSERT_TRUE(d.mainOpen());
  struct Case {
    const char* word;
    bool known;
  } cases[] = {
      {"the", true},     {"DON'T", true},  // resident common words
      {"robert", true},  {"Apple", true},  // main
      {"EMAIL", true},   {"email", true},  // RAM
      {"FooBar", true},                    // auxiliary
      {"x", true},       {"Q", true},      // one letter: always known
      {"robbert", false}, {"emails", false}, {"foo", false}, {"zzzq", false},
  };
  for (const Case& c : cases) EXPECT_EQ(d.isKnownWord(c.word), c.known) << c.word;
  d.finish();
}

// After a failed lookup, lastBucket and blockBuffer hold the main index entry and block just
// searched: count 2 for ROBERT and RUPERT, and a leading blank then the packed words separated by
// blanks, length bytes long. A successful lookup clears the entry to its default, and so does one
// whose entry holds no words.
TEST(Dictionaries, LastBucketFollowsTheMainLookups) {
  Harness h;
  writeMainDictionary(h, {"ROBERT", "RUPERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  EXPECT_FALSE(d.isKnownWord("robart"));
  EXPECT_EQ(d.lastBucket().count, 2) << "the entry of ROBERT and RUPERT";
  EXPECT_EQ(d.blockBuffer()[0], ' ');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.blockBuffer()) + 1, d.lastBucket().length),
            dict::packWord("ROBERT") + " " + dict::packWord("RUPERT"));
  EXPECT_TRUE(d.isKnownWord("rupert"));
  EXPECT_EQ(d.lastBucket(), dict::MainIndexEntry{});
  EXPECT_FALSE(d.isKnownWord("kwyjibo"));
  EXPECT_EQ(d.lastBucket(), dict::MainIndexEntry{}) << "an entry without words leaves it clear";
  d.finish();
}

// A missing file only takes away its own words. Each missing main or RAM file gets a message, a
// missing auxiliary file gets none, and common words stay known throughout.
TEST(Dictionaries, MissingFilesAreReportedAndTheOthersStillAnswer) {
  struct Case {
    const char* name;
    bool main, ram, aux;
    std::vector<std::string> shown;
  } cases[] = {
      {"none at all", false, false, false, {"Cannot find BRIMAIN.DIC", "Cannot find BRIRAM.DIC"}},
      {"no main dictionary", false, true, true, {"Cannot find BRIMAIN.DIC"}},
      {"no RAM dictionary", true, false, true, {"Cannot find BRIRAM.DIC"}},
      {"no auxiliary dictionary: no message", true, true, false, {}},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.main) writeMainDictionary(h, {"ROBERT"});
    if (c.ram) writeWordList(h, "briram.dic", {"EMAIL"});
    if (c.aux) writeWordList(h, "briaux.dic", {"FOOBAR"});
    h.start();
    std::vector<std::string> shown;
    // One expectReport per expected message, made before setUp so that the reports set-up makes
    // are captured into shown.
    for (std::size_t i = 0; i < c.shown.size(); ++i) expectReport(h, shown);
    Dictionaries& d = h.editor.dictionaries;
    d.setUp();
    EXPECT_EQ(messages(shown), c.shown) << c.name;
    EXPECT_TRUE(d.isKnownWord("their")) << c.name;
    EXPECT_EQ(d.isKnownWord("robert"), c.main) << c.name;
    EXPECT_EQ(d.isKnownWord("email"), c.ram) << c.name;
    EXPECT_EQ(d.isKnownWord("foobar"), c.aux) << c.name;
    EXPECT_TRUE(d.hasAuxiliary()) << c.name << ": a missing file starts an empty auxiliary dictionary";
    d.finish();
  }
}

// leaveFree limits what setUp may take. Each row lists the messages expected, in order, and how
// many common entries get loaded.
TEST(Dictionaries, TooLittleMemory) {
  // The common words cost 8 bytes each (3968 in all) before the files load.
  struct Case {
    const char* name;
    uint64_t free;
    std::vector<std::string> shown;
    int commonEntries;
  } cases[] = {
      {"not even for the common words", 8199,
       {"No more memory available", "Not enough memory for MAIN dictionary", "Not enough memory for USER dictionary",
        "Not enough memory for RAM dictionary"},
       0},
      {"for the common words only", 3968 + 18383,
       {"Not enough memory for MAIN dictionary", "Not enough memory for USER dictionary",
        "Not enough memory for RAM dictionary"},
       496},
      {"for the main dictionary only", 3968 + 10192 + 38911,
       {"Not enough memory for USER dictionary", "Not enough memory for RAM dictionary"}, 496},
      {"for all but the RAM dictionary", 3968 + 10192 + 30720 + 38911, {"Not enough memory for RAM dictionary"},
       496},
  };
  for (const Case& c : cases) {
    Harness h;
    writeMainDictionary(h, {"ROBERT"});
    writeWordList(h, "briram.dic", {"EMAIL"});
    h.start();
    uint64_t usedBefore = h.platform.heap().used();
    h.leaveFree(c.free);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < c.shown.size(); ++i) expectReport(h, shown);
    Dictionaries& d = h.editor.dictionaries;
    d.setUp();
    EXPECT_EQ(messages(shown), c.shown) << c.name;
    EXPECT_EQ(d.commonEntries(), c.commonEntries) << c.name;
    // The main dictionary answers only from 3968 + 18384 bytes free; the row "for the common words
    // only" has 3968 + 18383, exactly one byte short.
    EXPECT_EQ(d.isKnownWord("robert"), c.free >= 3968 + 18384) << c.name;
    d.finish();
    // finish gives back every byte setUp took, even when loading stopped part way.
    EXPECT_EQ(h.platform.heap().used(), usedBefore) << c.name << ": everything given back";
  }
}

// An ignored word is known, in any case, until finish; the next setUp starts without it.
TEST(Dictionaries, IgnoredWordsAreKnownUntilTheEnd) {
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  EXPECT_FALSE(d.isKnownWord("Brimol"));
  d.ignoreWord("brimol");
  EXPECT_TRUE(d.isKnownWord("BRIMOL"));
  // Ignoring needs the word's length + 8193 bytes free.
  h.leaveFree(5 + 8192);
  std::vector<std::string> shown;
  expectReport(h, shown);
  d.ignoreWord("zorkz");
  EXPECT_EQ(messages(shown), std::vector<std::string>{"No more memory available"});
  EXPECT_FALSE(d.isKnownWord("zorkz"));
  // Memory is restored so that finish and the following setUp are not limited.
  h.leaveFree(1 << 20);
  d.finish();
  d.setUp();
  EXPECT_FALSE(d.isKnownWord("brimol")) << "forgotten with the check";
  d.finish();
}

// Each row puts a different broken main file in place. withEntry copies a well-formed dictionary
// and rewrites only the index entry at indexNumber("ROBERT") times kIndexEntrySize, the entry
// ROBERT's lookup uses.
TEST(Dictionaries, CorruptMainDictionary) {
  std::vector<std::string> problems;
  std::vector<uint8_t> good = dict::buildMainDictionary({"ROBERT", "RUPERT", "APPLE"}, problems);
  const int k = dict::indexNumber("ROBERT");
  dict::MainIndexEntry e = dict::decodeEntry(good.data() + k * dict::kIndexEntrySize);
  auto withEntry = [&](dict::MainIndexEntry bad) {
    std::vector<uint8_t> f = good;
    dict::encodeEntry(bad, f.data() + k * dict::kIndexEntrySize);
    return bytesOf(f);
  };
  struct Case {
    const char* name;
    std::string file;
    bool readsIndex;  // else: reported at set-up and not used
  } cases[] = {
      {"index cut short", bytesOf(good).substr(0, 5000), false},
      {"empty file", "", false},
      {"offset past the end", withEntry({static_cast<uint32_t>(good.size() + 1), e.length, 2}), true},
      {"block over the limit", withEntry({e.offset, 9000, 2}), true},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("brimain.dic", c.file);
    writeWordList(h, "briram.dic", {"EMAIL"});
    h.start();
    std::vector<std::string> shown;
    Dictionaries& d = h.editor.dictionaries;
    // Damage to the index itself is reported during setUp, so capture is armed before it. A broken
    // entry is found only by a lookup, so capture is armed afterwards.
    if (!c.readsIndex) expectReport(h, shown);
    d.setUp();
    EXPECT_EQ(d.mainOpen(), c.readsIndex) << c.name;
    if (c.readsIndex) {
      // The broken entry is reported once; its other words ask no more.
      expectReport(h, shown);
      EXPECT_FALSE(d.isKnownWord("robert")) << c.name;
      EXPECT_FALSE(d.isKnownWord("rupert")) << c.name;
      EXPECT_EQ(d.lastBucket(), dict::MainIndexEntry{}) << c.name;
      EXPECT_TRUE(d.isKnownWord("apple")) << c.name << ": the other entries still answer";
    }
    // Either way exactly one "Error reading dictionary file" appears, and the RAM dictionary still
    // answers.
    EXPECT_EQ(messages(shown), std::vector<std::string>{"Error reading dictionary file"}) << c.name;
    EXPECT_TRUE(d.isKnownWord("email")) << c.name;
    d.finish();
  }
}

// Each word is WORD plus two letters, written as a blank, the word, a blank and CR LF, which is 10
// bytes. So 3072 of them fill exactly 30720 bytes, and the two entries appended after them lie
// beyond what is read.
TEST(Dictionaries, ARamDictionaryOverItsSizeIsReadUpTo30720Bytes) {
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  // 3072 entries of 10 bytes, then two more.
  std::vector<std::string> words;
  for (int i = 0; i < 3072; ++i)
    words.push_back(std::string("WORD") + static_cast<char>('A' + i % 26) + static_cast<char>('A' + i / 26 % 26));
  std::vector<std::string> problems;
  std::string file = bytesOf(dict::buildWordListDictionary(words, problems)) + " LASTWORD \r\n PASTRY \r\n";
  h.writeFile("briram.dic", file);
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  EXPECT_EQ(d.ramSize(), 30720);
  // wordzz is entry 675 (25 + 25 × 26), well inside the part read.
  EXPECT_TRUE(d.isKnownWord("wordzz"));
  EXPECT_FALSE(d.isKnownWord("lastword"));
  EXPECT_FALSE(d.isKnownWord("pastry"));
  d.finish();
}

// An added word is known at once and marks the auxiliary dictionary changed, but only finish
// writes the file: one entry per word, in capitals, in the order added.
TEST(AddToAuxiliary, KnownAtOnceAndWrittenBackAtTheEnd) {
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  EXPECT_FALSE(d.isKnownWord("Brimol"));
  d.addToAuxiliary("Brimol");
  d.addToAuxiliary("frobnicate");
  EXPECT_TRUE(d.isKnownWord("brimol"));
  EXPECT_TRUE(d.auxChanged());
  EXPECT_EQ(h.readFile("briaux.dic"), "") << "written only at the end";
  d.finish();
  // No BRIAUX.DIC was found: it is made in the start-up directory.
  EXPECT_EQ(h.readFile("briaux.dic"), " BRIMOL \r\n FROBNICATE \r\n");
  d.setUp();
  EXPECT_TRUE(d.isKnownWord("Frobnicate")) << "known in the next check";
  // With no file found at set-up, finish made it in the start-up directory, and the next setUp
  // reads it from there.
  EXPECT_EQ(d.auxFileName(), "C:\\BRIAUX.DIC");
  d.finish();
  // A setUp and finish with nothing added leave the file's contents as they were.
  EXPECT_EQ(h.readFile("briaux.dic"), " BRIMOL \r\n FROBNICATE \r\n") << "unchanged: not written";
}

// The auxiliary file is found through PATH in C:\DICT. finish rewrites it there, old words first,
// and makes none in the start-up directory.
TEST(AddToAuxiliary, RewritesTheFileWhereItWasFound) {
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  std::filesystem::create_directories(h.hostPath("dict"));
  writeWordList(h, "dict/briaux.dic", {"OLDWORD"});
  h.platform.setEnv("PATH", "C:\\DICT");
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  EXPECT_TRUE(d.isKnownWord("oldword"));
  d.addToAuxiliary("newword");
  d.finish();
  EXPECT_EQ(h.readFile("dict/briaux.dic"), " OLDWORD \r\n NEWWORD \r\n");
  EXPECT_FALSE(std::filesystem::exists(h.hostPath("briaux.dic")));
}

// Room is checked against 30720 bytes, counting each word as its length plus 4. The file holds
// 30710, so "sevenly" (11) is refused with a message while "sixsix" (10) fills it exactly.
TEST(AddToAuxiliary, TheFileHoldsAt30720Bytes) {
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  // 30710 bytes: 3071 entries of 10 bytes.
  std::vector<std::string> words;
  for (int i = 0; i < 3071; ++i)
    words.push_back(std::string("WORD") + static_cast<char>('A' + i % 26) + static_cast<char>('A' + i / 26 % 26));
  std::vector<std::string> problems;
  std::string old = bytesOf(dict::buildWordListDictionary(words, problems));
  ASSERT_EQ(old.size(), 30710u);
  h.writeFile("briaux.dic", old);
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  std::vector<std::string> shown;
  expectReport(h, shown);
  d.addToAuxiliary("sevenly");  // 30710 + 7 + 4 > 30720
  EXPECT_EQ(messages(shown), std::vector<std::string>{"No more room in BRIAUX.DIC"});
  // After the message, the top row shows the check's status line again.
  EXPECT_EQ(h.text(1, 1, 27), " Spelling check in progress");
  EXPECT_FALSE(d.isKnownWord("sevenly"));
  d.addToAuxiliary("sixsix");  // exactly fills it
  EXPECT_TRUE(d.isKnownWord("sixsix"));
  d.finish();
  EXPECT_EQ(h.readFile("briaux.dic"), old + " SIXSIX \r\n");
}

// The old file is 20 entries of 10 bytes. Adding NEWWORD makes 211 bytes to write, which cannot
// fit under a limit of 100. The write fails, the old file must stay whole, and no file whose name
// starts "briaux.dic." may remain.
TEST(AddToAuxiliary, AFailedWriteKeepsTheOldFileWhole) {
  // The disk fills up while the dictionary is written back.
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  std::vector<std::string> words;
  for (char c = 'A'; c <= 'T'; ++c) words.push_back(std::string("WORD") + c + c);
  std::vector<std::string> problems;
  const std::string old = bytesOf(dict::buildWordListDictionary(words, problems));
  ASSERT_EQ(old.size(), 200u);
  h.writeFile("briaux.dic", old);
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  d.addToAuxiliary("newword");
  std::vector<std::string> shown;
  expectReport(h, shown);
  {
    // The limit holds only within this block, so the file reads after it are not affected.
    FileSizeLimit limit(100);
    d.finish();
  }
  EXPECT_EQ(messages(shown), std::vector<std::string>{"Error updating BRIAUX.DIC"});
  EXPECT_EQ(h.readFile("briaux.dic"), old);
  for (const auto& e : std::filesystem::directory_iterator(h.dir.path()))
    EXPECT_EQ(e.path().filename().string().find("briaux.dic."), std::string::npos) << "no temporary left behind";
}

// Once the folder is renamed, finish cannot write into C:\DICT. It reports the failure, leaves the
// moved file as it was, and does not recreate the folder.
TEST(AddToAuxiliary, AFileThatCannotBeMadeIsReported) {
  // The folder the dictionary was found in is gone when the check ends.
  Harness h;
  writeMainDictionary(h, {"ROBERT"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  std::filesystem::create_directories(h.hostPath("dict"));
  writeWordList(h, "dict/briaux.dic", {"OLDWORD"});
  h.platform.setEnv("PATH", "C:\\DICT");
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  d.addToAuxiliary("newword");
  std::filesystem::rename(h.hostPath("dict"), h.hostPath("moved"));
  std::vector<std::string> shown;
  expectReport(h, shown);
  d.finish();
  EXPECT_EQ(messages(shown), std::vector<std::string>{"Error updating BRIAUX.DIC"});
  EXPECT_EQ(h.readFile("moved/briaux.dic"), " OLDWORD \r\n");
  EXPECT_FALSE(std::filesystem::exists(h.hostPath("dict")));
}

// The dictionaries built with the program know every word of their lists,
// through the lookups the check uses.
TEST(BuildDictionaries, KnowEveryWordOfTheirLists) {
  // Loads the dictionaries built with the program; every word of the two source lists, at paths
  // set by the build, must be known.
  Harness h;
  useBuildDictionaries(h);
  h.start();
  Dictionaries& d = h.editor.dictionaries;
  d.setUp();
  ASSERT_TRUE(d.mainOpen());
  ASSERT_TRUE(d.hasRam());
  for (const char* path : {BRIMOL_TEST_WORD_LIST, BRIMOL_TEST_RAM_LIST}) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    dict::WordList list = dict::readWordList(text.str(), true);
    ASSERT_GT(list.words.size(), 100u) << path;
    long missing = 0;
    for (const std::string& w : list.words)
      if (!d.isKnownWord(w) && ++missing < 10) ADD_FAILURE() << path << ": " << w << " not known";
    EXPECT_EQ(missing, 0) << path;
  }
  // Common misspellings must stay unknown, so the test cannot pass with dictionaries that accept
  // everything.
  EXPECT_FALSE(d.isKnownWord("teh"));
  EXPECT_FALSE(d.isKnownWord("recieve"));
  d.finish();
}

}  // namespace
}  // namespace brimol::test
