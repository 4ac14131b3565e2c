// The editor: one object that owns the state of every module and the
// platform it runs on.  Nothing in the program is global, so tests create as
// many editors as they like.
#pragma once

#include "core/app.h"
#include "core/dispatch.h"
#include "core/keyboard.h"
#include "core/mouse.h"
#include "core/settings.h"
#include "edit/block.h"
#include "edit/blocks.h"
#include "edit/cursor.h"
#include "edit/deletion.h"
#include "edit/format.h"
#include "edit/markers.h"
#include "files/document.h"
#include "files/emergency.h"
#include "files/help.h"
#include "files/macro_file.h"
#include "files/manager.h"
#include "files/param_file.h"
#include "files/reader.h"
#include "files/writer.h"
#include "macro/macro_recorder.h"
#include "macro/macros.h"
#include "platform/platform.h"
#include "print/print_jobs.h"
#include "screen/messages.h"
#include "screen/render.h"
#include "screen/status.h"
#include "screen/video.h"
#include "search/find_replace.h"
#include "search/find_texts.h"
#include "shell/shell.h"
#include "spell/dictionaries.h"
#include "spell/spell_check.h"
#include "text/line_store.h"
#include "text/typing.h"
#include "text/windows.h"
#include "ui/menu_texts.h"
#include "ui/menus.h"
#include "ui/prompts.h"
#include "ui/toggles.h"

namespace brimol {

class Editor {
 public:
  explicit Editor(Platform& p);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Platform& platform;
  Settings settings;

  // Text store and windows.
  LineStore lines;
  Windows windows;
  Typing typing;

  // Screen.
  Video video;
  Renderer render;
  StatusLine status;
  Messages messages;

  // Core.
  Keyboard keys;
  Dispatcher dispatch;
  App app;
  Mouse mouse;

  // Editing commands.
  Cursor cursor;
  Formatting format;
  BlockMarks block;
  MarkerTable markers;
  Deletion deletion;
  Blocks blocks;

  // Search.
  FindTexts findTexts;
  FindReplace search;

  // Files.
  DocumentState doc;
  DocumentReader reader;
  DocumentWriter writer;
  FileManager files;
  ParamFile paramFile;
  HelpPages help;
  MacroFile macroFile;
  EmergencyCopies emergency;

  // Menus and dialogs.
  MenuTexts menuTexts;
  MenuState menu;
  MenuBar menuBar;
  Prompts prompts;
  Toggles toggles;

  // Printing.
  PrintJobs print;

  // Macros.
  MacroState macros;
  MacroRecorder recorder;

  // The shell and program run.
  Shell shell;

  // Spelling.
  Dictionaries dictionaries;
  SpellCheck spell;

  // The current window.
  EditWindow& win() { return *windows.current; }
};

}  // namespace brimol
