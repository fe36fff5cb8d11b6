// Accounts, connection counts and customisation file names.
#include "test_params_util.h"

#include "sdk/params/paramsettings.h"
#include "sdk/params/paramuser.h"

#include "chstring.h"

#include <cstring>
#include <memory>

using namespace NETSDK;
using namespace paramtest;

namespace {

// Gives each test its own codec and an all-zero record, so the text fields start out empty and
// terminated.
class ParamUser : public ::testing::Test
{
protected:
    ParamUser() : rec(Filled<_ZVK_USER_CFG_S>(0)) {}
    CParamUser codec;
    _ZVK_USER_CFG_S rec;
};

// The id attribute picks the slot, not the position of the element. Id 9 and the elements with a
// missing or empty id are dropped; were a missing id read as 0, "noid" would replace "admin" in
// slot 0. Id 0x4 shows that hexadecimal is accepted.
TEST_F(ParamUser, ReadsEntriesById)
{
    std::strcpy(rec.user[1].name, "one");
    // Parsing must not touch the password fields of an entry it updates, so a pending change set
    // by the caller survives a reply.
    std::strcpy(rec.user[0].newpwd, "untouched");
    EXPECT_EQ(Parse(codec,
                    Reply("<user id='0' name='admin' groupid='0' used='1'/>"
                          "<user id='3' name='op' groupid='1' used='1'/>"
                          "<user id='9' name='nine'/>"
                          "<user name='noid'/>"
                          "<user id='' name='emptyid'/>"
                          "<user id='3' groupid='2'/>"
                          "<user id='0x4' name='" + std::string(40, 'n') + "'/>"),
                    &rec),
              0u);
    EXPECT_STREQ(rec.user[0].name, "admin");
    EXPECT_EQ(rec.user[0].used, 1);
    EXPECT_STREQ(rec.user[0].newpwd, "untouched");
    EXPECT_STREQ(rec.user[1].name, "one");
    EXPECT_STREQ(rec.user[3].name, "op");   // the later element has no name
    EXPECT_EQ(rec.user[3].groupid, 2);      // ... but overwrites the group
    // The 40-character name is cut to 31 plus the closing zero.
    EXPECT_EQ(std::string(rec.user[4].name), std::string(31, 'n'));
    for (int i : {2, 5, 6, 7})
        EXPECT_STREQ(rec.user[i].name, "") << i;
}

// Only entry 0 goes into the document; "other" in entry 1 does not appear. The groupid 2 and used
// 0 set here are ignored as well, since the writer puts out groupid 0 and used 1. The password
// becomes two hex digits per character, 16 for these eight, and an empty one stays empty.
TEST_F(ParamUser, WritesThePasswordChangeOfEntryZero)
{
    std::strcpy(rec.user[0].name, "admin");
    std::strcpy(rec.user[0].newpwd, "12345678");
    rec.user[0].groupid = 2;
    rec.user[0].used = 0;
    std::strcpy(rec.user[1].name, "other");
    uint32_t result = 1;
    EXPECT_EQ(Write(codec, &rec, 0, 0, &result),
              std::string(kUtf8) +
                  "<user username='admin' oldpwd='' newpwd='6879eebf95ba931f' groupid='0' "
                  "used='1' />\n</root>\n");
    EXPECT_EQ(result, 0u);
}

TEST_F(ParamUser, LongPasswordsAreNeitherCutNorOverread)
{
    // A 63-character new password and a 66-byte old one without a zero.
    const std::string newpwd(63, 'N');
    std::memcpy(rec.user[0].newpwd, newpwd.data(), newpwd.size());
    // Fills the whole field and leaves no closing zero, so the writer has to stop at the field
    // size instead of searching for the end of the string.
    std::memset(rec.user[0].oldpwd, 'O', sizeof rec.user[0].oldpwd);
    std::strcpy(rec.user[0].name, "a'b");
    const std::string doc = Write(codec, &rec);

    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText(doc.c_str(), true));
    EXPECT_EQ(xml.GetAttribute("root/user", "username"), "a'b");
    const std::string oldHex = xml.GetAttribute("root/user", "oldpwd");
    const std::string newHex = xml.GetAttribute("root/user", "newpwd");
    // Two hex digits stand for each byte: 66 bytes give 132 digits, and the 63 characters below
    // give 126.
    EXPECT_EQ(oldHex.size(), 2 * sizeof rec.user[0].oldpwd);
    EXPECT_EQ(newHex.size(), 2 * newpwd.size());
    // Larger than both passwords, so decoding is not cut short and the comparison sees the full
    // text.
    char back[128] = {};
    CBaseParam::DecodePassword(newHex, back, sizeof back);
    EXPECT_EQ(std::string(back), newpwd);
    CBaseParam::DecodePassword(oldHex, back, sizeof back);
    EXPECT_EQ(std::string(back), std::string(66, 'O'));
}

TEST_F(ParamUser, NullRecord)
{
    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(nullptr, out, 0, 0), 0x80008F01u);
    TARVIK::CHXml xml;
    ASSERT_TRUE(xml.LoadFromText("<root/>", true));
    EXPECT_EQ(codec.OnXmlParse(xml, nullptr, 0, 0, 0), 0x80008F01u);
    EXPECT_EQ(out, "kept");
}

// The first reply fills rtsplink yet leaves valid at 0, and the second sets it to 1, so a stored
// count does not imply valid. Counts missing from the second reply keep their value, as rtsplink
// does. The 257 comes out as 257 - 256 = 1 because just the low eight bits are kept.
TEST(ParamUserLink, CountsAndValid)
{
    CParamUserLink codec;
    _ZVK_USER_LINK_S r{};
    EXPECT_EQ(Parse(codec, Reply("<rtsplink><av>3</av></rtsplink>"), &r), 0u);
    EXPECT_EQ(r.rtsplink, 3);
    EXPECT_EQ(r.valid, 0);

    EXPECT_EQ(Parse(codec,
                    Reply("<rtmplink><av>1</av></rtmplink><netsdklink><av>0x10</av></netsdklink>"
                          "<h5link><av>257</av></h5link><mearilink><av></av></mearilink>"),
                    &r),
              0u);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.rtmplink, 1);
    EXPECT_EQ(r.rtsplink, 3);
    EXPECT_EQ(r.netsdklink, 16);
    EXPECT_EQ(r.h5link, 1);
    EXPECT_EQ(r.mearilink, 0);

    std::string out = "kept";
    // This codec has no document to write and reports an error even for a good record, unlike the
    // file name codec below, which returns 0 and leaves the string alone.
    EXPECT_EQ(codec.OnXmlSearial(&r, out, 0, 0), 0x80008F01u);
    EXPECT_EQ(out, "kept");
}

TEST(ParamOemFiles, SlotsFollowElementsAndStopAt128)
{
    CParamOemFiles codec;
    // The record holds 128 names, so it is kept on the heap rather than on the test's stack.
    std::unique_ptr<_ZVK_OEMFILES_CFG_S> r(new _ZVK_OEMFILES_CFG_S);
    std::memset(r.get(), 0, sizeof *r);
    std::strcpy(r->file[1].name, "");
    // An element without a name still uses up its slot, so the long name lands in slot 2. The loop
    // then adds f3 to f129, 130 elements in all; f127 fills the last slot and the final two must
    // be dropped.
    std::string body = "<file name='logo.png'/><file/><file name='" + std::string(70, 'f') + "'/>";
    for (int i = 3; i < 130; ++i)
        body += "<file name='f" + std::to_string(i) + "'/>";
    EXPECT_EQ(Parse(codec, Reply(body), r.get()), 0u);
    EXPECT_STREQ(r->file[0].name, "logo.png");
    EXPECT_STREQ(r->file[1].name, "");
    EXPECT_EQ(std::string(r->file[2].name), std::string(63, 'f'));
    EXPECT_STREQ(r->file[127].name, "f127");

    std::string out = "kept";
    EXPECT_EQ(codec.OnXmlSearial(r.get(), out, 0, 0), 0u);
    EXPECT_EQ(out, "kept");
}

}  // namespace
