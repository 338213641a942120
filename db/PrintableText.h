#pragma once

#include <QString>

namespace pcp063 {

// Text that anyone who may write to the database chose, made safe to show
// on a terminal, a page or a dialog: every character that is not drawn but
// acts (control characters, C1 ones and DEL, the bidirectional overrides
// and isolates, the invisible format characters, the line and paragraph
// separators, a lone surrogate) written out as visible text: "\n", "\r",
// "\t", "\x1b", "\u202e", "\U000e0041". Every other character is kept as it
// is, backslashes too, so a text without such characters comes back
// unchanged and a text already made safe stays as it is.

// One field, shown on one line: a line break in it is written out too.
QString printableText(const QString& text);

// Lines of text whose line breaks ("\n") are the layout: kept, and every
// other such character written out.
QString printableLines(const QString& text);

} // namespace pcp063
