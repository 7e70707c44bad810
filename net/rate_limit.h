#pragma once
// A token bucket: at most `capacity` at once, refilled at `perSecond`.
// Contract: starts full. take() at time `now` (seconds of any steady clock, never going back)
// first refills by the time since the last call, up to the capacity, then takes `cost` tokens if
// that many are there and answers whether it did. A time earlier than the last is taken as the
// last. Pure arithmetic on the values given; the caller owns the clock.
namespace net {

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(double capacity, double perSecond) : capacity_(capacity), perSecond_(perSecond), tokens_(capacity) {}

    bool take(double now, double cost = 1.0);
    // The tokens there would be at `now`, without taking any.
    double available(double now) const;
    double capacity() const { return capacity_; }

private:
    void refill(double now);

    double capacity_ = 0.0;
    double perSecond_ = 0.0;
    double tokens_ = 0.0;
    double last_ = 0.0;
    bool started_ = false;
};

}  // namespace net
