// The controls of the rule detail screen, top to bottom as the user sees
// them. Tab order follows creation order inside each container.
#include "cte_rules/list/tf_regrasctedetalhe.h"

#include "cte_rules/list/detailcontrols.h"
#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/dbradiogroup.h"
#include "framework/dbtext.h"

#include <QDateEdit>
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

// One tax: its code in the first row, then its rates.
struct TaxCode
{
    // These are the three controls of a code row, in the order FieldRows::code places them: the
    // code edit, its lookup button and the code's description.
    DbEdit *edit;
    QToolButton *button;
    DbText *text;
};

// One rate row under the code: the caption and the rate edit.
struct TaxRate
{
    QString label;
    DbEdit *edit;
};

// The CST row always comes first, and the rates follow in the order of `rates`. The box is created
// without a parent; the page layout that adds it takes it over.
QGroupBox *taxGroup(const QString &name,
                    const QString &title,
                    const TaxCode &code,
                    std::initializer_list<TaxRate> rates)
{
    QGroupBox *box = group(name, title);
    FieldRows rows(*box);
    rows.code(QStringLiteral("CST"), code.edit, code.button, code.text);
    for (const TaxRate &rate : rates)
        rows.rate(rate.label, rate.edit);
    return box;
}

// The pages within and outside the state hold the same three groups.
QVBoxLayout *entryPageLayout(QWidget &page)
{
    // The Dentro and Fora pages share these tighter margins and spacing, so the two nested pages
    // look the same.
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    return layout;
}

} // namespace

// This creates every control of the screen, including all tab pages through their builders. Both
// bind, which looks controls up with findChildren, and the handler wiring have to run after it
// returns, or they find nothing.
void TF_RegrasCTeDetalhe::buildHeader(QWidget &area)
{
    auto *layout = new QVBoxLayout(&area);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(8);

    txtCodigo = description(QStringLiteral("txtCodigo"), QStringLiteral("ID_CTE_REGRA"));
    // Setting upper case makes the rule's description always show in capitals, whatever the user
    // types.
    edtDescricao = named(new DbEdit, QStringLiteral("edtDescricao"), QStringLiteral("DESCRICAO"));
    edtDescricao->setUpperCase(true);
    mmObservacao = named(new framework::DbMemo,
                         QStringLiteral("mmObservacao"),
                         QStringLiteral("OBSERVACAO"));
    // The fixed 52-pixel height and the scroll bar that is always on keep the memo short, and it
    // scrolls instead of growing.
    mmObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmObservacao->setFixedHeight(52);
    b_VariaveisOBS = lookupButton(QStringLiteral("b_VariaveisOBS"),
                                  QStringLiteral("Campos de Substituição"));
    edtCfop = codeEdit(QStringLiteral("edtCfop"), QStringLiteral("CFOP"));
    btnCfop = lookupButton(QStringLiteral("btnCfop"));
    txtCfop = description(QStringLiteral("txtCfop"), QStringLiteral("DESC_CFOP"));
    chkAtiva = checkBox(QStringLiteral("chkAtiva"),
                        QStringLiteral("Ativa"),
                        QStringLiteral("ATIVA"));

    // The grid's columns are: 0 captions, 1 code or edit, 2 lookup button, 3 description, and 4
    // extra controls such as chkAtiva and b_VariaveisOBS.
    auto *header = new QWidget(&area);
    FieldRows rows(*header);
    QGridLayout &grid = rows.grid();
    grid.setContentsMargins(0, 0, 0, 0);
    grid.addWidget(caption(QStringLiteral("Código")), 0, 0);
    grid.addWidget(txtCodigo, 0, 1, 1, 2);
    // txtCodigo spans only columns 1 to 2, which leaves the rest of row 0 for the start-date
    // controls that buildVersionStart places.
    buildVersionStart(grid, 0);
    grid.addWidget(caption(QStringLiteral("Descrição")), 1, 0);
    grid.addWidget(edtDescricao, 1, 1, 1, 3);
    grid.addWidget(chkAtiva, 1, 4);
    auto *observacaoLabel = caption(QStringLiteral("Observação"));
    // Top alignment keeps the caption level with the memo's first line and not centered on its 52
    // pixels.
    observacaoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid.addWidget(observacaoLabel, 2, 0);
    grid.addWidget(mmObservacao, 2, 1, 1, 3);
    grid.addWidget(b_VariaveisOBS, 2, 4, Qt::AlignLeft | Qt::AlignTop);
    grid.addWidget(caption(QStringLiteral("CFOP")), 3, 0);
    grid.addWidget(edtCfop, 3, 1);
    grid.addWidget(btnCfop, 3, 2);
    // The CFOP description spans columns 3 and 4, since the CFOP row has no control of its own in
    // column 4.
    grid.addWidget(txtCfop, 3, 3, 1, 2);
    layout->addWidget(header);

    // Page indexes follow the order of addition: Saída 0, Entrada 1, DIFAL 2, IBS/CBS 3, Vigências
    // 4. showIbsCbs finds the IBS/CBS page with indexOf, not by a fixed index.
    pgcImpostos = named(new QTabWidget(&area), QStringLiteral("pgcImpostos"));
    pgcImpostos->addTab(buildSaidaPage(), QStringLiteral("Impostos Saída"));
    pgcImpostos->addTab(buildEntradaPage(), QStringLiteral("Impostos Estaduais / Interestaduais"));
    pgcImpostos->addTab(buildDifalPage(), QStringLiteral("DIFAL"));
    pgcImpostos->addTab(buildIbsCbsPage(), QStringLiteral("IBS/CBS"));
    // The versions page is added without a title.
    pgcImpostos->addTab(buildVersionsPage(), QString());
    layout->addWidget(pgcImpostos, 1);

    // The chain skips txtCodigo and the lookup buttons. It needs edtVigenciaInicio to exist
    // already, so buildVersionStart has to run earlier in this function.
    setTabOrder(edtDescricao, mmObservacao);
    setTabOrder(mmObservacao, edtCfop);
    setTabOrder(edtCfop, chkAtiva);
    setTabOrder(chkAtiva, edtVigenciaInicio);
    setTabOrder(edtVigenciaInicio, pgcImpostos);
}

QWidget *TF_RegrasCTeDetalhe::buildSaidaPage()
{
    // This page holds the outbound ICMS group, with its CST, the two flags, the deduction flag and
    // the billing instruction, followed by the outbound PIS/COFINS group.
    tabImpostoSaida = named(new QWidget, QStringLiteral("tabImpostoSaida"));
    auto *page = new QVBoxLayout(tabImpostoSaida);

    edtSitTritutaria = codeEdit(QStringLiteral("edtSitTritutaria"),
                                QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"));
    btnSitTributaria = lookupButton(QStringLiteral("btnSitTributaria"));
    txtSitTributaria = description(QStringLiteral("txtSitTributaria"),
                                   QStringLiteral("DESC_SIT_TRIB_ICMS"));
    cbxSimples = checkBox(QStringLiteral("cbxSimples"),
                          QStringLiteral("Regime Simples"),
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
    gpbSaidaIcms = group(QStringLiteral("gpbSaidaIcms"), QStringLiteral("ICMS"));
    FieldRows icms(*gpbSaidaIcms);
    icms.code(QStringLiteral("CST"), edtSitTritutaria, btnSitTributaria, txtSitTributaria);
    // Regime Simples and Base Cálculo Zero share one line inside a widget with no margins. The
    // stretch at the end keeps them to the left.
    auto *boxes = new QWidget;
    auto *boxRow = new QHBoxLayout(boxes);
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->setSpacing(18);
    boxRow->addWidget(cbxSimples);
    boxRow->addWidget(cbxBaseCalculoZero);
    boxRow->addStretch(1);
    icms.line(boxes);
    icms.line(cbxDeduzirICMS);
    icms.code(QStringLiteral("Inst. de Cobrança"),
              edtInstCobranca,
              btnInstCobranca,
              lblDescInstCobranca);
    page->addWidget(gpbSaidaIcms);

    edtSitTribPis = codeEdit(QStringLiteral("edtSitTribPis"),
                             QStringLiteral("SITUACAO_TRIBUTARIA_PIS_COFINS"));
    btnSitTribPis = lookupButton(QStringLiteral("btnSitTribPis"));
    txtSitTribPis = description(QStringLiteral("txtSitTribPis"),
                                QStringLiteral("DESC_SIT_TRIB_PIS"));
    edtAliquotaPis = rateEdit(QStringLiteral("edtAliquotaPis"), QStringLiteral("ALIQUOTA_PIS"));
    edtAliquotaCofins = rateEdit(QStringLiteral("edtAliquotaCofins"),
                                 QStringLiteral("ALIQUOTA_COFINS"));
    // The PIS/COFINS CST goes in the first row, then the PIS rate, then the COFINS rate.
    gpbPisCofins = taxGroup(QStringLiteral("gpbPisCofins"),
                            QStringLiteral("PIS/COFINS"),
                            {edtSitTribPis, btnSitTribPis, txtSitTribPis},
                            {{QStringLiteral("Alíquota PIS"), edtAliquotaPis},
                             {QStringLiteral("Alíquota COFINS"), edtAliquotaCofins}});
    page->addWidget(gpbPisCofins);
    page->addStretch(1);
    // This runs after both groups are on the page, so their caption columns can be lined up
    // together.
    alignLabelColumns(*tabImpostoSaida);
    return tabImpostoSaida;
}

// The inbound taxes sit in a nested tab widget: first the page within the state, then the page
// outside it.
QWidget *TF_RegrasCTeDetalhe::buildEntradaPage()
{
    tabImpostoEntrada = named(new QWidget, QStringLiteral("tabImpostoEntrada"));
    auto *page = new QVBoxLayout(tabImpostoEntrada);
    page->setContentsMargins(4, 4, 4, 4);
    pgFora = named(new QTabWidget(tabImpostoEntrada), QStringLiteral("pgFora"));
    pgFora->addTab(buildDentroPage(), QStringLiteral("Dentro do Estado"));
    pgFora->addTab(buildForaPage(), QStringLiteral("Fora do Estado"));
    page->addWidget(pgFora);
    return tabImpostoEntrada;
}

QWidget *TF_RegrasCTeDetalhe::buildDentroPage()
{
    tabDentroEntrada = named(new QWidget, QStringLiteral("tabDentroEntrada"));
    QVBoxLayout *page = entryPageLayout(*tabDentroEntrada);

    // The page within the state binds to the ENT_/ENTRADA_ columns. The page outside the state
    // mirrors it with the _FORA columns.
    edtCstIcms = codeEdit(QStringLiteral("edtCstIcms"), QStringLiteral("ENT_SIT_TRIBUTARIA_ICMS"));
    btnCstIcms = lookupButton(QStringLiteral("btnCstIcms"));
    txtCstIcms = description(QStringLiteral("txtCstIcms"), QStringLiteral("DESC_SIT_TRIB_ICMS_ENT"));
    edtAlqIcms = rateEdit(QStringLiteral("edtAlqIcms"), QStringLiteral("ENTRADA_ALIQUOTA_ICMS"));
    edtReducaoIcms = rateEdit(QStringLiteral("edtReducaoIcms"),
                              QStringLiteral("ENTRADA_REDUCAO_ICMS"));
    gpbEntradaIcms = taxGroup(QStringLiteral("gpbEntradaIcms"),
                              QStringLiteral("ICMS"),
                              {edtCstIcms, btnCstIcms, txtCstIcms},
                              {{QStringLiteral("Alíquota"), edtAlqIcms},
                               {QStringLiteral("Redução"), edtReducaoIcms}});
    page->addWidget(gpbEntradaIcms);

    edtCstIpi = codeEdit(QStringLiteral("edtCstIpi"), QStringLiteral("ENT_SIT_TRIBUTARIA_IPI"));
    btnCstIpi = lookupButton(QStringLiteral("btnCstIpi"));
    txtCstIpi = description(QStringLiteral("txtCstIpi"), QStringLiteral("DESC_SIT_TRIB_IPI_ENT"));
    edtAlqIpi = rateEdit(QStringLiteral("edtAlqIpi"), QStringLiteral("ENTRADA_ALIQUOTA_IPI"));
    gpbEntradaIpi = taxGroup(QStringLiteral("gpbEntradaIpi"),
                             QStringLiteral("IPI"),
                             {edtCstIpi, btnCstIpi, txtCstIpi},
                             {{QStringLiteral("Alíquota"), edtAlqIpi}});
    page->addWidget(gpbEntradaIpi);

    edtCstPisCofins = codeEdit(QStringLiteral("edtCstPisCofins"),
                               QStringLiteral("ENT_SIT_TRIBUTARIA_PIS_COFINS"));
    btnCstPisCofins = lookupButton(QStringLiteral("btnCstPisCofins"));
    txtCstPisCofins = description(QStringLiteral("txtCstPisCofins"),
                                  QStringLiteral("DESC_SIT_TRIB_PISCOF_ENT"));
    edtAlqPis = rateEdit(QStringLiteral("edtAlqPis"), QStringLiteral("ENTRADA_ALIQUOTA_PIS"));
    edtAlqCofins = rateEdit(QStringLiteral("edtAlqCofins"),
                            QStringLiteral("ENTRADA_ALIQUOTA_COFINS"));
    gpbEntradaPisCofins = taxGroup(QStringLiteral("gpbEntradaPisCofins"),
                                   QStringLiteral("PIS/COFINS"),
                                   {edtCstPisCofins, btnCstPisCofins, txtCstPisCofins},
                                   {{QStringLiteral("Alíquota PIS"), edtAlqPis},
                                    {QStringLiteral("Alíquota COFINS"), edtAlqCofins}});
    page->addWidget(gpbEntradaPisCofins);
    page->addStretch(1);
    alignLabelColumns(*tabDentroEntrada);
    return tabDentroEntrada;
}

QWidget *TF_RegrasCTeDetalhe::buildForaPage()
{
    // This has the same three groups as buildDentroPage, in the same order, bound to the columns
    // outside the state.
    TabSheet2 = named(new QWidget, QStringLiteral("TabSheet2"));
    QVBoxLayout *page = entryPageLayout(*TabSheet2);

    DBEditCSTICMSFora = codeEdit(QStringLiteral("DBEditCSTICMSFora"),
                                 QStringLiteral("ENT_SIT_TRIB_ICMS_FORA"));
    btnIcmsFora = lookupButton(QStringLiteral("btnIcmsFora"));
    DBText1 = description(QStringLiteral("DBText1"), QStringLiteral("DESC_SIT_ICMS_FORA"));
    DBEditAliqICMSFORA = rateEdit(QStringLiteral("DBEditAliqICMSFORA"),
                                  QStringLiteral("ENT_ALIQ_ICMS_FORA"));
    DBEditReducaoICMSFORA = rateEdit(QStringLiteral("DBEditReducaoICMSFORA"),
                                     QStringLiteral("ENT_REDUCAO_FORA"));
    GroupBox1 = taxGroup(QStringLiteral("GroupBox1"),
                         QStringLiteral("ICMS"),
                         {DBEditCSTICMSFora, btnIcmsFora, DBText1},
                         {{QStringLiteral("Alíquota"), DBEditAliqICMSFORA},
                          {QStringLiteral("Redução"), DBEditReducaoICMSFORA}});
    page->addWidget(GroupBox1);

    DBEditCSTIPIFora = codeEdit(QStringLiteral("DBEditCSTIPIFora"),
                                QStringLiteral("ENT_SIT_TRIB_IPI_FORA"));
    b_pesqIPIFORA = lookupButton(QStringLiteral("b_pesqIPIFORA"));
    DBText2 = description(QStringLiteral("DBText2"), QStringLiteral("DESC_SIT_TRIB_IPI_FORA"));
    DBEditAliqIPIFORA = rateEdit(QStringLiteral("DBEditAliqIPIFORA"),
                                 QStringLiteral("ENT_ALIQ_IPI_FORA"));
    GroupBox2 = taxGroup(QStringLiteral("GroupBox2"),
                         QStringLiteral("IPI"),
                         {DBEditCSTIPIFora, b_pesqIPIFORA, DBText2},
                         {{QStringLiteral("Alíquota"), DBEditAliqIPIFORA}});
    page->addWidget(GroupBox2);

    DBEditCSTPISCOFINSFora = codeEdit(QStringLiteral("DBEditCSTPISCOFINSFora"),
                                      QStringLiteral("ENT_SIT_TRIB_PIS_COFINS_FORA"));
    b_PISCOFINSFora = lookupButton(QStringLiteral("b_PISCOFINSFora"));
    DBText3 = description(QStringLiteral("DBText3"), QStringLiteral("DESC_SIT_TRIB_PISCOFINS_FORA"));
    DBEditAliqPISFora = rateEdit(QStringLiteral("DBEditAliqPISFora"),
                                 QStringLiteral("ENT_ALIQ_PIS_FORA"));
    DBEditAliqCofinsFora = rateEdit(QStringLiteral("DBEditAliqCofinsFora"),
                                    QStringLiteral("ENT_ALIQ_COFINS_FORA"));
    GroupBox3 = taxGroup(QStringLiteral("GroupBox3"),
                         QStringLiteral("PIS/COFINS"),
                         {DBEditCSTPISCOFINSFora, b_PISCOFINSFora, DBText3},
                         {{QStringLiteral("Alíquota PIS"), DBEditAliqPISFora},
                          {QStringLiteral("Alíquota COFINS"), DBEditAliqCofinsFora}});
    page->addWidget(GroupBox3);
    page->addStretch(1);
    alignLabelColumns(*TabSheet2);
    return TabSheet2;
}

// The DIFAL page has three rates in a FieldRows grid, followed by the radio group that picks the
// DIFAL calculation form.
QWidget *TF_RegrasCTeDetalhe::buildDifalPage()
{
    tsDIFAL = named(new QWidget, QStringLiteral("tsDIFAL"));
    auto *page = new QVBoxLayout(tsDIFAL);
    edtAliquotaInternaDestino = rateEdit(QStringLiteral("edtAliquotaInternaDestino"),
                                         QStringLiteral("ALIQUOTA_INTERNA_DEST_DIFAL"));
    edtAliquotaInternaReducaoDestino = rateEdit(QStringLiteral("edtAliquotaInternaReducaoDestino"),
                                                QStringLiteral("ALIQ_INT_REDUCAO_DEST_DIFAL"));
    edtAliquotaFundoPobreza = rateEdit(QStringLiteral("edtAliquotaFundoPobreza"),
                                       QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL"));
    // These three are checked against 0 to 100 before saving, so a sign
    // typed by mistake meets that check's own message.
    for (DbEdit *edit :
         {edtAliquotaInternaDestino, edtAliquotaInternaReducaoDestino, edtAliquotaFundoPobreza})
        edit->setAcceptsSign(true);
    // The widget has zero margins, so the rate rows line up with the radio group below.
    auto *rates = new QWidget(tsDIFAL);
    FieldRows rows(*rates);
    rows.grid().setContentsMargins(0, 0, 0, 0);
    rows.rate(QStringLiteral("Alíquota Interna Destino"), edtAliquotaInternaDestino);
    rows.rate(QStringLiteral("Alíquota Interna Redução Destino"), edtAliquotaInternaReducaoDestino);
    rows.rate(QStringLiteral("Alíquota Fundo Pobreza"), edtAliquotaFundoPobreza);
    page->addWidget(rates);

    grpFormaDifalConsumidor = named(new framework::DbRadioGroup(tsDIFAL),
                                    QStringLiteral("grpFormaDifalConsumidor"),
                                    QStringLiteral("FORMA_CALCULO_DIFAL"));
    grpFormaDifalConsumidor->setTitle(QStringLiteral("Forma Cálculo Difal"));
    grpFormaDifalConsumidor->setColumns(2);
    // Captions and stored values pair by position: the first option stores "U" and the second
    // stores "D".
    grpFormaDifalConsumidor->setItems({QStringLiteral("Base Única (Por Fora)"),
                                       QStringLiteral("Base Dupla (Por Dentro)")},
                                      {QStringLiteral("U"), QStringLiteral("D")});
    // The title is made bold, then every child gets a non-bold copy of the font, so the two
    // options stay regular under the bold title.
    boldTitle(*grpFormaDifalConsumidor);
    QFont plain = grpFormaDifalConsumidor->font();
    plain.setBold(false);
    for (QWidget *choice : grpFormaDifalConsumidor->findChildren<QWidget *>())
        choice->setFont(plain);
    page->addWidget(grpFormaDifalConsumidor);
    page->addStretch(1);
    return tsDIFAL;
}

// findChildren searches recursively, so every DbEdit, DbText and DbCheckBox on any page is bound,
// including those on the IBS/CBS page. Controls that are not yet descendants of the screen are
// missed. The memo and the radio group are the only controls of their types, so they are bound by
// name. grdVigencias is not bound here.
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
