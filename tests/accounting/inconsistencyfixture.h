/*
 * Test base on the host database. It seeds posting inconsistencies into the pending table and
 * counts rows in the pending and recorded tables. addPending inserts one row, with its date given
 * as day/month/year text. addThree seeds three rows out of date order, one of them carrying an
 * error longer than the 250 characters the grid shows, so tests can check ordering and truncation.
 * recorded and pending read the two tables' counts after a flow or screen has run.
 */
#pragma once

#include "moduledatabasetest.h"

#include <QSqlQuery>
#include <QVariant>

// The host database with posting inconsistencies waiting to be recorded.
class InconsistencyTest : public ModuleDatabaseTest
{
protected:
    // Leaves an inconsistency pending, as the host's posting would.
    void addPending(int company,
                    const QString &date,
                    qint64 key,
                    const QString &kind,
                    const QString &document,
                    const QString &error)
    {
        // Each value goes through a named bind; the date goes through TO_DATE with DD/MM/YYYY, so
        // callers pass text such as 05/03/2024.
        m_host->execute(QStringLiteral(
                                "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE "
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                "VALUES (:empresa, TO_DATE(:data, 'DD/MM/YYYY'), :chave, :especie, "
                                ":documento, :erro)"),
                        {{QStringLiteral("empresa"), company},
                         {QStringLiteral("data"), date},
                         {QStringLiteral("chave"), key},
                         {QStringLiteral("especie"), kind},
                         {QStringLiteral("documento"), document},
                         {QStringLiteral("erro"), error}});
    }

    int count(const QString &table)
    {
        // The table name is joined into the SQL text, so only the fixed names below are passed.
        return m_host.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    int recorded() { return count(QStringLiteral("KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")); }
    int pending() { return count(QStringLiteral("KORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")); }

    // An error text well past the 250 characters the grid shows.
    static QString longError()
    {
        QString text = QStringLiteral("Conta contábil não encontrada para o evento de frete;");
        // Grows in whole phrases until at least 380 characters, then adds an end marker so a test
        // can see whether the tail of the text survived.
        while (text.size() < 380)
            text += QStringLiteral(" verifique o plano de contas da filial e o centro de custo");
        return text + QStringLiteral(" FIM-DO-TEXTO");
    }

    void addThree()
    {
        // Dates run 05/03, 04/03, 06/03: sorted by date, this long error becomes the second row.
        addPending(1,
                   QStringLiteral("05/03/2024"),
                   350001,
                   QStringLiteral("CT-e"),
                   QStringLiteral("000123"),
                   longError());
        addPending(1,
                   QStringLiteral("04/03/2024"),
                   350002,
                   QStringLiteral("NF-e"),
                   QStringLiteral("000456"),
                   QStringLiteral("Histórico padrão ausente"));
        addPending(1,
                   QStringLiteral("06/03/2024"),
                   350003,
                   QStringLiteral("CT-e"),
                   QStringLiteral("000789"),
                   QStringLiteral("Período contábil encerrado"));
    }
};
