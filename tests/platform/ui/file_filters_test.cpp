/*
 * Runs a table of description and pattern pairs, split by "|", through NameFilters: patterns gain
 * a lower-case twin, "*.*" stays single, and a description without a pattern is dropped.
 */
#include "FileFilters.h"

#include <gtest/gtest.h>

using vistel::ui::NameFilters;

TEST(FileFiltersTest, EachPairBecomesOneFilterWithLowerCasePatterns)
{
    const struct {
        const char* text;
        QStringList filters;
    } cases[] = {
        {"All (*.WQ3;*.ASI)|*.WQ3;*.ASI|Text (*.TXT)|*.TXT",
         {"All (*.WQ3 *.wq3 *.ASI *.asi)", "Text (*.TXT *.txt)"}},
        {"All files (*.*)|*.*", {"All files (*.*)"}},
        {"Lonely description", {}},
        {"Kept (*.X)|*.X|Dropped", {"Kept (*.X *.x)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFilters(QString::fromUtf8(c.text)), c.filters) << c.text;
}
