#include "core/base/Md5.h"

#include <string>

#include <gtest/gtest.h>

namespace ordalux {
namespace {

struct DigestCase {
    std::string input;
    std::string hex;
};
void PrintTo(const DigestCase& c, std::ostream* os) { *os << "MD5 of \"" << c.input.substr(0, 40) << "\""; }

class Md5Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Md5Digest, MatchesTheReferenceDigest) { EXPECT_EQ(Md5::hex(GetParam().input), GetParam().hex); }

// The reference suite, plus lengths around the padding boundaries (55, 56, 63, 64, 65 bytes)
// and non-ASCII bytes, where a wrong tail or a signed byte shows.
INSTANTIATE_TEST_SUITE_P(
    Reference, Md5Digest,
    ::testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      DigestCase{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      DigestCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                 "d174ab98d277d9f5a5611c2c9f419d9f"},
                      DigestCase{
                          "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                          "57edf4a22be3c955ac49da2e2107b67a"},
                      DigestCase{std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
                      DigestCase{std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
                      DigestCase{std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
                      DigestCase{std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
                      DigestCase{std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
                      DigestCase{"Caf\xc3\xa9 \xe2\x80\x94 \xff\x80", "e7747cdc01032ab7a9b02c792dd3a0a6"}));

}  // namespace
}  // namespace ordalux
