#pragma once

class QWidget;

namespace korva::framework::report {

class Report;

// Prints on a printer the user picks; on a machine without any printer it
// writes a PDF file the user names instead. False when the user cancelled.
bool printReport(Report &report, QWidget *parent);

// Asks for a file name (PDF by default) and writes the report there.
// False when the user cancelled.
bool saveReportAsPdf(Report &report, QWidget *parent);

} // namespace korva::framework::report
