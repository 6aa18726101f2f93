/*
 * Checks that installer properties are read as UTF-16 through session handles, with the size
 * argument working in both directions. The caller passes the buffer's capacity and gets back the
 * length of the value, so a size changed by one call has to be set again before the next. The
 * fixture opens a session with a plain, an empty, a non-ASCII and a malformed value and closes it
 * after each test. Further sessions show that handles are independent and end with CloseSession.
 */
#include "InstallerSession.h"

#include <gtest/gtest.h>

#include <string>

namespace vi = vistel::installer;

namespace {

// One read: capacity counts UTF-16 units including the terminator, expectedSize is the full length
// without it.
struct ReadCase {
    const char* label;
    const char* name;
    std::uint32_t capacity;
    unsigned expectedResult;
    std::u16string expectedText;
    std::uint32_t expectedSize;
};

class InstallerSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The malformed literal is split because a hex escape takes in every hex digit that
        // follows, and b is one.
        session = vi::OpenSession({{"ProductName", "Konfigurator"}, {"Empty", ""}, {"Umlaut", "K\xc3\xb6ln \xe2\x82\xac"},
                                   {"Broken", "a\xff" "b"}});
    }
    void TearDown() override { vi::CloseSession(session); }
    vi::SessionHandle session = 0;
};

TEST_F(InstallerSession, ReadsPropertiesLikeTheInstallerDoes)
{
    // Konfigurator has 12 letters and needs 13 units. With 12, eleven letters and the terminator
    // are written, and the size still reports 12.
    const ReadCase cases[] = {
        {"fits", "ProductName", 260, vi::kSuccess, u"Konfigurator", 12},
        {"exactly one short", "ProductName", 12, vi::kMoreData, u"Konfigurat" u"o", 12},
        {"exactly fits", "ProductName", 13, vi::kSuccess, u"Konfigurator", 12},
        {"unknown name reads empty", "OEMID", 260, vi::kSuccess, u"", 0},
        {"empty value", "Empty", 260, vi::kSuccess, u"", 0},
        {"zero capacity", "ProductName", 0, vi::kMoreData, u"?", 12},
        {"UTF-8 becomes UTF-16", "Umlaut", 260, vi::kSuccess, u"K\u00f6ln \u20ac", 6},
        {"bad bytes replaced", "Broken", 260, vi::kSuccess, u"a\ufffdb", 3},
        {"names are case-sensitive", "productname", 260, vi::kSuccess, u"", 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        char16_t buffer[260];
        // A marker that shows whether the buffer was touched: capacity 0 must leave it in place,
        // while empty values must replace it with a terminator.
        buffer[0] = u'?';
        buffer[1] = u'\0';
        std::uint32_t size = c.capacity;
        EXPECT_EQ(vi::GetProperty(session, c.name, buffer, &size), c.expectedResult);
        EXPECT_EQ(std::u16string(buffer), c.expectedText);
        EXPECT_EQ(size, c.expectedSize);
    }
}

TEST_F(InstallerSession, RefusesBadArgumentsAndUnknownHandles)
{
    char16_t buffer[8];
    std::uint32_t size = 8;
    EXPECT_EQ(vi::GetProperty(session, nullptr, buffer, &size), vi::kInvalidParameter);
    EXPECT_EQ(vi::GetProperty(session, "ProductName", buffer, nullptr), vi::kInvalidParameter);
    EXPECT_EQ(vi::GetProperty(0, "ProductName", buffer, &size), vi::kInvalidHandle);
    EXPECT_EQ(vi::GetProperty(session + 1000, "ProductName", buffer, &size), vi::kInvalidHandle);

    // A null buffer with capacity 0 asks only for the length.
    size = 0;
    EXPECT_EQ(vi::GetProperty(session, "ProductName", nullptr, &size), vi::kMoreData);
    EXPECT_EQ(size, 12u);

    const vi::SessionHandle closed = vi::OpenSession({{"A", "1"}});
    vi::CloseSession(closed);
    // The length query left 12 in size; this states the real capacity of the buffer again.
    size = 8;
    EXPECT_EQ(vi::GetProperty(closed, "A", buffer, &size), vi::kInvalidHandle);
    EXPECT_FALSE(vi::SetProperty(closed, "A", "2"));
}

TEST_F(InstallerSession, SessionsAreSeparateAndChangeable)
{
    const vi::SessionHandle other = vi::OpenSession({{"ProductName", "Other"}});
    ASSERT_NE(other, session);
    ASSERT_TRUE(vi::SetProperty(session, "ProductName", "Neu"));
    char16_t buffer[16];
    std::uint32_t size = 16;
    // Reads the unchanged session first, to show that the new value did not reach it.
    ASSERT_EQ(vi::GetProperty(other, "ProductName", buffer, &size), vi::kSuccess);
    EXPECT_EQ(std::u16string(buffer), u"Other");
    size = 16;
    ASSERT_EQ(vi::GetProperty(session, "ProductName", buffer, &size), vi::kSuccess);
    EXPECT_EQ(std::u16string(buffer), u"Neu");
    vi::CloseSession(other);
}

}  // namespace
