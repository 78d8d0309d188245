/*
 * Encodes bytes as standard padded base64 and decodes it back. A table, built once, maps each byte
 * value to its 6-bit value or -1. The same table lets isWholeBase64 measure the run of alphabet
 * characters that comes before any padding.
 */
#include "Base64.h"

#include <array>
#include <cstdint>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte value's 6-bit value, or -1 for bytes outside the alphabet.
std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table {};
    table.fill (-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char> (kAlphabet[i])] = static_cast<int8_t> (i);
    return table;
}

const std::array<int8_t, 256>& decodeTable()
{
    // A function-local static is initialised only once, even when several threads call this.
    static const auto table = makeDecodeTable();
    return table;
}

size_t alphabetPrefixLength (std::string_view text)
{
    const auto& table = decodeTable();
    size_t n = 0;
    while (n < text.size() && table[static_cast<unsigned char> (text[n])] >= 0)
        ++n;
    return n;
}
} // namespace

std::string base64Encode (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    std::string text;
    // Four characters are reserved per started group of three bytes: 5 bytes reserve (7 / 3) x 4 =
    // 8.
    text.reserve ((numBytes + 2) / 3 * 4);

    size_t i = 0;
    for (; i + 3 <= numBytes; i += 3)
    {
        const uint32_t group = (uint32_t (bytes[i]) << 16) | (uint32_t (bytes[i + 1]) << 8) | bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }

    // One leftover byte gives two characters and "==", and two leftover bytes give three
    // characters and "=".
    const auto rest = numBytes - i;
    if (rest > 0)
    {
        uint32_t group = uint32_t (bytes[i]) << 16;
        if (rest == 2)
            group |= uint32_t (bytes[i + 1]) << 8;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string base64Decode (std::string_view text)
{
    const auto& table = decodeTable();
    std::string bytes;
    bytes.reserve (text.size() / 4 * 3 + 2);

    uint32_t bits = 0;
    int numBits = 0;
    for (const char c : text)
    {
        const auto value = table[static_cast<unsigned char> (c)];
        if (value < 0)
            break;
        // Only the low bits matter here: after four characters, 24 bits have given three bytes,
        // and bits shifted past the top are never read again.
        bits = (bits << 6) | static_cast<uint32_t> (value);
        numBits += 6;
        if (numBits >= 8)
        {
            numBits -= 8;
            bytes += static_cast<char> ((bits >> numBits) & 0xff);
        }
    }
    return bytes;
}

bool isWholeBase64 (std::string_view text)
{
    const auto body = alphabetPrefixLength (text);
    const auto padding = text.size() - body;

    // Everything after the alphabet run must be "=" characters.
    if (padding > 2 || text.find_first_not_of ('=', body) != std::string_view::npos)
        return false;
    // Padding is accepted only on a text whose whole length is a multiple of four, as with "AB==".
    if (padding > 0)
        return text.size() % 4 == 0;
    // Without padding, a last group of one character carries no whole byte.
    return body % 4 != 1;
}
