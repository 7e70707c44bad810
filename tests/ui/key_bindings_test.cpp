// Which key each action answers to, and the rule for rebinding one while the others keep theirs.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/input.h"
#include "ui/key_bindings.h"
#include "ui/settings.h"

namespace {
using Kind = PhysicalInput::Kind;
using Device = InputBinding::Device;

// Checks how an action's binding in Settings becomes a physical input, how IsActionDown compares
// it with the keys and buttons held, and how Rebind turns one InputPress into a changed, refused
// or cancelled binding. Held keys and buttons live in Win32_Keys and Win32_Mouse, outside any
// Settings object, so a test that presses something clears that state before it starts and again
// at its end. The rebinding cases hold nothing down: they hand the press over as a value. Two
// bindings without a number of their own must be kept apart: kUnbound answers to nothing, while
// InputBinding{} means the action's built-in key.
constexpr InputBinding kUnbound{Device::None, 0};
// The flag tells a mouse button from a key, and the second field is then a button number or a
// scancode. A virtual key of -1 means there is none, as for each button.
InputPress key(int scancode, int virtualKey) { return InputPress{false, scancode, virtualKey}; }
InputPress button(int b) { return InputPress{true, b, -1}; }

TEST(KeyBindingsTest, TheDefaultsAreTheBuiltInKeys) {
    struct Case {
        GameAction action;
        int virtualKey;
    };
    const Case cases[] = {
        {GameAction::Forward, 'W'}, {GameAction::Back, 'S'},       {GameAction::Left, 'A'},
        {GameAction::Right, 'D'},   {GameAction::Jump, 32},        {GameAction::Sprint, 16},
        {GameAction::Crouch, 17},   {GameAction::Zoom, 'C'},       {GameAction::Inventory, 'E'},
        {GameAction::Respawn, 'R'}, {GameAction::Screenshot, 113}, {GameAction::Chat, 'T'},
    };
    // An action added to the enum without a row here stops the build. This compares counts alone,
    // so a doubled row could still hide a missing one.
    static_assert(std::size(cases) == kGameActionCount);
    const Settings defaults;
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveBinding(defaults, c.action), (PhysicalInput{Kind::VirtualKey, c.virtualKey}))
            << ActionName(c.action);
        // Without this the key of the row before would still be held. Starting from nothing held
        // also shows that the action's own key is what turns it on.
        Win32_Keys::releaseAll();
        EXPECT_FALSE(IsActionDown(defaults, c.action));
        Win32_Keys::setKeyPressed(c.virtualKey, true);
        EXPECT_TRUE(IsActionDown(defaults, c.action)) << ActionName(c.action);
    }
    // The last row's key is still down here and would leak into whichever test runs next.
    Win32_Keys::releaseAll();
}

TEST(KeyBindingsTest, AReboundActionAnswersToItsNewKeyOrButtonOnly) {
    Settings settings;
    // 111 is a scancode, unlike the virtual key 'W' used below; the two are separate number ranges
    // with separate setters.
    settings.binding(GameAction::Forward) = {Device::Key, 111};
    settings.binding(GameAction::Jump) = {Device::Mouse, 4};
    settings.binding(GameAction::Zoom) = kUnbound;
    Win32_Keys::releaseAll();
    // Hold the built-in keys of all three changed actions, so that falling back to a default would
    // show up as an action being down.
    Win32_Keys::setKeyPressed('W', true);
    Win32_Keys::setKeyPressed(32, true);
    Win32_Keys::setKeyPressed('C', true);
    EXPECT_FALSE(IsActionDown(settings, GameAction::Forward));
    EXPECT_FALSE(IsActionDown(settings, GameAction::Jump));
    EXPECT_FALSE(IsActionDown(settings, GameAction::Zoom)) << "an unbound action answers to nothing";
    Win32_Keys::setScancodePressed(111, true);
    Win32_Mouse::setMouseButtonPressed(4, true);
    EXPECT_TRUE(IsActionDown(settings, GameAction::Forward));
    EXPECT_TRUE(IsActionDown(settings, GameAction::Jump));
    Win32_Keys::releaseAll();
    // Button 4 was pressed through Win32_Mouse, so it is let go there too.
    Win32_Mouse::setMouseButtonPressed(4, false);
}

// One press while `action` waits, from the defaults plus `before`, and what it leaves.
TEST(KeyBindingsTest, RebindingCancelsRefusesBindsAndUnbindsTheOtherAction) {
    struct Case {
        const char* why;
        GameAction action;
        InputPress press;
        RebindOutcome::Kind kind;
        InputBinding bound;                      // the action's binding after the press
        // Count stands for no action at all: rows that leave this out expect that no other action
        // lost its key.
        GameAction unbound = GameAction::Count;  // which other action lost its key
    };
    // In the cancelled and refused rows this means untouched. In the row where Forward gets 'W' it
    // means that Rebind stores the default again instead of scancode 25.
    const InputBinding keep{};  // Default: the built-in key
    // A press is compared by virtual key with default bindings but stored by scancode. For example
    // key(62, 16) given to Crouch matches Sprint's default 16, so Sprint ends unbound, while
    // Crouch keeps scancode 62.
    const Case cases[] = {
        {"Escape cancels", GameAction::Forward, key(9, 27), RebindOutcome::Kind::Cancelled, keep},
        {"F11 is fullscreen's", GameAction::Jump, key(95, 122), RebindOutcome::Kind::Refused, keep},
        {"F4 is Alt+F4's", GameAction::Jump, key(70, 115), RebindOutcome::Kind::Refused, keep},
        {"the left button breaks", GameAction::Jump, button(0), RebindOutcome::Kind::Refused, keep},
        {"the right button builds", GameAction::Jump, button(1), RebindOutcome::Kind::Refused, keep},
        {"a free key binds by scancode",
         GameAction::Forward,
         key(111, 38),
         RebindOutcome::Kind::Bound,
         {Device::Key, 111}},
        {"a key with no virtual code", GameAction::Forward, key(94, -1), RebindOutcome::Kind::Bound, {Device::Key, 94}},
        {"a free button binds", GameAction::Jump, button(2), RebindOutcome::Kind::Bound, {Device::Mouse, 2}},
        {"Alt is free", GameAction::Crouch, key(64, 18), RebindOutcome::Kind::Bound, {Device::Key, 64}},
        {"its own key is its default again", GameAction::Forward, key(25, 'W'), RebindOutcome::Kind::Bound, keep},
        {"another action's default key moves here",
         GameAction::Jump,
         key(27, 'R'),
         RebindOutcome::Kind::Bound,
         {Device::Key, 27},
         GameAction::Respawn},
        {"either Shift is sprint's",
         GameAction::Crouch,
         key(62, 16),
         RebindOutcome::Kind::Bound,
         {Device::Key, 62},
         GameAction::Sprint},
        {"F2 is the screenshot's, not fixed",
         GameAction::Zoom,
         key(68, 113),
         RebindOutcome::Kind::Bound,
         {Device::Key, 68},
         GameAction::Screenshot},
        {"a key bound by scancode moves",
         GameAction::Back,
         key(40, 'K'),
         RebindOutcome::Kind::Bound,
         {Device::Key, 40},
         GameAction::Left},
        {"a bound button moves",
         GameAction::Zoom,
         button(3),
         RebindOutcome::Kind::Bound,
         {Device::Mouse, 3},
         GameAction::Inventory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Settings settings;
        // These two give the last rows something to take away. Back pressing key(40, 'K') can find
        // Left by its scancode alone, as 'K' is no action's default.
        settings.binding(GameAction::Left) = {Device::Key, 40};  // as if bound to the key at scancode 40
        settings.binding(GameAction::Inventory) = {Device::Mouse, 3};
        // Copied after the two bindings above, so the comparisons below cover them as well as the
        // defaults.
        const Settings before = settings;
        const RebindOutcome outcome = Rebind(settings, c.action, c.press);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.unbound, c.unbound);
        if (c.kind != RebindOutcome::Kind::Bound) {
            EXPECT_EQ(settings, before) << "nothing changes";
            // fixedUse is dereferenced for a cancelled press too, so it must point at a string
            // even then: empty when cancelled, with text when refused.
            EXPECT_EQ(*outcome.fixedUse != '\0', c.kind == RebindOutcome::Kind::Refused);
            continue;
        }
        EXPECT_EQ(settings.binding(c.action), c.bound);
        // Every action but the rebound one is checked. With key(27, 'R') given to Jump, Respawn
        // must turn from its default into kUnbound and the remaining ten must equal their copies
        // in before.
        for (int i = 0; i < kGameActionCount; ++i) {
            const GameAction other = static_cast<GameAction>(i);
            if (other == c.action) continue;
            EXPECT_EQ(settings.binding(other), other == c.unbound ? kUnbound : before.binding(other))
                << ActionName(other);
            // No press acts for two actions.
            EXPECT_FALSE(PressAnswers(settings.binding(other), other, c.press)) << ActionName(other);
        }
    }
}

TEST(KeyBindingsTest, UnboundIsShownAsSuch) {
    EXPECT_EQ(BindingName(kUnbound, GameAction::Jump), "Unbound");
    // A default binding carries no key, so the action passed along supplies it: Sprint's is 16,
    // shown as Shift.
    EXPECT_EQ(BindingName(InputBinding{}, GameAction::Sprint), "Shift");
    EXPECT_EQ(BindingName({Device::Mouse, 2}, GameAction::Jump), "Middle button");
}
}  // namespace
