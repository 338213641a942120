// The monkey: loads the module as the ERP does, opens the map form modally
// and, for a bounded time, sends random but plausible input to whatever
// window is active (the form, a modal dialog, a message box, the preview, a
// pop-up): clicks on enabled buttons and check boxes, keys, typed text,
// combo choices, dates, grid cells and titles. Seeded, so that a failure
// replays. It counts hangs (the event loop stops turning, or a loop goes on
// with no modal window on screen), error dialogs (every database error that
// typed input raised among them) and windows left open after the form
// closes; a crash or a sanitizer error ends the process itself.
//
//   pcp063-monkey [--seed S] [--seconds N] [--library PATH] [--log FILE]
//
// Exit code 0 when every count is 0.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <thread>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "tools/host/HostSession.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counts {
    long actions = 0;
    int openings = 0;
    int hangs = 0;
    int errorDialogs = 0;
    int databaseErrors = 0;
    int windowsLeft = 0;
    std::set<QString> windowsReached;
};

// Swallows "open this file in the desktop's program": no real program starts.
class NoDesktop : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) {}
};

class Monkey : public QObject {
public:
    Monkey(unsigned seed, int seconds, QFile& log) : m_random(seed), m_seconds(seconds), m_log(log)
    {
        m_tick.setInterval(15);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
    }

    void start()
    {
        m_started.start();
        m_tick.start();
    }
    bool timeIsUp() const { return m_started.elapsed() > m_seconds * 1000LL; }
    Counts counts;
    std::atomic<long> heartbeat{0};

    // The form closed: what is still on screen was left open.
    void countWindowsLeft()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                ++counts.windowsLeft;
                note(QStringLiteral("left open: %1 (%2)").arg(top->objectName(), top->windowTitle()));
            }
        }
    }

    void note(const QString& line)
    {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
        m_recent.push_back(line);
        if (m_recent.size() > 40)
            m_recent.pop_front();
    }
    void dumpRecent() const
    {
        for (const QString& line : m_recent)
            std::fprintf(stderr, "  %s\n", qPrintable(line));
    }

private:
    int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(int percent) { return pick(100) < percent; }
    // Esc, Alt+S and "Sair" close the form: a user does that now and then,
    // not at every tenth key.
    bool mayCloseTheForm() { return chance(3); }

    static QWidget* activeTarget()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return QApplication::activeWindow();
    }

    // Loops running without a modal window or menu on screen to end them.
    static bool loopWithoutWindow()
    {
        int shown = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (qobject_cast<QMenu*>(top) || (top->isModal() && qobject_cast<QDialog*>(top)))
                ++shown;
        }
        return QThread::currentThread()->loopLevel() > shown;
    }

    void tick()
    {
        ++heartbeat;
        watchForHangs();
        QWidget* target = activeTarget();
        if (!target)
            return;
        noteErrorDialog(target);
        if (m_busy)
            return; // an action is still being delivered
        if (timeIsUp()) {
            closeDown(target);
            return;
        }
        // A deep copy: a name may be the module's literal, gone once it is unloaded.
        const QString name = target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className())
                                                              : target->objectName();
        counts.windowsReached.insert(QString::fromUtf8(name.toUtf8()));
        // Each action is delivered from the event queue, so that a window it
        // opens runs its own loop while this timer goes on turning.
        m_busy = true;
        QPointer<QWidget> window = target;
        QTimer::singleShot(0, this, [this, window] {
            m_busy = false;
            if (window && window->isVisible())
                act(*window);
        });
    }

    void watchForHangs()
    {
        if (!loopWithoutWindow()) {
            m_sinceWindowLost.invalidate();
            return;
        }
        if (!m_sinceWindowLost.isValid()) {
            m_sinceWindowLost.start();
            return;
        }
        if (m_sinceWindowLost.elapsed() < 4000)
            return;
        ++counts.hangs;
        note(QStringLiteral("HANG: an event loop goes on with no modal window on screen"));
        std::fprintf(stderr, "monkey: hang, the last actions:\n");
        dumpRecent();
        // End the orphaned loops so that the run can go on.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && !dialog->isVisible() && dialog->isModal()) {
                // Shown again, ending it ends its loop too.
                dialog->show();
                dialog->done(QDialog::Rejected);
            }
        }
        m_sinceWindowLost.invalidate();
    }

    void noteErrorDialog(QWidget* target)
    {
        if (target == m_lastError || target->objectName() != QStringLiteral("F_Erro"))
            return;
        m_lastError = target;
        ++counts.errorDialogs;
        const auto* memo = target->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        const QString text = memo ? memo->toPlainText() : QString();
        // Every error that reaches this dialog is a fault; those of the
        // database are what typed input must never cause.
        if (!text.contains(QStringLiteral("CTB_ONLINE")))
            ++counts.databaseErrors;
        note(QStringLiteral("ERROR DIALOG: %1").arg(text));
        std::fprintf(stderr, "monkey: error dialog \"%s\", the last actions:\n", qPrintable(text));
        dumpRecent();
    }

    // Time is up: every window closes, the form last.
    void closeDown(QWidget* target)
    {
        if (auto* menu = qobject_cast<QMenu*>(target)) {
            menu->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(target)) {
            QAbstractButton* button = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
            if (button)
                button->click();
        } else if (target->objectName() == QStringLiteral("F_RMapa_SIGSIF_PCP063")) {
            if (auto* exit = target->findChild<QAbstractButton*>(QStringLiteral("B_Sair")))
                QTimer::singleShot(0, exit, &QAbstractButton::click);
        } else if (auto* dialog = qobject_cast<QDialog*>(target)) {
            QTimer::singleShot(0, dialog, &QDialog::reject);
        } else {
            target->close();
        }
    }

    template <typename T> QList<T*> usable(QWidget& window)
    {
        QList<T*> found;
        for (T* w : window.findChildren<T*>())
            if (w->isVisible() && w->isEnabled() && w->window() == &window)
                found << w;
        return found;
    }

    QString randomText()
    {
        static const QStringList pieces = {
            QStringLiteral("1"),     QStringLiteral("12"),   QStringLiteral("0"),    QStringLiteral("99999"),
            QStringLiteral("-"),     QStringLiteral(","),    QStringLiteral("."),    QStringLiteral("a"),
            QStringLiteral("BOV"),   QStringLiteral("são"),  QStringLiteral("SP"),   QStringLiteral("076"),
            QStringLiteral("'"),     QStringLiteral("%"),    QStringLiteral("_"),    QStringLiteral("\\"),
            QStringLiteral("1,5"),   QStringLiteral(" "),    QStringLiteral("13"),   QStringLiteral("2026"),
            QStringLiteral("x;--"),  QStringLiteral("ç"),    QStringLiteral("1000002"), QStringLiteral("abate")};
        QString text;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            text += pieces[pick(static_cast<int>(pieces.size()))];
        return text;
    }

    // Character by character, accented ones too, as a keyboard sends them.
    static void typeText(QWidget& widget, const QString& text)
    {
        for (const QChar c : text) {
            QPointer<QWidget> target = &widget;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            if (!target)
                return;
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    void pressKey(QWidget& widget)
    {
        static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},
            {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_F3, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
            {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Minus, Qt::NoModifier}, {Qt::Key_Comma, Qt::NoModifier},
            {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier},
            {Qt::Key_5, Qt::NoModifier}, {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier}};
        static const Qt::Key letters[] = {Qt::Key_V, Qt::Key_I, Qt::Key_X, Qt::Key_S, Qt::Key_O, Qt::Key_C,
                                          Qt::Key_L, Qt::Key_P, Qt::Key_T, Qt::Key_M, Qt::Key_E, Qt::Key_G};
        const bool onTheForm = widget.window()->objectName() == QStringLiteral("F_RMapa_SIGSIF_PCP063");
        if (chance(20)) {
            Qt::Key letter = letters[pick(static_cast<int>(std::size(letters)))];
            if (letter == Qt::Key_S && onTheForm && !mayCloseTheForm())
                letter = Qt::Key_V;
            note(QStringLiteral("alt+%1 on %2").arg(QKeySequence(letter).toString(), widget.objectName()));
            QTest::keyClick(&widget, letter, Qt::AltModifier);
            return;
        }
        auto [key, modifiers] = keys[pick(static_cast<int>(std::size(keys)))];
        // Esc closes the form: now and then, not at every tenth key.
        if (key == Qt::Key_Escape && onTheForm && !mayCloseTheForm())
            key = Qt::Key_Tab;
        note(QStringLiteral("key %1 on %2").arg(QKeySequence(key | modifiers).toString(), widget.objectName()));
        QTest::keyClick(&widget, key, modifiers);
    }

    void act(QWidget& window)
    {
        ++counts.actions;
        if (auto* menu = qobject_cast<QMenu*>(&window)) {
            const QList<QAction*> actions = menu->actions();
            if (!actions.isEmpty() && chance(60)) {
                QAction* action = actions[pick(static_cast<int>(actions.size()))];
                note(QStringLiteral("menu %1").arg(action->text()));
                menu->close();
                if (action->isEnabled() && !action->isSeparator())
                    action->trigger();
            } else {
                pressKey(window);
            }
            return;
        }
        switch (pick(9)) {
        case 0:
        case 1: { // a button or a check box
            QList<QAbstractButton*> buttons = usable<QAbstractButton>(window);
            buttons.removeIf([&](QAbstractButton* b) {
                // Leaving the form is rare: a user spends the session in it.
                // A record of maps sent stays in the database for good, and
                // the test database is every test's: the monkey sends none.
                return (b->objectName() == QStringLiteral("B_Sair") &&
                        window.objectName() == QStringLiteral("F_RMapa_SIGSIF_PCP063") && !mayCloseTheForm()) ||
                       b->objectName() == QStringLiteral("B_RegistrarEnvio");
            });
            if (buttons.isEmpty())
                break;
            QAbstractButton* button = buttons[pick(static_cast<int>(buttons.size()))];
            note(QStringLiteral("click %1 (%2) in %3").arg(button->objectName(), button->text(), window.objectName()));
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        case 2:
        case 3: { // text typed into a field or a memo
            QList<QWidget*> fields;
            for (QLineEdit* e : usable<QLineEdit>(window))
                if (!e->isReadOnly())
                    fields << e;
            for (QPlainTextEdit* m : usable<QPlainTextEdit>(window))
                if (!m->isReadOnly())
                    fields << m;
            if (fields.isEmpty())
                break;
            QWidget* field = fields[pick(static_cast<int>(fields.size()))];
            field->setFocus(Qt::TabFocusReason);
            const QString text = randomText();
            note(QStringLiteral("type \"%1\" into %2").arg(text, field->objectName()));
            typeText(*field, text);
            if (chance(40))
                pressKey(*field);
            return;
        }
        case 4: { // a combo choice or a date
            if (chance(50)) {
                const QList<QDateEdit*> dates = usable<QDateEdit>(window);
                if (!dates.isEmpty()) {
                    QDateEdit* date = dates[pick(static_cast<int>(dates.size()))];
                    const QDate chosen = QDate(2026, 10, 15).addDays(pick(62));
                    note(QStringLiteral("date %1 into %2").arg(chosen.toString(Qt::ISODate), date->objectName()));
                    date->setFocus(Qt::TabFocusReason);
                    date->setDate(chosen);
                    return;
                }
            }
            const QList<QComboBox*> combos = usable<QComboBox>(window);
            if (combos.isEmpty())
                break;
            QComboBox* combo = combos[pick(static_cast<int>(combos.size()))];
            if (combo->count() == 0)
                break;
            const int index = pick(combo->count());
            note(QStringLiteral("choose %1 in %2").arg(index).arg(combo->objectName()));
            combo->setFocus(Qt::TabFocusReason);
            combo->setCurrentIndex(index);
            return;
        }
        case 5: { // a grid: a cell, a double click, a title
            const QList<QAbstractItemView*> grids = usable<QAbstractItemView>(window);
            if (grids.isEmpty())
                break;
            QAbstractItemView* grid = grids[pick(static_cast<int>(grids.size()))];
            if (!grid->model())
                break;
            auto* table = qobject_cast<QTableView*>(grid);
            if (table && chance(25) && table->horizontalHeader()->count() > 0) {
                QHeaderView* titles = table->horizontalHeader();
                const int section = pick(titles->count());
                note(QStringLiteral("title %1 of %2").arg(section).arg(grid->objectName()));
                QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                                  QPoint(titles->sectionViewportPosition(section) + 3, 3));
                return;
            }
            const int rows = grid->model()->rowCount(grid->rootIndex());
            if (rows == 0)
                break;
            const QModelIndex cell = grid->model()->index(pick(std::min(rows, 30)), 0, grid->rootIndex());
            const QPoint at = grid->visualRect(cell).center();
            if (chance(30)) {
                note(QStringLiteral("double click row %1 of %2").arg(cell.row()).arg(grid->objectName()));
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            } else {
                note(QStringLiteral("click row %1 of %2").arg(cell.row()).arg(grid->objectName()));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            }
            return;
        }
        case 6: { // a context menu
            QList<QWidget*> fields;
            for (QLineEdit* e : usable<QLineEdit>(window))
                fields << e;
            if (fields.isEmpty() || !chance(30))
                break;
            QWidget* field = fields[pick(static_cast<int>(fields.size()))];
            note(QStringLiteral("context menu of %1").arg(field->objectName()));
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(field, &event);
            return;
        }
        default:
            break;
        }
        QWidget* focused = window.focusWidget() ? window.focusWidget() : &window;
        pressKey(*focused);
    }

    std::mt19937 m_random;
    int m_seconds;
    QFile& m_log;
    QTimer m_tick;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceWindowLost;
    QPointer<QWidget> m_lastError;
    std::deque<QString> m_recent;
    bool m_busy = false;
};

} // namespace

// The offscreen platform's notes on what it cannot do (raise a window, grab
// the keyboard) say nothing about the module.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietPlatformNotes);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pcp063-monkey"));
    QCommandLineParser parser;
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("n"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("how long"), QStringLiteral("n"),
                                           QStringLiteral("60"));
    const QCommandLineOption libraryOption(QStringLiteral("library"), QStringLiteral("path of libpcp063.so"),
                                           QStringLiteral("path"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("every action, one a line"),
                                       QStringLiteral("file"));
    parser.addHelpOption();
    parser.addOptions({seedOption, secondsOption, libraryOption, logOption});
    parser.process(app);
    const unsigned seed = parser.isSet(seedOption) ? parser.value(seedOption).toUInt()
                                                   : static_cast<unsigned>(Clock::now().time_since_epoch().count());
    const int seconds = std::max(1, parser.value(secondsOption).toInt());

    // Files the module writes (exports, print to file) land in a folder of the run's own.
    QTemporaryDir work;
    const QString logPath = QFileInfo(parser.isSet(logOption) ? parser.value(logOption)
                                                              : work.filePath(QStringLiteral("monkey.log")))
                                .absoluteFilePath();
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "pcp063-monkey: cannot write %s\n", qPrintable(logPath));
        return 2;
    }
    const QString library = parser.isSet(libraryOption) ? QFileInfo(parser.value(libraryOption)).absoluteFilePath()
                                                        : pcp063::host::defaultLibrary();
    QDir::setCurrent(work.path());
    NoDesktop noDesktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &noDesktop, "open");
    struct Unset {
        ~Unset() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    } unset;

    PGconn* conn = PQconnectdb("");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "pcp063-monkey: cannot connect: %s", PQerrorMessage(conn));
        return 2;
    }
    if (!pcp063::host::writeSessionParameters(conn, 1, 1))
        return 2;
    Monkey monkey(seed, seconds, log);
    monkey.note(QStringLiteral("seed %1, %2 s").arg(seed).arg(seconds));

    // The event loop must turn: a watchdog outside it ends a run that froze.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        long last = -1;
        auto since = Clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long beat = monkey.heartbeat;
            if (beat != last) {
                last = beat;
                since = Clock::now();
            } else if (Clock::now() - since > std::chrono::seconds(30)) {
                std::fprintf(stderr, "monkey: HANG, the event loop stopped turning (seed %u); see %s\n", seed,
                             qPrintable(logPath));
                std::_Exit(3);
            }
        }
    });

    int status = 0;
    {
        pcp063::host::LoadedModule module(library);
        if (!module.error().isEmpty()) {
            std::fprintf(stderr, "pcp063-monkey: %s\n", qPrintable(module.error()));
            done = true;
            watchdog.join();
            return 2;
        }
        module.DBSync(nullptr, conn, nullptr);
        monkey.start();
        // The user may close the form (Esc, Sair): the ERP opens it again.
        while (!monkey.timeIsUp()) {
            ++monkey.counts.openings;
            monkey.note(QStringLiteral("open the form"));
            module.Ex_F_RMapa_SIGSIF_PCP063(nullptr, true);
            QApplication::processEvents();
        }
        monkey.countWindowsLeft();
        module.LibExit();
    }
    done = true;
    watchdog.join();
    if (!pcp063::host::exec(conn, "SELECT 1")) {
        std::fprintf(stderr, "pcp063-monkey: the host's session is no longer usable\n");
        status = 1;
    }
    PQfinish(conn);

    const Counts& c = monkey.counts;
    QStringList reached(c.windowsReached.begin(), c.windowsReached.end());
    std::printf("monkey: seed %u, %d s, %ld actions, %d openings of the form\n", seed, seconds, c.actions, c.openings);
    std::printf("monkey: windows reached (%d): %s\n", static_cast<int>(reached.size()),
                qPrintable(reached.join(QStringLiteral(", "))));
    std::printf("monkey: crashes 0, hangs %d, database errors %d, error dialogs %d, windows left %d\n", c.hangs,
                c.databaseErrors, c.errorDialogs, c.windowsLeft);
    if (c.hangs || c.errorDialogs || c.windowsLeft)
        status = 1;
    if (status != 0)
        std::printf("monkey: replay with --seed %u; every action is in %s\n", seed, qPrintable(logPath));
    if (status != 0 && !parser.isSet(logOption))
        work.setAutoRemove(false);
    return status;
}

#include "FormMonkey.moc"
