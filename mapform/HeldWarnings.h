#pragma once

#include <functional>

#include <QStringList>

namespace pcp063 {

// The maps' warnings of one check, review or record: each text once a run,
// shown as it comes, or held while a HeldWarnings lives.
class AuditWarnings {
public:
    explicit AuditWarnings(std::function<void(const QString&)> show) : m_show(std::move(show)) {}

    // A new run: no text told yet.
    void clear()
    {
        m_texts.clear();
        m_shown = 0;
    }
    // A map's warning: told once a run, at once unless held.
    void warn(const QString& text);

private:
    friend class HeldWarnings;
    // Each text not shown yet, shown.
    void showHeld();

    std::function<void(const QString&)> m_show;
    QStringList m_texts;
    qsizetype m_shown = 0; // the first texts, shown already
    bool m_held = false;
};

// Holds the maps' warnings while work that closes the form to clicks runs:
// a message box of the closed form would be closed too. Declared before the
// work's window, it ends after it, on a form open to clicks again, and then
// shows the run's warnings not shown before the hold. Work that throws drops them: the exception goes
// on to say what happened, and the next warning is shown at once.
class HeldWarnings {
public:
    explicit HeldWarnings(AuditWarnings& warnings);
    // A warning's dialog may fail as any other of the form does, once the
    // work is over (never while an exception is on its way).
    ~HeldWarnings() noexcept(false);
    HeldWarnings(const HeldWarnings&) = delete;
    HeldWarnings& operator=(const HeldWarnings&) = delete;

private:
    AuditWarnings& m_warnings;
    int m_exceptions; // on their way when the hold began
};

} // namespace pcp063
