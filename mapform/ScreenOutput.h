#pragma once

#include <functional>

#include <QString>

#include "driver/MapOutputs.h"

class QWidget;

namespace pcp063 {

namespace report {
class Report;
}

// `report` in the preview window, modal over `owner`.
void showInPreview(QWidget* owner, report::Report& report);

// The form's buttons: the first chosen map with rows goes into the
// preview, to the printer or into the export dialog, and ends the run. Each
// empty map before it is told; one that ends a run when empty (the stock
// map) ends it there, silently (Abort).
class ScreenOutput : public MapOutput {
public:
    enum class Mode { View, Print, Export };
    ScreenOutput(QWidget* owner, Mode mode, std::function<void(const QString&)> tell);

    bool produce(MapStep& step) override;
    bool empty(MapStep& step) override;

private:
    QWidget* m_owner;
    Mode m_mode;
    std::function<void(const QString&)> m_tell;
};

} // namespace pcp063
