/*
 * Gathers a length mismatch and the XOR of each byte pair into one value, so the loop covers the
 * whole expected secret without stopping early.
 */
#include "SecretCompare.h"

bool sameSecret(const QByteArray& presented, const QByteArray& expected)
{
    if (expected.isEmpty())
        return false;
    unsigned difference = presented.size() == expected.size() ? 0U : 1U;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const char p = i < presented.size() ? presented[i] : '\0';
        difference |= static_cast<unsigned>(static_cast<unsigned char>(p ^ expected[i]));
    }
    return difference == 0;
}
