// Names, chat text, addresses, versions and the rate limit: the pure rules under the protocol.
#include <gtest/gtest.h>

#include "net/address.h"
#include "net/link_settings.h"
#include "net/rate_limit.h"
#include "net/text_rules.h"
#include "net/version.h"

namespace net {
namespace {

TEST(PlayerNames, PrintableAsciiOneToSixteenWithoutOuterSpaces) {
    // The last name has exactly 16 characters, and the first bad one made of digits has 17. A
    // space inside a name, as in "x y", is allowed.
    for (const char* good : {"a", "Bob", "bot12", "Anna-Lena_2", "x y", "!#$%&'()*+,-./:;", "1234567890123456"})
        EXPECT_TRUE(isValidName(good)) << good;
    // The last entry starts with a Cyrillic letter that looks like a Latin B; keeping to ASCII
    // stops one player from passing for another that way.
    for (const char* bad :
         {"", " bob", "bob ", "12345678901234567", "tab\there", "new\nline", "\x7f", "J\xC3\xB6rg", "\xD0\x92ob"})
        EXPECT_FALSE(isValidName(bad)) << bad;
    // The explicit length keeps the zero byte in the string. Built from the bare literal it would
    // end at "nul", which is a valid name.
    EXPECT_FALSE(isValidName(std::string("nul\0byte", 8)));
    EXPECT_TRUE(sameName("Bob", "bOB"));
    EXPECT_FALSE(sameName("Bob", "Bob2"));
    EXPECT_FALSE(sameName("bob", "bo b"));
}

TEST(ChatText, ValidUtf8WithoutControlsWithinTheLimit) {
    EXPECT_TRUE(isValidChat("plain"));
    // Includes U+D7FF and U+E000, the neighbours of the surrogate range, and U+10FFFF, the last
    // code point.
    EXPECT_TRUE(isValidChat("\xE2\x82\xAC \xF0\x9F\x8E\xAE \xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF"));
    EXPECT_TRUE(isValidChat(std::string(kMaxChatBytes, 'a')));
    EXPECT_FALSE(isValidChat(std::string(kMaxChatBytes + 1, 'a')));
    EXPECT_TRUE(isValidText(std::string(kMaxSystemTextBytes, 'a'), kMaxSystemTextBytes));
    // In order: a stray continuation byte, a cut sequence, a wrong second byte, overlong forms of
    // two, three and four bytes, a surrogate, a value past U+10FFFF, a five-byte form, a byte
    // UTF-8 never uses, and four control characters, the last one U+0085 in two bytes.
    for (const char* bad : {"\x80", "\xC3", "\xC3\x28", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xED\xBF\xBF",
                            "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "a\rb", "\x1b[31m", "\x7f", "\xC2\x85"})
        EXPECT_FALSE(isValidChat(bad)) << bad;
}

TEST(ChatText, CleaningReplacesWhatIsRefusedAndCutsOnACharacter) {
    EXPECT_EQ(cleanChatText("ok"), "ok");
    // The expected literal is split because a "b" right after \xBD would be read as another hex
    // digit of the escape.
    EXPECT_EQ(cleanChatText("a\nb"),
              "a\xEF\xBF\xBD"
              "b");
    // Only the broken lead byte is replaced; the "(" after it is a character of its own and stays.
    EXPECT_EQ(cleanChatText("\xC3\x28"), "\xEF\xBF\xBD(");
    // Each byte of the unfinished character is replaced separately, so three bytes give three
    // replacement characters.
    EXPECT_EQ(cleanChatText("\xF0\x9F\x98"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // 255 ASCII bytes and a 3-byte character: the character does not fit and is left out whole.
    const std::string cut = cleanChatText(std::string(255, 'a') + "\xE4\xB8\x96");
    EXPECT_EQ(cut, std::string(255, 'a'));
    // Replacing makes text grow: 1000 bad bytes would become 3000, so the limit has to hold for
    // the output, not the input.
    for (const std::string& input :
         {std::string(1000, '\xFF'), std::string(600, '\n'), std::string("\xE4\xB8\x96") + std::string(400, 'b')}) {
        const std::string cleaned = cleanChatText(input);
        EXPECT_TRUE(isValidChat(cleaned)) << cleaned.size();
    }
}

TEST(ServerAddress, HostAndPortAreReadStrictlyAndIpv6IsRefusedInWords) {
    struct Case {
        const char* text;
        bool ok;
        HostPort expected;
    };
    // Ports 1 and 65535 are the ends of the range, 0 and 65536 lie just outside. "12a" and "+80"
    // are forms that strtol() would take in part or whole. Without a port the default is used.
    const Case cases[] = {
        {"127.0.0.1", true, {"127.0.0.1", kDefaultPort}},
        {"example.org:1", true, {"example.org", 1}},
        {"host-1:65535", true, {"host-1", 65535}},
        {"", false, {}},
        {":47320", false, {}},
        {"host:", false, {}},
        {"host:0", false, {}},
        {"host:65536", false, {}},
        {"host:12a", false, {}},
        {"host:+80", false, {}},
        {"bad host", false, {}},
        {"[::1]:47320", false, {}},
        {"::1", false, {}},
        {"fe80::1", false, {}},
    };
    for (const Case& c : cases) {
        const Result<HostPort> got = parseHostPort(c.text);
        EXPECT_EQ(got.ok(), c.ok) << c.text << ": " << got.message();
        if (c.ok) {
            EXPECT_EQ(got.value(), c.expected) << c.text;
        } else {
            EXPECT_FALSE(got.message().empty()) << c.text;
        }
    }
    const std::string ipv6 = parseHostPort("[::1]").message();
    EXPECT_NE(ipv6.find("IPv6"), std::string::npos) << ipv6;
    EXPECT_EQ(hostPortText({"a.b", 7}), "a.b:7");
    // The address is in network byte order as a little-endian machine holds it: the lowest byte,
    // 0x7F, is the first number, 127. The port is in host order.
    EXPECT_EQ(ipv4Text(0x0100007Fu, 47320), "127.0.0.1:47320");
}

TEST(Versions, OnlyTheSameBuildPlaysTogetherAndAMismatchNamesBoth) {
    const BuildVersion mine = thisBuildVersion();
    EXPECT_EQ(mine.protocol, kProtocolVersion);
    EXPECT_TRUE(canPlayTogether(mine, mine));
    const BuildVersion host{kProtocolVersion, {1, 7, 1}};
    // The text goes only as deep as it must: 1.7 against 1.6 needs no patch number, 1.7.1 against
    // 1.7.2 does, and equal versions are told apart by protocol.
    EXPECT_EQ(versionMismatchText(host, {kProtocolVersion, {1, 6, 0}}), "Made for Vorrel 1.7, you have 1.6");
    EXPECT_EQ(versionMismatchText(host, {kProtocolVersion, {2, 0, 0}}), "Made for Vorrel 1.7, you have 2.0");
    EXPECT_EQ(versionMismatchText(host, {kProtocolVersion, {1, 7, 2}}), "Made for Vorrel 1.7.1, you have 1.7.2");
    EXPECT_EQ(versionMismatchText({2, {1, 7, 1}}, {3, {1, 7, 1}}),
              "Made for Vorrel 1.7.1 (protocol 2), you have 1.7.1 (protocol 3)");
    // A different patch number alone is enough to refuse, and so is a different protocol.
    EXPECT_FALSE(canPlayTogether(host, {kProtocolVersion, {1, 7, 2}}));
    EXPECT_FALSE(canPlayTogether({2, {1, 7, 1}}, {3, {1, 7, 1}}));
}

// The defaults remove a silent guest well within the 10 s a lost guest may stay.
static_assert(Timeouts{}.peerTimeoutMs + Timeouts{}.pingIntervalMs < 10000);

TEST(TokenBucket, StartsFullRefillsWithTimeAndNeverBeyondItsCapacity) {
    TokenBucket bucket(3, 2);  // 3 at once, 2 a second
    EXPECT_TRUE(bucket.take(10.0));
    EXPECT_TRUE(bucket.take(10.0));
    EXPECT_TRUE(bucket.take(10.0));
    EXPECT_FALSE(bucket.take(10.0));
    EXPECT_FALSE(bucket.take(10.25));  // half a token
    // Half a second at 2 a second makes exactly one token, so the refused call at 10.25 must not
    // have used up the half already gained.
    EXPECT_TRUE(bucket.take(10.5));
    EXPECT_FALSE(bucket.take(9.0));  // a clock going back gives nothing
    // Over 989 seconds would bring almost 2000 tokens, but the capacity caps them at 3.
    EXPECT_DOUBLE_EQ(bucket.available(1000.0), 3.0);
    EXPECT_TRUE(bucket.take(1000.0, 3.0));
    // No time has passed since all three were taken, so even half a token is refused.
    EXPECT_FALSE(bucket.take(1000.0, 0.5));
}

}  // namespace
}  // namespace net
