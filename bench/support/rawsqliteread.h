#pragma once

#include <sqlite3.h>

// Reads every value of every row `sql` gives through raw sqlite3: the floor
// of any read of the same rows. Returns a sum the optimiser cannot drop.
inline double rawReadEveryValue(sqlite3 *handle, const char *sql)
{
    double sum = 0;
    sqlite3_stmt *read = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &read, nullptr);
    const int columns = sqlite3_column_count(read);
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(read, c) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(read, c);
            else
                sum += sqlite3_column_double(read, c);
        }
    }
    sqlite3_finalize(read);
    return sum;
}
