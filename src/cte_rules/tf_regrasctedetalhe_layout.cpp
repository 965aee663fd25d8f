// The controls of the rule detail screen, top to bottom as the user sees
// them. Tab order follows creation order inside each container.
#include "cte_rules/tf_regrasctedetalhe.h"

#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/dbradiogroup.h"
#include "framework/dbtext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::cte_rules {

using framework::DbCheckBox;
using framework::DbEdit;
using framework::DbText;

namespace {

// Colour of the description texts shown beside the code fields.
const QColor kNavy(0x00, 0x00, 0x80);

// Sets the object name and, only when a field is given, the "dataField" property; buttons and
// pages get no field.
template <typename Widget>
Widget *named(Widget *widget, const QString &name, const QString &field = {})
{
    widget->setObjectName(name);
    if (!field.isEmpty())
        widget->setProperty("dataField", field);
    return widget;
}

// Code fields force upper case and default to 64 pixels wide.
DbEdit *codeEdit(const QString &name, const QString &field, int width = 64)
{
    auto *edit = named(new DbEdit, name, field);
    edit->setUpperCase(true);
    edit->setFixedWidth(width);
    return edit;
}

// Rate fields are 90 pixels wide and right aligned.
DbEdit *rateEdit(const QString &name, const QString &field)
{
    auto *edit = named(new DbEdit, name, field);
    edit->setFixedWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// NoFocus keeps these buttons out of the tab chain; the hint is empty unless one is passed.
QToolButton *lookupButton(const QString &name, const QString &hint = {})
{
    auto *button = named(new QToolButton, name);
    button->setIcon(QIcon(QStringLiteral(":/korva/toolbar/icon_pesquisa.png")));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(26, 24);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    return button;
}

// The Ignored horizontal size policy stops a long description from widening its grid column; it
// still keeps at least 40 pixels. Descriptions stay bold because plainFont skips DbText.
DbText *description(const QString &name, const QString &field)
{
    auto *text = named(new DbText, name, field);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    QPalette colours = text->palette();
    colours.setColor(QPalette::WindowText, kNavy);
    text->setPalette(colours);
    text->setMinimumWidth(40);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}

DbCheckBox *checkBox(const QString &name, const QString &caption, const QString &field)
{
    auto *box = named(new DbCheckBox, name, field);
    box->setText(caption);
    return box;
}

// Captions have no parent until a layout places them, at which point they join that layout's
// widget.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// label | code | button | description
void addCodeRow(QGridLayout &grid, int row, const QString &label, DbEdit *edit,
                QToolButton *button, DbText *text)
{
    grid.addWidget(caption(label), row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(button, row, 2);
    // A column span of -1 makes the description run from column 3 to the grid's last column.
    grid.addWidget(text, row, 3, 1, -1);
}

void addRateRow(QGridLayout &grid, int row, const QString &label, DbEdit *edit)
{
    grid.addWidget(caption(label), row, 0);
    // The edit spans columns 1 and 2 and sits at the left, so it stays as narrow as rateEdit made
    // it.
    grid.addWidget(edit, row, 1, 1, 2, Qt::AlignLeft);
}

// Column 0 holds captions of at least 104 pixels; column 3 stretches, so descriptions take any
// spare width.
QGridLayout *codeGrid(QWidget *owner)
{
    auto *grid = new QGridLayout(owner);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setColumnMinimumWidth(0, 104);
    grid->setColumnStretch(3, 1);
    return grid;
}

QGroupBox *group(const QString &name, const QString &title)
{
    // The bold font set on the box is inherited by every child added later, which is why plainFont
    // runs after all rows are in place.
    auto *box = named(new QGroupBox(title), name);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

// Group titles are bold; what they hold is not.
void plainFont(QWidget &container)
{
    QFont regular = container.font();
    regular.setBold(false);
    // Only direct children are reset, and those added through nested layouts are among them. A
    // child added after this call would still inherit the bold font.
    for (QWidget *child : container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<DbText *>(child))
            child->setFont(regular);
}

} // namespace

void TF_RegrasCTeDetalhe::buildHeader(QWidget &area)
{
    auto *layout = new QVBoxLayout(&area);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(8);

    auto *header = new QWidget(&area);
    auto *grid = codeGrid(header);
    grid->setContentsMargins(0, 0, 0, 0);
    // The header overrides codeGrid's caption width and margins, since it sits outside any group
    // box.
    grid->setColumnMinimumWidth(0, 70);

    // The rule code is shown as a display-only text, not as an edit.
    txtCodigo = description(QStringLiteral("txtCodigo"), QStringLiteral("ID_CTE_REGRA"));
    edtDescricao = named(new DbEdit, QStringLiteral("edtDescricao"), QStringLiteral("DESCRICAO"));
    edtDescricao->setUpperCase(true);
    mmObservacao = named(new framework::DbMemo, QStringLiteral("mmObservacao"),
                         QStringLiteral("OBSERVACAO"));
    mmObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmObservacao->setFixedHeight(52);
    b_VariaveisOBS = lookupButton(QStringLiteral("b_VariaveisOBS"),
                                  QStringLiteral("Campos de Substituição"));
    edtCfop = codeEdit(QStringLiteral("edtCfop"), QStringLiteral("CFOP"));
    btnCfop = lookupButton(QStringLiteral("btnCfop"));
    txtCfop = description(QStringLiteral("txtCfop"), QStringLiteral("DESC_CFOP"));
    chkAtiva = checkBox(QStringLiteral("chkAtiva"), QStringLiteral("Ativa"), QStringLiteral("ATIVA"));

    grid->addWidget(caption(QStringLiteral("Código")), 0, 0);
    grid->addWidget(txtCodigo, 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Descrição")), 1, 0);
    grid->addWidget(edtDescricao, 1, 1, 1, 3);
    // The active switch sits to the right of the description, in column 4.
    grid->addWidget(chkAtiva, 1, 4);
    auto *observacaoLabel = caption(QStringLiteral("Observação"));
    observacaoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(observacaoLabel, 2, 0);
    grid->addWidget(mmObservacao, 2, 1, 1, 3);
    // The button is aligned to the top so it stays beside the memo's first line.
    grid->addWidget(b_VariaveisOBS, 2, 4, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(caption(QStringLiteral("CFOP")), 3, 0);
    grid->addWidget(edtCfop, 3, 1);
    grid->addWidget(btnCfop, 3, 2);
    // The CFOP description spans columns 3 and 4, as far as the active switch column reaches.
    grid->addWidget(txtCfop, 3, 3, 1, 2);
    layout->addWidget(header);

    // The three tab pages are added in the order the user sees them: output, state and interstate,
    // then DIFAL.
    pgcImpostos = named(new QTabWidget(&area), QStringLiteral("pgcImpostos"));
    pgcImpostos->addTab(buildSaidaPage(), QStringLiteral("Impostos Saída"));
    pgcImpostos->addTab(buildEntradaPage(), QStringLiteral("Impostos Estaduais / Interestaduais"));
    pgcImpostos->addTab(buildDifalPage(), QStringLiteral("DIFAL"));
    layout->addWidget(pgcImpostos, 1);

    // This chain sets the header's order explicitly: description, note, CFOP, active switch, then
    // the tabs. The display-only code and the NoFocus buttons are left out of it.
    setTabOrder(edtDescricao, mmObservacao);
    setTabOrder(mmObservacao, edtCfop);
    setTabOrder(edtCfop, chkAtiva);
    setTabOrder(chkAtiva, pgcImpostos);
}

QWidget *TF_RegrasCTeDetalhe::buildSaidaPage()
{
    // The page is created without a parent; addTab gives it one.
    tabImpostoSaida = named(new QWidget, QStringLiteral("tabImpostoSaida"));
    auto *page = new QVBoxLayout(tabImpostoSaida);

    gpbSaidaIcms = group(QStringLiteral("gpbSaidaIcms"), QStringLiteral("ICMS"));
    auto *icms = codeGrid(gpbSaidaIcms);
    edtSitTritutaria = codeEdit(QStringLiteral("edtSitTritutaria"),
                                QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"));
    btnSitTributaria = lookupButton(QStringLiteral("btnSitTributaria"));
    txtSitTributaria = description(QStringLiteral("txtSitTributaria"),
                                   QStringLiteral("DESC_SIT_TRIB_ICMS"));
    cbxSimples = checkBox(QStringLiteral("cbxSimples"), QStringLiteral("Regime Simples"),
                          QStringLiteral("REGIME_SIMPLES_ICMS"));
    cbxBaseCalculoZero = checkBox(QStringLiteral("cbxBaseCalculoZero"),
                                  QStringLiteral("Base Cálculo Zero"),
                                  QStringLiteral("ICMS_BASE_ZERO"));
    cbxDeduzirICMS = checkBox(QStringLiteral("cbxDeduzirICMS"),
                              QStringLiteral("Deduzir Valor ICMS no Contas a Receber"),
                              QStringLiteral("DEDUZIR_VALOR_ICMS_RECEBER"));
    edtInstCobranca = codeEdit(QStringLiteral("edtInstCobranca"),
                               QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    btnInstCobranca = lookupButton(QStringLiteral("btnInstCobranca"));
    lblDescInstCobranca = description(QStringLiteral("lblDescInstCobranca"),
                                      QStringLiteral("DESC_INSTRUCAO_COBRANCA"));
    addCodeRow(*icms, 0, QStringLiteral("CST"), edtSitTritutaria, btnSitTributaria,
               txtSitTributaria);
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(18);
    boxes->addWidget(cbxSimples);
    boxes->addWidget(cbxBaseCalculoZero);
    boxes->addStretch(1);
    // The two switches share row 1 from column 1 to the end, and the trailing stretch keeps them
    // packed on the left.
    icms->addLayout(boxes, 1, 1, 1, -1);
    icms->addWidget(cbxDeduzirICMS, 2, 1, 1, -1);
    addCodeRow(*icms, 3, QStringLiteral("Inst. de Cobrança"), edtInstCobranca, btnInstCobranca,
               lblDescInstCobranca);
    plainFont(*gpbSaidaIcms);
    page->addWidget(gpbSaidaIcms);

    gpbPisCofins = group(QStringLiteral("gpbPisCofins"), QStringLiteral("PIS/COFINS"));
    auto *pis = codeGrid(gpbPisCofins);
    edtSitTribPis = codeEdit(QStringLiteral("edtSitTribPis"),
                             QStringLiteral("SITUACAO_TRIBUTARIA_PIS_COFINS"));
    btnSitTribPis = lookupButton(QStringLiteral("btnSitTribPis"));
    txtSitTribPis = description(QStringLiteral("txtSitTribPis"), QStringLiteral("DESC_SIT_TRIB_PIS"));
    edtAliquotaPis = rateEdit(QStringLiteral("edtAliquotaPis"), QStringLiteral("ALIQUOTA_PIS"));
    edtAliquotaCofins = rateEdit(QStringLiteral("edtAliquotaCofins"),
                                 QStringLiteral("ALIQUOTA_COFINS"));
    addCodeRow(*pis, 0, QStringLiteral("CST"), edtSitTribPis, btnSitTribPis, txtSitTribPis);
    addRateRow(*pis, 1, QStringLiteral("Alíquota PIS"), edtAliquotaPis);
    addRateRow(*pis, 2, QStringLiteral("Alíquota COFINS"), edtAliquotaCofins);
    plainFont(*gpbPisCofins);
    page->addWidget(gpbPisCofins);
    page->addStretch(1);
    return tabImpostoSaida;
}

QWidget *TF_RegrasCTeDetalhe::buildEntradaPage()
{
    tabImpostoEntrada = named(new QWidget, QStringLiteral("tabImpostoEntrada"));
    auto *page = new QVBoxLayout(tabImpostoEntrada);
    page->setContentsMargins(4, 4, 4, 4);
    // The input taxes are split again into in-state and out-of-state pages, each with its own
    // fields.
    pgFora = named(new QTabWidget(tabImpostoEntrada), QStringLiteral("pgFora"));
    pgFora->addTab(buildDentroPage(), QStringLiteral("Dentro do Estado"));
    pgFora->addTab(buildForaPage(), QStringLiteral("Fora do Estado"));
    page->addWidget(pgFora);
    return tabImpostoEntrada;
}

QWidget *TF_RegrasCTeDetalhe::buildDentroPage()
{
    tabDentroEntrada = named(new QWidget, QStringLiteral("tabDentroEntrada"));
    auto *page = new QVBoxLayout(tabDentroEntrada);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(2);

    gpbEntradaIcms = group(QStringLiteral("gpbEntradaIcms"), QStringLiteral("ICMS"));
    auto *icms = codeGrid(gpbEntradaIcms);
    edtCstIcms = codeEdit(QStringLiteral("edtCstIcms"), QStringLiteral("ENT_SIT_TRIBUTARIA_ICMS"));
    btnCstIcms = lookupButton(QStringLiteral("btnCstIcms"));
    txtCstIcms = description(QStringLiteral("txtCstIcms"), QStringLiteral("DESC_SIT_TRIB_ICMS_ENT"));
    edtAlqIcms = rateEdit(QStringLiteral("edtAlqIcms"), QStringLiteral("ENTRADA_ALIQUOTA_ICMS"));
    edtReducaoIcms = rateEdit(QStringLiteral("edtReducaoIcms"),
                              QStringLiteral("ENTRADA_REDUCAO_ICMS"));
    addCodeRow(*icms, 0, QStringLiteral("CST"), edtCstIcms, btnCstIcms, txtCstIcms);
    addRateRow(*icms, 1, QStringLiteral("Alíquota"), edtAlqIcms);
    addRateRow(*icms, 2, QStringLiteral("Redução"), edtReducaoIcms);
    plainFont(*gpbEntradaIcms);
    page->addWidget(gpbEntradaIcms);

    gpbEntradaIpi = group(QStringLiteral("gpbEntradaIpi"), QStringLiteral("IPI"));
    auto *ipi = codeGrid(gpbEntradaIpi);
    edtCstIpi = codeEdit(QStringLiteral("edtCstIpi"), QStringLiteral("ENT_SIT_TRIBUTARIA_IPI"));
    btnCstIpi = lookupButton(QStringLiteral("btnCstIpi"));
    txtCstIpi = description(QStringLiteral("txtCstIpi"), QStringLiteral("DESC_SIT_TRIB_IPI_ENT"));
    edtAlqIpi = rateEdit(QStringLiteral("edtAlqIpi"), QStringLiteral("ENTRADA_ALIQUOTA_IPI"));
    addCodeRow(*ipi, 0, QStringLiteral("CST"), edtCstIpi, btnCstIpi, txtCstIpi);
    addRateRow(*ipi, 1, QStringLiteral("Alíquota"), edtAlqIpi);
    plainFont(*gpbEntradaIpi);
    page->addWidget(gpbEntradaIpi);

    gpbEntradaPisCofins = group(QStringLiteral("gpbEntradaPisCofins"), QStringLiteral("PIS/COFINS"));
    auto *pis = codeGrid(gpbEntradaPisCofins);
    edtCstPisCofins = codeEdit(QStringLiteral("edtCstPisCofins"),
                               QStringLiteral("ENT_SIT_TRIBUTARIA_PIS_COFINS"));
    btnCstPisCofins = lookupButton(QStringLiteral("btnCstPisCofins"));
    txtCstPisCofins = description(QStringLiteral("txtCstPisCofins"),
                                  QStringLiteral("DESC_SIT_TRIB_PISCOF_ENT"));
    edtAlqPis = rateEdit(QStringLiteral("edtAlqPis"), QStringLiteral("ENTRADA_ALIQUOTA_PIS"));
    edtAlqCofins = rateEdit(QStringLiteral("edtAlqCofins"), QStringLiteral("ENTRADA_ALIQUOTA_COFINS"));
    addCodeRow(*pis, 0, QStringLiteral("CST"), edtCstPisCofins, btnCstPisCofins, txtCstPisCofins);
    addRateRow(*pis, 1, QStringLiteral("Alíquota PIS"), edtAlqPis);
    addRateRow(*pis, 2, QStringLiteral("Alíquota COFINS"), edtAlqCofins);
    plainFont(*gpbEntradaPisCofins);
    page->addWidget(gpbEntradaPisCofins);
    page->addStretch(1);
    return tabDentroEntrada;
}

QWidget *TF_RegrasCTeDetalhe::buildForaPage()
{
    // The out-of-state page repeats the in-state groups but binds the *_FORA fields.
    TabSheet2 = named(new QWidget, QStringLiteral("TabSheet2"));
    auto *page = new QVBoxLayout(TabSheet2);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(2);

    GroupBox1 = group(QStringLiteral("GroupBox1"), QStringLiteral("ICMS"));
    auto *icms = codeGrid(GroupBox1);
    DBEditCSTICMSFora = codeEdit(QStringLiteral("DBEditCSTICMSFora"),
                                 QStringLiteral("ENT_SIT_TRIB_ICMS_FORA"));
    btnIcmsFora = lookupButton(QStringLiteral("btnIcmsFora"));
    DBText1 = description(QStringLiteral("DBText1"), QStringLiteral("DESC_SIT_ICMS_FORA"));
    DBEditAliqICMSFORA = rateEdit(QStringLiteral("DBEditAliqICMSFORA"),
                                  QStringLiteral("ENT_ALIQ_ICMS_FORA"));
    DBEditReducaoICMSFORA = rateEdit(QStringLiteral("DBEditReducaoICMSFORA"),
                                     QStringLiteral("ENT_REDUCAO_FORA"));
    addCodeRow(*icms, 0, QStringLiteral("CST"), DBEditCSTICMSFora, btnIcmsFora, DBText1);
    addRateRow(*icms, 1, QStringLiteral("Alíquota"), DBEditAliqICMSFORA);
    addRateRow(*icms, 2, QStringLiteral("Redução"), DBEditReducaoICMSFORA);
    plainFont(*GroupBox1);
    page->addWidget(GroupBox1);

    GroupBox2 = group(QStringLiteral("GroupBox2"), QStringLiteral("IPI"));
    auto *ipi = codeGrid(GroupBox2);
    DBEditCSTIPIFora = codeEdit(QStringLiteral("DBEditCSTIPIFora"),
                                QStringLiteral("ENT_SIT_TRIB_IPI_FORA"));
    b_pesqIPIFORA = lookupButton(QStringLiteral("b_pesqIPIFORA"));
    DBText2 = description(QStringLiteral("DBText2"), QStringLiteral("DESC_SIT_TRIB_IPI_FORA"));
    DBEditAliqIPIFORA = rateEdit(QStringLiteral("DBEditAliqIPIFORA"),
                                 QStringLiteral("ENT_ALIQ_IPI_FORA"));
    addCodeRow(*ipi, 0, QStringLiteral("CST"), DBEditCSTIPIFora, b_pesqIPIFORA, DBText2);
    addRateRow(*ipi, 1, QStringLiteral("Alíquota"), DBEditAliqIPIFORA);
    plainFont(*GroupBox2);
    page->addWidget(GroupBox2);

    GroupBox3 = group(QStringLiteral("GroupBox3"), QStringLiteral("PIS/COFINS"));
    auto *pis = codeGrid(GroupBox3);
    DBEditCSTPISCOFINSFora = codeEdit(QStringLiteral("DBEditCSTPISCOFINSFora"),
                                      QStringLiteral("ENT_SIT_TRIB_PIS_COFINS_FORA"));
    b_PISCOFINSFora = lookupButton(QStringLiteral("b_PISCOFINSFora"));
    DBText3 = description(QStringLiteral("DBText3"), QStringLiteral("DESC_SIT_TRIB_PISCOFINS_FORA"));
    DBEditAliqPISFora = rateEdit(QStringLiteral("DBEditAliqPISFora"),
                                 QStringLiteral("ENT_ALIQ_PIS_FORA"));
    DBEditAliqCofinsFora = rateEdit(QStringLiteral("DBEditAliqCofinsFora"),
                                    QStringLiteral("ENT_ALIQ_COFINS_FORA"));
    addCodeRow(*pis, 0, QStringLiteral("CST"), DBEditCSTPISCOFINSFora, b_PISCOFINSFora, DBText3);
    addRateRow(*pis, 1, QStringLiteral("Alíquota PIS"), DBEditAliqPISFora);
    addRateRow(*pis, 2, QStringLiteral("Alíquota COFINS"), DBEditAliqCofinsFora);
    plainFont(*GroupBox3);
    page->addWidget(GroupBox3);
    page->addStretch(1);
    return TabSheet2;
}

QWidget *TF_RegrasCTeDetalhe::buildDifalPage()
{
    tsDIFAL = named(new QWidget, QStringLiteral("tsDIFAL"));
    auto *page = new QVBoxLayout(tsDIFAL);
    // The DIFAL rates use their own grid rather than codeGrid: there are no lookups, captions get
    // 200 pixels and column 2 stretches.
    auto *rates = new QGridLayout;
    rates->setColumnMinimumWidth(0, 200);
    rates->setColumnStretch(2, 1);
    edtAliquotaInternaDestino = rateEdit(QStringLiteral("edtAliquotaInternaDestino"),
                                         QStringLiteral("ALIQUOTA_INTERNA_DEST_DIFAL"));
    edtAliquotaInternaReducaoDestino = rateEdit(QStringLiteral("edtAliquotaInternaReducaoDestino"),
                                                QStringLiteral("ALIQ_INT_REDUCAO_DEST_DIFAL"));
    edtAliquotaFundoPobreza = rateEdit(QStringLiteral("edtAliquotaFundoPobreza"),
                                       QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL"));
    addRateRow(*rates, 0, QStringLiteral("Alíquota Interna Destino"), edtAliquotaInternaDestino);
    addRateRow(*rates, 1, QStringLiteral("Alíquota Interna Redução Destino"),
               edtAliquotaInternaReducaoDestino);
    addRateRow(*rates, 2, QStringLiteral("Alíquota Fundo Pobreza"), edtAliquotaFundoPobreza);
    page->addLayout(rates);

    grpFormaDifalConsumidor = named(new framework::DbRadioGroup(tsDIFAL),
                                    QStringLiteral("grpFormaDifalConsumidor"),
                                    QStringLiteral("FORMA_CALCULO_DIFAL"));
    grpFormaDifalConsumidor->setTitle(QStringLiteral("Forma Cálculo Difal"));
    // Labels and stored values pair by position, so the field holds "U" for the first choice and
    // "D" for the second.
    grpFormaDifalConsumidor->setItems(
        {QStringLiteral("Base Única (Por Fora)"), QStringLiteral("Base Dupla (Por Dentro)")},
        {QStringLiteral("U"), QStringLiteral("D")});
    // The two choices side by side, as two columns.
    if (auto *row = qobject_cast<QBoxLayout *>(grpFormaDifalConsumidor->layout()))
        row->setDirection(QBoxLayout::LeftToRight);
    page->addWidget(grpFormaDifalConsumidor);
    page->addStretch(1);
    return tsDIFAL;
}

// Binds every DbEdit, DbText and DbCheckBox found at any depth, plus the memo and the radio group,
// which those searches do not cover. It must run after the pages are built; controls made later
// stay unbound.
void TF_RegrasCTeDetalhe::bind(db::DataSource &source)
{
    for (auto *edit : findChildren<DbEdit *>())
        edit->setDataSource(&source);
    for (auto *text : findChildren<DbText *>())
        text->setDataSource(&source);
    for (auto *box : findChildren<DbCheckBox *>())
        box->setDataSource(&source);
    mmObservacao->setDataSource(&source);
    grpFormaDifalConsumidor->setDataSource(&source);
}

} // namespace korva::cte_rules
