/*
 * Sends a map's report to the preview, the printer or the export dialog, as the mode given at
 * construction says, and tells the user about a map without rows. produce returns false after
 * handling a map; empty returns true, unless the step's empty result ends the run, when it throws
 * Abort.
 */
#include "mapform/ScreenOutput.h"

#include <memory>

#include "db/Errors.h"
#include "db/Query.h"
#include "forms/U_Export_Excel.h"
#include "forms/U_Preview.h"
#include "maps/MapStep.h"
#include "report/Report.h"
#include "ui/DialogService.h"

namespace pcp063 {

void showInPreview(QWidget* owner, report::Report& report)
{
    report.deviceType = QStringLiteral("Screen");
    auto preview = std::make_unique<TF_Preview>(owner);
    F_Preview = preview.get();
    try {
        preview->Execute(report);
    } catch (...) {
        // The global pointer must be cleared on the way out by exception too, since the unique_ptr
        // destroys the window during unwinding.
        F_Preview = nullptr;
        throw;
    }
    F_Preview = nullptr;
}

ScreenOutput::ScreenOutput(QWidget* owner, Mode mode, std::function<void(const QString&)> tell)
    : m_owner(owner), m_mode(mode), m_tell(std::move(tell))
{
}

bool ScreenOutput::empty(MapStep& step)
{
    m_tell(step.emptyMessage());
    if (step.emptyEndsRun())
        throw Abort();
    return true;
}

bool ScreenOutput::produce(MapStep& step)
{
    report::Report& report = step.report();
    switch (m_mode) {
    case Mode::Print:
        report.allowPrintToFile = true;
        report.deviceType = QStringLiteral("Printer");
        report.print();
        break;
    case Mode::Export: {
        auto dialog = std::make_unique<TF_Export_Excel>();
        F_Export_Excel = dialog.get();
        dialog->DataSet1 = &printedRows(step, dialog->headings);
        try {
            if (dialog->DataSet1->recordCount() > 0)
                dialogs().execModal(*dialog);
        } catch (...) {
            F_Export_Excel = nullptr;
            throw;
        }
        F_Export_Excel = nullptr;
        break;
    }
    case Mode::View:
        showInPreview(m_owner, report);
        break;
    }
    return false;
}

} // namespace pcp063
