/*
 * Refilling is lazy: no timer runs, and elapsed time becomes tokens when take() is called, while
 * available() works out the same sum without storing it.
 */
#include "net/rate_limit.h"

#include <algorithm>

namespace net {

void TokenBucket::refill(double now) {
    // The first call sets just the starting time, so a clock that begins high adds nothing.
    if (!started_) {
        started_ = true;
        last_ = now;
        return;
    }
    if (now <= last_) return;
    tokens_ = std::min(capacity_, tokens_ + (now - last_) * perSecond_);
    last_ = now;
}

bool TokenBucket::take(double now, double cost) {
    refill(now);
    if (tokens_ < cost) return false;
    tokens_ -= cost;
    return true;
}

double TokenBucket::available(double now) const {
    if (!started_ || now <= last_) return tokens_;
    return std::min(capacity_, tokens_ + (now - last_) * perSecond_);
}

}  // namespace net
