/*
 * Lets the user settle the days of a check, either as a random draw given by a count and a seed or
 * as days clicked on a calendar bounded by the period. The constructor builds both modes, fills
 * m_marked with the days off, and then has documents read month by month as the calendar turns.
 * paint() merges m_marked and m_picked into one cell's format; toggle() and refresh() keep the
 * picked list, its label and the OK button in step. choice() turns the active mode into a
 * DayChoice and keeps the seed it used.
 */
#include "audit/DiasConferenciaDialog.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "audit/SorteioDias.h"
#include "db/ValueText.h"
#include "ui/ExceptionGuard.h"

namespace pcp063 {

namespace {

// How the calendar tells its days apart: the legend draws a day in each.
struct DayLook {
    QColor foreground;
    QColor background; // invalid: the calendar's own
    bool bold;
    // UTF-8 text, decoded with fromUtf8() in legendEntry(), so the accents here must stay UTF-8 in
    // the source.
    const char* legend;
};
const DayLook kNationalHoliday{QColor(176, 0, 0), QColor(), true, "feriado nacional"};
const DayLook kPlantDayOff{QColor(120, 60, 0), QColor(255, 226, 178), true, "folga da planta"};
const DayLook kSaturdayWorked{QColor(0, 80, 0), QColor(200, 236, 200), false, "sábado trabalhado"};
// Has a background of its own, so that apply() replaces whatever colour the day's mark had set
// before it.
const DayLook kPicked{Qt::white, QColor(96, 120, 160), true, "dia escolhido"};
// Sundays and Saturdays are days off by the week, not by a calendar: grey,
// so that red stays the holidays'.
const QColor kWeekend(110, 110, 110);
const QColor kCurrentDay(218, 218, 218);

// The switch has no default, which lets the compiler point out a kind added without a look; the
// last kind leaves by the return below it.
const DayLook& lookOf(MarkedDay::Kind kind)
{
    switch (kind) {
    case MarkedDay::Kind::NationalHoliday:
        return kNationalHoliday;
    case MarkedDay::Kind::PlantDayOff:
        return kPlantDayOff;
    case MarkedDay::Kind::SaturdayWorked:
        break;
    }
    return kSaturdayWorked;
}

// Overwrites the colours and weight and leaves the rest of the format alone. That is why paint()
// can apply a second look over the first and keep the tooltip.
void apply(QTextCharFormat& format, const DayLook& look)
{
    format.setForeground(look.foreground);
    // An invalid colour is skipped rather than set: the property stays absent and the calendar's
    // own background shows.
    if (look.background.isValid())
        format.setBackground(look.background);
    format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
}

// Repeats apply() in inline CSS for the rich text label, so the two must change together. National
// holidays give "color:#b00000;font-weight:bold;", worked Saturdays
// "color:#005000;background-color:#c8ecc8;".
QString legendEntry(const DayLook& look)
{
    QString style = QStringLiteral("color:%1;").arg(look.foreground.name());
    if (look.background.isValid())
        style += QStringLiteral("background-color:%1;").arg(look.background.name());
    if (look.bold)
        style += QStringLiteral("font-weight:bold;");
    return QStringLiteral("<span style=\"%1\">&nbsp;12&nbsp;</span>&nbsp;%2").arg(style, QString::fromUtf8(look.legend));
}

const QString kWithDocuments = QStringLiteral("Com documentos dos mapas escolhidos");

} // namespace

// calendarDays is kept for the dialog's whole life because its function is called again whenever a
// new month is shown; whatever that function refers to must live as long.
DiasConferenciaDialog::DiasConferenciaDialog(const QDate& from, const QDate& to, CalendarDays calendarDays,
                                             QWidget* parent)
    : QDialog(parent), m_from(from), m_to(to), m_calendarDays(std::move(calendarDays))
{
    setObjectName(QStringLiteral("F_DiasConferencia"));
    setWindowTitle(QStringLiteral("Conferência de Dias"));
    auto* layout = new QVBoxLayout(this);

    rbSortear = new QRadioButton(QStringLiteral("&Sortear entre os dias com documentos dos mapas"), this);
    rbSortear->setObjectName(QStringLiteral("rbSortear"));
    layout->addWidget(rbSortear);
    auto* draw = new QFormLayout;
    // Both ends count: from 1 to 31 March daysTo() gives 30, and the period has 31 days.
    const int periodDays = static_cast<int>(from.daysTo(to) + 1);
    spQuantidade = new QSpinBox(this);
    spQuantidade->setObjectName(QStringLiteral("spQuantidade"));
    // The upper bound is held at 1 or more, so that a reversed period still gives the spin box a
    // valid range.
    spQuantidade->setRange(1, std::max(1, periodDays));
    // Proposes ten days, or the whole period when it is shorter: a week proposes 7.
    spQuantidade->setValue(std::min(10, periodDays));
    draw->addRow(QStringLiteral("Quantidade de dias:"), spQuantidade);
    edSemente = new QLineEdit(this);
    edSemente->setObjectName(QStringLiteral("edSemente"));
    edSemente->setPlaceholderText(QStringLiteral("nova"));
    // Nine digits at most, so a typed seed never passes 999999999 and always fits the qint64 that
    // choice() reads it into. The empty text is accepted too and stands for a new seed.
    edSemente->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edSemente));
    edSemente->setToolTip(QStringLiteral("A semente de um sorteio anterior repete os mesmos dias"));
    draw->addRow(QStringLiteral("Semente do sorteio:"), edSemente);
    layout->addLayout(draw);

    rbEscolher = new QRadioButton(QStringLiteral("&Escolher os dias no calendário"), this);
    rbEscolher->setObjectName(QStringLiteral("rbEscolher"));
    layout->addWidget(rbEscolher);
    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Calendario->setDateRange(from, to);
    Calendario->setGridVisible(true);
    Calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar's own current day is only where the keyboard is: drawn
    // light, it is not taken for a picked day; the period opens on its
    // first month.
    QPalette palette = Calendario->palette();
    palette.setColor(QPalette::Highlight, kCurrentDay);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    Calendario->setPalette(palette);
    Calendario->setSelectedDate(from);
    QTextCharFormat weekend;
    weekend.setForeground(kWeekend);
    // The weekday's format is the base under a date's own: where paint() sets a colour it wins,
    // and a holiday that falls on a Sunday is red, not grey.
    Calendario->setWeekdayTextFormat(Qt::Saturday, weekend);
    Calendario->setWeekdayTextFormat(Qt::Sunday, weekend);
    layout->addWidget(Calendario);
    lbLegenda = new QLabel(this);
    lbLegenda->setObjectName(QStringLiteral("lbLegenda"));
    lbLegenda->setTextFormat(Qt::RichText);
    QStringList legend;
    // The samples come from the constants that paint() uses, so a changed colour shows in the
    // calendar and the legend alike.
    for (const DayLook* look : {&kNationalHoliday, &kPlantDayOff, &kSaturdayWorked, &kPicked})
        legend << legendEntry(*look);
    lbLegenda->setText(legend.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
    layout->addWidget(lbLegenda);
    lbDias = new QLabel(this);
    lbDias->setObjectName(QStringLiteral("lbDias"));
    lbDias->setWordWrap(true);
    layout->addWidget(lbDias);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("B_Cancelar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A click is enough to change mode: checking rbEscolher unchecks its sibling rbSortear, whose
    // signal runs refresh(), and toggle() refreshes again once the day is in the list.
    connect(Calendario, &QCalendarWidget::clicked, this, [this](QDate day) {
        rbEscolher->setChecked(true);
        toggle(day);
    });
    // One connection serves both buttons, because they exclude each other under the same parent
    // and a change of either toggles rbSortear.
    connect(rbSortear, &QRadioButton::toggled, this, [this] { refresh(); });
    // Must come after the label and the button box are built: the signal runs refresh() at once,
    // and that writes to lbDias and looks for the OK button.
    rbSortear->setChecked(true);
    refresh();
    // Must run before the first markMonth(), which looks for an existing mark to tell a holiday
    // with documents from a Saturday worked.
    markDaysOff();
    // The documents of a month are read when it is shown: a long period's
    // would all be read before the dialog opened.
    connect(Calendario, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { guarded([&] { markMonth(year, month); }); });
    // The signal reports changes of page, so the month already on view is read here. This call is
    // not inside guarded(): an exception from it leaves the constructor.
    markMonth(Calendario->yearShown(), Calendario->monthShown());
}

// The national holidays of the period by their names, and the plant's own
// days off (its dated days, and the movable holidays it keeps) by its notes.
void DiasConferenciaDialog::markDaysOff()
{
    const auto inPeriod = [this](const QDate& day) { return day >= m_from && day <= m_to; };
    for (int year = m_from.year(); year <= m_to.year(); ++year) {
        // Asked without a choice, this list lacks Carnival and Corpus Christi and serves below as
        // the measure of what is optional.
        const QList<Holiday> national = nationalHolidays(year);
        for (const Holiday& holiday : national)
            if (inPeriod(holiday.day))
                m_marked[holiday.day] = {MarkedDay::Kind::NationalHoliday,
                                         QStringLiteral("Feriado nacional: ") + holiday.name};
        // Runs after the national holidays of the year, so a plant's record on the same date
        // replaces the national mark and its hint.
        for (const PlantDay& own : m_calendarDays.plantDays) {
            if (own.day.isValid()) {
                // The records are walked again for each year of the period, and this test takes a
                // dated one in its own year alone.
                if (own.day.year() == year && inPeriod(own.day))
                    m_marked[own.day] = {MarkedDay::Kind::PlantDayOff, QStringLiteral("Folga da planta: ") + own.description};
                continue;
            }
            // A record that switches a rule off matches neither name, so the list asked with this
            // choice equals the national one and nothing is marked for it.
            HolidayChoice kept;
            kept.carnival = own.movable == kCarnival;
            kept.corpusChristi = own.movable == kCorpusChristi;
            for (const Holiday& holiday : nationalHolidays(year, kept)) {
                // Keeps what the choice added, that is, dates absent from the national list. With
                // Carnival kept in 2025 these are 3 and 4 March.
                const bool optional = std::none_of(national.begin(), national.end(),
                                                   [&](const Holiday& h) { return h.day == holiday.day; });
                if (optional && inPeriod(holiday.day))
                    m_marked[holiday.day] = {MarkedDay::Kind::PlantDayOff, QStringLiteral("Folga da planta: %1 (%2)")
                                                                               .arg(own.description, holiday.name)};
            }
        }
    }
    // Painted once the marks are final, so a day whose mark was replaced is drawn a single time.
    for (const auto& marked : m_marked)
        paint(marked.first);
}

// The Saturdays of the month shown on which the chosen maps have documents,
// and the days off that have some.
void DiasConferenciaDialog::markMonth(int year, int month)
{
    // The insertion doubles as the test: it fails for a month already read, so turning back to it
    // asks nothing again. Without a function no month is noted.
    if (!m_calendarDays.withDocuments || !m_monthsRead.insert({year, month}).second)
        return;
    // The month is clipped to the period: for one from 10 March to 5 May, March asks for the 10th
    // to the 31st and May for the 1st to the 5th.
    const QDate first = std::max(m_from, QDate(year, month, 1));
    const QDate last = std::min(m_to, QDate(year, month, 1).addMonths(1).addDays(-1));
    if (first > last)
        return;
    for (const QDate& day : m_calendarDays.withDocuments(first, last)) {
        // A day the function returns twice is taken once; otherwise its hint would gain the same
        // line again.
        if (!m_withDocuments.insert(day).second)
            continue;
        // A day already marked as off keeps its kind and gains a line in its hint, an unmarked
        // Saturday becomes a worked one, and another unmarked day is left unpainted.
        const auto marked = m_marked.find(day);
        if (marked != m_marked.end())
            marked->second.hint += u'\n' + kWithDocuments;
        else if (day.dayOfWeek() == Qt::Saturday)
            m_marked[day] = {MarkedDay::Kind::SaturdayWorked, QStringLiteral("Sábado trabalhado: ") + kWithDocuments.toLower()};
        else
            continue;
        paint(day);
    }
}

// A day's look: its mark, under the choice when it is picked.
void DiasConferenciaDialog::paint(const QDate& day)
{
    // Built from nothing each time, so a day taken out of the choice loses the picked colours and
    // goes back to its mark, or to the weekday's look when it has none.
    QTextCharFormat format;
    if (const auto marked = m_marked.find(day); marked != m_marked.end()) {
        apply(format, lookOf(marked->second.kind));
        format.setToolTip(marked->second.hint);
    }
    // Applied last to cover the mark's colours; the mark's hint stays readable on a picked day.
    if (m_picked.contains(day))
        apply(format, kPicked);
    Calendario->setDateTextFormat(day, format);
}

void DiasConferenciaDialog::toggle(const QDate& day)
{
    if (day < m_from || day > m_to)
        return;
    // removeAll() returns how many entries went: zero means the day was not picked, so it is
    // added. A day is therefore in the list once at most, and sorting keeps the calendar order
    // that days() promises.
    if (m_picked.removeAll(day) == 0) {
        m_picked << day;
        std::sort(m_picked.begin(), m_picked.end());
    }
    // Follows the change of m_picked, which paint() reads.
    paint(day);
    refresh();
}

// Derives the label and the enabled states from m_picked and rbSortear, so it can be called after
// any change to either, in any order.
void DiasConferenciaDialog::refresh()
{
    QStringList texts;
    for (const QDate& day : m_picked)
        texts << dayMonthText(day);
    lbDias->setText(m_picked.isEmpty() ? QStringLiteral("Nenhum dia escolhido.")
                                       : QStringLiteral("Dias escolhidos: ") + texts.join(QStringLiteral(", ")));
    spQuantidade->setEnabled(rbSortear->isChecked());
    edSemente->setEnabled(rbSortear->isChecked());
    if (auto* box = findChild<QDialogButtonBox*>())
        box->button(QDialogButtonBox::Ok)->setEnabled(rbSortear->isChecked() || !m_picked.isEmpty());
}

// Not const, because asking for a draw fixes m_seed; a second call in the same mode returns the
// same seed.
DayChoice DiasConferenciaDialog::choice()
{
    DayChoice choice;
    if (!rbSortear->isChecked()) {
        // Forgets the seed of an earlier draw, so that seed() reports the days as picked.
        m_seed = -1;
        choice.days = m_picked;
        return choice;
    }
    // Negative means no seed yet. A typed 0 is a seed like another, while an empty field asks
    // newSeed() for one.
    if (m_seed < 0)
        m_seed = edSemente->text().isEmpty() ? static_cast<qint64>(newSeed()) : edSemente->text().toLongLong();
    choice.count = spQuantidade->value();
    choice.seed = static_cast<quint64>(m_seed);
    return choice;
}

} // namespace pcp063
