/*
 * Builds a dialog that settles which days of a period are to be checked: a number of days to draw
 * with a seed, or days clicked on a calendar. The two radio buttons hold the mode; m_picked holds
 * the clicked days and m_seed the seed of the draw. Clicks go through toggle(), and refresh() then
 * brings the label, the draw's fields and OK into line with that state. The caller asks choice()
 * for the result, and seed() tells the draw's seed only after that call.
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

namespace pcp063 {

DiasConferenciaDialog::DiasConferenciaDialog(const QDate& from, const QDate& to, QWidget* parent)
    : QDialog(parent), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("F_DiasConferencia"));
    setWindowTitle(QStringLiteral("Conferência de Dias"));
    auto* layout = new QVBoxLayout(this);

    rbSortear = new QRadioButton(QStringLiteral("&Sortear entre os dias com documentos dos mapas"), this);
    rbSortear->setObjectName(QStringLiteral("rbSortear"));
    layout->addWidget(rbSortear);
    auto* draw = new QFormLayout;
    // Both ends count: from the 1st to the 10th daysTo() gives 9, so the period has 10 days.
    const int periodDays = static_cast<int>(from.daysTo(to) + 1);
    spQuantidade = new QSpinBox(this);
    spQuantidade->setObjectName(QStringLiteral("spQuantidade"));
    // The lower bound of 1 keeps the range valid when `to` comes before `from` and periodDays is
    // zero or negative.
    spQuantidade->setRange(1, std::max(1, periodDays));
    spQuantidade->setValue(std::min(10, periodDays));
    draw->addRow(QStringLiteral("Quantidade de dias:"), spQuantidade);
    edSemente = new QLineEdit(this);
    edSemente->setObjectName(QStringLiteral("edSemente"));
    edSemente->setPlaceholderText(QStringLiteral("nova"));
    // Nine digits at most keep a typed seed non-negative and well within qint64, so it can't be
    // mistaken for the negative m_seed that means no draw. Empty text stays acceptable and asks
    // for a new seed.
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
    layout->addWidget(Calendario);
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
    // A click on the calendar also switches the mode, so a day can be picked while the draw is
    // selected.
    connect(Calendario, &QCalendarWidget::clicked, this, [this](QDate day) {
        rbEscolher->setChecked(true);
        toggle(day);
    });
    // The two radio buttons share a parent and exclude each other, so a change of either one
    // toggles rbSortear and this single connection is enough.
    connect(rbSortear, &QRadioButton::toggled, this, [this] { refresh(); });
    rbSortear->setChecked(true);
    refresh();
}

void DiasConferenciaDialog::toggle(const QDate& day)
{
    // m_picked holds only days of the period, whatever the caller passes.
    if (day < m_from || day > m_to)
        return;
    QTextCharFormat format;
    // removeAll() tells the two cases apart: 0 removed means the day was new, so it is added and
    // highlighted. Otherwise it has just been taken out, and the format left empty clears its
    // highlight.
    if (m_picked.removeAll(day) == 0) {
        m_picked << day;
        std::sort(m_picked.begin(), m_picked.end());
        format.setBackground(QColor(96, 120, 160));
        format.setForeground(Qt::white);
        format.setFontWeight(QFont::Bold);
    }
    Calendario->setDateTextFormat(day, format);
    refresh();
}

void DiasConferenciaDialog::refresh()
{
    QStringList texts;
    for (const QDate& day : m_picked)
        texts << day.toString(QStringLiteral("dd/MM"));
    lbDias->setText(m_picked.isEmpty() ? QStringLiteral("Nenhum dia escolhido.")
                                       : QStringLiteral("Dias escolhidos: ") + texts.join(QStringLiteral(", ")));
    spQuantidade->setEnabled(rbSortear->isChecked());
    edSemente->setEnabled(rbSortear->isChecked());
    if (auto* box = findChild<QDialogButtonBox*>())
        box->button(QDialogButtonBox::Ok)->setEnabled(rbSortear->isChecked() || !m_picked.isEmpty());
}

// Keeps a draw's seed in m_seed, so asking again returns the same seed instead of making another.
// Picked days reset it to -1, and the next draw then reads the field afresh.
DayChoice DiasConferenciaDialog::choice()
{
    DayChoice choice;
    if (!rbSortear->isChecked()) {
        m_seed = -1;
        choice.days = m_picked;
        return choice;
    }
    if (m_seed < 0)
        m_seed = edSemente->text().isEmpty() ? static_cast<qint64>(newSeed()) : edSemente->text().toLongLong();
    choice.count = spQuantidade->value();
    choice.seed = static_cast<quint64>(m_seed);
    return choice;
}

} // namespace pcp063
