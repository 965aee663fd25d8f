// A second process on a database file: begins an EXCLUSIVE transaction (no
// one else reads or writes) or an IMMEDIATE one (others still read, no one
// else writes), says "locked" on stdout, and gives the lock back after the
// given milliseconds or, without them, when a line arrives on stdin; then
// says "released".
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    const std::string kind = argc > 2 ? argv[2] : "";
    if (argc < 3 || argc > 4 || (kind != "EXCLUSIVE" && kind != "IMMEDIATE")) {
        std::fprintf(stderr, "usage: sqlite_lock_holder FILE EXCLUSIVE|IMMEDIATE [MILLISECONDS]\n");
        return 2;
    }
    const std::string begin = "BEGIN " + kind;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite_lock_holder: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    if (argc == 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    } else {
        std::string line;
        std::getline(std::cin, line);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::puts("released");
    return 0;
}
