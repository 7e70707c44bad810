#pragma once
// FileLogger: the per-run log file "vorrel/logs/latest.txt", rotated to the first free
// "vorrel/logs/log_<n>.txt" at open. One time-stamped line per logToFile call; further lines of
// a multi-line message are written unprefixed. When the folder is missing nothing is written
// and the game runs on. Paths are relative to the working directory.
#include <fstream>
#include <string>

class FileLogger {
public:
    static void openLogger();
    static void logToFile(std::string message);
    static void closeLogger();
    static bool isLatestExists();
    static bool isLogExists(int n);

    static std::ofstream loggerFile;
};
