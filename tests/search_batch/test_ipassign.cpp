// Address assignment's arithmetic: stepping over host parts that are all
// zeros or all ones, the plan's checks, strict address text.
#include "search/ipassign.h"

#include <gtest/gtest.h>

using namespace ipassign;

namespace {

// Turns a table's address text into the number the planner works on. EXPECT is used because
// gtest's ASSERT macros need a void function, so a bad literal is reported and the test goes on
// with whatever v holds.
quint32 A(const char* text)
{
    quint32 v = 0;
    EXPECT_TRUE(ParseAddress(QString::fromLatin1(text), v)) << text;
    return v;
}

// Plans are compared as dotted text so that a failure prints readable addresses instead of plain
// numbers.
QStringList Texts(const QVector<quint32>& plan)
{
    QStringList out;
    for (quint32 a : plan)
        out << AddressText(a);
    return out;
}

}  // namespace

TEST(AddressPlan, SteppingCaseTable)
{
    const struct
    {
        const char* start;
        const char* mask;
        int count;
        QStringList expected;
    } cases[] = {
        {"192.168.1.253", "255.255.255.0", 4,
         {"192.168.1.253", "192.168.1.254", "192.168.2.1", "192.168.2.2"}},
        {"192.168.1.254", "255.255.255.0", 3, {"192.168.1.254", "192.168.2.1", "192.168.2.2"}},
        {"192.168.1.10", "255.255.255.0", 1, {"192.168.1.10"}},
        {"192.168.1.10", "255.255.255.0", 3, {"192.168.1.10", "192.168.1.11", "192.168.1.12"}},
        // /30: hosts .1 and .2 of each block of four.
        {"10.0.0.1", "255.255.255.252", 4, {"10.0.0.1", "10.0.0.2", "10.0.0.5", "10.0.0.6"}},
        // /31: every candidate is all zeros or all ones: the sixth, untested.
        {"10.0.0.1", "255.255.255.254", 2, {"10.0.0.1", "10.0.0.7"}},
        // /16 crossing a byte boundary stays a host address.
        {"172.16.0.255", "255.255.0.0", 3, {"172.16.0.255", "172.16.1.0", "172.16.1.1"}},
    };
    for (const auto& c : cases) {
        const QVector<quint32> plan = PlanAddresses(A(c.start), A(c.mask), c.count);
        EXPECT_EQ(Texts(plan), c.expected) << c.start << "/" << c.mask;
    }
    // A batch of no cameras gives an empty plan, without even the start address.
    EXPECT_TRUE(PlanAddresses(A("10.0.0.1"), A("255.0.0.0"), 0).isEmpty());
}

TEST(AddressPlan, ChecksCaseTable)
{
    const QSet<quint32> local{A("192.168.1.50")};
    const QSet<quint32> others{A("192.168.1.60")};
    const struct
    {
        const char* start;
        const char* mask;
        const char* gateway;
        int count;
        PlanProblem problem;
        const char* address;
    } cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", 5, PlanProblem::None, "0.0.0.0"},
        // 253, 254, then the next subnet: refused.
        {"192.168.1.253", "255.255.255.0", "192.168.1.1", 3, PlanProblem::LeavesSubnet,
         "192.168.2.1"},
        {"192.168.1.254", "255.255.255.0", "192.168.1.1", 1, PlanProblem::None, "0.0.0.0"},
        // /30 leaves its block of two hosts at the third camera.
        {"10.0.0.1", "255.255.255.252", "10.0.0.2", 1, PlanProblem::None, "0.0.0.0"},
        {"10.0.0.1", "255.255.255.252", "10.0.0.9", 3, PlanProblem::LeavesSubnet, "10.0.0.5"},
        // Overlaps: the gateway, this computer, a camera outside the batch.
        {"192.168.1.250", "255.255.255.0", "192.168.1.252", 4, PlanProblem::Gateway,
         "192.168.1.252"},
        {"192.168.1.48", "255.255.255.0", "192.168.1.1", 3, PlanProblem::ThisComputer,
         "192.168.1.50"},
        {"192.168.1.59", "255.255.255.0", "192.168.1.1", 2, PlanProblem::OtherDevice,
         "192.168.1.60"},
        {"192.168.1.61", "255.255.255.0", "192.168.1.1", 5, PlanProblem::None, "0.0.0.0"},
    };
    for (const auto& c : cases) {
        const quint32 start = A(c.start), mask = A(c.mask);
        const PlanCheck check =
            CheckPlan(PlanAddresses(start, mask, c.count), start, mask, A(c.gateway), local, others);
        // The enum values are cast to int so that a failure prints them as plain numbers.
        EXPECT_EQ(int(check.problem), int(c.problem)) << c.start << " x" << c.count;
        if (check.problem != PlanProblem::None) {
            EXPECT_EQ(AddressText(check.address), QString::fromLatin1(c.address)) << c.start;
        }
    }
}

TEST(AddressPlan, StrictAddressText)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"192.168.1.10", true},  {"0.0.0.0", true},         {"255.255.255.255", true},
        {"192.168.1.010", false}, {"010.1.1.1", false},     {"192.168.1.00", false},
        {"192.168.1", false},     {"192.168.1.256", false}, {" 192.168.1.1", false},
        {"192.168.1.1 ", false},  {"1..2.3", false},        {"0x7f.0.0.1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // A nonzero start value, so a refused text does not begin with an output that is already
        // zero; this loop checks just the return value.
        quint32 v = 12345;
        EXPECT_EQ(ParseAddress(QString::fromLatin1(c.text), v), c.ok) << c.text;
    }
    // Leading zeros are refused, never read as octal.
    quint32 v = 0;
    EXPECT_FALSE(ParseAddress(QStringLiteral("192.168.1.010"), v));
    EXPECT_EQ(v, 0u);
    // The last character is the Arabic-Indic digit one (U+0661), a digit in Unicode but not in
    // ASCII, so a test with QChar::isDigit would let it through.
    EXPECT_FALSE(ParseAddress(QStringLiteral("192.168.1.١"), v));
}

// The host part is the bits the mask leaves clear. A /31 mask leaves one bit, which is by itself
// all zeros or all ones, and a /32 leaves none, so neither has a host address by this rule.
TEST(AddressPlan, HostPart)
{
    EXPECT_FALSE(IsHostAddress(A("192.168.1.0"), A("255.255.255.0")));
    EXPECT_FALSE(IsHostAddress(A("192.168.1.255"), A("255.255.255.0")));
    EXPECT_TRUE(IsHostAddress(A("192.168.1.1"), A("255.255.255.0")));
    EXPECT_FALSE(IsHostAddress(A("10.0.0.1"), A("255.255.255.254")));
    EXPECT_FALSE(IsHostAddress(A("10.0.0.1"), A("255.255.255.255")));
}
