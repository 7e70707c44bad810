#pragma once
// FileLogger: the per-run log file "vorrel/logs/latest.txt", rotated to the first free
// "vorrel/logs/log_<n>.txt" at open. One time-stamped line per logToFile call; further lines of
// a multi-line message are written unprefixed, and each line is in the file when the call returns.
// When the folder is missing nothing is written and the game runs on. Paths are relative to the
// working directory.
// A program of its own (the dedicated server) opens a log of its own name instead:
// "vorrel/logs/<name>-latest.txt", rotated to "vorrel/logs/<name>-log_<n>.txt", in the same
// format; each line is then also written to `echo` (standard output), so
// that a service manager or a script sees it as it happens.
#include <cstdio>
#include <fstream>
#include <string>

class FileLogger {
public:
    static void openLogger();
    static void openLogger(const std::string& name, std::FILE* echo);
    static void logToFile(std::string message);
    static void closeLogger();
    static bool isLatestExists();
    static bool isLogExists(int n);

    static std::ofstream loggerFile;
};
