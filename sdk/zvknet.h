// Public interface of the Vantrel device SDK, for C11 and C++17 programs.
//
// The SDK finds cameras on the local networks (UDP multicast and broadcast),
// configures them by UDP broadcast addressed by MAC, and keeps per-camera
// modules (configuration, device management, talk-back, firmware upload).
// A program uses it through the plain C functions below and one event
// callback; everything else of the SDK is internal.
//
// Results: every function returns a ZVK_RESULT (a signed 32-bit value):
// ZVK_OK (0), one of the ZVK_ERR_* codes below, or a camera result code
// (0x81Fxx, passed through unchanged; the ones the SDK acts on are named
// ZVK_DEV_*). ZVKNET_GetResultName names any of them for logs and tests.
//
// Events: the callback receives an event code (ZVK_EVENT_*) and the address
// of an event record (passed as a long). The record lives on the raising
// thread's stack and is valid only until the callback returns: copy what you
// need. Events arrive on SDK threads (discovery receivers, heartbeats) or on
// the thread that called the SDK; several may run at once. No SDK lock is held
// while the callback runs, so it may call back into the SDK, but it must not
// block for long: a discovery receiver delivers nothing else meanwhile.
#ifndef VANTREL_SDK_ZVKNET_H
#define VANTREL_SDK_ZVKNET_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

// Every enumeration has a fixed type, the same in both languages. C++
// states it; in C, where an enumeration's type is the compiler's choice, the
// constants form a plain enumeration (every value fits int) and the
// functions take the value through a typedef of the fixed type
// (ZVK_MODULE_TYPE, ZVK_CONFIG_TYPE, ZVK_CMD_TYPE).
#ifdef __cplusplus
#define ZVK_ENUM(tag, type) enum tag : type
#else
#define ZVK_ENUM(tag, type) enum tag
#endif

// ---------------------------------------------------------------------------
// Result codes

typedef int32_t ZVK_RESULT;

#define ZVK_OK                    ((ZVK_RESULT)0)
// The binary channel (talk and upload modules): a transport error, a
// connection the camera closed, or no channel (left from an earlier failure).
#define ZVK_ERR_TRANSPORT         ((ZVK_RESULT)-1)
// The binary channel: a wait for the camera ran out.
#define ZVK_ERR_TRANSPORT_TIMEOUT ((ZVK_RESULT)-2)
// General failure: null or empty argument, type out of range, null handle,
// no reply in the expected form, exception during module creation.
#define ZVK_ERR_GENERAL           ((ZVK_RESULT)0x80008F01u)
// No connection or no reply: connect failed, nothing received, channel
// missing; also a broadcast that no local interface could send.
#define ZVK_ERR_NO_CONNECTION     ((ZVK_RESULT)0x80008F04u)
// Firmware upload: sending a packet failed.
#define ZVK_ERR_UPLOAD_SEND       ((ZVK_RESULT)0x80008F05u)
// Discovery receive: nothing received or not a valid reply (internal).
#define ZVK_ERR_SEARCH_RECV       ((ZVK_RESULT)0x80008F06u)
// Discovery: the local address text is null.
#define ZVK_ERR_SEARCH_ADDRESS    ((ZVK_RESULT)0x80008F08u)
// An exception was caught in a configuration, ability, export or download
// operation.
#define ZVK_ERR_EXCEPTION         ((ZVK_RESULT)0x80008F0Eu)
// Firmware upload: the file cannot be opened or read.
#define ZVK_ERR_FILE_OPEN         ((ZVK_RESULT)0x80008F10u)
// Firmware upload: the file is shorter than its 48-byte head.
#define ZVK_ERR_FILE_SHORT        ((ZVK_RESULT)0x80008F12u)
// Firmware upload: the file head does not begin with "ABUF".
#define ZVK_ERR_FILE_MAGIC        ((ZVK_RESULT)0x80008F14u)
// Operation not provided by this transport or module.
#define ZVK_ERR_NOT_PROVIDED      ((ZVK_RESULT)0x80008F6Au)

// Camera result codes that steer the SDK (root/code of a camera reply).
#define ZVK_DEV_RELOGIN           ((ZVK_RESULT)0x81F03)  // login unknown: log in again
#define ZVK_DEV_NOT_SUPPORTED     ((ZVK_RESULT)0x81F05)  // detection type not supported
#define ZVK_DEV_RELOGIN_LATER     ((ZVK_RESULT)0x81F06)  // log in again if failures persist
#define ZVK_DEV_WEAK_PASSWORD     ((ZVK_RESULT)0x81F9B)  // login valid, password weak

// Every named result above, for tables that must cover them all (names,
// user texts): X(constant) once per constant, in the order above.
#define ZVK_RESULT_CODES(X)                                                         \
    X(ZVK_OK) X(ZVK_ERR_TRANSPORT) X(ZVK_ERR_TRANSPORT_TIMEOUT) X(ZVK_ERR_GENERAL) \
    X(ZVK_ERR_NO_CONNECTION) X(ZVK_ERR_UPLOAD_SEND) X(ZVK_ERR_SEARCH_RECV)         \
    X(ZVK_ERR_SEARCH_ADDRESS) X(ZVK_ERR_EXCEPTION) X(ZVK_ERR_FILE_OPEN)            \
    X(ZVK_ERR_FILE_SHORT) X(ZVK_ERR_FILE_MAGIC) X(ZVK_ERR_NOT_PROVIDED)            \
    X(ZVK_DEV_RELOGIN) X(ZVK_DEV_NOT_SUPPORTED) X(ZVK_DEV_RELOGIN_LATER)           \
    X(ZVK_DEV_WEAK_PASSWORD)

#ifdef __cplusplus
extern "C" {
#endif

// The name of a result for logs and tests: the constant's own name for every
// code above ("ZVK_OK", "ZVK_ERR_GENERAL", "ZVK_DEV_RELOGIN", ...), or
// "camera code" for any other value (a camera's own result code). The text
// is static: never freed, never changed. It takes no lock and may be called
// from any thread, also before anything else of the SDK.
const char* ZVKNET_GetResultName(ZVK_RESULT code);

#ifdef __cplusplus
}
#endif

// ---------------------------------------------------------------------------
// Modules

// Module types of ZVKNET_OpenModule. The value is also the module's mode.
// The enumerations have a fixed 32-bit type: any value may be passed and is
// checked.
ZVK_ENUM(_NET_MODULE_TYPE_E, int32_t)
{
    NET_MODULE_PARAM = 1,          // configuration read/write, abilities, export
    NET_MODULE_DEVICE_MANAGE = 2,  // device commands, file download
    NET_MODULE_TALK = 3,           // talk-back audio
    NET_MODULE_UPLOAD = 4,         // firmware upload
    NET_MODULE_BROADCAST = 5       // configuration by UDP broadcast
};
#ifdef __cplusplus
typedef enum _NET_MODULE_TYPE_E ZVK_MODULE_TYPE;
#else
typedef int32_t ZVK_MODULE_TYPE;
#endif

// Configuration types (0 to 192); their values are listed with the
// configuration records (params/zvkparams.h).
#ifdef __cplusplus
enum _ZVK_CONFIG_TYPE_E : int32_t;
typedef enum _ZVK_CONFIG_TYPE_E ZVK_CONFIG_TYPE;
#else
typedef int32_t ZVK_CONFIG_TYPE;
#endif

// Device commands. The values with a request are named; the others that
// the dispatch knows (0-8, 100-108, 199-205, 300-304, 400-416, 500-503,
// 600-609, 700, 707-718, 720-725) carry no request and are refused after the
// connection is made; every other value is refused at once.
ZVK_ENUM(_ZVK_CMD_TYPE_E, int32_t)
{
    ZVK_CMD_REBOOT = 701,           // "/cgi/devicemanage.cgi?act=reboot"
    ZVK_CMD_RESET = 702,            // restore defaults: module, filter, reboot
    ZVK_CMD_PTZ_CTRL_703 = 703,     // "/cgi/ptz.cgi?act=ptz_ctrl" (as 705)
    ZVK_CMD_PTZ_CTRL_704 = 704,     // "/cgi/ptz.cgi?act=ptz_ctrl" (as 705)
    ZVK_CMD_PTZ_CTRL = 705,         // PTZ control record
    ZVK_CMD_SD_FORMAT = 706,        // format the memory card
    ZVK_CMD_UPLOAD_FILE = 719,      // raw POST of a file
    ZVK_CMD_VOICE_FILE_TEST = 732,  // play an alarm voice file
    ZVK_CMD_USER_DEL = 733,
    ZVK_CMD_USER_ADD = 734,         // caller's complete document
    ZVK_CMD_USER_EDIT = 735,        // caller's complete document
    ZVK_CMD_FTP_TEST = 736,
    ZVK_CMD_SMTP_TEST = 737,
    ZVK_CMD_VOICE_FILE_ADD = 738,   // POST of hexadecimal text
    ZVK_CMD_VOICE_FILE_DEL = 739,
    ZVK_CMD_PTZ_PRESET_DEL = 740,
    ZVK_CMD_PTZ_TOUR_DEL = 741,
    ZVK_CMD_PTZ_TRACK_DEL = 742,
    ZVK_CMD_HTTPS_FILE_ADD = 743,   // POST of hexadecimal text
    ZVK_CMD_HTTPS_FILE_DEL = 744,
    ZVK_CMD_RELAY_OUTPUT_ON = 745,  // relay test: state 0 for a duration (ms)
    ZVK_CMD_RELAY_OUTPUT_OFF = 746  // relay test: state 1, duration 0
};
#ifdef __cplusplus
typedef enum _ZVK_CMD_TYPE_E ZVK_CMD_TYPE;
#else
typedef int32_t ZVK_CMD_TYPE;
#endif

// PTZ command record, the first data of commands 703-705 and 740-742. Only
// bytes 3 to 5 are read; the forms pass the record zeroed but for them.
struct _ZVK_PTZ_CTRL_S
{
    uint8_t reserved[3];
    uint8_t cmd;    // byte 3: the camera's PTZ command code
    uint8_t data1;  // byte 4: first value (speed, tour or track id)
    uint8_t data2;  // byte 5: second value (speed, preset id)
    uint8_t reserved2[2];
};

// Request head of an ability query.
struct _ZVK_CAPABILITY_HEAD_S;

// What a write of a configuration record sends otherwise than the camera
// holds it, member by member (ZVKNET_CheckParam).
ZVK_ENUM(_ZVK_WRITE_CHANGE_E, int32_t)
{
    // The camera's text of the member cannot go back whole: with it the
    // request would be too long, so the record's value goes instead (a
    // text cut to its field, a number as its field holds it).
    ZVK_WRITE_CUT = 1,
    // The camera's text holds characters XML cannot carry (control
    // characters other than tab, line feed and carriage return): it goes
    // back without them.
    ZVK_WRITE_UNCARRIED = 2
};

// One member of a record that a write changes (ZVKNET_CheckParam).
typedef struct _ZVK_WRITE_CHANGE_S
{
    uint32_t offset;   // where the member starts in the record handed in, in bytes
    int32_t change;    // ZVK_WRITE_CUT or ZVK_WRITE_UNCARRIED
} _ZVK_WRITE_CHANGE_S;

// Configuration types of ZVKNET_BroadCastParam and the broadcast command each
// one sends; every other type sends command 0.
ZVK_ENUM(_ZVK_BROADCAST_TYPE_E, int32_t)
{
    ZVK_BROADCAST_IPCONFIG = 25,       // <eth mac=.. ip=.. submask=.. gateway=..><dns ../></eth>
    ZVK_BROADCAST_REBOOT = 26,         // <reboot mac=../>
    ZVK_BROADCAST_RESET = 27,          // <reset mac=.. filter=.. module=.. reboot=../>
    ZVK_BROADCAST_ALLSUBNET_ONVIF = 32 // <allsubnetonvif mac=.. mode=../>
};

// ---------------------------------------------------------------------------
// Events

ZVK_ENUM(_ZVK_EVENT_TYPE_E, int32_t)
{
    ZVK_EVENT_ONLINE = 2,          // _ZVK_EVENT_LOGON_INFO: a session check succeeded
    ZVK_EVENT_OFFLINE = 3,         // _ZVK_EVENT_LOGON_INFO: the session is failing
    ZVK_EVENT_SEARCH = 5,          // _ZVK_EVENT_DEVICE_INFO_EX: one discovery reply
    ZVK_EVENT_UPDATE = 6,          // _ZVK_EVENT_UPDATE_INFO: firmware upload progress
    ZVK_EVENT_TALK_OPEN = 9,       // _ZVK_EVENT_TALK_INFO
    ZVK_EVENT_TALK_CLOSE = 10,     // _ZVK_EVENT_TALK_INFO
    ZVK_EVENT_IPCONFIG = 11,       // _ZVK_EVENT_IPCONFIG_INFO: broadcast module state
    ZVK_EVENT_ONLINE_EX = 12,      // never raised
    ZVK_EVENT_WEAK_PASSWORD = 13   // _ZVK_EVENT_LOGON_INFO: login valid, weak password
};

// States of ZVK_EVENT_IPCONFIG.
ZVK_ENUM(_ZVK_IPCONFIG_STATE_E, int32_t)
{
    ZVK_IPCONFIG_FAILED = -1,  // no local interface sent the packet
    ZVK_IPCONFIG_OPENED = 0,   // broadcast module opened
    ZVK_IPCONFIG_SENT = 1      // packet sent
};

// Event callback: code (ZVK_EVENT_*) and the record's address. The result is
// ignored.
typedef int (*ZVKNET_EVENT_CALLBACK)(unsigned int code, long record);

typedef struct _ZVK_EVENT_LOGON_INFO
{
    void* module;            // handle of the module whose heartbeat raised it
    char reserved[80];
    uint16_t port;           // the module's current connection port
    void* context;           // context given to ZVKNET_OpenModule
} _ZVK_EVENT_LOGON_INFO;

typedef struct _ZVK_EVENT_TALK_INFO
{
    void* module;
    void* context;
    char reserved[72];
} _ZVK_EVENT_TALK_INFO;

typedef struct _ZVK_EVENT_UPDATE_INFO
{
    void* reserved1;
    void* context;           // context given to ZVKNET_Upload
    int32_t percent;         // 0-100 while sending; the device's value later
    char reserved2[24];
    int32_t stage;           // 1 sending, 2 device progress, 0 finished
} _ZVK_EVENT_UPDATE_INFO;

typedef struct _ZVK_EVENT_IPCONFIG_INFO
{
    void* module;            // the broadcast module's handle
    void* context;           // context given at open
    int32_t state;           // _ZVK_IPCONFIG_STATE_E
} _ZVK_EVENT_IPCONFIG_INFO;

// One camera's discovery reply. Texts always end with a zero inside their
// field; fields whose attribute the reply lacks are zero.
typedef struct _ZVK_EVENT_DEVICE_INFO_EX
{
    char DeviceId[16];
    char DeviceName[32];
    char SN[32];
    char SoftwareVer[48];
    char MachineType[48];
    uint16_t HttpPort;
    uint16_t DeviceType;
    uint16_t Port;
    uint16_t UpdatePort;
    char Reserved1[8];
    char DeviceIp[16];
    char Gateway[16];
    char Submask[16];
    char DNS1[16];
    char DNS2[16];
    uint8_t DHCP1;
    uint8_t DHCP2;
    uint8_t MacAddress[6];
    uint8_t OriginMacAddress[6];
    uint16_t OemMacFlag;       // 1 when the reply carried OriginMacAddress
    char MachineInfo[48];
    uint64_t RunningTime;
    char AFVer[128];
    uint8_t AllSubNetOnvif;
    uint8_t FactoryFlag;
    uint16_t IsStitchMode;
    uint8_t ChannelNum;
    uint8_t InnerVideoIn;
    uint16_t FaceType;
    uint32_t ExternalType;
    char PtzTypeName[32];
    uint8_t Nic;               // the camera's network card, 0 or 1
    char Reserved2[123];
} _ZVK_EVENT_DEVICE_INFO_EX;

// A failed socket call of the SDK's network layer, for the program's log:
// the call ("connect", "send", ...), the error number and its text, and the
// camera's address and port when the socket had one (else the empty text and
// 0). The texts are valid only while the callback runs.
typedef struct _ZVK_SOCKET_ERROR_S
{
    int32_t error;
    const char* message;
    const char* call;
    const char* peerIp;
    uint16_t peerPort;
} _ZVK_SOCKET_ERROR_S;
typedef void (*ZVKNET_SOCKET_ERROR_CALLBACK)(const struct _ZVK_SOCKET_ERROR_S* report);

// ---------------------------------------------------------------------------
// Functions

#ifdef __cplusplus
extern "C" {
#endif

// Stores the event callback; a null callback is ignored (the old one stays).
ZVK_RESULT ZVKNET_SetEventCallback(ZVKNET_EVENT_CALLBACK callback);

// Where failed socket calls are reported: the callback gets every failed
// try, on the thread that made it, and decides what to keep (a program logs
// each camera and cause once). A null callback restores the default, one
// line on standard output per failure ("socket error!! errorno=...").
ZVK_RESULT ZVKNET_SetSocketErrorCallback(ZVKNET_SOCKET_ERROR_CALLBACK callback);

// Starts discovery for durationMs (at least 500) on the local IPv4 address
// localIp, or on every local IPv4 address when it is "0.0.0.0": a request
// every 2000 ms, one ZVK_EVENT_SEARCH per valid reply (no de-duplication).
// Earlier searches keep running. ZVK_ERR_SEARCH_ADDRESS for a null address.
ZVK_RESULT ZVKNET_SearchAllDevice(unsigned long durationMs, void* context, const char* localIp);

// Stops every running search. When it returns, the discovery threads have
// ended (or, if one is held up inside the event callback, will raise no
// further event). Must not be called while holding a lock that the event
// callback takes, for longer than a short bounded wait.
ZVK_RESULT ZVKNET_StopSearchAllDevice(void);

// Opens a module of the given type for one camera (deviceIp: dotted IPv4).
// The handle is written only when the result is 0 or ZVK_DEV_WEAK_PASSWORD.
//  - types 1 and 2 log in over the camera's CGI interface at port (the HTTP
//    port): 0, ZVK_DEV_WEAK_PASSWORD (logged in, weak password), the
//    camera's refusal (e.g. 0x81F03), ZVK_ERR_NO_CONNECTION, or
//    ZVK_ERR_GENERAL (invalid arguments, an unreadable reply, or a session id
//    that is not a plain token);
//  - type 3 opens a talk channel at port (the talk port) without a login and
//    raises ZVK_EVENT_TALK_OPEN before this call returns (a heartbeat on it
//    sends nothing and reports whether the channel is still open);
//  - type 4 logs in with binary packets at port (the update port) with the
//    user and password given here: the application passes the upgrade login
//    (ZVKNET_GetUpgradeLogin), not the camera's user account. A user name
//    over 31 bytes or a password over 15 bytes is refused with
//    ZVK_ERR_GENERAL; a failure of the binary channel gives ZVK_ERR_TRANSPORT
//    or ZVK_ERR_TRANSPORT_TIMEOUT;
//  - type 5 (broadcast) ignores the address and credentials and raises
//    ZVK_EVENT_IPCONFIG state 0 before this call returns.
ZVK_RESULT ZVKNET_OpenModule(ZVK_MODULE_TYPE type, const char* deviceIp, uint16_t port,
                      const char* user, const char* password, void* context, void** handle);
// Stops the module's heartbeat, logs out (types 1, 2: the camera's logout,
// sent once and waited for at most the SDK time-out, whatever its outcome;
// 3, 4: the connection closes; 3 raises ZVK_EVENT_TALK_CLOSE) and destroys it.
// Closes of different modules run in parallel. Modules still open when the
// program ends are not closed by the SDK: close them before exit.
ZVK_RESULT ZVKNET_CloseModule(void* handle);
// Later connections of the module (requests, keep-alives, re-logins) go to
// this port.
ZVK_RESULT ZVKNET_UpdateConnPort(void* handle, uint16_t port);

// Configuration module (type 1) operations; each blocks the calling thread
// for one CGI exchange (the export: for the whole list) and waits for a
// running request of the same module. Another module type gives
// ZVK_ERR_NOT_PROVIDED.
//
// The abilities named in the head (sdk/params/zvkparams.h) unpacked into
// buffer; request: an optional XML text narrowing the question.
ZVK_RESULT ZVKNET_GetCapability(void* handle, struct _ZVK_CAPABILITY_HEAD_S* head, char* buffer,
                         unsigned long size, char* request);
// Reads one configuration type into the caller's record (channel and index
// select the camera channel and the rule, entry or stream). 0 or the codec's
// result (0x81F05: an AI detection the camera does not support);
// ZVK_ERR_GENERAL for a null record, no login, a type that is not read, or a
// reply that is not whole XML; ZVK_ERR_NO_CONNECTION when nothing came back.
ZVK_RESULT ZVKNET_GetParam(void* handle, ZVK_CONFIG_TYPE type, void* record,
                    unsigned long channel, unsigned long index);
// Writes the record (only read): 0 when the camera took it, else the
// camera's code (0x81Fxx) or an SDK code as ZVKNET_GetParam.
ZVK_RESULT ZVKNET_SetParam(void* handle, ZVK_CONFIG_TYPE type, void* record,
                    unsigned long channel, unsigned long index);
// What ZVKNET_SetParam with the same arguments would send otherwise than
// the camera holds it, found without sending anything: the members whose
// text the camera sent in the last good read of this module (its kept
// values) goes back cut or changed (ZVK_WRITE_CUT, ZVK_WRITE_UNCARRIED), in
// the order of their places, one entry per member and kind. A member the
// record changed goes as the record holds it and is not listed; nor is
// anything of a type or camera with no kept read. The first capacity
// entries go into changes (null when capacity is 0), and count receives how
// many there are (more than capacity: ask again with room for all). It
// takes no exchange and waits for no request of the module. 0;
// ZVK_ERR_GENERAL for a null record or count, no login or a type that is not
// written; the codec's refusal of the record.
ZVK_RESULT ZVKNET_CheckParam(void* handle, ZVK_CONFIG_TYPE type, const void* record,
                      unsigned long channel, unsigned long index,
                      struct _ZVK_WRITE_CHANGE_S* changes, uint32_t capacity, uint32_t* count);
// Runs a command. A PTZ control command (ZVK_CMD_PTZ_CTRL) goes out on a
// connection of its own: it never waits for another exchange of the module
// and none waits for it, so a stop can follow a press whose reply is still
// outstanding.
ZVK_RESULT ZVKNET_ProcCmd(void* handle, ZVK_CMD_TYPE command, void* data1, void* data2,
                   unsigned long number1, unsigned long number2, unsigned long port);
// Tells the calling thread when the request of its next exchange has been
// sent whole: notice(context) is called once, on that thread, before the
// reply is awaited (not at all when the connection or the send fails). Null
// clears a notice that was not used.
typedef void (*ZVKNET_SENT_CALLBACK)(void* context);
ZVK_RESULT ZVKNET_SetSentNotice(ZVKNET_SENT_CALLBACK notice, void* context);
ZVK_RESULT ZVKNET_DownloadFile(void* handle, const char* request, char* buffer, uint32_t bufferSize,
                        uint32_t* received, unsigned long port);
// Copies the replies of the listed configuration types (until count or an
// entry of -1) into files below the export folder, readable by the owner
// alone. ZVK_ERR_GENERAL also when no export folder was set or a file
// cannot be written; files of earlier entries stay.
ZVK_RESULT ZVKNET_ExportParam(void* handle, const int* types, int count, unsigned long reserved1,
                       unsigned long reserved2);
// The program's data folder (UTF-8; such as "<documents>/Vantrel"), below
// which exports write "devConfigFile/000/<file>" and
// "devConfigFile/fixed/sysinfo.ini". Null or empty: exports are refused. 0.
ZVK_RESULT ZVKNET_SetExportFolder(const char* folder);
// One audio frame to a talk module (type 3), as the caller framed it; no
// reply is awaited. 0 when sent, and also for null data, length 0 or a talk
// channel that is gone (nothing sent); a failed send returns
// ZVK_ERR_TRANSPORT or ZVK_ERR_TRANSPORT_TIMEOUT and ends the channel.
ZVK_RESULT ZVKNET_SendTalkData(void* handle, const char* data, unsigned long length);
ZVK_RESULT ZVKNET_ControlTalk(void* handle, bool on);
// Uploads a firmware package (".dev", UTF-8 path) through an upload module
// (type 4) on the calling thread, raising ZVK_EVENT_UPDATE with this context
// along the way. 0 when the camera took it; ZVK_ERR_FILE_* for the file,
// ZVK_ERR_UPLOAD_SEND for a failed send, ZVK_ERR_GENERAL for a camera that
// did not answer in time or broke the connection, the camera's code, or
// ZVK_ERR_TRANSPORT / ZVK_ERR_TRANSPORT_TIMEOUT when the final
// acknowledgement could not be sent. The
// module must be closed and opened again before another try.
ZVK_RESULT ZVKNET_Upload(void* handle, const char* firmwarePath, void* context);

// Broadcasts a configuration document (a zero-terminated XML text of 1 to 916
// bytes) to the camera with the hardware address mac ("00:1A:2B:3C:4D:5E") on
// every local interface. configType picks the command (_ZVK_BROADCAST_TYPE_E),
// encrypt non-zero RC4-codes the document. extra is not used. Result 0 when at
// least one interface sent the whole packet (then ZVK_EVENT_IPCONFIG state 1),
// ZVK_ERR_NO_CONNECTION when none did (then state -1), ZVK_ERR_GENERAL for a
// refused document (no event). The callback may close the module from inside
// that event.
ZVK_RESULT ZVKNET_BroadCastParam(void* handle, void* xml, int configType, const char* mac, int extra,
                          int encrypt);

// The heartbeat of a module: every 3000 ms (the first at once) it checks the
// session, logs in again when the camera dropped it, and raises
// ZVK_EVENT_ONLINE, ZVK_EVENT_OFFLINE (from the third failing check in a row)
// or ZVK_EVENT_WEAK_PASSWORD on its own thread. Closing waits for the thread,
// whose end logs the module out. Between checks the thread sleeps; opening a
// running heartbeat again runs its next check at once.
ZVK_RESULT ZVKNET_OpenHeartBeat(void* handle);
ZVK_RESULT ZVKNET_CloseHeartBeat(void* handle);

// The shared set of broadcast sockets (one per local IPv4 address). Opening
// an open set does nothing; interfaces that appear later are picked up only
// after a close and a new open.
ZVK_RESULT ZVKNET_OpenUdpSocket(void);
ZVK_RESULT ZVKNET_CloseUdpSocket(void);
// Sends data to 255.255.255.255:60005 on every socket of the set: 0 when at
// least one socket sent it whole, ZVK_ERR_NO_CONNECTION when none did,
// ZVK_ERR_GENERAL for null data or a length of 0 or less.
ZVK_RESULT ZVKNET_SendUdpData(const char* data, int length, int extra);

// ---- Settings that the program hands in (call before starting discovery)

// Staff mode: non-zero makes discovery and broadcast packets carry the type
// byte 0x51 instead of 0x50.
ZVK_RESULT ZVKNET_SetSearchFlag(int special);

// The upgrade login: the account that the application hands to
// ZVKNET_OpenModule for upload modules (type 4), the SDK itself does not
// use it; built-in "@k_tmr_p@" / "#k_tmr_p#". Set
// replaces it (a null argument keeps that value; an empty value, a user over
// 31 bytes or a password over 15 bytes is refused with ZVK_ERR_GENERAL and
// nothing changes). Get copies both, zero-terminated, into the caller's
// buffers: ZVK_ERR_GENERAL for null buffers or ones too small.
ZVK_RESULT ZVKNET_SetUpgradeLogin(const char* user, const char* password);
ZVK_RESULT ZVKNET_GetUpgradeLogin(char* user, uint32_t userSize, char* password, uint32_t passwordSize);

// Replaces the two fixed keys of the discovery and broadcast packets: the tag
// key (built-in "QX_DUNE") and the key that codes each packet's body key
// (built-in "mo_bilten_faq"). A null argument keeps that key; an empty text
// or one longer than 256 bytes is refused with ZVK_ERR_GENERAL and nothing
// changes. Cameras only understand the keys they were built with: these are
// protocol constants, not secrets.
ZVK_RESULT ZVKNET_SetPacketKeys(const char* tagKey, const char* bodyKeyKey);

// The built-in key of password fields, the one every camera was built with.
// The one definition of it: the SDK starts with it and the application's
// setting defaults to it.
#define ZVK_DEFAULT_FIELD_KEY "kqtle"

// Replaces the key under which the password fields of configuration records
// (accounts, DDNS, FTP, SMTP, Wi-Fi) are coded for the camera. A null
// argument restores the built-in key (ZVK_DEFAULT_FIELD_KEY); an empty text or one longer than 256
// bytes is refused with ZVK_ERR_GENERAL and nothing changes. Like the packet
// keys it is a protocol constant the cameras were built with.
ZVK_RESULT ZVKNET_SetFieldKey(const char* key);

// ---- Request texts that a caller builds itself (the account commands)

// text escaped as the SDK escapes every text it writes into a request
// document (& < > ' " as the entities &amp; &lt; &gt; &apos; &quot;), copied
// with a terminating zero into out. ZVK_ERR_GENERAL (out untouched) for null
// pointers or when outSize bytes cannot hold the result.
ZVK_RESULT ZVKNET_EscapeXml(const char* text, char* out, uint32_t outSize);

// A password as the camera expects it in a request: the lowercase
// hexadecimal text of its RC4 encipherment under the password-field key
// (ZVKNET_SetFieldKey), the empty text for an empty password; copied with a
// terminating zero into out. ZVK_ERR_GENERAL (out untouched) for null
// pointers, a password over 256 bytes, or when outSize bytes cannot hold the
// result (2 x its length + 1).
ZVK_RESULT ZVKNET_EncodePassword(const char* password, char* out, uint32_t outSize);

#ifdef __cplusplus
}
#endif

#endif  // VANTREL_SDK_ZVKNET_H
