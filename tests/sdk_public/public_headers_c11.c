/* The SDK's public C headers as a C11 program sees them (built with
 * -std=c11 -pedantic -Werror): every header, the records' layouts for the
 * C++ side to compare, and calls that need no network. */
#include "sdk_public_headers.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "sdk_public_c.h"

#define VANTREL_RECORD(name) {#name, sizeof(struct name), _Alignof(struct name)},
const struct SdkRecordLayout sdk_c_record_layouts[] = {
#include "sdk_public_records.inc"
};
#undef VANTREL_RECORD
const size_t sdk_c_record_count = sizeof sdk_c_record_layouts / sizeof sdk_c_record_layouts[0];

static int on_event(unsigned int code, long record)
{
    (void)code;
    (void)record;
    return 0;
}

#define CHECK(what)                                                  \
    do {                                                             \
        if (!(what)) {                                               \
            fprintf(stderr, "C: %s:%d: %s\n", __FILE__, __LINE__, #what); \
            ++failures;                                              \
        }                                                            \
    } while (0)

int sdk_c_calls(void)
{
    int failures = 0;
    void* handle = NULL;
    struct _ZVK_TIME_S time;
    ZVK_CONFIG_TYPE type = ZVK_CFG_TIME;
    char user[32];
    char password[16];

    CHECK(ZVKNET_SetEventCallback(on_event) == ZVK_OK);
    /* A module type that does not exist is refused and no handle is written. */
    CHECK(ZVKNET_OpenModule((ZVK_MODULE_TYPE)99, "127.0.0.1", 1, "admin", "pw", NULL, &handle)
          != ZVK_OK);
    CHECK(handle == NULL);
    CHECK(ZVKNET_CloseModule(NULL) != ZVK_OK);
    memset(&time, 0, sizeof time);
    CHECK(ZVKNET_GetParam(NULL, type, &time, 0, 0) != ZVK_OK);
    CHECK(ZVKNET_ProcCmd(NULL, ZVK_CMD_REBOOT, NULL, NULL, 0, 0, 0) != ZVK_OK);
    CHECK(ZVKNET_ControlTalk(NULL, true) == ZVK_OK);
    CHECK(ZVKNET_GetUpgradeLogin(user, sizeof user, password, sizeof password) == ZVK_OK);
    CHECK(strlen(user) > 0 && strlen(user) < sizeof user);
    return failures;
}
