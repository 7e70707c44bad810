#pragma once
// The main menu's "Join World" window: the player's name, the worlds hosted on the local network,
// an address to join directly, and the join's progress and outcome.
// Contract:
//  - It stands where the menu window stands (ui/menu_window.h), as Load World does, inside a GUI
//    frame the caller has begun, and joins through the Multiplayer it is given (ui/multiplayer.h).
//  - The name is asked once: while the settings hold none, the window asks for it first (the name
//    rule of net/text_rules.h, refused in words); it goes into the settings (the answer says so, and
//    the caller saves them) and is shown from then on, with "Change" to choose another.
//  - While it is open a LAN browser (net/discovery.h) lists the worlds that answer, each with its
//    world's name, its host's name, the players there and their most, and whether it asks a
//    password; a world of another version is listed greyed, with both versions in words, and has no
//    Join. Join on a world, or on the address field ("HOST" or "HOST:PORT", refused in words when it
//    is no address), asks the Multiplayer to join it.
//  - While a join runs the Join buttons are greyed and Cancel stops it. Connecting and Loading show
//    the progress bar the Load World window shows, with the stage and the share done; Password asks
//    for the password (masked; "Wrong password" in red after a wrong one) and answers it; Failed
//    shows its words in red and the window stays, ready to join again. Ready answers `joined` once:
//    the caller takes the guest's game then.
//  - Back (or closing) cancels a join that runs and closes the browser. showMessage() opens the window
//    with words in red (the end of a guest's game: "Connection lost", a kick's reason).
//  - Nothing here blocks: the browser is polled, the Multiplayer asked, once a frame.
#include <array>
#include <memory>
#include <string>

#include "net/discovery.h"
#include "ui/multiplayer.h"

struct GuiProbe;
struct Settings;

class JoinWindow {
public:
    struct Answer {
        bool settingsChanged = false;
        bool joined = false;  // the world is ready: the caller takes the guest's game
    };

    JoinWindow(Multiplayer& multiplayer, net::LanBrowser::Options discovery)
        : multiplayer_(multiplayer), discovery_(std::move(discovery)) {}

    void open(double nowSeconds);
    void close();
    bool isOpen() const { return open_; }
    void showMessage(std::string text, double nowSeconds);
    Answer draw(Settings& settings, double nowSeconds);
    void setProbe(GuiProbe* probe) { probe_ = probe; }
    const net::LanBrowser* browser() const { return browser_.get(); }

private:
    void drawNameStep(Settings& settings, Answer& answer);
    void drawWorlds(const Settings& settings, bool joining);
    void drawStatus(const JoinStatus& status);
    void join(const std::string& address, const Settings& settings);

    Multiplayer& multiplayer_;
    net::LanBrowser::Options discovery_;
    std::unique_ptr<net::LanBrowser> browser_;
    GuiProbe* probe_ = nullptr;
    bool open_ = false;
    bool changingName_ = false;
    bool joinedTold_ = false;
    std::string message_;  // in red: a refused name or address, the end of the last game
    std::array<char, 17> name_{};
    std::array<char, 128> address_{};
    std::array<char, 256> password_{};
};
