// The join password: the password file, the key file beside the world, and the challenge.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fixtures/scratch_folder.h"
#include "net/join_key.h"

namespace net {
namespace {

// Follows a password from its file to a key, from the key to the owner-only key file and back, and
// from a loaded key to a challenge and its answer. The calls report failure by returning false and
// filling an error string, so the tests check both. The helper here writes a file and then sets
// its mode with chmod, so the result doesn't depend on the umask; the stream is a temporary,
// already flushed and closed by then.
std::string write(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
    return path;
}

TEST(PasswordFile, OneTrailingLineBreakIsNotPartOfThePassword) {
    ScratchFolder dir;
    // When `ok` is false, `password` is not compared and only an error text is required.
    struct Case {
        std::string bytes;
        bool ok;
        std::string password;
    };
    // Just one break is cut, and "\r\n" counts as one: "two words \n\n" keeps its first "\n". The
    // size limit applies to what is left, so a password of kMaxPasswordBytes plus a line break is
    // accepted, while one byte more of password is not.
    const Case cases[] = {
        {"secret\n", true, "secret"},
        {"secret\r\n", true, "secret"},
        {"secret", true, "secret"},
        {"two words \n\n", true, "two words \n"},
        {" spaced ", true, " spaced "},
        {"", false, ""},
        {"\n", false, ""},
        {std::string(kMaxPasswordBytes, 'p') + "\n", true, std::string(kMaxPasswordBytes, 'p')},
        {std::string(kMaxPasswordBytes + 1, 'p'), false, ""},
        {std::string(5000, 'p'), false, ""},
    };
    for (const Case& c : cases) {
        const std::string path = write(dir.path() + "/pw", c.bytes);
        std::string password, error;
        // Prints the size and not the bytes, since a row can hold thousands of them.
        EXPECT_EQ(readPasswordFile(path, password, error), c.ok) << c.bytes.size() << ": " << error;
        if (c.ok) {
            EXPECT_EQ(password, c.password);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string password, error;
    EXPECT_FALSE(readPasswordFile(dir.path() + "/missing", password, error));
    // The error names the file that could not be read.
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(readPasswordFile(dir.path(), password, error)) << "a folder is no password file";
}

TEST(JoinKeyFile, IsWrittenOwnerOnlyReadsBackAndHoldsNoPassword) {
    ScratchFolder dir;
    JoinKey key;
    std::string error;
    ASSERT_TRUE(makeJoinKey("correct horse", KeyLimits::smallest(), key, error)) << error;
    const std::string path = dir.path() + "/join.key";
    ASSERT_TRUE(saveJoinKey(path, key, error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("correct horse"), std::string::npos);
    JoinKey loaded;
    ASSERT_TRUE(loadJoinKey(path, loaded, error)) << error;
    EXPECT_EQ(loaded, key);
    // Saving again replaces the file whole, leaving no temporary file behind.
    JoinKey other;
    ASSERT_TRUE(makeJoinKey("battery staple", KeyLimits::smallest(), other, error)) << error;
    ASSERT_TRUE(saveJoinKey(path, other, error)) << error;
    ASSERT_TRUE(loadJoinKey(path, loaded, error)) << error;
    EXPECT_EQ(loaded, other);
    // `loaded` holds the second key by now, so this compares the salts of two separate
    // makeJoinKey() calls.
    EXPECT_NE(loaded.salt, key.salt) << "each key has a salt of its own";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    // The scratch folder held nothing else, so the one entry is join.key itself.
    EXPECT_EQ(files, 1);
}

TEST(JoinKeyFile, FilesOthersCanReadOrThatAreDamagedAreRefusedInWords) {
    ScratchFolder dir;
    JoinKey key;
    std::string error;
    ASSERT_TRUE(makeJoinKey("pw", KeyLimits::smallest(), key, error)) << error;
    const std::string path = dir.path() + "/join.key";
    ASSERT_TRUE(saveJoinKey(path, key, error)) << error;
    std::ifstream in(path);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    JoinKey loaded;
    // The content is still good here, so group read permission alone must be the reason for the
    // refusal.
    chmod(path.c_str(), 0640);
    EXPECT_FALSE(loadJoinKey(path, loaded, error));
    EXPECT_NE(error.find("other users"), std::string::npos) << error;

    // If `from` is not in the text, find() gives npos and std::string::replace throws, so a change
    // in the file format fails the test instead of quietly leaving a row undamaged. The leading
    // "\n" in some patterns ties them to the start of a line, which keeps "key " from matching
    // inside the header.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each row spoils one thing in a good file, such as the header, the length of the salt, a
    // limit out of range or a second key line.
    const std::string damaged[] = {
        "",
        "not a key\n",
        replace("vorrel-join-key 1", "vorrel-join-key 2"),
        replace("\nsalt ", "\nsalt 00"),
        replace("\nkey ", "\nkey zz"),
        replace("opslimit 1", "opslimit 99"),
        replace("memlimit 8192", "memlimit 100"),
        good + "extra line\n",
        good + "key " + std::string(64, '0') + "\n",
    };
    for (const std::string& text : damaged) {
        // write() also sets the mode back to 0600 after the 0640 above, so each refusal is due to
        // the content and not to the permissions.
        write(path, text);
        EXPECT_FALSE(loadJoinKey(path, loaded, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    const std::string link = dir.path() + "/link.key";
    write(path, good);
    // The file behind the link is good and owner-only again, so the link itself is the only thing
    // left to refuse.
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_FALSE(loadJoinKey(link, loaded, error)) << "a key file is never read through a link";
}

TEST(JoinKeyFile, IsMadeFromThePasswordFile) {
    ScratchFolder dir;
    const std::string pw = write(dir.path() + "/pw", "letmein\n");
    JoinKey key;
    std::string error;
    ASSERT_TRUE(joinKeyFromPasswordFile(pw, dir.path() + "/join.key", key, error)) << error;
    // A key made from a password file gets the interactive limits, not the smallest ones that the
    // other tests use for speed.
    EXPECT_EQ(key.limits, KeyLimits::interactive());
    JoinKey loaded;
    ASSERT_TRUE(loadJoinKey(dir.path() + "/join.key", loaded, error)) << error;
    EXPECT_EQ(loaded, key);
    const PasswordChallenge challenge = makeChallenge(key);
    PasswordAnswer answer;
    // The password is given without the line break that ends the file, so this also shows that the
    // break did not go into the key.
    ASSERT_TRUE(answerChallenge("letmein", challenge, "bob", answer, error)) << error;
    EXPECT_TRUE(answerIsRight(loaded, challenge, "bob", answer));
}

TEST(PasswordChallenge, OnlyTheRightPasswordForThisNonceAndNameIsAccepted) {
    JoinKey key;
    std::string error;
    ASSERT_TRUE(makeJoinKey("open sesame", KeyLimits::smallest(), key, error)) << error;
    const PasswordChallenge challenge = makeChallenge(key);
    // The guest knows only the password, so the challenge must carry the salt for it to derive the
    // same key.
    EXPECT_EQ(challenge.salt, key.salt);
    PasswordAnswer right, wrong, otherName;
    ASSERT_TRUE(answerChallenge("open sesame", challenge, "bob", right, error)) << error;
    // Answering succeeds even with a wrong password, because the guest has nothing to check it
    // against; only answerIsRight() on the server's side can tell.
    ASSERT_TRUE(answerChallenge("open sesame!", challenge, "bob", wrong, error)) << error;
    ASSERT_TRUE(answerChallenge("open sesame", challenge, "alice", otherName, error)) << error;
    EXPECT_TRUE(answerIsRight(key, challenge, "bob", right));
    EXPECT_FALSE(answerIsRight(key, challenge, "bob", wrong));
    // The name goes into the answer, so one made for "alice" fails for "bob" even with the right
    // password.
    EXPECT_FALSE(answerIsRight(key, challenge, "bob", otherName));
    // A recorded answer is worth nothing against the next challenge.
    const PasswordChallenge next = makeChallenge(key);
    EXPECT_NE(next.nonce, challenge.nonce);
    EXPECT_FALSE(answerIsRight(key, next, "bob", right));
    PasswordAnswer flipped = right;
    // One bit in byte 31 is enough to fail, so the comparison must reach that far.
    flipped.mac[31] ^= 1;
    EXPECT_FALSE(answerIsRight(key, challenge, "bob", flipped));
}

TEST(PasswordChallenge, AGuestRefusesLimitsThatWouldCostItTooMuch) {
    JoinKey key;
    std::string error;
    ASSERT_TRUE(makeJoinKey("pw", KeyLimits::smallest(), key, error)) << error;
    PasswordChallenge challenge = makeChallenge(key);
    PasswordAnswer answer;
    // The ull suffix matters: 16 << 30 is 17179869184, which doesn't fit in a 32-bit int.
    challenge.memLimit = 16ull << 30;  // 16 GiB
    EXPECT_FALSE(answerChallenge("pw", challenge, "bob", answer, error));
    EXPECT_FALSE(error.empty());
    // Put back to a good value, so that the next refusals are due to opsLimit alone: first too
    // high, then 0.
    challenge.memLimit = key.limits.memLimit;
    challenge.opsLimit = 1000;
    EXPECT_FALSE(answerChallenge("pw", challenge, "bob", answer, error));
    challenge.opsLimit = 0;
    EXPECT_FALSE(answerChallenge("pw", challenge, "bob", answer, error));
}

}  // namespace
}  // namespace net
