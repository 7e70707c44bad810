#include "log/file_logger.h"

#include <cstdio>
#include <sstream>

#include "log/local_time.h"

std::ofstream FileLogger::loggerFile;

namespace {
// The game's own log unless a program of its own names another.
std::string latestPath = "vorrel/logs/latest.txt";
std::string archivePrefix = "vorrel/logs/log_";
std::FILE* echoTo = nullptr;

std::string archivePath(int n) { return archivePrefix + std::to_string(n) + ".txt"; }

bool canOpenForReading(const std::string& path) {
    std::ifstream probe(path);
    return probe.is_open();
}
}  // namespace

bool FileLogger::isLatestExists() { return canOpenForReading(latestPath); }

bool FileLogger::isLogExists(int n) { return canOpenForReading(archivePath(n)); }

void FileLogger::openLogger() {
    if (isLatestExists()) {
        // The lowest free number, so a gap left by a deleted archive is filled first. The count
        // stops at the largest int rather than overflowing: the last archive is then replaced.
        int n = 0;
        while (n < 2147483647 && isLogExists(n)) ++n;
        std::rename(latestPath.c_str(), archivePath(n).c_str());
    }
    loggerFile.open(latestPath, std::ios::out | std::ios::app);
    if (!loggerFile.is_open()) return;
    loggerFile << "====* [Vorrel Logs Start] *====" << '\n';
    loggerFile.flush();
    const LogTime t = currentLogTime();
    std::ostringstream line;
    line << "Log created at: " << t.day << "-" << t.month << "-" << t.year << " : " << t.hour << ":" << t.minute << ":"
         << t.second << '\n';
    loggerFile << line.str();
}

void FileLogger::openLogger(const std::string& name, std::FILE* echo) {
    latestPath = "vorrel/logs/" + name + "-latest.txt";
    archivePrefix = "vorrel/logs/" + name + "-log_";
    echoTo = echo;
    openLogger();
}

void FileLogger::logToFile(std::string message) {
    const LogTime t = currentLogTime();
    std::ostringstream line;
    line << "[" << t.day << "-" << t.month << "-" << t.year << " at " << t.hour << ":" << t.minute << ":" << t.second
         << "]: " << message << '\n';
    if (echoTo != nullptr) {
        std::fputs(line.str().c_str(), echoTo);
        std::fflush(echoTo);
    }
    if (!loggerFile.is_open()) return;
    // Each line reaches the file as it is told: a game killed or crashed keeps what it met, and an
    // admin or a test can follow the log while the game runs. Lines are few; the flush is cheap.
    loggerFile << line.str();
    loggerFile.flush();
}

void FileLogger::closeLogger() {
    if (!loggerFile.is_open()) {
        // Closing twice (or a log that never opened) only sets the stream's failure state.
        loggerFile.setstate(std::ios::failbit);
        return;
    }
    loggerFile << "====* [Vorrel Logs End] *====" << '\n';
    loggerFile.flush();
    loggerFile.close();
}
