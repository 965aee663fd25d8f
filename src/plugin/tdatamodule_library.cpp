/*
 * Builds the module's shared data module. The constructor loads the deployment settings and
 * creates the language dispatcher, making it the main one. It then creates Database1 with its
 * alias, design-time parameters and an AfterConnect hook, and finally loads the grids' texts. The
 * hook prepares connections the module opens itself by setting the role, the NLS parameters and
 * the company. The destructor clears the grid texts the constructor installed.
 */
#include "plugin/tdatamodule_library.h"

#include "plugin/gridlibrarytranslation.h"

#include "db/database.h"
#include "db/databasealias.h"
#include "db/dberror.h"
#include "db/query.h"
#include "db/updatesql.h" // query.h needs it complete
#include "framework/core/languagedispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <stdexcept>

namespace korva::plugin {

TDataModule_Library *DataModule_Library = nullptr;

namespace {
// This is index 1, that is, the second [section] of the ini file.
constexpr int kGridTextsLanguage = 1; // second language of the file's list

// The role password is pasted into SET ROLE (the server takes no parameter
// there), so it may hold nothing that could change the statement.
bool isPlainRolePassword(const QString &password)
{
    // The pattern is compiled once and admits only ASCII letters, digits and underscores. An empty
    // password never reaches it, because the caller skips the role when the password is empty.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(password).hasMatch();
}
} // namespace

TDataModule_Library::TDataModule_Library(QObject *parent)
    : QObject(parent)
    , m_settings(DeploymentSettings::load())
{
    setObjectName(QStringLiteral("DataModule_Library"));

    siLangDispatcher_Main = new framework::LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // This is registered as the main dispatcher before any translated form exists, so every form
    // follows it.
    framework::LanguageDispatcher::setMain(siLangDispatcher_Main);

    Database1 = new db::Database(this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setAliasName(db::kDatabaseAlias);
    Database1->setParams(designTimeParams(m_settings));
    // The lambda uses this object; Database1 is a child, so it cannot outlive the object.
    Database1->AfterConnect = [this](db::Database &database) { Database1AfterConnect(database); };

    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    framework::GridStyle::setTexts({});
}

QStringList TDataModule_Library::designTimeParams(const DeploymentSettings &settings)
{
    QStringList params;
    // The DRIVER line is left out entirely when no driver is configured. Every other key is always
    // present, with USER NAME and PASSWORD taken from the settings.
    if (!settings.driver.isEmpty())
        params << QStringLiteral("DRIVER=") + settings.driver;
    params << QStringLiteral("SERVER NAME=") + settings.serverName
           << QStringLiteral("NET PROTOCOL=TNS") << QStringLiteral("OPEN MODE=READ/WRITE")
           << QStringLiteral("SCHEMA CACHE SIZE=8") << QStringLiteral("LANGDRIVER=BLLT1PT0")
           << QStringLiteral("SQLQRYMODE=SERVER")
           << QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")
           << QStringLiteral("SCHEMA CACHE TIME=-1") << QStringLiteral("MAX ROWS=-1")
           << QStringLiteral("BATCH COUNT=200") << QStringLiteral("ENABLE SCHEMA CACHE=FALSE")
           << QStringLiteral("SCHEMA CACHE DIR=") << QStringLiteral("ENABLE BCD=FALSE")
           << QStringLiteral("ENABLE INTEGERS=FALSE") << QStringLiteral("LIST SYNONYMS=NONE")
           << QStringLiteral("ROWSET SIZE=20") << QStringLiteral("BLOBS TO CACHE=6144")
           << QStringLiteral("BLOB SIZE=8192") << QStringLiteral("USER NAME=") + settings.userName
           << QStringLiteral("PASSWORD=") + settings.password
           << QStringLiteral("DEFAULT COMPANY=1");
    return params;
}

void TDataModule_Library::DataModuleCreate()
{
    // The path is taken from the host's executable directory, not the module's own location.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(QString::fromLatin1(GridLibraryTranslation::kFileName));
    // load returns an empty hash when the file or section is missing, so the grids then have no
    // texts of their own.
    framework::GridStyle::setTexts(GridLibraryTranslation::load(path, kGridTextsLanguage));
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    // Uses a short-lived query on Database1 and binds the code as a float.
    db::Query query;
    query.setDatabase(Database1);
    query.SQL() << QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    query.ParamByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    query.ExecSQL();
}

void TDataModule_Library::Database1AfterConnect(db::Database &database)
{
    db::Query query;
    query.setDatabase(&database);

    const QString &rolePassword = m_settings.rolePassword;
    // With no role password configured, the SET ROLE step is skipped entirely.
    if (!rolePassword.isEmpty()) {
        if (!isPlainRolePassword(rolePassword))
            throw db::DbError(QStringLiteral(
                    "A senha do papel KORVA_USER configurada contém caracteres não permitidos."));
        query.SQL() = QStringList{QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ")
                                  + rolePassword};
        try {
            query.ExecSQL();
        } catch (const db::DbError &error) {
            QString message = error.message();
            // The password is masked in the server's message before it is rethrown; for example,
            // "abc1" in the text becomes "********".
            message.replace(rolePassword, QStringLiteral("********"));
            throw db::DbError(message);
        }
        query.SQL().clear();
    }

    // NLS parameters are set on every connection, with or without a role.
    query.SQL() = QStringList{QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;")};
    query.ExecSQL();

    const QString companyText = database.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed();
    bool numeric = false;
    // The company text is read first in Brazilian notation ("2,0" gives 2), then in C notation
    // ("2.0" gives 2). Anything unreadable, including an empty text, gives company 1.
    double company = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(companyText, &numeric);
    if (!numeric)
        company = companyText.toDouble(&numeric);
    if (!numeric)
        company = 1;
    query.SQL() = QStringList{QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;")};
    query.ParamByName(QStringLiteral("empresa")).setAsFloat(company);
    query.ExecSQL();
}

} // namespace korva::plugin
