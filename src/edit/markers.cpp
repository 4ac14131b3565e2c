/*
 * Keeps the nine marker lines in slots 0..8 and moves the view to them. set stores the current
 * window's cursor line in slot n-1. goTo checks the number, checks that the slot holds a line and
 * that some window shows it, switches windows when another one does, then puts the line at the top
 * of the window. The prompt variants read the number first and use it only when promptMarker
 * returns true.
 */
#include "edit/markers.h"

#include "core/editor.h"

namespace brimol {

void MarkerTable::set(int n) {
  if (n < 1 || n > 9) {
    ed_.messages.report(msg::kInvalidMarker);
    return;
  }
  lines[static_cast<std::size_t>(n - 1)] = ed_.win().currentLine;
}

void MarkerTable::goTo(int n) {
  if (n < 1 || n > 9) {
    ed_.messages.report(msg::kInvalidMarker);
    return;
  }
  LineRecord* line = lines[static_cast<std::size_t>(n - 1)];
  if (!line) {
    ed_.messages.report(msg::kMarkerNotSet);
    return;
  }
  EditWindow* v = ed_.blocks.windowHolding(line);
  if (!v) {
    ed_.messages.report(msg::kMarkerNotViewable);
    return;
  }
  if (v != ed_.windows.current) ed_.windows.switchWindow();
  EditWindow& w = ed_.win();
  // The line becomes both the top and the cursor line, so the refresh shows it on the first text
  // row.
  w.topLine = w.currentLine = line;
  w.cursorRow = 1;
  ed_.render.refresh();
}

void MarkerTable::promptSet() {
  if (ed_.prompts.promptMarker(false)) set(ed_.prompts.lastMarker);
}

void MarkerTable::promptGoTo() {
  if (ed_.prompts.promptMarker(true)) goTo(ed_.prompts.lastMarker);
  ed_.render.refresh();
}

}  // namespace brimol
