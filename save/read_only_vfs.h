#pragma once
// A SQLite file system for looking at a saved world without touching it.
// Contract:
//  - ReadOnlyVfs() names it (registered once, over SQLite's own unix file system). Every
//    database, journal and log file it opens is opened read-only; it writes, truncates, creates
//    and deletes nothing and takes no lock (the caller has made sure no game writes the world).
//    SQLite's temporary files (sorting, quick_check's scratch) are its own as ever.
//  - It has no shared-memory index: a connection on it must set PRAGMA locking_mode=EXCLUSIVE
//    before its first read, and then reads a write-ahead log through an index in its own memory,
//    rebuilt from the log, so a log left by a killed game is read whole, with or without its
//    `-shm` file beside it, and nothing is written there.
const char* ReadOnlyVfs();
