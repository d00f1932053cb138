#pragma once

#include "reports/ReportFrame.h"

#include <QString>
#include <functional>

class QWidget;

namespace tesmira {

class FigureOriginsDialog;
class TdmTable;
struct PackagePrint;

// What the table list and the parameter windows need from the program around them. The main
// window fills these in; tests replace them to watch what would be shown.
struct ReportHooks {
    // Opens a help topic ("::/kora8.htm"); unset, the help button does nothing.
    std::function<void(const QString& topic)> showHelp;
    // Shows the computed table's report and returns when the user closes it. Unset, the
    // print preview is used.
    std::function<void(TdmTable& table, QWidget* parent)> showReport;
    // Shows the report of a computed package of tables and returns when the user closes it.
    // Unset, the print preview is used.
    std::function<void(PackagePrint& package, QWidget* parent)> showPackage;
    // Shows the origins of the last print's figures. Unset, the dialog runs modally.
    std::function<void(FigureOriginsDialog& dialog)> showOrigins;
    // Asks the quarter whose legal minimums are checked (an item of the quarter list, empty
    // when cancelled) and shows the verdicts. Unset, an input box and the verdict window.
    std::function<QString(const QStringList& quarters)> chooseQuarter;
    std::function<void(int quarter, QWidget* parent)> showCompliance;
};

} // namespace tesmira
