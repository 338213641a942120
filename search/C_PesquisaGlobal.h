#pragma once

#include <QDialog>

namespace pcp063 {

// The legacy search dialog behind three search buttons of the map form.
// Created at load and freed at exit; its search behaviour comes with the
// search dialogs themselves.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal"));
    }
};

} // namespace pcp063
