#pragma once

#include <functional>
#include <map>
#include <set>

#include <QDate>
#include <QDialog>
#include <QList>

#include "audit/ConferenciaDias.h"
#include "audit/Feriados.h"

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pcp063 {

// What the day dialog's calendar tells of the period's days besides the
// choice: the national holidays and the plant's own days off (its records
// in the plant's calendar), and the days the chosen maps have documents,
// asked a month at a time as the calendar shows it.
struct CalendarDays {
    QList<PlantDay> plantDays;
    std::function<QList<QDate>(const QDate& from, const QDate& to)> withDocuments;
};

// A day the calendar marks, and what its hint says.
struct MarkedDay {
    enum class Kind { NationalHoliday, PlantDayOff, SaturdayWorked };
    Kind kind;
    QString hint;
};

// The days whose documents the day check lists: picked on a calendar of the period
// (a click adds a day, a second click takes it out), or a number of days
// drawn at random, with the seed of an earlier draw when it is to be
// repeated. OK stays off until there is a day to check. The calendar marks
// the national holidays, the plant's own days off and the Saturdays the
// plant worked, each its own way with a hint naming it, under a legend.
class DiasConferenciaDialog : public QDialog {
    Q_OBJECT
public:
    DiasConferenciaDialog(const QDate& from, const QDate& to, CalendarDays calendarDays = {},
                          QWidget* parent = nullptr);

    // The days picked, or how many to draw and the seed (typed, or a new
    // one the first time this is asked) of the draw, which the check makes
    // among the days on which the maps have documents.
    DayChoice choice();
    // The days picked on the calendar, in calendar order.
    QList<QDate> days() const { return m_picked; }
    // The seed of the draw; negative when the days were picked.
    qint64 seed() const { return m_seed; }
    // The days of the months shown so far that the calendar marks.
    const std::map<QDate, MarkedDay>& marked() const { return m_marked; }

    QRadioButton* rbEscolher;
    QCalendarWidget* Calendario;
    QLabel* lbDias;
    QRadioButton* rbSortear;
    QSpinBox* spQuantidade;
    QLineEdit* edSemente;
    QLabel* lbLegenda;

private:
    void toggle(const QDate& day);
    void refresh();
    void markDaysOff();
    void markMonth(int year, int month);
    void paint(const QDate& day);

    QDate m_from;
    QDate m_to;
    QList<QDate> m_picked;
    qint64 m_seed = -1;
    CalendarDays m_calendarDays;
    std::map<QDate, MarkedDay> m_marked;
    std::set<QDate> m_withDocuments;
    std::set<std::pair<int, int>> m_monthsRead;
};

} // namespace pcp063
