#include "edit/format.h"

#include "core/editor.h"

namespace brimol {

bool Formatting::setLeftMargin(int n) {
  EditWindow& w = ed_.win();
  bool ok = n >= 1 && n < w.rightMargin;
  if (ok) w.leftMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  ed_.status.drawRuler(ed_.settings.tabSize);
  return ok;
}

bool Formatting::setRightMargin(int n) {
  EditWindow& w = ed_.win();
  bool ok = n <= 255 && n > w.leftMargin;
  if (ok) w.rightMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  ed_.status.drawRuler(ed_.settings.tabSize);
  return ok;
}

bool Formatting::setTopMargin(int n) {
  Settings& s = ed_.settings;
  bool ok = n >= 0 && n <= s.pageLength - s.bottomMargin;
  if (ok) s.topMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  return ok;
}

bool Formatting::setBottomMargin(int n) {
  Settings& s = ed_.settings;
  bool ok = n >= 0 && n <= s.pageLength - s.topMargin;
  if (ok) s.bottomMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  return ok;
}

bool Formatting::setPageLength(int n) {
  Settings& s = ed_.settings;
  bool ok = n > s.topMargin + s.bottomMargin && n <= 32767;
  if (ok) s.pageLength = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  return ok;
}

}  // namespace brimol
