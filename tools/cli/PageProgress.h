#pragma once

#include <chrono>
#include <cstdio>

#include <QElapsedTimer>
#include <QString>

#include "driver/ReportFiles.h"

namespace pcp063::cli {

using pcp063::pagesWrittenText;

// The count of PDF pages a run has written, for a person watching a
// terminal: once the run has gone on for `after`, one line on `out`
// overwritten in place (\r) as pages are added, and ended cleanly. Shown
// only when `shown` (standard error a terminal and no -q): a pipe or a log
// never gets a line that rewrites itself.
class PageProgress {
public:
    PageProgress(std::FILE* out, bool shown, std::chrono::milliseconds after);
    ~PageProgress();
    PageProgress(const PageProgress&) = delete;
    PageProgress& operator=(const PageProgress&) = delete;

    // A document's page `page` painted: counted with those of the documents
    // before it.
    void painting(int page);
    // A document of `pages` pages written whole.
    void add(int pages);
    // Clears the line, so another message starts on an empty line; the
    // count comes back with the next pages.
    void clear();
    // Ends the line with the last count, once.
    void finish();
    // Whether a count stands unended on the terminal now; safe in a signal
    // handler.
    static bool lineOpen();

private:
    void draw();

    std::FILE* m_out;
    bool m_shown;
    std::chrono::milliseconds m_after;
    QElapsedTimer m_clock;
    qint64 m_pages = 0;   // of the documents written whole
    qint64 m_painting = 0; // of the document being painted
    qsizetype m_drawn = 0; // characters of the line on the terminal now
    bool m_everDrawn = false;
};

// Whether the standard error is a terminal a person may watch.
bool standardErrorIsTerminal();

} // namespace pcp063::cli
