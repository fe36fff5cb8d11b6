/* What the C part of the public-headers program gives the C++ part. */
#ifndef VANTREL_TESTS_SDK_PUBLIC_C_H
#define VANTREL_TESTS_SDK_PUBLIC_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct SdkRecordLayout
{
    const char* name;
    size_t size;
    size_t align;
};

/* Size and alignment of every public record as C lays it out. */
extern const struct SdkRecordLayout sdk_c_record_layouts[];
extern const size_t sdk_c_record_count;

/* Calls SDK functions that need no network from C; the number of failed
 * checks (each printed). */
int sdk_c_calls(void);

#ifdef __cplusplus
}
#endif

#endif
