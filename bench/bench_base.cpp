// Base library micro-benchmarks. Each compares our code with a reference
// measured in the same run and reports the ratio (ours / reference) as a
// counter: RC4 against OpenSSL's RC4, the hexadecimal conversions against a
// plain loop, the login MD5 against OpenSSL's EVP digest, the loading of a
// camera's reply into CHXml against TinyXML's own parse of the same text.
#define OPENSSL_SUPPRESS_DEPRECATED // OpenSSL's own RC4 is the reference
#include "core_base/chstring.h"
#include "core_base/chxml.h"
#include "core_base/chxmlfast.h"
#include "core_base/encrypt.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rc4.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs ours and the reference one after the other in every iteration, times
// each, and reports both times and their ratio.
template <typename Ours, typename Ref>
void compare(benchmark::State& state, const char* refName, std::size_t bytes, Ours ours, Ref ref)
{
    // Sums of nanoseconds over all iterations, divided by the iteration count only after the loop.
    double oursNs = 0;
    double refNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        // Makes the compiler assume that memory has been read, so the writes of ours() to its
        // buffers can't be dropped or moved past the clock read that ends its time.
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        ref();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        refNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = oursNs / n;
    state.counters[std::string(refName) + "_ns"] = refNs / n;
    // Below 1 our code is the faster: 300 ns against 200 ns gives 1.5. A reference sum of zero
    // reports 0 instead of dividing by it.
    state.counters[std::string("ratio_vs_") + refName] = refNs > 0 ? oursNs / refNs : 0;
    // Counts the payload once per iteration, though an iteration runs both sides, so the library's
    // bytes per second covers the pair; compare speeds by the ratio.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_RC4_CHtRC4_vs_OpenSSL(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const char key[] = "mo_bilten_faq";
    std::vector<char> in(n), ours(n), ref(n);
    // The step 31 is odd, so the low byte takes all 256 values before it repeats: 7, 38, 69 and so
    // on, with k = 9 giving 286, stored as 30.
    for (std::size_t k = 0; k < n; ++k)
        in[k] = static_cast<char>(k * 31 + 7);
    TARVIK::CHtRC4 cipher;
    auto runOurs = [&] { cipher.rc4(in.data(), static_cast<int>(n), ours.data(), key); };
    auto runRef = [&] {
        // RC4 changes its key state as it produces output, so the schedule is rebuilt on every
        // call. Without that, the second call would continue the keystream and give other bytes.
        // The set-up is therefore part of the reference time.
        RC4_KEY k;
        RC4_set_key(&k, static_cast<int>(std::strlen(key)), reinterpret_cast<const unsigned char*>(key));
        RC4(&k, n, reinterpret_cast<const unsigned char*>(in.data()), reinterpret_cast<unsigned char*>(ref.data()));
    };
    // One untimed run of each side fills both buffers. If they differ, the benchmark ends with an
    // error before compare(), since a ratio between different results means nothing.
    runOurs();
    runRef();
    if (ours != ref) {
        state.SkipWithError("CHtRC4 and OpenSSL disagree");
        return;
    }
    compare(state, "openssl", n, runOurs, runRef);
}
// RC4's key set-up takes 256 steps whatever the length, so it weighs heavily at 64 bytes and
// little at 16384.
BENCHMARK(BM_RC4_CHtRC4_vs_OpenSSL)->Arg(64)->Arg(1024)->Arg(16384);

void BM_ByteToHexString_vs_Loop(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<char> in(n);
    for (std::size_t k = 0; k < n; ++k)
        in[k] = static_cast<char>(k);
    std::string ours, ref;
    auto runOurs = [&] {
        ours = TARVIK::CHString::ByteToHexString(in.data(), n);
        benchmark::DoNotOptimize(ours.data());
    };
    auto runRef = [&] {
        static const char digits[] = "0123456789ABCDEF";
        // The string lives outside the lambda, so its storage can be reused from one call to the
        // next.
        ref.clear();
        ref.reserve(2 * n);
        for (std::size_t k = 0; k < n; ++k) {
            // Plain char may be signed: 0xF0 would be -16, and shifting it would index before the
            // table. As unsigned, 0xAB gives 10 and 11, hence "AB".
            const unsigned char b = static_cast<unsigned char>(in[k]);
            ref.push_back(digits[b >> 4]);
            ref.push_back(digits[b & 0x0F]);
        }
        benchmark::DoNotOptimize(ref.data());
    };
    runOurs();
    runRef();
    if (ours != ref) {
        state.SkipWithError("ByteToHexString differs from the reference");
        return;
    }
    compare(state, "loop", n, runOurs, runRef);
}
// 396 bytes: the motion-detection grid.
BENCHMARK(BM_ByteToHexString_vs_Loop)->Arg(16)->Arg(396)->Arg(4096);

void BM_HexStrToByte_vs_Loop(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<char> bytes(n);
    for (std::size_t k = 0; k < n; ++k)
        bytes[k] = static_cast<char>(k * 7);
    // The input text comes from our own encoder, two digits per byte, so the check below is also a
    // round trip.
    const std::string hex = TARVIK::CHString::ByteToHexString(bytes.data(), n);
    std::vector<char> ours(n), ref(n);
    auto runOurs = [&] {
        // The two lengths have different units: the first counts hex digits, the second output
        // bytes, so 128 and 64 for n = 64.
        TARVIK::CHString::HexStrToByte(hex.c_str(), ours.data(), static_cast<int>(hex.size()), ours.size());
    };
    auto runRef = [&] {
        // Takes either case, as the OR with 0x20 lowers a letter: 'B' becomes 'b', then 11. It
        // doesn't validate, so it relies on the text holding only hex digits.
        auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (std::size_t k = 0; k < n; ++k)
            ref[k] = static_cast<char>((value(hex[2 * k]) << 4) | value(hex[2 * k + 1]));
    };
    runOurs();
    runRef();
    // Both decoders read the same text and would agree on a wrongly encoded one; comparing with
    // the original bytes catches that.
    if (ours != ref || ours != bytes) {
        state.SkipWithError("HexStrToByte differs from the reference");
        return;
    }
    compare(state, "loop", n, runOurs, runRef);
}
BENCHMARK(BM_HexStrToByte_vs_Loop)->Arg(64)->Arg(396)->Arg(4096);

void BM_TextToMD5_vs_EVP(benchmark::State& state)
{
    const QString text = QStringLiteral("admin:") + QString(static_cast<int>(state.range(0)), QChar('p'));
    // Converted once, outside the timing, so the reference pays only for the digest and its hex
    // form.
    const QByteArray utf8 = text.toUtf8();
    QString ours;
    std::string ref;
    auto runOurs = [&] {
        ours = Encrypt::textToMD5(text);
        benchmark::DoNotOptimize(ours.data());
    };
    auto runRef = [&] {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_Digest(utf8.constData(), static_cast<std::size_t>(utf8.size()), md, &len, EVP_md5(), nullptr);
        // Lower case matters: the comparison below is case-sensitive, so textToMD5 has to return
        // lower-case digits.
        static const char digits[] = "0123456789abcdef";
        ref.clear();
        for (unsigned int k = 0; k < len; ++k) {
            ref.push_back(digits[md[k] >> 4]);
            ref.push_back(digits[md[k] & 0x0F]);
        }
        benchmark::DoNotOptimize(ref.data());
    };
    runOurs();
    runRef();
    if (ours.toStdString() != ref) {
        state.SkipWithError("textToMD5 differs from OpenSSL's MD5");
        return;
    }
    compare(state, "evp", static_cast<std::size_t>(utf8.size()), runOurs, runRef);
}
// With the six-character prefix the inputs are 14 and 1030 bytes. MD5 works in 64-byte blocks and
// adds at least 9 bytes of padding, so these take 1 and 17 blocks.
BENCHMARK(BM_TextToMD5_vs_EVP)->Arg(8)->Arg(1024);

// Replies as cameras send them: 0, the RTSP read of bench_sdk_getparam
// (331 bytes); 1, a privacy-mask read with eight areas (the simulator's,
// 715 bytes); 2, a GBK-declared reply with an entity in a name.
const char* const kReplies[] = {
    "<?xml version='1.0'?><root><authid>benchsession</authid><rtsp authorized='1' port='554' "
    "videoflag='live' audioflag='audio' audiobackflag='back' mtu='1400' rtspsport='322' "
    "/><device name='Bench camera 0007' model='IPC-B2' serial='SN-0007-000000000000' "
    "firmware='V1.0.4.3-build:20250707000000' hardware='hw2' uptime='123456'/></root>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><mask ch=\"0\" on=\"0\">"
    "<area x=\"10\" y=\"10\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"120\" y=\"10\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"230\" y=\"10\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"340\" y=\"10\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"10\" y=\"120\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"120\" y=\"120\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"230\" y=\"120\" width=\"100\" height=\"100\" on=\"0\"/>"
    "<area x=\"340\" y=\"120\" width=\"100\" height=\"100\" on=\"0\"/>"
    "</mask></root>",
    "<?xml version=\"1.0\" encoding=\"GBK\"?><root><code>0</code><dev name=\"\xC9\xE3\xCF\xF1 "
    "&amp; 2\" ip=\"198.18.1.7\" port=\"80\"><note>\xC9\xE3\xCF\xF1\xBB\xFA</note></dev></root>",
};

// CHXml::LoadFromText of a reply (the quick reader) against TinyXML's own
// parse of the same prepared text into a document; each iteration also
// destroys its tree, as a configuration read does.
void BM_XmlLoad_vs_TinyXml(benchmark::State& state)
{
    const char* text = kReplies[state.range(0)];
    // Prepared once, outside the timing: the reference measures the parse alone, while
    // LoadFromText starts from the raw reply each time.
    const std::string buffer = TARVIK::PrepareXmlText(text, std::strlen(text));
    auto runOurs = [&] {
        TARVIK::CHXml xml;
        benchmark::DoNotOptimize(xml.LoadFromText(text));
    };
    auto runRef = [&] {
        TiXmlDocument document;
        // With the encoding unknown, TinyXML goes by the text's own byte order mark or declaration
        // instead of being forced to UTF-8.
        document.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        benchmark::DoNotOptimize(document.Error());
    };
    {
        TARVIK::CHXml xml;
        TiXmlDocument document;
        document.Parse(buffer.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        // The order matters: GetDocument() is dereferenced only once both loads have succeeded. An
        // empty difference means equal trees.
        if (!xml.LoadFromText(text) || document.Error()
            || !TARVIK::XmlTreeDifference(*xml.GetDocument(), document).empty()) {
            state.SkipWithError("the two trees differ");
            return;
        }
    }
    compare(state, "tinyxml", std::strlen(text), runOurs, runRef);
}
// These are indexes into kReplies, not sizes; a new value needs an entry there.
BENCHMARK(BM_XmlLoad_vs_TinyXml)->Arg(0)->Arg(1)->Arg(2);

} // namespace
