/*
 * Builds the CT-e rules list: a grid over the rule query, whose list SQL and insert, modify and
 * delete statements depend on two flags read once in the constructor: whether the host's schema
 * has the IBS/CBS columns and whether it keeps versions. gridColumns derives the column set from
 * the same flags, for both buildGrid's named components and arrangeColumns' visible layout, which
 * is applied after each open and each language change. New, alter and delete go through the one
 * detail screen made in FormCreate, which edits the list's current row through DS_MainTable.
 * MainTableAfterInsert fills a new row (a fresh key, the catalog's initial values, then any copied
 * rule), and every post passes RegraCTeBeforePost.
 */
#include "cte_rules/list/tf_regrascte.h"

#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/list/regrascte_tools.h"
#include "cte_rules/rule/regracte_sql.h"
#include "cte_rules/rule/rulecatalog.h"
#include "cte_rules/rule/regractebeforepost.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/versiontexts.h"
#include "cte_rules/list/tf_regrasctedetalhe.h"
#include "db/field.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "framework/core/gridstyle.h"
#include "framework/core/formtranslation.h"
#include "framework/dbtableview.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"
#include "routines/rotinas.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::cte_rules {

namespace {

// A column of the grid: the object name of its component, and the field, title and width the view
// arranges.
struct GridColumn
{
    const char *component;
    framework::GridColumnLayout layout;
};

const GridColumn kColumns[] = {
        {"grdRegrasCTeDBTVCodigo", {"ID_CTE_REGRA", "Código", 79}},
        {"grdRegrasCTeDBTVDescricao", {"DESCRICAO", "Descrição", 339}},
        {"grdRegrasCTeDBTVRegimeSimples", {"DESC_REGIME_SIMPLES_ICMS", "Regime Simples", 133}},
        {"grdRegrasCTeDBTVCfop", {"CFOP", "CFOP", 0}},
        {"grdRegrasCTeDBTVSitTribIcms", {"DESC_SIT_TRIB_ICMS", "Situação Tributária Icms", 330}},
        {"grdRegrasCTeDBTVSitTribPis", {"DESC_SIT_TRIB_PIS", "Situação Tributária Pis Cofins", 330}},
};

// After those, when the host's schema has them.
const GridColumn kIbsCbsColumns[] = {
        {"grdRegrasCTeDBTVCstIbsCbs", {"SITUACAO_TRIBUTARIA_IBS_CBS", "CST IBS/CBS", 95}},
        {"grdRegrasCTeDBTVClassTrib", {"CLASSIFICACAO_TRIB_IBS_CBS", "Class. Trib.", 95}},
};

// Last, when the host's schema keeps versions; its title follows the language.
const GridColumn kNextVersionColumn = {"grdRegrasCTeDBTVProximaVigencia",
                                       {"PROXIMA_VIGENCIA", "Próxima vigência", 110}};

// The order is the six base columns, then the two IBS/CBS ones, then next-version: with both flags
// present that is 9 columns, with neither 6.
std::vector<GridColumn> gridColumns(IbsCbs ibsCbs, VersionTable versions)
{
    std::vector<GridColumn> columns(std::begin(kColumns), std::end(kColumns));
    if (ibsCbs == IbsCbs::Present)
        columns.insert(columns.end(), std::begin(kIbsCbsColumns), std::end(kIbsCbsColumns));
    if (versions == VersionTable::Present)
        columns.push_back(kNextVersionColumn);
    return columns;
}

} // namespace

// Both flags are set in the initialiser list, so the SQL, statements and columns built in the body
// can already use them.
TF_RegrasCTe::TF_RegrasCTe(QWidget *parent)
    : TF_EntryGrid5(parent)
    , m_ibsCbs(ibsCbsInHostSchema())
    , m_versions(RuleVersions::inHostSchema() ? VersionTable::Present : VersionTable::Absent)
{
    setObjectName(QStringLiteral("F_RegrasCTe"));
    siLang_F_EntryGrid5->addCaption(this,
                                    {QStringLiteral("Regra CT-e"),
                                     QStringLiteral("Regla CT-e"),
                                     QStringLiteral("CT-e Rule")});
    resize(951, 446);

    // The list query and the three write statements are chosen by the same flags, so the columns
    // read and the columns written agree.
    MainTable->SQL() = RegraCTeSql::listQuery(m_ibsCbs, m_versions);
    UPD_MainTable->InsertSQL() = QStringList{RegraCTeSql::insertStatement(m_ibsCbs)};
    UPD_MainTable->ModifySQL() = QStringList{RegraCTeSql::modifyStatement(m_ibsCbs)};
    UPD_MainTable->DeleteSQL() = QStringList{RegraCTeSql::deleteStatement()};
    MainTable->AfterInsert = [this](db::DataSet &) { MainTableAfterInsert(); };
    MainTable->BeforePost = [this](db::DataSet &) { MainTableBeforePost(); };

    B_Print->setVisible(false);
    Imprime1->setVisible(false);
    // buildGrid creates grdRegrasCTeDBTableView1, so it must run before the selection mode is set
    // on it below.
    buildGrid();
    // Export takes the rows a user picks, or all of them.
    grdRegrasCTeDBTableView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tools = new RegrasCTeTools(*this, *this);
    buildHealthCheck();
    // A language switch would otherwise leave headers from the translated captions; arrangeColumns
    // reads MainTable's fields, so it only runs while the query is open.
    connect(siLang_F_EntryGrid5, &framework::FormTranslation::languageApplied, this, [this] {
        if (MainTable->Active())
            arrangeColumns();
    });
    // FormCreate comes last, once DS_MainTable and the grid are in place for the detail screen to
    // bind to.
    FormCreate();
}

TF_RegrasCTe::~TF_RegrasCTe()
{
    // The base closes the query first; the detail screen goes after it.
    FormDestroy();
    // F_RegrasCTeDetalhe is a QPointer and the screen is a child of this form, so if it was
    // already destroyed the pointer is null and the delete does nothing.
    delete F_RegrasCTeDetalhe;
}

void TF_RegrasCTe::FormCreate()
{
    F_RegrasCTeDetalhe = new TF_RegrasCTeDetalhe(*DS_MainTable, this);
}

void TF_RegrasCTe::buildGrid()
{
    // clientArea holds grdRegrasCTe, which holds the table view; both layouts have zero margins so
    // the grid fills the area.
    grdRegrasCTe = new QWidget(clientArea());
    grdRegrasCTe->setObjectName(QStringLiteral("grdRegrasCTe"));
    auto *area = new QVBoxLayout(clientArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(grdRegrasCTe);
    auto *layout = new QVBoxLayout(grdRegrasCTe);
    layout->setContentsMargins(0, 0, 0, 0);

    grdRegrasCTeLevel1 = new QObject(grdRegrasCTe);
    grdRegrasCTeLevel1->setObjectName(QStringLiteral("grdRegrasCTeLevel1"));
    grdRegrasCTeDBTableView1 = new framework::DbTableView(grdRegrasCTe);
    grdRegrasCTeDBTableView1->setObjectName(QStringLiteral("grdRegrasCTeDBTableView1"));
    grdRegrasCTeDBTableView1->setDataSource(DS_MainTable);
    // Rows are never edited in the grid; editing goes through the detail screen, which a double
    // click opens through B_Altera.
    grdRegrasCTeDBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRegrasCTeDBTableView1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(grdRegrasCTeDBTableView1);
    // One named child object per column, carrying fieldName and caption properties; the view's
    // real columns are set later by arrangeColumns.
    for (const GridColumn &column : gridColumns(m_ibsCbs, m_versions)) {
        auto *component = new QObject(grdRegrasCTeDBTableView1);
        component->setObjectName(QLatin1String(column.component));
        component->setProperty("fieldName", QLatin1String(column.layout.field));
        component->setProperty("caption", QString::fromUtf8(column.layout.title));
    }
    cxGridTV = grdRegrasCTeDBTableView1;

    Main_StyleRepository = new QObject(this);
    Main_StyleRepository->setObjectName(QStringLiteral("Main_StyleRepository"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    framework::GridStyle::Default().withFont(tahoma).apply(grdRegrasCTeDBTableView1);

    // A title click sorts the list by that column (the next version too).
    framework::connectGuarded(grdRegrasCTeDBTableView1,
                              &framework::DbTableView::titleClicked,
                              this,
                              [this](int column) {
                                  CliqueTituloCxGrid(grdRegrasCTeDBTableView1, column);
                              });
    framework::connectGuarded(grdRegrasCTeDBTableView1,
                              &QAbstractItemView::doubleClicked,
                              this,
                              [this](const QModelIndex &) { B_Altera->click(); });
}

void TF_RegrasCTe::B_NovoClick()
{
    // After the detail screen's new-rule dialog returns, Localiza closes and reopens the query so
    // the list shows what was written.
    F_RegrasCTeDetalhe->NovoRegistro(*MainTable);
    B_Localiza->click();
}

void TF_RegrasCTe::CopiaRegistro()
{
    m_copyOf.clear();
    // Every field but ID_CTE_REGRA (compared case-insensitively) is kept by name, so the copy gets
    // a key of its own.
    for (int i = 0; i < MainTable->FieldCount(); ++i) {
        const db::Field &field = MainTable->Fields(i);
        if (field.FieldName().compare(QLatin1String("ID_CTE_REGRA"), Qt::CaseInsensitive) != 0)
            m_copyOf.insert(field.FieldName(), field.Value());
    }
    // Taken by the new row; left over only when none could be inserted.
    const auto forget = qScopeGuard([this] { m_copyOf.clear(); });
    B_NovoClick();
}

std::vector<int> TF_RegrasCTe::selectedRows() const
{
    std::vector<int> rows;
    // Qt's selectedRows gives only fully selected rows; they are sorted ascending, so a selection
    // made as 5, 2, 7 comes back as 2, 5, 7.
    for (const QModelIndex &index : grdRegrasCTeDBTableView1->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TF_RegrasCTe::refresh()
{
    B_Localiza->click();
}

void TF_RegrasCTe::editCurrentRule(const QString &field)
{
    F_RegrasCTeDetalhe->editShowingField(*MainTable, field);
}

void TF_RegrasCTe::Ativa_Desativa_Botoes()
{
    TF_EntryGrid5::Ativa_Desativa_Botoes();
    Tools->Ativa_Desativa_Botoes();
}

void TF_RegrasCTe::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    // The key is read before the detail screen runs so the rule can be found again after a reload.
    const QVariant id = MainTable->FieldByName(QStringLiteral("ID_CTE_REGRA")).Value();
    F_RegrasCTeDetalhe->AlteraRegistro(*MainTable);
    // A change of versions can make the next-version column stale; refresh reopens the query,
    // which moves the cursor, and Locate brings it back to the edited rule.
    if (F_RegrasCTeDetalhe->versionsChanged()) {
        refresh();
        MainTable->Locate(QStringLiteral("ID_CTE_REGRA"), {id});
    }
}

void TF_RegrasCTe::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    int answer = 0;
    F_RegrasCTeDetalhe->ExcluiRegistro(*MainTable, true, answer);
}

void TF_RegrasCTe::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    // Closing then opening reruns the list query, and MainTableAfterOpen formats the fields and
    // arranges the columns again.
    MainTable->Close();
    MainTable->Open();
}

void TF_RegrasCTe::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    for (const QString &name : RegraCTeSql::rateColumns(m_ibsCbs))
        MainTable->FieldByName(name).setDisplayFormat(RegraCTeSql::rateDisplayFormat());
    if (m_versions == VersionTable::Present)
        MainTable->FieldByName(QStringLiteral("PROXIMA_VIGENCIA"))
                .setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    arrangeColumns();
}

// Only the listed columns show, in their order, with their headers and widths.
void TF_RegrasCTe::arrangeColumns()
{
    std::vector<framework::GridColumnLayout> layouts;
    for (const GridColumn &column : gridColumns(m_ibsCbs, m_versions))
        layouts.push_back(column.layout);
    grdRegrasCTeDBTableView1->arrangeColumns(layouts);
    // The next-version title is taken from versionText so it follows the language, replacing the
    // Portuguese title kept in kNextVersionColumn.
    if (m_versions == VersionTable::Present)
        MainTable->FieldByName(QLatin1String(kNextVersionColumn.layout.field))
                .setDisplayLabel(versionText(VersionText::NextVersionColumn));
}

void TF_RegrasCTe::MainTableAfterInsert()
{
    // A copy takes everything but its key; a later "save and insert
    // another" starts a plain new rule.
    const QVariantMap copy = std::exchange(m_copyOf, {});
    const auto set = [this](const char *name, const QVariant &value) {
        MainTable->FieldByName(QLatin1String(name)).setValue(value);
    };
    set("ID_CTE_REGRA", routines::ProximaSequencia(RegraCTeSql::sequenceName()));
    for (const RuleColumn &column : RuleCatalog::rule().columns)
        if (column.newRule != NewRuleValue::Empty && RuleCatalog::hasGroup(column.group, m_ibsCbs))
            set(column.name, RuleCatalog::valueOf(column.newRule));
    for (auto value = copy.begin(); value != copy.end(); ++value)
        MainTable->FieldByName(value.key()).setValue(value.value());
    if (!copy.isEmpty()) {
        db::Field &description = MainTable->FieldByName(QStringLiteral("DESCRICAO"));
        const QString copied = QStringLiteral("CÓPIA DE ")
                               + copy.value(QStringLiteral("DESCRICAO")).toString();
        // The prefix is added and then cut to the field size when that is positive: with size 10
        // and description "ABC", "CÓPIA DE ABC" (12 characters) becomes "CÓPIA DE A"; with size 0
        // the whole text is kept.
        description.setAsString(description.Size() > 0 ? copied.left(description.Size()) : copied);
    }
}

void TF_RegrasCTe::MainTableBeforePost()
{
    // Every post of MainTable passes through RegraCTeBeforePost, which is given the detail screen
    // along with the row.
    RegraCTeBeforePost::run(*MainTable, *F_RegrasCTeDetalhe);
}

} // namespace korva::cte_rules
