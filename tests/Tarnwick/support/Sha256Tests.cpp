/*
 * Checks SHA-256 against two well-known digests, then that hashing in pieces matches hashing in
 * one call.
 */
#include <gtest/gtest.h>

#include "Tarnwick/support/Sha256.h"

using namespace Tarnwick;

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(Sha256::hex(Sha256::digest("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex(Sha256::digest("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, PiecesGiveTheDigestOfTheWholeAndFinishingStartsOver) {
    Sha256 hasher;
    hasher.update("a");
    hasher.update("bc");
    EXPECT_EQ(hasher.finish(), Sha256::digest("abc"));
    // finish() has reset the hasher, so this digest must not carry the earlier bytes along.
    hasher.update("abc");
    EXPECT_EQ(hasher.finish(), Sha256::digest("abc"));
}
