#pragma once
// Notices: short texts for the player ("World not saved: disk full"), shown in the top left
// corner for a few seconds each, newest last, over the game and the menu alike.
// Contract:
//  - post() adds a text with the time it came; visible() answers the texts younger than
//    kSeconds, at most kShown of them (the newest). Times are seconds on any steady clock.
//  - A text posted again while still shown is not shown twice; its time is renewed.
#include <deque>
#include <string>
#include <vector>

class Notices {
public:
    static constexpr double kSeconds = 6.0;
    static constexpr size_t kShown = 4;

    void post(const std::string& text, double now);
    std::vector<std::string> visible(double now);
    bool empty(double now) { return visible(now).empty(); }

private:
    struct Entry {
        std::string text;
        double posted;
    };
    std::deque<Entry> entries_;
};
