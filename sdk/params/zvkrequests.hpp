// Request documents that the application sends itself: the input of the
// account commands (ZVK_CMD_USER_ADD, ZVK_CMD_USER_EDIT, through
// ZVKNET_ProcCmd) and the bodies of the broadcast commands addressed by MAC
// (reset, reboot, the all-subnet switch, the address assignment, through
// ZVKNET_SetBroadcastParam).
//
// Like the configuration codecs, each document is written in one place, every
// text in it escaped as the SDK escapes what it writes (DECISIONS 1), and a
// text without & < > ' " goes out byte for byte. Passwords are passed already
// enciphered (ZVKNET_EncodePassword's text). Each line of a document ends
// with a line feed.
#pragma once

#include "sdk/params/zvkparams.h"

#include <cstdint>
#include <string>

namespace zvk {

// Account commands: the new account (its id, the lowest free entry of the
// account list) and a change of an account's password and group.
std::string UserAddRequest(int id, const std::string& name, const std::string& cipheredPassword,
                           int group);
std::string UserEditRequest(const std::string& name, const std::string& cipheredOldPassword,
                            const std::string& cipheredNewPassword, int group);

// The broadcast commands by MAC text ("%02X:%02X:%02X:%02X:%02X:%02X").
std::string BroadcastResetRequest(const std::string& mac);
std::string BroadcastRebootRequest(const std::string& mac);
std::string BroadcastAllSubnetRequest(const std::string& mac, bool on);
// The address assignment (command 25): the new address and, of eth, the
// mask, gateway, DNS servers and both DHCP flags (eth.ip is not used).
std::string BroadcastIpConfigRequest(const std::string& mac, uint32_t address,
                                     const _ZVK_ETH_CFG_S& eth);

}  // namespace zvk
