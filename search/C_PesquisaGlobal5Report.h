#pragma once

#include <QDialog>

namespace pcp063 {

// The search dialog with multiple selection for report filters.
// Created at load and freed at exit; its search behaviour comes with the
// search dialogs themselves.
class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    }
};

} // namespace pcp063
