#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

#include "audit/ConferenciaDias.h"

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pcp063 {

// The days of the sampled-day check: picked on a calendar of the period
// (a click adds a day, a second click takes it out), or a number of days
// drawn at random, with the seed of an earlier draw when it is to be
// repeated. OK stays off until there is a day to check.
class DiasConferenciaDialog : public QDialog {
    Q_OBJECT
public:
    DiasConferenciaDialog(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // The days picked, or how many to draw and the seed (typed, or a new
    // one the first time this is asked) of the draw, which the check makes
    // among the days on which the maps have documents.
    DayChoice choice();
    // The days picked on the calendar, in calendar order.
    QList<QDate> days() const { return m_picked; }
    // The seed of the draw; negative when the days were picked.
    qint64 seed() const { return m_seed; }

    QRadioButton* rbEscolher;
    QCalendarWidget* Calendario;
    QLabel* lbDias;
    QRadioButton* rbSortear;
    QSpinBox* spQuantidade;
    QLineEdit* edSemente;

private:
    void toggle(const QDate& day);
    void refresh();

    QDate m_from;
    QDate m_to;
    QList<QDate> m_picked;
    qint64 m_seed = -1;
};

} // namespace pcp063
