#pragma once

#include <QDialog>

namespace pcp063 {

// The global search dialog.
// Created at load and freed at exit; its search behaviour comes with the
// search dialogs themselves.
class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    }
};

} // namespace pcp063
