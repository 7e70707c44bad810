// The result type: a value or a message, the kind beside it, and what a move leaves.
#include "engine/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// Checks a result that holds either a value or a failure's message, with an optional kind beside
// it: first what each outcome answers, then what moving, copying and handing on leave behind. The
// two helpers make one success and one failure each, and None stands first in the enum because a
// success reports the kind's first value.
enum class Trouble { None, Full, Gone };

Result<int> Halve(int n) {
    if (n % 2 != 0) return Fail(std::to_string(n) + " is odd");
    return n / 2;
}

Result<void, Trouble> Write(bool room) {
    if (!room) return Fail(Trouble::Full, "disk full");
    return {};
}

}  // namespace

TEST(Result, HoldsTheValueOrTheMessageAndKind) {
    const Result<int> half = Halve(8);
    ASSERT_TRUE(half.ok());
    EXPECT_TRUE(static_cast<bool>(half));
    EXPECT_EQ(half.value(), 4);
    EXPECT_EQ(half.message(), "");

    const Result<int> odd = Halve(7);
    EXPECT_FALSE(odd.ok());
    EXPECT_FALSE(static_cast<bool>(odd));
    EXPECT_EQ(odd.message(), "7 is odd");

    const Result<void, Trouble> written = Write(true);
    EXPECT_TRUE(written.ok());
    EXPECT_EQ(written.kind(), Trouble::None) << "a success is the kind's first value";
    EXPECT_EQ(written.message(), "");
    const Result<void, Trouble> full = Write(false);
    EXPECT_FALSE(full.ok());
    EXPECT_EQ(full.kind(), Trouble::Full);
    EXPECT_EQ(full.message(), "disk full");

    EXPECT_TRUE(Status{}.ok()) << "a Status made by default is a success";
    // Whether it worked cannot be judged by the message being empty.
    EXPECT_EQ(Status(Fail("")).ok(), false) << "a failure without words is still a failure";
}

TEST(Result, MovingKeepsWhetherItWorkedAndMovesTheContentsOut) {
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    Result<std::unique_ptr<int>> taken = std::move(owned);
    // A moved-from success still answers ok while its pointer is null, so ok() alone does not make
    // it usable again.
    EXPECT_TRUE(owned.ok());
    EXPECT_EQ(owned.value(), nullptr) << "the value moved out";
    ASSERT_TRUE(taken.ok());
    EXPECT_EQ(*taken.value(), 5);
    const std::unique_ptr<int> out = std::move(taken).value();
    EXPECT_EQ(*out, 5);

    // Called on a temporary, valueOr moves the value out, which a move-only type needs; a failure
    // gives the fallback.
    EXPECT_EQ(*Result<std::unique_ptr<int>>(std::make_unique<int>(7)).valueOr(nullptr), 7);
    Result<std::unique_ptr<int>> missing = Fail("no saved world here");
    EXPECT_EQ(std::move(missing).valueOr(nullptr), nullptr);
    EXPECT_EQ(missing.message(), "no saved world here") << "taking the value leaves the words";

    Result<void, Trouble> failed = Fail(Trouble::Gone, "its file was deleted");
    // failure() passes kind and message on to a result with another value type, here from void to
    // string.
    const Result<std::string, Trouble> handedOn = failed.failure();
    EXPECT_EQ(handedOn.kind(), Trouble::Gone);
    EXPECT_EQ(handedOn.message(), "its file was deleted");
    // Copied before the move, so the copy must keep words of its own.
    const Result<void, Trouble> copy = failed;
    const Result<void, Trouble> moved = std::move(failed);
    EXPECT_FALSE(failed.ok()) << "a moved-from failure is still a failure";
    EXPECT_EQ(failed.kind(), Trouble::Gone);
    EXPECT_EQ(copy.message(), "its file was deleted");
    EXPECT_EQ(moved.message(), "its file was deleted");
    EXPECT_EQ(moved.kind(), Trouble::Gone);
}
