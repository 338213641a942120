/*
 * Keeps one rewritten terminal line with the count of pages written. painting() and add() update
 * the counts and call draw() once the delay has passed, clear() blanks the line for other
 * messages, and finish() ends it. m_drawn holds the length now on the terminal, zero after a
 * clear, while g_lineOpen mirrors that state for lineOpen().
 */
#include "tools/cli/PageProgress.h"

#include <algorithm>
#include <atomic>

#include <unistd.h>


namespace pcp063::cli {

namespace {

// Atomic because a signal handler reads it through lineOpen().
std::atomic<bool> g_lineOpen{false};

} // namespace

PageProgress::PageProgress(std::FILE* out, bool shown, std::chrono::milliseconds after)
    : m_out(out), m_shown(shown), m_after(after)
{
    m_clock.start();
}

PageProgress::~PageProgress()
{
    finish();
}

void PageProgress::painting(int page)
{
    // Repeated or earlier page numbers within a document never lower the count.
    if (page <= m_painting)
        return;
    m_painting = page;
    if (m_shown && m_clock.elapsed() >= m_after.count())
        draw();
}

void PageProgress::add(int pages)
{
    m_pages += pages;
    // These pages are now in m_pages; keeping m_painting would count them twice.
    m_painting = 0;
    if (m_shown && m_clock.elapsed() >= m_after.count())
        draw();
}

void PageProgress::draw()
{
    // A 20-character line over one of 23 gets 3 spaces of spill.
    const QString line = QStringLiteral("pcp063: ") + pagesWrittenText(m_pages + m_painting);
    // Spaces over what a longer line before left, then back to the end.
    const qsizetype spill = std::max<qsizetype>(0, m_drawn - line.size());
    std::fprintf(m_out, "\r%s%s", line.toLocal8Bit().constData(), QString(spill, u' ').toLatin1().constData());
    if (spill > 0)
        std::fprintf(m_out, "\r%s", line.toLocal8Bit().constData());
    std::fflush(m_out);
    m_drawn = line.size();
    m_everDrawn = true;
    g_lineOpen = true;
}

void PageProgress::clear()
{
    if (m_drawn == 0)
        return;
    std::fprintf(m_out, "\r%s\r", QString(m_drawn, u' ').toLatin1().constData());
    std::fflush(m_out);
    m_drawn = 0;
    g_lineOpen = false;
}

void PageProgress::finish()
{
    if (!m_everDrawn)
        return;
    // After clear() the last count is drawn again before its newline.
    if (m_drawn == 0)
        draw();
    std::fputc('\n', m_out);
    std::fflush(m_out);
    m_drawn = 0;
    g_lineOpen = false;
    // Makes the destructor's call do nothing after an explicit finish().
    m_everDrawn = false;
    m_shown = false;
}

bool PageProgress::lineOpen()
{
    return g_lineOpen.load();
}

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace pcp063::cli
