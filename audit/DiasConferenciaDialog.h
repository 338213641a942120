#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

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

    // The days picked, or the draw's days (the draw is made when this is
    // first asked after OK), in calendar order.
    QList<QDate> days();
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
    QList<QDate> m_drawn;
    qint64 m_seed = -1;
};

} // namespace pcp063
