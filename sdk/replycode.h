// The camera's result code in a reply document ("root/code").
#pragma once

#include "core_base/chxml.h"

#include <cstdint>
#include <string>

namespace NETSDK {

// Reads root/code as the camera writes it: decimal digits, an optional
// minus sign, blanks around them allowed. False when the element is missing
// or is not such a number (empty, a word, hexadecimal, beyond 32 bits): a
// code that cannot be read must never count as success.
bool ReadReplyCode(TARVIK::CHXml& xml, int32_t& code);

// The same for a code's text.
bool ParseReplyCode(const std::string& text, int32_t& code);

// The name of a result (ZVKNET_GetResultName): the constant's name from
// zvknet.h, or "camera code" for any other value.
const char* ResultName(int32_t code);

}  // namespace NETSDK
