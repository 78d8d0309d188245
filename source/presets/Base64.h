#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Base64 of the embedded sample: the standard alphabet, "=" padding, no line breaks.

// The base64 text of numBytes bytes; empty for no bytes.
std::string base64Encode (const void* data, size_t numBytes);

// The bytes encoded by text, up to its first character outside the alphabet ("=" padding, a line
// break or anything else ends the decoding); leftover bits that make no whole byte are dropped.
std::string base64Decode (std::string_view text);

// Whether text is one whole base64 encoding: alphabet characters only, then at most two "="
// characters, with a length that an encoding can have. A cut or damaged text fails this.
bool isWholeBase64 (std::string_view text);
