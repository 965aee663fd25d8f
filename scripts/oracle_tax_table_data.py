#!/usr/bin/env python3
"""Writes the Oracle scripts that load the IBS/CBS tables from host/data.

    scripts/oracle_tax_table_data.py > host/migrations/001_ibs_cbs_data.sql
    scripts/oracle_tax_table_data.py validity > host/migrations/004_ibs_cbs_vigencia_data.sql

Run it again whenever the CSV files change; the script it writes merges by
code, so a DBA may run it again on a database that has an older load.
"""
import csv
import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "host" / "data"

REDUCTIONS = {"PERC_REDUCAO_IBS", "PERC_REDUCAO_CBS"}
RATES = {"ALIQUOTA_IBS_UF", "ALIQUOTA_IBS_MUN", "ALIQUOTA_CBS"}
DATES = {"DATA_INICIO", "DATA_FIM", "DATA_INICIO_VIGENCIA", "DATA_FIM_VIGENCIA"}

# (CSV file, table, key column, numeric columns, columns a row already there
# takes; None: all of them)
TABLES = [
    ("situacao_tributaria_ibs_cbs.csv", "KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS",
     "CODIGO_SITUACAO_IBS_CBS", set(), None),
    ("classificacao_tributaria_ibs_cbs.csv", "KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS",
     "CODIGO_CLASSIFICACAO", REDUCTIONS, None),
]

# A database in use keeps its classifications' rows and gains their dates and
# the new codes; a period already there keeps the rates its users entered.
VALIDITY_TABLES = [
    ("aliquota_ibs_cbs_periodo.csv", "KORVA_FIS.ALIQUOTA_IBS_CBS_PERIODO",
     "DATA_INICIO", RATES, []),
    ("classificacao_tributaria_ibs_cbs_vigencia.csv", "KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS",
     "CODIGO_CLASSIFICACAO", REDUCTIONS, ["DATA_INICIO_VIGENCIA", "DATA_FIM_VIGENCIA"]),
]


def literal(value, numeric, date=False):
    # Trailing spaces and line breaks are not part of the official values.
    value = value.strip()
    if value == "":
        return "NULL"
    if date:
        return "DATE '" + value + "'"
    if numeric:
        float(value)  # refuses anything but a number
        return value
    return "'" + value.replace("'", "''") + "'"


def merge(file_name, table, key, numeric, updated):
    with open(DATA / file_name, newline="", encoding="utf-8") as source:
        rows = list(csv.DictReader(source))
    columns = [name.upper() for name in rows[0].keys()]
    selects = []
    for row in rows:
        values = [literal(row[name], name.upper() in numeric, name.upper() in DATES)
                  + " " + name.upper()
                  for name in row.keys()]
        selects.append("    SELECT " + ", ".join(values) + " FROM DUAL")
    others = [c for c in columns if c != key] if updated is None else updated
    matched = (["WHEN MATCHED THEN UPDATE SET " + ", ".join(f"T.{c} = S.{c}" for c in others)]
               if others else [])
    return "\n".join([
        f"-- {len(rows)} rows of {file_name}",
        f"MERGE INTO {table} T",
        "USING (",
        "\n    UNION ALL\n".join(selects),
        ") S",
        f"ON (T.{key} = S.{key})",
        *matched,
        "WHEN NOT MATCHED THEN INSERT (" + ", ".join(columns) + ")",
        "    VALUES (" + ", ".join(f"S.{c}" for c in columns) + ");",
        "",
    ])


def main():
    out = sys.stdout
    validity = sys.argv[1:] == ["validity"]
    after = "004_ibs_cbs_vigencia.sql" if validity else "001_ibs_cbs.sql"
    out.write("-- The IBS/CBS tables' rows, from host/data (written by\n"
              f"-- scripts/oracle_tax_table_data.py; run after {after}).\n"
              "-- Merged by key: running it again changes nothing.\n"
              "SET DEFINE OFF\n"
              "WHENEVER SQLERROR EXIT FAILURE ROLLBACK\n\n")
    for table in VALIDITY_TABLES if validity else TABLES:
        out.write(merge(*table) + "\n")
    out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
