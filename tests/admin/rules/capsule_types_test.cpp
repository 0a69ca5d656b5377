// The capsule types: menu ids, directory letters and value paths.
#include <gtest/gtest.h>

#include "capsule_types.h"

// Each menu id goes through mic_type_from_menu_id, the index it gives looks up letter and label,
// and a type index is then turned into a value path.
TEST(MicTypeTable, MenuIdsAndLettersFollowTheSubmenu)
{
    // 1049 and 1317 sit just after 1048 and just before 1318, so they pin the gap between the two
    // runs of ids.
    struct {
        int id;
        int index;
        const char* letter;
        const char* label;
    } cases[] = {
        {1037, 0, "a", "Type A"},  {1048, 11, "l", "Type L"},    {1318, 12, "m", "Type M"},
        {1324, 18, "s", "Type S"}, {1049, -1, nullptr, nullptr}, {1317, -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(mic_type_from_menu_id(c.id), c.index);
        if (c.index < 0) continue;
        EXPECT_STREQ(mic_types[c.index], c.letter);
        EXPECT_STREQ(mic_type_table[c.index].menu_label, c.label);
    }
    char path[256];
    ASSERT_TRUE(mic_value_path(18, "mic_filter1_q", path, sizeof path));
    EXPECT_STREQ(path, "/dorvax/mics/s/mic_filter1_q");
    // 18 is the last index accepted.
    EXPECT_FALSE(mic_value_path(19, "mic_filter1_q", path, sizeof path));
    EXPECT_FALSE(mic_value_path(-1, "mic_filter1_q", path, sizeof path));
}
