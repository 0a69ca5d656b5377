// The microphone head table: every letter's name and picture, and how reply
// texts are looked up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "capsule_table.h"
#include "settings/dorvax_settings.h"

namespace {

// A letter's place in mic_chars is also its row in capsule_table, so the two must grow together
// and in the same order. The alphabet has gaps: t, v and w are absent, which puts u at 19 and x at
// 20.
TEST(CapsuleTable, OneRowPerLetter)
{
    EXPECT_STREQ("abcdefghijklmnopqrsux", mic_chars);
    EXPECT_EQ(static_cast<size_t>(CAPSULE_COUNT), std::strlen(mic_chars));
}

TEST(CapsuleTable, NameAndPictureOfEveryHead)
{
    struct row {
        char letter;
        const char* name;
        // The picture goes with the mapping: 0, 1 and 3 have one, 4 and 5 have none. It is checked
        // through the lookup, while the table itself is compared by name and mapping.
        int mapping;
        capsule_picture picture;
    };
    const capsule_picture none = CAPSULE_NO_PICTURE;
    const row rows[] = {
        {'a', "Type A", 4, none},
        {'b', "Type B", 4, none},
        {'c', "Type C", 4, none},
        {'d', "Type D", 4, none},
        {'e', "Type E", 4, none},
        {'f', "Type F", 4, none},
        {'g', "Type G", 4, none},
        {'h', "Type H", 4, none},
        {'i', "Type I", 4, none},
        {'j', "Type J", 4, none},
        {'k', "PRO", 1, CAPSULE_SUPERCARDIOID},
        {'l', "PRO", 0, CAPSULE_CARDIOID},
        {'m', "PRO", 3, CAPSULE_OMNI},
        {'n', "PREMIUM", 1, CAPSULE_SUPERCARDIOID},
        {'o', "PREMIUM", 1, CAPSULE_SUPERCARDIOID},
        {'p', "PREMIUM", 3, CAPSULE_OMNI},
        {'q', "PREMIUM", 0, CAPSULE_CARDIOID},
        {'r', "Type R", 4, none},
        {'s', "Type S", 4, none},
        {'u', "INVALID", 5, none},
        {'x', "Line in", 4, none},
    };
    // Stops the test before the loop could read past the end of rows if a head is added to the
    // table alone.
    ASSERT_EQ(static_cast<size_t>(CAPSULE_COUNT), sizeof rows / sizeof rows[0]);
    for (int i = 0; i < CAPSULE_COUNT; ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.letter);
        EXPECT_STREQ(r.name, capsule_table[i].name);
        EXPECT_EQ(r.mapping, capsule_table[i].mapping);

        capsule_lookup found;
        ASSERT_TRUE(find_capsule(std::string(1, r.letter).c_str(), &found));
        EXPECT_EQ(i, found.position);
        EXPECT_STREQ(r.name, found.name);
        EXPECT_EQ(r.mapping, found.mapping);
        EXPECT_EQ(r.picture, found.picture);
    }
}

TEST(CapsuleTable, PictureChoices)
{
    // 2 and -1 occur in no table row, but they must be answered with no picture too.
    const int mappings[][2] = {{0, CAPSULE_CARDIOID},   {1, CAPSULE_SUPERCARDIOID}, {2, CAPSULE_NO_PICTURE},
                               {3, CAPSULE_OMNI},       {4, CAPSULE_NO_PICTURE},    {5, CAPSULE_NO_PICTURE},
                               {-1, CAPSULE_NO_PICTURE}};
    for (const auto& m : mappings) EXPECT_EQ(m[1], capsule_picture_of(m[0])) << m[0];
}

TEST(CapsuleTable, ReplyTextsAreSearchedWhole)
{
    // Blanks and line ends after the letter are dropped, a blank before it is not, and case
    // counts. What remains is looked for in one piece: "klm" is found at 10, while "ba" and "xy"
    // are not found.
    struct row {
        const char* text;
        int position;   // -1: not found
    };
    const row rows[] = {
        {"k", 10},
        {"k\n", 10},
        {"k \r\n", 10},
        {"x", 20},
        {"u", 19},
        // The whole text is searched for: empty matches at the start, longer texts as substrings.
        {"", 0},
        {"\n", 0},
        {nullptr, 0},
        {"ab", 0},
        {"ux", 19},
        {"klm", 10},
        {"t", -1},
        {"z", -1},
        {"K", -1},
        {" k", -1},
        {"ba", -1},
        {"xy", -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text ? r.text : "(null)");
        EXPECT_EQ(r.position, capsule_position(r.text));
        capsule_lookup found;
        // A mark outside the table's range: it must still be there after a failed lookup, which
        // may not touch the caller's position.
        found.position = 99;
        EXPECT_EQ(r.position >= 0, find_capsule(r.text, &found));
        EXPECT_EQ(r.position >= 0 ? r.position : 99, found.position);
    }
}

}   // namespace
