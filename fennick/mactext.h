// The text of a hardware address: the key under which the program keeps a
// camera (its registry, lanes, step reports and signals).
#pragma once

#include <QString>

#include <cstdint>

// The six bytes at mac as upper-case hex pairs joined by colons
// ("%02X:%02X:%02X:%02X:%02X:%02X"); empty for a null pointer.
QString toStdMacString(const uint8_t* mac);
