/*
 * Carries a guest's session over one network link. service() turns the link's events into flags
 * and game input, then sends what the game queued in answer; connect() is the way in, giving null
 * and the reason in `error` on failure. Once a Closed event has been handled, service(), send()
 * and leave() do nothing.
 */
#include "session/guest_link.h"

#include <utility>

#include "net/codec.h"

std::unique_ptr<GuestLink> GuestLink::connect(const net::ClientConfig& config, GuestGame::Options options,
                                              std::string& error) {
    Result<std::unique_ptr<net::ClientLink>> link = net::ClientLink::connect(config);
    if (!link.ok()) {
        error = link.message();
        return nullptr;
    }
    return std::unique_ptr<GuestLink>(new GuestLink(std::move(link).value(), options, config.name));
}

GuestLink::GuestLink(std::unique_ptr<net::ClientLink> link, GuestGame::Options options, std::string name)
    : link_(std::move(link)), game_(options), name_(std::move(name)) {}

GuestLink::~GuestLink() = default;

void GuestLink::service(double now, uint32_t waitMs) {
    if (closed_) return;
    events_.clear();
    link_->service(events_, waitMs);
    for (const net::ClientEvent& e : events_) {
        switch (e.kind) {
        case net::ClientEvent::Kind::PasswordRequired: passwordRequired_ = true; break;
        case net::ClientEvent::Kind::Joined:
            // The event holds a decoded message, so its size is found by encoding it again into
            // scratch_; one that does not encode counts as 0.
            bytesReceived_ += (net::encodeServerMessage(e.message, scratch_) ? scratch_.size() : 0);
            joined_ = true;
            passwordRequired_ = false;
            game_.joined(std::get<net::JoinAccepted>(e.message), now);
            break;
        case net::ClientEvent::Kind::Message:
            bytesReceived_ += (net::encodeServerMessage(e.message, scratch_) ? scratch_.size() : 0);
            game_.receive(e.message, now);
            break;
        // Later events of the same batch are still handled; the send() after the loop returns at
        // once.
        case net::ClientEvent::Kind::Closed:
            closed_ = true;
            closeCause_ = e.cause;
            refusal_ = e.refusal;
            closeText_ = e.text;
            break;
        }
    }
    send();
}

void GuestLink::send() {
    if (closed_) return;
    for (net::ClientMessage& m : game_.takeOutgoing()) link_->send(m);
    link_->flush();
}

bool GuestLink::answerPassword(const std::string& password, std::string& error) {
    if (!link_->answerPassword(password, error)) return false;
    passwordRequired_ = false;
    return true;
}

// Queued commands go out before the goodbye. closed_ is left alone here; service() sets it from
// the Closed event.
void GuestLink::leave() {
    if (closed_) return;
    send();
    link_->leave();
}
