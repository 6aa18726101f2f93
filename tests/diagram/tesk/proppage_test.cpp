// The property page: the height is range-checked and a refused value keeps the page open;
// the width is taken as it is.
#include <QLineEdit>

#include <gtest/gtest.h>

#include "TeskPropPage.h"

// The height may run from 0 to 10000. The table holds both edges and the first value beyond each,
// while 10001 and -5 pass as widths. Text that is no number is refused in either field.
TEST(TeskPropPage, HeightIsRangeCheckedAndWidthIsNot)
{
    struct Case {
        const char* width;
        const char* height;
        bool accepted;
    } cases[] = {{"3000", "1500", true}, {"10001", "10000", true}, {"-5", "0", true},
                 {"3000", "10001", false}, {"3000", "-1", false}, {"x", "100", false}, {"100", "", false}};
    for (const Case& c : cases) {
        tesk::CTeskPropPage page;
        QStringList messages;
        // Collects the messages instead of showing them, so that no box waits for a user.
        page.ShowMessage = [&](const QString& m) { messages << m; };
        // Start values that differ from every input, so an untouched member can be told from a
        // stored one.
        page.CanvasWidth = 1;
        page.CanvasHeight = 2;
        page.Exchange();
        EXPECT_EQ(page.WidthEdit()->text(), "1");
        page.WidthEdit()->setText(c.width);
        page.HeightEdit()->setText(c.height);
        // Shown first, because a page that was not visible before accept() would look closed in
        // the refused cases too.
        page.show();
        page.accept();
        EXPECT_EQ(page.result() == QDialog::Accepted, c.accepted) << c.width << " " << c.height;
        EXPECT_EQ(page.isVisible(), !c.accepted) << "a refused value keeps the page open";
        EXPECT_EQ(messages.size(), c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_EQ(page.CanvasWidth, QString(c.width).toInt());
            EXPECT_EQ(page.CanvasHeight, QString(c.height).toInt());
        } else {
            EXPECT_EQ(page.CanvasHeight, 2) << "nothing taken";
        }
    }
    if (qEnvironmentVariableIsSet("TESK_PAGE_SNAPSHOT")) {
        tesk::CTeskPropPage page;
        page.CanvasWidth = 3000;
        page.CanvasHeight = 1500;
        page.Exchange();
        page.show();
        page.grab().save(qEnvironmentVariable("TESK_PAGE_SNAPSHOT"));
    }
}
