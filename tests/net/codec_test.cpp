// Every message written and read back; every prefix of one refused; a table of malformed inputs,
// each refused with its reason and never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "message_samples.h"
#include "net/codec.h"
#include "net/wire.h"

namespace net {
namespace {

// Gathers the variant index of each sample. The set folds duplicates, so three samples of one
// message type count once and its size is the number of distinct types sampled.
template <typename Variant>
std::set<size_t> kindsOf(const std::vector<Variant>& samples) {
    std::set<size_t> kinds;
    for (const Variant& m : samples) kinds.insert(m.index());
    return kinds;
}

// The round trip and channel tests below loop over the samples, so a message type without one
// would pass them untested. An index lies below variant_size_v, so equal counts mean that no
// alternative is left out. A type added to either variant needs a sample before this passes.
TEST(ProtocolCodec, EverySampleKindIsCovered) {
    EXPECT_EQ(kindsOf(clientSamples()).size(), std::variant_size_v<ClientMessage>);
    EXPECT_EQ(kindsOf(serverSamples()).size(), std::variant_size_v<ServerMessage>);
}

// Written, read back equal; every shorter prefix refused; a byte more refused; the other
// direction's reader does not know the type.
TEST(ProtocolCodec, ClientMessagesRoundTripAndEveryPrefixIsRefused) {
    // Each message is encoded once and the same buffer then serves all the checks: whole, cut
    // short, and one byte too long. The order matters, because push_back changes the buffer for
    // good.
    for (const ClientMessage& message : clientSamples()) {
        SCOPED_TRACE("client type " + std::to_string(typeOf(message)));
        std::vector<uint8_t> bytes;
        // The asserts stop the test at the first message that cannot be encoded or read back,
        // since the checks after them would say nothing about a buffer that was wrong from the
        // start.
        ASSERT_TRUE(encodeClientMessage(message, bytes));
        ASSERT_LE(bytes.size(), maxClientMessageBytes());
        const auto back = decodeClientMessage(bytes.data(), bytes.size());
        ASSERT_TRUE(back.ok()) << back.what << ": " << decodeErrorText(back.error);
        EXPECT_EQ(back.message, message);
        // Runs from the empty buffer up to one byte short of the full length, which was accepted
        // above. A reader that took a field as optional at the end would show up here as a prefix
        // that decodes.
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decodeClientMessage(bytes.data(), n).ok()) << "prefix of " << n << " bytes";
        bytes.push_back(0);
        // A message has to fill its packet exactly. The expected reason also needs the sample to
        // leave a byte of room under the size limit, or the longer buffer could be refused as
        // TooLong instead.
        EXPECT_EQ(decodeClientMessage(bytes.data(), bytes.size()).error, DecodeError::TrailingBytes);
        // The buffer still carries the extra byte, so this also shows that the type is judged
        // before the leftover bytes are.
        EXPECT_EQ(decodeServerMessage(bytes.data(), bytes.size()).error, DecodeError::UnknownType);
    }
}

// Same course as for the guest's messages, with two differences for large ones: the prefixes are
// sampled, and the guest's reader may refuse on length instead of type.
TEST(ProtocolCodec, ServerMessagesRoundTripAndEveryPrefixIsRefused) {
    for (const ServerMessage& message : serverSamples()) {
        SCOPED_TRACE("server type " + std::to_string(typeOf(message)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encodeServerMessage(message, bytes));
        // A packet one byte over this limit is refused as TooLong, so an encoder that went past it
        // would produce messages its own peer drops.
        ASSERT_LE(bytes.size(), maxServerMessageBytes());
        const auto back = decodeServerMessage(bytes.data(), bytes.size());
        ASSERT_TRUE(back.ok()) << back.what << ": " << decodeErrorText(back.error);
        EXPECT_EQ(back.message, message);
        // Every prefix of the small ones; of a whole chunk, a spread of them.
        const size_t step = bytes.size() > 4096 ? 997 : 1;
        // A message of 4097 bytes is tried at lengths 0, 997, 1994, 2991 and 3988, five decodes
        // instead of 4097. One of 4096 bytes is still tried at every length. The empty prefix is
        // part of both.
        for (size_t n = 0; n < bytes.size(); n += step)
            EXPECT_FALSE(decodeServerMessage(bytes.data(), n).ok()) << "prefix of " << n << " bytes";
        bytes.push_back(0);
        EXPECT_EQ(decodeServerMessage(bytes.data(), bytes.size()).error, DecodeError::TrailingBytes);
        // A whole chunk is past a guest message's largest size before its type is even looked at.
        EXPECT_EQ(decodeClientMessage(bytes.data(), bytes.size()).error,
                  bytes.size() > maxClientMessageBytes() ? DecodeError::TooLong : DecodeError::UnknownType);
    }
}

// The expectation is written out by type here, so a new message is taken to be Reliable until it
// is added to one of these conditions. Choosing Unreliable for one in channelOf alone makes the
// test fail.
TEST(ProtocolCodec, ChannelsAreReliableButForMovementAndStates) {
    for (const ClientMessage& m : clientSamples())
        EXPECT_EQ(channelOf(m), std::holds_alternative<MoveCommands>(m) ? Channel::Unreliable : Channel::Reliable);
    for (const ServerMessage& m : serverSamples()) {
        // Two server messages go on the unreliable channel, against one from the guest, and every
        // other sample has to be Reliable.
        const bool movement = std::holds_alternative<PlayerStates>(m) || std::holds_alternative<PlayerCorrection>(m);
        EXPECT_EQ(channelOf(m), movement ? Channel::Unreliable : Channel::Reliable);
    }
}

// A message's bytes, type first, written field by field.
std::vector<uint8_t> raw(uint8_t type, const std::function<void(WireWriter&)>& fields) {
    // Goes round encodeClientMessage and encodeServerMessage, which refuse bad messages and so
    // could not make the bytes the tables below need. Nothing is checked here; a case is as well
    // formed as its lambda makes it.
    WireWriter w;
    w.u8(type);
    fields(w);
    return w.take();
}

// The twelve bytes that open both a hello and a refusal: the magic, the protocol and three version
// numbers. The protocol is a parameter so that a test can change it and leave the rest matching
// this build. With another magic the readers answer NotVorrel.
void version(WireWriter& w, uint16_t protocol = kProtocolVersion) {
    const GameVersion g = thisGameVersion();
    w.u32(0x4E4C5256u);
    w.u16(protocol);
    w.u16(g.major);
    w.u16(g.minor);
    w.u16(g.patch);
}

// One movement command of 14 bytes: two for the keys and four for each float. The keys are a plain
// number here, so a case can set a bit that no key uses.
void move(WireWriter& w, uint16_t keys, float yaw, float pitch, float seconds) {
    w.u16(keys);
    w.f32(yaw);
    w.f32(pitch);
    w.f32(seconds);
}

// A cell of 9 bytes. The height is a single unsigned byte, so a cell below the world cannot be
// expressed and the cases need to try only heights above the top layer, such as 64 and 70. The two
// horizontal coordinates are signed and are tried past both ends.
void cell(WireWriter& w, int32_t x, uint8_t y, int32_t z) {
    w.i32(x);
    w.u8(y);
    w.i32(z);
}

// One row of a table: the name shown on failure, the whole packet with its type byte, and the
// exact reason expected. A row should hold a single fault; with two, the reason would depend on
// which one the reader meets first.
struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeError error;
};

// Comparisons with NaN are false, so a range test of the form "below low or above high" lets it
// through. That is why the cases expect NotFinite for it, a reason apart from OutOfRange.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The order of the reader's checks is part of what is tested. A count of 255 with no commands
// behind it gives BadCount, so the count is judged before the entries are read, while a permitted
// count of 2 with one command present gives Truncated.
TEST(ProtocolCodec, MalformedGuestMessagesAreRefusedWithTheirReason) {
    // One byte past the limit, so the chat case fails on its length and not on its content, which
    // is plain letters. The case's lambda captures it by reference and runs while the table is
    // built.
    const std::string longChat(kMaxChatBytes + 1, 'a');
    // Many numeric rows sit just outside what is allowed: slot 9, pitch 91, height 64, the world's
    // edge plus one. Moving such a limit means moving its row too, or the row stops being
    // malformed.
    const std::vector<Malformed> cases = {
        {"empty", {}, DecodeError::Empty},
        {"type 0", {0x00}, DecodeError::UnknownType},
        {"a server type", {0x86, 0, 0, 0}, DecodeError::UnknownType},
        {"oversize packet", std::vector<uint8_t>(2000, 0x0A), DecodeError::TooLong},
        {"hello without magic",
         raw(0x01, [](WireWriter& w) { w.u32(0x12345678), w.u16(1), w.u16(1), w.u16(1), w.u16(1); }),
         DecodeError::NotVorrel},
        {"hello cut in the version", raw(0x01, [](WireWriter& w) { w.u32(0x4E4C5256u), w.u16(1); }),
         DecodeError::Truncated},
        {"hello empty name", raw(0x01, [](WireWriter& w) { version(w), w.text8(""); }), DecodeError::BadName},
        {"hello name too long", raw(0x01, [](WireWriter& w) { version(w), w.text8("abcdefghijklmnopq"); }),
         DecodeError::BadName},
        {"hello name with a line break", raw(0x01, [](WireWriter& w) { version(w), w.text8("bob\nwon"); }),
         DecodeError::BadName},
        {"hello name of another alphabet", raw(0x01, [](WireWriter& w) { version(w), w.text8("\xD0\x92ob"); }),
         DecodeError::BadName},
        {"hello name with a space at the end", raw(0x01, [](WireWriter& w) { version(w), w.text8("bob "); }),
         DecodeError::BadName},
        {"hello name length past the end",
         raw(0x01, [](WireWriter& w) { version(w), w.u8(10), w.raw((const uint8_t*)"bob", 3); }),
         DecodeError::Truncated},
        {"password answer short", raw(0x02, [](WireWriter& w) { w.u64(1); }), DecodeError::Truncated},
        {"no movement commands", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(0); }), DecodeError::BadCount},
        {"17 movement commands",
         raw(0x03,
             [](WireWriter& w) {
                 // The count byte says 17 and the 17 commands really follow, so the packet is
                 // whole and the count is its one fault. Left out, they would make the row look
                 // like the one for 255.
                 w.u32(1), w.u8(17);
                 // All zeros is a valid command. The packet comes to 1 + 4 + 1 + 17 × 14 = 244
                 // bytes, which has to stay under the guest's size limit for BadCount to be the
                 // answer and not TooLong.
                 for (int i = 0; i < 17; ++i) move(w, 0, 0, 0, 0);
             }),
         DecodeError::BadCount},
        {"255 movement commands, none there", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(255); }),
         DecodeError::BadCount},
        {"movement count past the end", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(2), move(w, 0, 0, 0, 0); }),
         DecodeError::Truncated},
        {"unknown movement key", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(1), move(w, 0x0400, 0, 0, 0); }),
         DecodeError::BadEnum},
        {"movement yaw NaN", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(1), move(w, 0, kNaN, 0, 0); }),
         DecodeError::NotFinite},
        {"movement pitch 91", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(1), move(w, 0, 0, 91, 0); }),
         DecodeError::OutOfRange},
        {"movement frame of 2 s", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(1), move(w, 0, 0, 0, 2); }),
         DecodeError::OutOfRange},
        {"movement frame negative", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(1), move(w, 0, 0, 0, -0.01f); }),
         DecodeError::OutOfRange},
        {"movement frame infinite", raw(0x03, [](WireWriter& w) { w.u32(1), w.u8(1), move(w, 0, 0, 0, kInf); }),
         DecodeError::NotFinite},
        {"break above the top layer", raw(0x04, [](WireWriter& w) { w.u32(1), cell(w, 0, 64, 0); }),
         DecodeError::OutOfRange},
        {"break beyond any world", raw(0x04, [](WireWriter& w) { w.u32(1), cell(w, kMaxCellCoordinate + 1, 0, 0); }),
         DecodeError::OutOfRange},
        {"break beyond any world, west", raw(0x04, [](WireWriter& w) { w.u32(1), cell(w, 0, 0, INT32_MIN); }),
         DecodeError::OutOfRange},
        {"place AIR", raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(0), w.u8(AIR), w.u8(0); }),
         DecodeError::OutOfRange},
        {"place unnamed id 15",
         raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(0), w.u8(15), w.u8(0); }),
         DecodeError::OutOfRange},
        {"place id 200", raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(0), w.u8(200), w.u8(0); }),
         DecodeError::OutOfRange},
        {"place the planted sapling",
         raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(0), w.u8(SAPLING), w.u8(1); }),
         DecodeError::OutOfRange},
        {"place from slot 9",
         raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(9), w.u8(STONE), w.u8(0); }),
         DecodeError::OutOfRange},
        {"place without its planting byte",
         raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(0), w.u8(STONE); }), DecodeError::Truncated},
        {"planting byte 2", raw(0x05, [](WireWriter& w) { w.u32(1), cell(w, 0, 1, 0), w.u8(0), w.u8(STONE), w.u8(2); }),
         DecodeError::BadFlag},
        {"hotbar slot 9", raw(0x06, [](WireWriter& w) { w.u8(9); }), DecodeError::OutOfRange},
        {"slot area 8", raw(0x07, [](WireWriter& w) { w.u8(8), w.u8(0), w.u8(0), cell(w, 0, 0, 0); }),
         DecodeError::BadEnum},
        {"Creative row cell 12", raw(0x07, [](WireWriter& w) { w.u8(7), w.u8(12), w.u8(0), cell(w, 0, 0, 0); }),
         DecodeError::OutOfRange},
        {"storage slot 9", raw(0x07, [](WireWriter& w) { w.u8(1), w.u8(9), w.u8(0), cell(w, 0, 0, 0); }),
         DecodeError::OutOfRange},
        {"crafting cell 4", raw(0x07, [](WireWriter& w) { w.u8(2), w.u8(4), w.u8(0), cell(w, 0, 0, 0); }),
         DecodeError::OutOfRange},
        {"furnace output slot 1", raw(0x07, [](WireWriter& w) { w.u8(6), w.u8(1), w.u8(0), cell(w, 0, 0, 0); }),
         DecodeError::OutOfRange},
        {"mouse button 2", raw(0x07, [](WireWriter& w) { w.u8(0), w.u8(0), w.u8(2), cell(w, 0, 0, 0); }),
         DecodeError::OutOfRange},
        {"furnace above the world", raw(0x07, [](WireWriter& w) { w.u8(4), w.u8(0), w.u8(0), cell(w, 0, 70, 0); }),
         DecodeError::OutOfRange},
        {"screen kind 2", raw(0x08, [](WireWriter& w) { w.u8(2), cell(w, 0, 0, 0); }), DecodeError::BadEnum},
        {"empty chat", raw(0x0A, [](WireWriter& w) { w.text16(""); }), DecodeError::BadText},
        {"chat of 257 bytes", raw(0x0A, [&](WireWriter& w) { w.text16(longChat); }), DecodeError::TooLong},
        {"chat length past the end", raw(0x0A, [](WireWriter& w) { w.u16(10), w.raw((const uint8_t*)"hi", 2); }),
         DecodeError::Truncated},
        {"chat broken UTF-8", raw(0x0A, [](WireWriter& w) { w.text16("a\xC3\x28"); }), DecodeError::BadText},
        {"chat overlong slash", raw(0x0A, [](WireWriter& w) { w.text16("\xC0\xAF"); }), DecodeError::BadText},
        {"chat surrogate", raw(0x0A, [](WireWriter& w) { w.text16("\xED\xA0\x80"); }), DecodeError::BadText},
        {"chat above U+10FFFF", raw(0x0A, [](WireWriter& w) { w.text16("\xF4\x90\x80\x80"); }), DecodeError::BadText},
        {"chat cut inside a character", raw(0x0A, [](WireWriter& w) { w.text16("ok\xE4\xB8"); }), DecodeError::BadText},
        {"chat with a terminal escape", raw(0x0A, [](WireWriter& w) { w.text16("\x1b[2J"); }), DecodeError::BadText},
        {"chat with a line break", raw(0x0A, [](WireWriter& w) { w.text16("hi\n<host> fake"); }), DecodeError::BadText},
        {"chat with NUL", raw(0x0A, [](WireWriter& w) { w.u16(3), w.raw((const uint8_t*)"a\0b", 3); }),
         DecodeError::BadText},
        {"chat with a C1 control", raw(0x0A, [](WireWriter& w) { w.text16("\xC2\x9B"); }), DecodeError::BadText},
        {"chunk request beyond any world", raw(0x0B, [](WireWriter& w) { w.i32(kMaxChunkCoordinate + 1), w.i32(0); }),
         DecodeError::OutOfRange},
        {"goodbye with a byte more", raw(0x0C, [](WireWriter& w) { w.u8(0); }), DecodeError::TrailingBytes},
    };
    // EXPECT rather than ASSERT, so one run reports each row that fails. The reason is compared
    // exactly: a row refused for the wrong reason fails just like one that is accepted.
    for (const Malformed& c : cases) {
        const auto got = decodeClientMessage(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(got.error, c.error) << c.name << " (" << got.what << ": " << decodeErrorText(got.error) << ")";
    }
}

// Five bytes for an item id and its count. The id is signed: an empty slot is -1 with count -1,
// and the cast writes that id as the byte 0xFF.
void stack(WireWriter& w, int8_t id, int32_t count) {
    w.u8(static_cast<uint8_t>(id));
    w.i32(count);
}

// The 41 bytes of a player's body, shared by the join and the correction. The defaults form a
// valid body, so a case that passes one argument spoils one field. The last default, 10, is still
// accepted where 11 is refused, so it lies close to the end of its range.
void body(WireWriter& w, float x = 0, float yaw = 0, float eye = 3.6f, float sinceTap = 10.0f) {
    w.f32(x), w.f32(1), w.f32(2), w.f32(yaw), w.f32(0), w.f32(0), w.f32(eye), w.f32(7.5f);
    w.u8(0), w.u8(1), w.u8(0);
    w.u8(0), w.u8(0), w.f32(sinceTap);  // flying, the jump key held, the clock of its last press
}

// A JoinAccepted whose parts can be spoilt one at a time.
std::vector<uint8_t> joinAccepted(uint32_t id = 1, uint8_t type = 1, int32_t size = 16, uint32_t changed = 5,
                                  int8_t slotId = -1, int32_t slotCount = -1, uint8_t selected = 0, double clock = 10.0,
                                  float eye = 3.6f, uint8_t rules = 31, float startX = -7.0f, float sinceTap = 10.0f) {
    // The parameters follow the order in which most of the rows spoil them, not the order on the
    // wire. To reach a later one, a row repeats the valid values before it, as in 1, 1, 16, 5
    // ahead of a slot.
    return raw(0x83, [=](WireWriter& w) {
        w.u32(id), w.u8(type), w.i64(-5), w.i32(size), w.text8("W"), w.u16(16);
        body(w, 0, 0, eye, sinceTap);
        // The first of the 24 stacks is the one a row can spoil. The loop starts at 1 to write the
        // other 23 as empty, and the count has to stay 24 or the fields after it are read from the
        // wrong place.
        stack(w, slotId, slotCount);
        for (int i = 1; i < 24; ++i) stack(w, -1, -1);  // 18 slots, 4 grid cells, result, pointer
        w.u8(selected);
        w.f64(clock);
        // Bounded by the world's size: 16 by 16 chunks make 256, so the row with 257 is the first
        // value too many, while the default 5 fits.
        w.u32(changed);
        // The last nine bytes of the message, one for the rules and four for each start
        // coordinate. The default 31 sets the five lowest bits; 32 is the next bit up, which the
        // reader refuses.
        w.u8(rules), w.f32(startX), w.f32(3.0f);
    });
}

TEST(ProtocolCodec, MalformedServerMessagesAreRefusedWithTheirReason) {
    // Shows that the unspoilt join is valid; without it, a mistake in the helper could be what the
    // rows below are refused for. The two temporaries hold equal bytes and live until the end of
    // the full expression, so the pointer stays good during the call.
    ASSERT_TRUE(decodeServerMessage(joinAccepted().data(), joinAccepted().size()).ok());
    // Lengths are judged before the bytes they announce: a chunk claiming one byte over the limit
    // with nothing behind it gives TooLong, while one claiming 100 with four bytes there gives
    // Truncated. Some rows are bad by combination, such as an edit that is accepted and yet
    // carries a refusal.
    const std::vector<Malformed> cases = {
        {"oversize packet", std::vector<uint8_t>(maxServerMessageBytes() + 1, 0x84), DecodeError::TooLong},
        {"join as player 0", joinAccepted(0), DecodeError::OutOfRange},
        {"world type 3", joinAccepted(1, 3), DecodeError::BadEnum},
        {"world size 0", joinAccepted(1, 1, 0), DecodeError::OutOfRange},
        {"world size past the limit", joinAccepted(1, 1, kWorldSizeHardLimit + 1), DecodeError::OutOfRange},
        {"more changed chunks than the world has", joinAccepted(1, 1, 16, 257), DecodeError::OutOfRange},
        {"slot holding AIR", joinAccepted(1, 1, 16, 5, AIR, 1), DecodeError::OutOfRange},
        {"slot of no items", joinAccepted(1, 1, 16, 5, STONE, 0), DecodeError::OutOfRange},
        {"empty slot with a count", joinAccepted(1, 1, 16, 5, -1, 5), DecodeError::OutOfRange},
        {"hotbar selection 9", joinAccepted(1, 1, 16, 5, -1, -1, 9), DecodeError::OutOfRange},
        {"day clock infinite", joinAccepted(1, 1, 16, 5, -1, -1, 0, std::numeric_limits<double>::infinity()),
         DecodeError::NotFinite},
        {"day clock negative", joinAccepted(1, 1, 16, 5, -1, -1, 0, -1.0), DecodeError::OutOfRange},
        {"eye height NaN", joinAccepted(1, 1, 16, 5, -1, -1, 0, 1.0, kNaN), DecodeError::NotFinite},
        {"a rule this version does not know", joinAccepted(1, 1, 16, 5, -1, -1, 0, 1.0, 3.6f, 32),
         DecodeError::OutOfRange},
        {"start column NaN", joinAccepted(1, 1, 16, 5, -1, -1, 0, 1.0, 3.6f, 0, kNaN), DecodeError::NotFinite},
        {"jump clock past its end", joinAccepted(1, 1, 16, 5, -1, -1, 0, 1.0, 3.6f, 0, 0.0f, 11.0f),
         DecodeError::OutOfRange},
        {"join without its rules",
         [] {
             // Starts from a join that is accepted and cuts it, so the missing tail is the sole
             // fault.
             auto b = joinAccepted();
             // Nine is the rules byte plus two floats, 1 + 4 + 4. If fields are added after them,
             // this number has to grow, or the row would no longer cut off the rules.
             b.resize(b.size() - 9);
             return b;
         }(),
         DecodeError::Truncated},
        {"chunk of no bytes", raw(0x84, [](WireWriter& w) { w.i32(0), w.i32(0), w.u32(0); }), DecodeError::BadCount},
        {"chunk longer than a chunk", raw(0x84, [](WireWriter& w) { w.i32(0), w.i32(0), w.u32(kMaxChunkBytes + 1); }),
         DecodeError::TooLong},
        {"chunk bytes past the end", raw(0x84, [](WireWriter& w) { w.i32(0), w.i32(0), w.u32(100), w.u32(7); }),
         DecodeError::Truncated},
        {"chunk beyond any world",
         raw(0x84, [](WireWriter& w) { w.i32(0), w.i32(-kMaxChunkCoordinate - 1), w.u32(1), w.u8(1); }),
         DecodeError::OutOfRange},
        {"cell holding id 13", raw(0x86, [](WireWriter& w) { cell(w, 0, 0, 0), w.u8(13), w.u32(0); }),
         DecodeError::OutOfRange},
        {"accepted with a refusal", raw(0x87, [](WireWriter& w) { w.u32(1), w.u8(1), w.u8(2); }), DecodeError::BadEnum},
        {"refused without a reason", raw(0x87, [](WireWriter& w) { w.u32(1), w.u8(0), w.u8(0); }),
         DecodeError::BadEnum},
        {"yes/no byte 2", raw(0x87, [](WireWriter& w) { w.u32(1), w.u8(2), w.u8(0); }), DecodeError::BadFlag},
        {"edit refusal 9", raw(0x87, [](WireWriter& w) { w.u32(1), w.u8(0), w.u8(9); }), DecodeError::BadEnum},
        {"correction yaw beyond a turn", raw(0x88, [](WireWriter& w) { w.u32(1), body(w, 0, 400); }),
         DecodeError::OutOfRange},
        {"correction far beyond any world", raw(0x88, [](WireWriter& w) { w.u32(1), body(w, 2e7f); }),
         DecodeError::OutOfRange},
        {"65 player states",
         raw(0x89,
             [](WireWriter& w) {
                 // As with the 17 movement commands, all the announced entries are present so that
                 // BadCount cannot be mistaken for Truncated.
                 w.f64(1), w.u8(65);
                 // Each state takes 4 + 5 × 4 + 1 = 25 bytes. They all carry id 1, which does not
                 // matter here because the count is refused first.
                 for (int i = 0; i < 65; ++i) w.u32(1), w.f32(0), w.f32(0), w.f32(0), w.f32(0), w.f32(0), w.u8(0);
             }),
         DecodeError::BadCount},
        {"player state flag 8",
         raw(0x89,
             [](WireWriter& w) {
                 // One complete state with valid zeros in its floats, so the last byte, the flags,
                 // is what gives BadEnum.
                 w.f64(1), w.u8(1), w.u32(1), w.f32(0), w.f32(0), w.f32(0), w.f32(0), w.f32(0), w.u8(8);
             }),
         DecodeError::BadEnum},
        {"player joined without a name", raw(0x8A, [](WireWriter& w) { w.u32(1), w.text8(""); }), DecodeError::BadName},
        {"player left for reason 0", raw(0x8B, [](WireWriter& w) { w.u32(1), w.text8("a"), w.u8(0); }),
         DecodeError::BadEnum},
        {"player list count past the end", raw(0x8C, [](WireWriter& w) { w.u16(65535), w.u32(1); }),
         DecodeError::Truncated},
        {"system line with a name", raw(0x8D, [](WireWriter& w) { w.u32(0), w.text8("host"), w.text16("hi"); }),
         DecodeError::BadName},
        {"player line longer than chat",
         raw(0x8D, [](WireWriter& w) { w.u32(2), w.text8("bob"), w.text16(std::string(300, 'x')); }),
         DecodeError::TooLong},
        {"system line beyond its limit", raw(0x8D, [](WireWriter& w) { w.u16(0), w.u16(0), w.u8(0), w.u16(600); }),
         DecodeError::TooLong},
        {"furnace progress NaN",
         raw(0x8F,
             [](WireWriter& w) {
                 // The cell and three empty stacks are valid and the second float is a plain 0, so
                 // the reader has to get as far as the first float to find the fault.
                 cell(w, 0, 0, 0), stack(w, -1, -1), stack(w, -1, -1), stack(w, -1, -1), w.f32(kNaN), w.f32(0);
             }),
         DecodeError::NotFinite},
        {"dropped AIR", raw(0x90, [](WireWriter& w) { w.u32(1), w.f32(0), w.f32(0), w.f32(0), w.u8(AIR), w.f32(0); }),
         DecodeError::OutOfRange},
        {"no digests", raw(0x92, [](WireWriter& w) { w.u16(0); }), DecodeError::BadCount},
        {"disconnect reason 8", raw(0x94, [](WireWriter& w) { w.u8(8), w.text16(""); }), DecodeError::BadEnum},
        {"disconnect text with ESC", raw(0x94, [](WireWriter& w) { w.u8(2), w.text16("\x1b]0;title\x07"); }),
         DecodeError::BadText},
        {"refusal reason 0", raw(0x81, [](WireWriter& w) { version(w), w.u8(0), w.text16(""); }), DecodeError::BadEnum},
        {"refusal without magic",
         raw(0x81, [](WireWriter& w) { w.u32(1), w.u16(1), w.u16(1), w.u16(1), w.u16(1), w.u8(1); }),
         DecodeError::NotVorrel},
    };
    for (const Malformed& c : cases) {
        // The bytes go in with their exact length, so a reader that ran past the end would leave
        // the vector's storage.
        const auto got = decodeServerMessage(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(got.error, c.error) << c.name << " (" << got.what << ": " << decodeErrorText(got.error) << ")";
    }
}

// A build of another protocol is read as far as its versions, whatever follows, both ways.
TEST(ProtocolCodec, OtherProtocolsAreReadAsFarAsTheirVersions) {
    // After the version come nine bytes of 0xFF. Read as this protocol's name they would announce
    // 255 bytes with eight left, which is refused, so the hello decodes only if the reader stops
    // at the versions.
    const auto hello = raw(0x01, [](WireWriter& w) { version(w, kProtocolVersion + 1), w.u64(~0ull), w.u8(0xFF); });
    const auto h = decodeClientMessage(hello.data(), hello.size());
    ASSERT_TRUE(h.ok()) << h.what;
    // A reference into h, which has to outlive it. std::get throws if the message is of another
    // type.
    const Hello& got = std::get<Hello>(h.message);
    EXPECT_EQ(got.version.protocol, kProtocolVersion + 1);
    EXPECT_EQ(got.version.game, thisGameVersion());
    // In a hello of this protocol an empty name is refused as BadName. Here it means that the name
    // was not read, so the protocol has to be looked at before the name is used.
    EXPECT_TRUE(got.name.empty());

    // Protocol 0 with a reason byte of 200 and text bytes that are not valid UTF-8: each would be
    // refused in a message of this protocol.
    const auto refused = raw(0x81,
                             [](WireWriter& w) { version(w, 0), w.u8(200), w.raw((const uint8_t*)"\xFF\xFF", 2); });
    const auto r = decodeServerMessage(refused.data(), refused.size());
    ASSERT_TRUE(r.ok()) << r.what;
    // The reason is supplied by the reader, not taken from the 200 on the wire, so a guest can be
    // told of the mismatch whatever the other build sent.
    EXPECT_EQ(std::get<JoinRefused>(r.message).reason, RefusalReason::VersionMismatch);
    EXPECT_EQ(std::get<JoinRefused>(r.message).server.protocol, 0);
}

// The writer refuses what the reader would: a sender never puts a message on the wire its peer drops.
TEST(ProtocolCodec, TheEncoderRefusesWhatTheDecoderRefuses) {
    // Filled beforehand so that the empty check below proves something: a refused message has to
    // clear the buffer, not leave old bytes that could be sent by mistake.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(encodeClientMessage(ChatSend{std::string(kMaxChatBytes + 1, 'a')}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(encodeClientMessage(ChatSend{"bad \xFF byte"}, out));
    EXPECT_FALSE(encodeClientMessage(Hello{thisBuildVersion(), "name that is too long"}, out));
    EXPECT_FALSE(encodeClientMessage(PlaceBlock{1, {0, 0, 0}, 0, AIR}, out));
    // No commands and 17 commands are both refused, the same two ends that the reader's table
    // tries.
    EXPECT_FALSE(encodeClientMessage(MoveCommands{1, {}}, out));
    EXPECT_FALSE(encodeClientMessage(MoveCommands{1, std::vector<MoveCommand>(17)}, out));
    EXPECT_FALSE(encodeServerMessage(ChunkData{{0, 0}, std::vector<uint8_t>(kMaxChunkBytes + 1)}, out));
    // The states get id 1 and default fields, which leaves their number, 65, as the point of the
    // test.
    EXPECT_FALSE(encodeServerMessage(PlayerStates{0, std::vector<PlayerState>(65, PlayerState{1})}, out));
    EXPECT_FALSE(encodeServerMessage(PlayerList{std::vector<PlayerListEntry>(kMaxPlayersLimit + 1, {1, "a", 0})}, out));
    InventoryState strange;
    // An id takes one byte on the wire, where 200 is the same byte as -56. The check has to see
    // the value before it is narrowed.
    strange.inventory.slots[3] = {200, 1};
    EXPECT_FALSE(encodeServerMessage(strange, out));
    // Success and a reason for refusal contradict each other, so the pair is refused although each
    // value is valid by itself.
    EXPECT_FALSE(encodeServerMessage(EditResult{1, true, EditRefusal::OutOfReach}, out));
    const char* what = nullptr;
    // The check can be called without encoding, and it also reports which field was wrong. Height
    // 64 is the first above the top layer, as in the guest's break case. Since the pointer starts
    // as null, the text has to come from this call.
    EXPECT_EQ(checkServerMessage(BlockChanged{{0, 64, 0}, STONE, 0}, &what), DecodeError::OutOfRange);
    EXPECT_STREQ(what, "block changed cell");
}

TEST(ProtocolCodec, ItemAndCellIdsAreTheGamesOwn) {
    // Starts below zero to take in -1, the empty slot's id, which is neither an item nor a cell
    // value. The upper end has to stay above the highest id, or new ids go untested.
    for (int id = -2; id < 40; ++id) {
        // Items form two unbroken runs with a gap between them, and ids in the gap are refused.
        // The test leans on the order of the constants: an id inserted within a run counts as an
        // item here.
        const bool item = (id >= GRASS && id <= YELLOW_LAMP) || (id >= GOLD_INGOT && id <= TREE_SAPLING);
        EXPECT_EQ(isItemId(id), item) << id;
        // A cell may hold two values that are not items: AIR and the planted SAPLING. That is why
        // a guest's request to place either is refused, while a block change from the server may
        // carry them.
        EXPECT_EQ(isCellValue(id), item || id == AIR || id == SAPLING) << id;
    }
}

}  // namespace
}  // namespace net
