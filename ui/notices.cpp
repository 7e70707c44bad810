/*
 * Keeps texts in order of posting, so expired ones leave from the front and the newest are read
 * from the back.
 */
#include "ui/notices.h"

void Notices::post(const std::string& text, double now) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->text == text) {
            entries_.erase(it);
            break;
        }
    }
    entries_.push_back({text, now});
}

std::vector<std::string> Notices::visible(double now) {
    while (!entries_.empty() && now - entries_.front().posted >= kSeconds) entries_.pop_front();
    std::vector<std::string> shown;
    // With six entries this is 2: indexes 2 to 5 are shown.
    const size_t first = entries_.size() > kShown ? entries_.size() - kShown : 0;
    for (size_t i = first; i < entries_.size(); ++i) shown.push_back(entries_[i].text);
    return shown;
}
