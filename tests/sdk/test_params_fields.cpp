// The codecs declared by a table of their fields: for every such codec of
// the configuration type table, each field that is both read and written
// goes out in the write and comes back from a read of that write into its
// own member, and nowhere else.
#include "test_params_util.h"

#include "sdk/params/paramfields.h"
#include "sdk/params/paramtable.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace field_tables {

using namespace NETSDK;
using namespace NETSDK::fields;
using namespace paramtest;

namespace {

// A value of the member that the field's rules carry both ways, as the
// member's bytes; empty for a form this test does not set.
std::vector<unsigned char> Sample(const Field& f)
{
    std::vector<unsigned char> bytes(f.size, 0);
    auto number = [&](uint32_t v) {
        std::memcpy(bytes.data(), &v, f.size < 4 ? f.size : 4);
    };
    auto text = [&](const char* t) { std::memcpy(bytes.data(), t, std::strlen(t)); };
    switch (f.write) {
    case Wr::U:
    case Wr::S:
        number(f.bits ? 5u : (f.size == 1 ? 0x5Au : 0x1234u));
        break;
    case Wr::Year:
        number(124);
        break;
    case Wr::Millis:
    case Wr::MillisWide:
        number(7);
        break;
    case Wr::Ip:
        number(0x0A000102u);
        break;
    case Wr::F: {
        const float v = 1.5f;
        std::memcpy(bytes.data(), &v, sizeof v);
        break;
    }
    case Wr::Percent: {
        const float v = 50.0f;
        std::memcpy(bytes.data(), &v, sizeof v);
        break;
    }
    case Wr::Mac:
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(0x10 + i);
        break;
    case Wr::Esc:
    case Wr::EscIfSet:
    case Wr::Name:
        text("a<&'b");
        break;
    case Wr::Password:
        text("pw1");
        break;
    default:
        bytes.clear();
    }
    if (f.bits && !bytes.empty()) {
        // The sample stands in its bits of the word.
        uint64_t word = 0;
        std::memcpy(&word, bytes.data(), f.size);
        word <<= f.shift;
        std::memcpy(bytes.data(), &word, f.size);
    }
    return bytes;
}

TEST(FieldTables, EveryWrittenFieldReadsBackIntoItsMember)
{
    std::size_t count = 0;
    const ConfigTypeEntry* rows = ConfigTypeEntries(count);
    int codecs = 0;
    int checked = 0;
    for (std::size_t r = 0; r < count; ++r) {
        const ConfigTypeEntry& row = rows[r];
        if (!row.writePath)
            continue;
        std::unique_ptr<CBaseParam> codec(row.create());
        const auto* declared = dynamic_cast<const TableCodec*>(codec.get());
        if (!declared)
            continue;
        ++codecs;
        const Table& table = declared->Table();
        for (int i = 0; i < table.elementCount; ++i) {
            const ElementDecl& d = table.elements[i];
            // A block chosen by a value is not written for a zeroed record.
            if (!d.open || d.when || !d.path)
                continue;
            for (int j = 0; j < d.fieldCount; ++j) {
                const Field& f = d.fields[j];
                // The maker's address is read in its dash form and written in
                // its colon form, as the camera takes them.
                if (f.read == Rd::None || f.read == Rd::MacDashes)
                    continue;
                const std::vector<unsigned char> sample = Sample(f);
                if (sample.empty())
                    continue;
                SCOPED_TRACE(std::string(row.codec) + " " + d.name + "/" + f.name);
                const std::size_t at = d.base + f.offset;
                std::vector<unsigned char> written(row.writeSize, 0);
                ASSERT_LE(at + f.size, written.size());
                std::memcpy(written.data() + at, sample.data(), f.size);
                ZVK_RESULT result = 1;
                const std::string doc = Write(*codec, written.data(), 0, 0, &result);
                ASSERT_FALSE(doc.empty());
                // An attribute, or the text of its element.
                const std::string shown = f.name[0] ? std::string(" ") + f.name + "='"
                                                    : std::string("<") + d.name + ">";
                EXPECT_NE(doc.find(shown), std::string::npos) << doc;

                std::vector<unsigned char> read(row.recordSize, 0);
                std::unique_ptr<CBaseParam> reader(row.create());
                Parse(*reader, doc, read.data(), 0, 0);
                EXPECT_EQ(0, std::memcmp(read.data() + at, sample.data(), f.size)) << doc;
                ++checked;
            }
        }
    }
    // Most written types are declared by their tables.
    EXPECT_GE(codecs, 40);
    EXPECT_GE(checked, 300);
    std::printf("%d codecs declared by their tables, %d fields read back\n", codecs, checked);
}

}  // namespace
}  // namespace field_tables
