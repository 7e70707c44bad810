#pragma once
// Notices: short texts the player is told in passing ("Screenshot saved: ...", "Settings file has
// errors; defaults used where needed").
// Contract:
//  - push() adds a text. Its time starts at the first expire(now) after the push (the frame loop
//    calls it every frame, so on the first frame that shows it, however long start-up takes;
//    `now` is seconds on any steady clock the caller keeps using); expire() drops it once
//    kShownSeconds have passed and it has been through kShownFrames calls, so that a game drawing
//    a frame a second still shows it long enough to be read. At most kMaxShown
//    are kept: a push beyond that drops the oldest. The same text pushed while still shown is
//    not shown twice: its time restarts instead.
//  - DrawNotices() draws the texts, oldest on top, in a box in the window's top left corner
//    (where neither the HUD nor the menu draws anything), inside a Dear ImGui frame the caller
//    has begun; it takes no input and moves nothing else. DrawNoticesFrame() is the same as a
//    whole GUI frame of its own, for screens that draw no GUI; it does nothing with no notices,
//    so those screens keep their image.
#include <cstddef>
#include <string>
#include <vector>

class Notices {
public:
    static constexpr double kShownSeconds = 6.0;
    static constexpr int kShownFrames = 20;
    static constexpr size_t kMaxShown = 4;

    struct Notice {
        std::string text;
        double shownAt = -1.0;  // not yet started
        int frames = 0;         // expire() calls since it started
    };

    void push(std::string text);
    void expire(double now);
    bool empty() const { return shown_.empty(); }
    const std::vector<Notice>& shown() const { return shown_; }

private:
    std::vector<Notice> shown_;  // oldest first
};

void DrawNotices(const Notices& notices);
void DrawNoticesFrame(const Notices& notices);
