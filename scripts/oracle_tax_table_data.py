#!/usr/bin/env python3
"""Writes the Oracle script that loads the IBS/CBS tables from host/data.

    scripts/oracle_tax_table_data.py > host/migrations/001_ibs_cbs_data.sql

Run it again whenever the CSV files change; the script it writes merges by
code, so a DBA may run it again on a database that has an older load.
"""
import csv
import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "host" / "data"

# (CSV file, table, key column, numeric columns)
TABLES = [
    ("situacao_tributaria_ibs_cbs.csv", "KORVA_FIS.SITUACAO_TRIBUTARIA_IBS_CBS",
     "CODIGO_SITUACAO_IBS_CBS", set()),
    ("classificacao_tributaria_ibs_cbs.csv", "KORVA_FIS.CLASSIFICACAO_TRIB_IBS_CBS",
     "CODIGO_CLASSIFICACAO", {"PERC_REDUCAO_IBS", "PERC_REDUCAO_CBS"}),
]


def literal(value, numeric):
    # Trailing spaces and line breaks are not part of the official values.
    value = value.strip()
    if value == "":
        return "NULL"
    if numeric:
        float(value)  # refuses anything but a number
        return value
    return "'" + value.replace("'", "''") + "'"


def merge(file_name, table, key, numeric):
    with open(DATA / file_name, newline="", encoding="utf-8") as source:
        rows = list(csv.DictReader(source))
    columns = [name.upper() for name in rows[0].keys()]
    selects = []
    for row in rows:
        values = [literal(row[name], name.upper() in numeric) + " " + name.upper()
                  for name in row.keys()]
        selects.append("    SELECT " + ", ".join(values) + " FROM DUAL")
    others = [c for c in columns if c != key]
    return "\n".join([
        f"-- {len(rows)} rows of {file_name}",
        f"MERGE INTO {table} T",
        "USING (",
        "\n    UNION ALL\n".join(selects),
        ") S",
        f"ON (T.{key} = S.{key})",
        "WHEN MATCHED THEN UPDATE SET " + ", ".join(f"T.{c} = S.{c}" for c in others),
        "WHEN NOT MATCHED THEN INSERT (" + ", ".join(columns) + ")",
        "    VALUES (" + ", ".join(f"S.{c}" for c in columns) + ");",
        "",
    ])


def main():
    out = sys.stdout
    out.write("-- The IBS/CBS tables' rows, from host/data (written by\n"
              "-- scripts/oracle_tax_table_data.py; run after 001_ibs_cbs.sql).\n"
              "-- Merged by code: running it again changes nothing.\n"
              "SET DEFINE OFF\n"
              "WHENEVER SQLERROR EXIT FAILURE ROLLBACK\n\n")
    for table in TABLES:
        out.write(merge(*table) + "\n")
    out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
