#pragma once

#include <QDialog>

namespace pcp063 {

// The second legacy search dialog; nothing in the module calls it.
// Created at load and freed at exit; its search behaviour comes with the
// search dialogs themselves.
class TF_PesquisaGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    }
};

} // namespace pcp063
