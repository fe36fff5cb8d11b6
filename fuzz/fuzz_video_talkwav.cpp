// A file handed to the talk pop-up's file-fed microphone (TalkPcmOf): a
// RIFF/WAVE head with its chunks, or raw PCM.
//
// Checks: the PCM given is never longer than the input; a refused input
// says why; raw bytes (no RIFF/WAVE head) come back unchanged.
#include "video/audiocapture.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QByteArray pcm;
    QString error;
    const bool ok = TalkPcmOf(bytes, &pcm, &error);
    if (ok && pcm.size() > bytes.size())
        std::abort();
    if (!ok && error.isEmpty())
        std::abort();
    const bool wave = bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
    if (!wave && (!ok || pcm != bytes))
        std::abort();
    return 0;
}
