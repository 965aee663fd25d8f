#pragma once

#include "framework/report/report.h"

class QWidget;

namespace korva::framework {

namespace report {
class ReportImage;
class ReportLabel;
class ReportLine;
class ReportSystemData;
class ReportText;
} // namespace report

// The page every listing of the module shares: A4 portrait with 10 mm
// margins, the company logo and a title on top, the issue date and the
// page number at the bottom of every page.
class TF_Relatorio_Default5 : public report::Report
{
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject *parent = nullptr);

    report::ReportBand *PageHeaderBand1;
    report::ReportImage *QRImage1;
    report::ReportLabel *QRLabel1;
    report::ReportLine *QRShape2;

    report::ReportBand *PageFooterBand1;
    report::ReportLine *ShapeRodape;
    report::ReportLabel *QRLabel5;
    report::ReportSystemData *QRSysData1;
    report::ReportLabel *QRLabel6;
    report::ReportSystemData *QRSysData2;

    // Puts the current company's logo into QRImage1, once per report; a
    // company without a logo, or any error on the way, leaves it empty.
    void CarregaLogotipo();

    // Shows the preview and returns when the user closes it.
    void Preview(QWidget *parent = nullptr);

protected:
    void beforePrint() override;
    void beforeBandPrint(report::ReportBand &band) override;

private:
    void fitFooterTexts();

    bool m_logoLoaded = false;
};

} // namespace korva::framework
