// Paragraph formatting and page layout: the margin and page-length rules.
// (Reformatting, centring and repagination come with the formatting
// commands.)
#pragma once

namespace brimol {

class Editor;

class Formatting {
 public:
  explicit Formatting(Editor& ed) : ed_(ed) {}

  // Each setter checks the value; a rejected one reports "Invalid margin
  // specification" and leaves the old value.  True when accepted.
  bool setLeftMargin(int n);
  bool setRightMargin(int n);
  bool setTopMargin(int n);
  bool setBottomMargin(int n);
  bool setPageLength(int n);

 private:
  Editor& ed_;
};

}  // namespace brimol
