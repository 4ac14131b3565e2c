// Every file the editor writes, with each host call of the write made to fail
// in turn: the 1st open, the 2nd open, ... the 1st write, ... until the
// operation gets through.  Whatever fails, the file on disk is either its old
// self or the complete new one (byte for byte, and every hard link with it),
// a failure is reported on the screen, no temporary file is left beside it,
// and the text in memory is as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "spell/spell_support.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> fileIn(Harness& h, const std::string& name) {
  if (!fs::exists(h.hostPath(name))) return std::nullopt;
  return h.readFile(name);
}

std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.find(".brimol-") != std::string::npos) out.push_back(n);
  }
  return out;
}

const std::string kOld = "first old line\r\nsecond old line\r\nthird old line\r\n";
const std::string kOlderBackup = "an older backup\r\n";

// A document DOC.TXT of three lines, opened and changed ("new " typed at the
// start), with the backup switch as given.
void openChanged(Harness& h, bool backups) {
  h.writeFile("doc.txt", kOld);
  h.start("C:\\DOC.TXT");
  h.editor.settings.makeBackups = backups;
  h.type("new ");
}

// Each report waits for Esc; an action in front of each Esc records row 1.
void answerReports(Harness& h, std::vector<std::string>& rows) {
  for (int i = 0; i < 3; ++i) {
    h.platform.pushAction([&h, &rows] { rows.push_back(h.row(1)); });
    h.platform.pushKey(27);
  }
}

struct Operation {
  const char* what;
  const char* file;                       // the host file the operation writes
  std::function<void(Harness&)> prepare;  // files, start-up, the changed text
  // Pushes the answers to its prompts, then the reports' (answerReports),
  // writes and returns whether it says it succeeded.
  std::function<bool(Harness&, std::vector<std::string>&)> run;
  const char* link = nullptr;  // another hard link to the file, if any
};

struct Outcome {
  bool faulted = false;
  bool ok = false;
  std::vector<std::string> shown;  // row 1 at each report
  std::optional<std::string> file, link, backup;
  std::vector<std::string> temps;
  std::vector<std::string> before, after;
  bool changedBefore = false, changedAfter = false;
  long calls[kHostCallKinds] = {};
};

// One operation on a fresh editor with the n-th host call of a kind made to
// fail (n = 0: none).
Outcome runWithFault(const Operation& op, HostCall kind, long n) {
  Harness h;
  op.prepare(h);
  Outcome o;
  o.before = h.lines();
  o.changedBefore = h.editor.doc.textChanged;
  HostCalls& io = h.platform.dos().hostCalls();
  io.failNth(kind, n, EIO);
  o.ok = op.run(h, o.shown);
  o.faulted = io.faultHappened();
  for (int k = 0; k < kHostCallKinds; ++k) o.calls[k] = io.calls(static_cast<HostCall>(k));
  io.clearFaults();
  h.platform.clearKeys();
  o.file = fileIn(h, op.file);
  if (op.link) o.link = fileIn(h, op.link);
  o.backup = fileIn(h, "doc.bak");
  o.temps = leftovers(h.dir.path());
  o.after = h.lines();
  o.changedAfter = h.editor.doc.textChanged;
  return o;
}

const char* kindName(HostCall k) {
  static const char* names[] = {"open", "read", "write", "close", "rename", "sync"};
  return names[static_cast<int>(k)];
}

// Runs the operation with every planned failure and checks each outcome
// against the old file (as prepared) and the new one (written without faults).
void injectEveryFault(const Operation& op) {
  SCOPED_TRACE(op.what);
  std::optional<std::string> oldFile;
  std::optional<std::string> oldBackup;
  {
    Harness h;
    op.prepare(h);
    oldFile = fileIn(h, op.file);
    oldBackup = fileIn(h, "doc.bak");
  }
  Outcome clean = runWithFault(op, HostCall::kOpen, 0);
  ASSERT_TRUE(clean.ok);
  ASSERT_TRUE(clean.shown.empty()) << clean.shown[0];
  ASSERT_TRUE(clean.file.has_value());
  const std::string newFile = *clean.file;
  ASSERT_NE(std::optional<std::string>(newFile), oldFile);
  for (int k = 0; k < kHostCallKinds; ++k) {
    const HostCall kind = static_cast<HostCall>(k);
    for (long n = 1;; ++n) {
      SCOPED_TRACE(std::string("failing ") + kindName(kind) + " #" + std::to_string(n));
      ASSERT_LE(n, clean.calls[k] + 1) << "the operation never gets through";
      Outcome o = runWithFault(op, kind, n);
      if (!o.faulted) {
        EXPECT_TRUE(o.ok);
        EXPECT_EQ(o.file, newFile);
        break;
      }
      EXPECT_TRUE(o.temps.empty()) << o.temps[0];
      EXPECT_EQ(o.after, o.before) << "the text in memory";
      if (o.ok) {
        EXPECT_EQ(o.file, newFile) << "success reported, so the new file is whole";
      } else {
        EXPECT_TRUE(o.file == oldFile || o.file == newFile) << (o.file ? *o.file : "(no file)");
        ASSERT_FALSE(o.shown.empty()) << "a failure is reported";
        EXPECT_NE(o.shown[0].find(" - Press ESC "), std::string::npos) << o.shown[0];
        EXPECT_EQ(o.changedAfter, o.changedBefore) << "still to be saved";
      }
      if (op.link) {
        EXPECT_EQ(o.link, o.file) << "every link sees one content";
      }
      // The backup is the old file or the backup that was there before, and
      // the file and its backup never both lose the old text.
      if (o.backup && oldBackup) {
        EXPECT_TRUE(o.backup == oldBackup || o.backup == oldFile);
      }
      if (o.file != oldFile && oldFile && std::string(op.file) == "doc.txt" && (oldBackup || o.backup)) {
        EXPECT_EQ(o.backup, oldFile) << "a saved file's backup holds its old text";
      }
    }
  }
}

// --- the document -------------------------------------------------------------------

bool save(Harness& h, std::vector<std::string>& shown) {
  answerReports(h, shown);
  return h.editor.writer.save();
}

TEST(FaultInjection, Save) {
  injectEveryFault({"save, backups off", "doc.txt", [](Harness& h) { openChanged(h, false); }, save});
  injectEveryFault({"save, first backup", "doc.txt", [](Harness& h) { openChanged(h, true); }, save});
  injectEveryFault({"save over an older backup", "doc.txt",
                    [](Harness& h) {
                      h.writeFile("doc.bak", kOlderBackup);
                      openChanged(h, true);
                    },
                    save});
}

TEST(FaultInjection, SaveOfAHardLinkedFile) {
  for (bool backups : {false, true}) {
    injectEveryFault({backups ? "hard link, backup" : "hard link, no backup", "doc.txt",
                      [backups](Harness& h) {
                        h.writeFile("doc.txt", kOld);
                        fs::create_hard_link(h.hostPath("doc.txt"), h.hostPath("link.txt"));
                        openChanged(h, backups);
                      },
                      save, "link.txt"});
  }
}

TEST(FaultInjection, SaveAsAndWriteBlock) {
  injectEveryFault({"save as, new file", "other.txt", [](Harness& h) { openChanged(h, false); },
                    [](Harness& h, std::vector<std::string>& shown) {
                      h.platform.pushText("other.txt\r");
                      answerReports(h, shown);
                      return h.editor.writer.saveAs();
                    }});
  injectEveryFault({"save as over a file", "other.txt",
                    [](Harness& h) {
                      h.writeFile("other.txt", "the other file\r\n");
                      openChanged(h, false);
                    },
                    [](Harness& h, std::vector<std::string>& shown) {
                      // Whatever fails, a file is not written over without the question.
                      std::string asked;
                      h.platform.pushText("other.txt\r");
                      h.platform.pushAction([&] { asked = h.row(11); });
                      h.platform.pushText("Y");
                      answerReports(h, shown);
                      bool ok = h.editor.writer.saveAs();
                      EXPECT_NE(asked.find("File exists. Continue (Y/N)?"), std::string::npos) << asked;
                      return ok;
                    }});
  injectEveryFault({"write block over a file", "blk.txt",
                    [](Harness& h) {
                      h.writeFile("blk.txt", "an old block\r\n");
                      openChanged(h, false);
                      h.placeCursor(2, 3);
                      h.keys({11, 'B'});
                      h.placeCursor(3, 6);
                      h.keys({11, 'K'});
                    },
                    [](Harness& h, std::vector<std::string>& shown) {
                      h.platform.pushText("blk.txt\rY");
                      answerReports(h, shown);
                      return h.editor.writer.writeBlock();
                    }});
}

// --- the settings files -------------------------------------------------------------

TEST(FaultInjection, MacroAndParameterFiles) {
  injectEveryFault({"macro file", "macros.mac",
                    [](Harness& h) {
                      h.writeFile("macros.mac", "old macro file");
                      h.start();
                      MacroSlot& s = h.editor.macros.slots[0];
                      s.name = "greeting";
                      s.keys = "hello";
                      h.editor.macros.changed = true;
                    },
                    [](Harness& h, std::vector<std::string>& shown) {
                      h.platform.pushText("MACROS.MAC\rY");
                      answerReports(h, shown);
                      bool ok = h.editor.macroFile.save();
                      EXPECT_EQ(h.editor.macros.changed, !ok) << "saved macros are no longer changed";
                      return ok;
                    }});
  injectEveryFault({"parameter file", "settings.ini",
                    [](Harness& h) {
                      h.writeFile("settings.ini", "old parameter file");
                      h.start();
                    },
                    [](Harness& h, std::vector<std::string>& shown) {
                      h.platform.pushText("SETTINGS.INI\rY");
                      answerReports(h, shown);
                      return h.editor.paramFile.save();
                    }});
}

TEST(FaultInjection, AuxiliaryDictionary) {
  injectEveryFault({"auxiliary dictionary", "briaux.dic",
                    [](Harness& h) {
                      writeMainDictionary(h, {"ROBERT"});
                      writeWordList(h, "briram.dic", {"EMAIL"});
                      writeWordList(h, "briaux.dic", {"OLDWORD"});
                      h.start();
                      h.editor.dictionaries.setUp();
                      h.editor.dictionaries.addToAuxiliary("newword");
                    },
                    [](Harness& h, std::vector<std::string>& shown) {
                      answerReports(h, shown);
                      h.editor.dictionaries.finish();
                      return shown.empty();
                    }});
}

}  // namespace
}  // namespace brimol::test
