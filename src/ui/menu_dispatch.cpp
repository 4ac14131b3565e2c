#include "ui/menu_dispatch.h"

#include <span>

#include "core/editor.h"

namespace brimol {

namespace {

using A = MenuAfter;

template <int Page>
void showHelp(Editor& ed) {
  ed.help.show(Page);
}

template <int Slot>
void playMacro(Editor& ed) {
  ed.dispatch.playMacro(Slot);
}

void openAfterAbandon(Editor& ed) {
  if (ed.windows.abandonIfAllowed()) ed.files.openFile(true);
}

// An item whose operation comes with a later part of the program has a null
// operation here until it is wired.

const MenuCommand kFileMenu[] = {
    {openAfterAbandon, A::kClosesFirst},                                     // Open
    {openAfterAbandon, A::kClosesFirst},                                     // Close
    {[](Editor& ed) { ed.writer.save(); }, A::kClosesAfter},                 // Save
    {[](Editor& ed) { ed.writer.saveAs(); }, A::kClosesAfter},               // save As
    {[](Editor& ed) { ed.files.directoryList(true); }, A::kClosesFirst},     // Directory
    {[](Editor& ed) { ed.files.changeDirectory(false); }, A::kStaysOpen},    // set Logged dir
    {[](Editor& ed) { ed.files.copyFile(); }, A::kStaysOpen},                // copY
    {[](Editor& ed) { ed.files.renameFile(); }, A::kStaysOpen},              // reName
    {[](Editor& ed) { ed.files.deleteFile(); }, A::kStaysOpen},              // Erase
    {[](Editor& ed) { ed.writer.quit(); }, A::kClosesFirst},                 // Quit
    {showHelp<help::kFileCommands>, A::kStaysOpen},                          // Help
};

const MenuCommand kPrintMenu[] = {
    {[](Editor& ed) { ed.print.printFileCommand(); }, A::kStaysOpen},             // Print file
    {[](Editor& ed) { ed.prompts.promptCopies(); }, A::kStaysOpenRedrawn},        // Number of copies
    {[](Editor& ed) { ed.prompts.promptFirstPage(); }, A::kStaysOpenRedrawn},     // First page
    {[](Editor& ed) { ed.prompts.promptLastPage(); }, A::kStaysOpenRedrawn},      // Last page
    {[](Editor& ed) { ed.print.outputDeviceCommand(); }, A::kStaysOpenRedrawn},   // deviCe
    {[](Editor& ed) { ed.toggles.togglePrinterPause(); }, A::kStaysOpenRedrawn},  // priNter pause
    {[](Editor& ed) { ed.toggles.toggleDoubleSpacing(); }, A::kStaysOpenRedrawn}, // Double spacing
    {[](Editor& ed) { ed.prompts.promptTopMargin(); }, A::kStaysOpenRedrawn},     // Top margin
    {[](Editor& ed) { ed.prompts.promptBottomMargin(); }, A::kStaysOpenRedrawn},  // Bottom margin
    {[](Editor& ed) { ed.prompts.promptPageLength(); }, A::kStaysOpenRedrawn},    // paGe length
    {[](Editor& ed) { ed.prompts.promptLeftMargin(); }, A::kStaysOpenRedrawn},    // lEft margin
    {[](Editor& ed) { ed.prompts.promptRightMargin(); }, A::kStaysOpenRedrawn},   // Right margin
    {[](Editor& ed) { ed.format.repaginate(); }, A::kClosesFirst},                // repAginate
    {[](Editor& ed) { ed.print.setPrinterCommand(); }, A::kStaysOpen},            // Set printer
    {[](Editor& ed) { ed.paramFile.save(); }, A::kClosesAfter},                   // saVe settings
    {showHelp<help::kPrinting>, A::kStaysOpen},                                   // Help
};

const MenuCommand kWindowsMenu[] = {
    {[](Editor& ed) { ed.windows.switchWindow(); }, A::kClosesAfter},  // Open
    {[](Editor& ed) { ed.windows.switchWindow(); }, A::kClosesAfter},  // Switch
    {[](Editor& ed) { ed.windows.closeWindow(); }, A::kClosesFirst},   // Close
    {[](Editor& ed) { ed.windows.zoom(); }, A::kClosesFirst},          // Zoom
    {[](Editor& ed) { ed.shell.runUnderDos(""); }, A::kClosesFirst},   // Dos
    {[](Editor& ed) { ed.shell.runProgramPrompt(); }, A::kClosesFirst},  // Run a program
    {showHelp<help::kWindowCommands>, A::kStaysOpen},                  // Help
};

void insertFromMenu(Editor& ed) {
  // The cursor stays hidden while the menu is open; it takes the new mode's
  // shape when the menu closes.
  ed.menu.insertToggled = true;
  ed.toggles.toggleInsert();
}

const MenuCommand kDefaultsMenu[] = {
    {insertFromMenu, A::kStaysOpenRedrawn},                                         // Insert
    {[](Editor& ed) { ed.toggles.toggleWordWrap(); }, A::kStaysOpenRedrawn},        // Word wrap
    {[](Editor& ed) { ed.toggles.toggleAutoIndent(); }, A::kStaysOpenRedrawn},      // Auto indent
    {[](Editor& ed) { ed.toggles.toggleGraphics(); }, A::kStaysOpenRedrawn},        // Graphics
    {[](Editor& ed) { ed.toggles.toggleTallMode(); }, A::kClosesFirst},             // EGA-VGA 43/50
    {[](Editor& ed) { ed.toggles.toggleJustify(); }, A::kStaysOpenRedrawn},         // Justify text
    {[](Editor& ed) { ed.toggles.toggleFormatWS(); }, A::kStaysOpenRedrawn},        // Format WS
    {[](Editor& ed) { ed.toggles.toggleScrollBar(); }, A::kStaysOpenRedrawn},       // Scroll bar
    {[](Editor& ed) { ed.toggles.toggleBackups(); }, A::kStaysOpenRedrawn},         // Make backup files
    {[](Editor& ed) { ed.prompts.promptTabSize(); }, A::kStaysOpenRedrawn},         // Tab size
    {[](Editor& ed) { ed.prompts.promptUndoLimit(); }, A::kStaysOpenRedrawn},       // Undo limit
    {[](Editor& ed) { ed.prompts.promptTextColor(); }, A::kStaysOpenRedrawn},       // teXt color
    {[](Editor& ed) { ed.prompts.promptBlockColor(); }, A::kStaysOpenRedrawn},      // Block color
    {[](Editor& ed) { ed.prompts.promptHighlightColor(); }, A::kStaysOpenRedrawn},  // hiLite menucolor
    {[](Editor& ed) { ed.prompts.promptNormalColor(); }, A::kStaysOpenRedrawn},     // Normal menucolor
    {[](Editor& ed) { ed.prompts.promptFrameColor(); }, A::kStaysOpenRedrawn},      // frame menuColor
    {[](Editor& ed) { ed.files.changeDirectory(true); }, A::kStaysOpen},            // Default data directory
    {[](Editor& ed) { ed.paramFile.save(); }, A::kClosesAfter},                     // saVe parameter file
    {[](Editor& ed) { ed.paramFile.read(true); }, A::kClosesFirst},                 // Read parameter file
    {showHelp<help::kDefaults>, A::kStaysOpen},                                     // Help
};

const MenuCommand kSearchMenu[] = {
    {[](Editor& ed) { ed.search.findCommand(); }, A::kClosesFirst},     // Find
    {[](Editor& ed) { ed.search.replaceCommand(); }, A::kClosesFirst},  // find/Replace
    {[](Editor& ed) { ed.search.repeatCommand(); }, A::kClosesFirst},   // Next
    {showHelp<help::kSearchCommands>, A::kStaysOpen},    // Help
};

const MenuCommand kGoToMenu[] = {
    {[](Editor& ed) { ed.cursor.topOfFile(); }, A::kClosesAfter},        // Top of file
    {[](Editor& ed) { ed.cursor.endOfFile(); }, A::kClosesAfter},        // End of file
    {[](Editor& ed) { ed.blocks.goToBegin(); }, A::kClosesAfter},        // Begin block
    {[](Editor& ed) { ed.blocks.goToEnd(); }, A::kClosesAfter},          // end blocK
    {[](Editor& ed) { ed.prompts.promptGoToLine(); }, A::kClosesAfter},  // Line
    {[](Editor& ed) { ed.markers.promptGoTo(); }, A::kClosesAfter},      // Go marker
    {[](Editor& ed) { ed.markers.promptSet(); }, A::kClosesAfter},       // Set marker
    {showHelp<help::kGoToCommands>, A::kStaysOpen},                      // Help
};

const MenuCommand kBlockMenu[] = {
    {[](Editor& ed) { ed.blocks.markBegin(); }, A::kClosesAfter},            // Begin
    {[](Editor& ed) { ed.blocks.markEnd(); }, A::kClosesAfter},              // End
    {[](Editor& ed) { ed.blocks.copy(); ed.render.drawWindow(ed.win()); }, A::kClosesFirst},   // Copy
    {[](Editor& ed) { ed.blocks.move(); ed.render.drawWindow(ed.win()); }, A::kClosesFirst},   // Move
    {[](Editor& ed) { ed.reader.readFileCommand(); }, A::kClosesFirst},      // Read
    {[](Editor& ed) { ed.writer.writeBlock(); }, A::kClosesAfter},           // Write
    {[](Editor& ed) { ed.blocks.remove(); ed.render.drawWindow(ed.win()); }, A::kClosesFirst}, // Delete
    {[](Editor& ed) { ed.render.clearBlock(); }, A::kClosesAfter},           // Hide
    {[](Editor& ed) { ed.spell.run(); }, A::kClosesFirst},                  // Spell check
    {showHelp<help::kBlockCommands>, A::kStaysOpen},                         // Help
};

const MenuCommand kMacrosMenu[] = {
    {playMacro<0>, A::kClosesFirst},          // macro 0
    {playMacro<1>, A::kClosesFirst},          // macro 1
    {playMacro<2>, A::kClosesFirst},          // macro 2
    {playMacro<3>, A::kClosesFirst},          // macro 3
    {playMacro<4>, A::kClosesFirst},          // macro 4
    {playMacro<5>, A::kClosesFirst},          // macro 5
    {playMacro<6>, A::kClosesFirst},          // macro 6
    {playMacro<7>, A::kClosesFirst},          // macro 7
    {playMacro<8>, A::kClosesFirst},          // macro 8
    {playMacro<9>, A::kClosesFirst},          // macro 9
    {[](Editor& ed) { ed.recorder.defineMacro(); }, A::kClosesFirst},  // Define a macro
    {[](Editor& ed) { ed.macroFile.save(); }, A::kClosesAfter},        // Save macros
    {[](Editor& ed) { ed.macroFile.read(true); }, A::kClosesAfter},    // Read macros
    {showHelp<help::kMacros>, A::kStaysOpen}, // Help
};

const MenuCommand kHelpMenu[] = {
    {showHelp<help::kQuickCommands>, A::kStaysOpen},     // Quick commands
    {showHelp<help::kWordstarCommands>, A::kStaysOpen},  // Wordstar commands
    {showHelp<help::kFunctionKeys>, A::kStaysOpen},      // Function keys
    {showHelp<help::kPrinting>, A::kStaysOpen},          // Printing files
    {showHelp<help::kBlockCommands>, A::kStaysOpen},     // Block commands
    {showHelp<help::kSearchCommands>, A::kStaysOpen},    // Search commands
    {showHelp<help::kGoToCommands>, A::kStaysOpen},      // Go to commands
    {showHelp<help::kDefaults>, A::kStaysOpen},          // Defaults
    {showHelp<help::kWindowCommands>, A::kStaysOpen},    // wIndow commands
    {showHelp<help::kFileCommands>, A::kStaysOpen},      // fiLe commands
    {showHelp<help::kMacros>, A::kStaysOpen},            // Macro commands
};

// The menus in the order of the bar.
const std::span<const MenuCommand> kMenus[] = {kFileMenu,   kPrintMenu, kWindowsMenu, kDefaultsMenu, kSearchMenu,
                                               kGoToMenu,   kBlockMenu, kMacrosMenu,  kHelpMenu};

}  // namespace

const MenuCommand* menuCommand(int m, int n) {
  if (m < 1 || m > static_cast<int>(std::size(kMenus))) return nullptr;
  std::span<const MenuCommand> menu = kMenus[m - 1];
  if (n < 1 || n > static_cast<int>(menu.size())) return nullptr;
  return &menu[static_cast<std::size_t>(n - 1)];
}

uint8_t runMenuItem(Editor& ed, int m, int n) {
  const MenuCommand* c = menuCommand(m, n);
  if (!c || !c->run) return 0;
  switch (c->after) {
    case A::kClosesFirst:
      ed.menuBar.close();
      c->run(ed);
      return 13;
    case A::kClosesAfter:
      c->run(ed);
      return 13;
    case A::kStaysOpen:
      c->run(ed);
      return 0;
    case A::kStaysOpenRedrawn:
      c->run(ed);
      ed.menuBar.redrawCurrentItem();
      return 0;
  }
  return 0;
}

}  // namespace brimol
